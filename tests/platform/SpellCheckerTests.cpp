// The spell checker over the system's hunspell dictionaries: which words of a text it finds,
// which dictionary it picks for a locale, dictionaries in other encodings, and the user's own
// words kept across checkers.

#include "platform/VTSpellChecker.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

void PrintTo(const VTSpellChecker::WordRange &word, std::ostream *out)
{
    *out << "{" << word.start << ", " << word.length << "}";
}

namespace {

using WordRange = VTSpellChecker::WordRange;

QStringList americanEnglish()
{
    const QStringList dictionaries = VTSpellChecker::installedDictionaries({"en_US"});
    EXPECT_EQ(dictionaries.size(), 1) << "no American English dictionary: scripts/setup.sh installs it";
    return dictionaries;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A one-word dictionary of the given base name in `folder`.
void writeDictionary(const QString &folder, const QString &name, const QByteArray &encoding = "UTF-8",
                     const QByteArray &words = "1\nword\n")
{
    writeFile(folder + "/" + name + ".aff", "SET " + encoding + "\n");
    writeFile(folder + "/" + name + ".dic", words);
}

TEST(SpellChecker, FindsTheMisspeltWordsOfAText)
{
    const struct {
        QString text;
        QList<WordRange> misspelt;
    } cases[] = {
        {"", {}},
        {"Boats at dawn", {}},
        {"wiht gulls", {{0, 4}}},
        {"Gulls wiht boats, in teh fog.", {{6, 4}, {21, 3}}},
        {"dawnn.", {{0, 5}}},
        {QString::fromUtf8("don't it\u2019s"), {}},                 // either apostrophe
        {"IMG_0042 DSC0042 2024 3rd", {}},                          // names and numbers are not prose
        {QString::fromUtf8("naive cr\u00e8me mornnig"), {{6, 5}, {12, 7}}}, // offsets count characters
        {"Sunsett", {{0, 7}}},                                      // a text's first word too
    };
    VTSpellChecker checker(americanEnglish(), QString());
    ASSERT_TRUE(checker.hasDictionary());
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        EXPECT_EQ(checker.misspelledWords(c.text), c.misspelt);
    }
    EXPECT_TRUE(checker.suggestionsForWord("sunsett").contains("sunset"));
}

TEST(SpellChecker, PicksTheLocalesDictionaryOrAnotherOfItsLanguage)
{
    QTemporaryDir first;
    QTemporaryDir second;
    writeDictionary(first.path(), "de_DE");
    writeDictionary(first.path(), "fr");
    writeDictionary(second.path(), "de_DE");
    writeDictionary(second.path(), "pt_BR");
    writeFile(second.path() + "/it_IT.dic", "1\nparola\n"); // no .aff: not a dictionary
    const QStringList folders{first.path(), second.path()};
    const QString german = first.path() + "/de_DE";
    const struct {
        QStringList locales;
        QStringList found;
    } cases[] = {
        {{"de_DE"}, {german}},                         // the first folder wins
        {{"de_AT"}, {german}},                         // another dictionary of the language
        {{"fr_CA"}, {first.path() + "/fr"}},           // the language's own
        {{"pt_PT", "de_DE", "de_CH"}, {second.path() + "/pt_BR", german}}, // each once
        {{"it_IT"}, {}},
        {{"C"}, {}},
        {{"POSIX", ""}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.locales.join(",")));
        EXPECT_EQ(VTSpellChecker::installedDictionaries(c.locales, folders), c.found);
    }

    VTTest::ScopedEnvironmentVariable dicpath("DICPATH", QFile::encodeName(second.path()));
    EXPECT_EQ(VTSpellChecker::dictionaryFolders().first(), second.path()) << "$DICPATH is looked in first";
}

TEST(SpellChecker, ReadsDictionariesInTheirOwnEncoding)
{
    QTemporaryDir folder;
    writeDictionary(folder.path(), "fr_FR", "ISO8859-1", "2\ncaf\xe9\nsoleil\n");
    VTSpellChecker checker({folder.path() + "/fr_FR"}, QString());
    ASSERT_TRUE(checker.hasDictionary());
    EXPECT_TRUE(checker.isWordCorrect(QString::fromUtf8("caf\u00e9")));
    EXPECT_FALSE(checker.isWordCorrect("cafe"));
    EXPECT_FALSE(checker.isWordCorrect(QString::fromUtf8("\u0441\u043e\u043b\u044c"))) << "not spellable in Latin-1";
    EXPECT_EQ(checker.misspelledWords(QString::fromUtf8("caf\u00e9 soleill")), (QList<WordRange>{{5, 7}}));
}

TEST(SpellChecker, WithoutADictionaryEveryWordPasses)
{
    QTemporaryDir folder;
    VTSpellChecker checker({folder.path() + "/en_US", "/nonexistent/en_US"}, QString());
    EXPECT_FALSE(checker.hasDictionary());
    EXPECT_TRUE(checker.isWordCorrect("wiht"));
    EXPECT_TRUE(checker.misspelledWords("wiht teh gulls").isEmpty());
    EXPECT_TRUE(checker.suggestionsForWord("wiht").isEmpty());
}

TEST(SpellChecker, LearntWordsAreKeptForTheNextChecker)
{
    QTemporaryDir folder;
    const QString words = folder.filePath("config/personal-dictionary.txt");
    {
        VTSpellChecker checker(americanEnglish(), words);
        int learnt = 0;
        QObject::connect(&checker, &VTSpellChecker::learnedWordsChanged, [&learnt] { ++learnt; });
        EXPECT_FALSE(checker.isWordCorrect("Vistrelian"));
        EXPECT_TRUE(checker.learnWord("Vistrelian"));
        EXPECT_TRUE(checker.learnWord(QString::fromUtf8("Kestrix\u2019s")));
        EXPECT_TRUE(checker.learnWord("Vistrelian")) << "again: still saved";
        EXPECT_EQ(learnt, 2);
        EXPECT_TRUE(checker.isWordCorrect("Vistrelian"));
        EXPECT_TRUE(checker.misspelledWords(QString::fromUtf8("Vistrelian coast, Kestrix\u2019s")).isEmpty());
    }
    VTSpellChecker next(americanEnglish(), words);
    EXPECT_TRUE(next.isWordCorrect("Vistrelian"));
    EXPECT_TRUE(next.isWordCorrect("Kestrix's"));
    EXPECT_FALSE(next.isWordCorrect("wiht"));

    // A list that cannot be saved still counts for this checker.
    writeFile(folder.filePath("file"), "not a folder");
    VTSpellChecker unsaved(americanEnglish(), folder.filePath("file/personal-dictionary.txt"));
    EXPECT_FALSE(unsaved.learnWord("Brimlockish"));
    EXPECT_TRUE(unsaved.isWordCorrect("Brimlockish"));
    EXPECT_FALSE(unsaved.learnWord("two\nlines"));
}

// The application's checker reads its dictionaries ahead on a worker thread at start; the one it
// then hands out must be the one made without that: the same dictionaries, the user's words, and
// owned by the GUI thread, whose fields connect to its signal.
TEST(SpellChecker, TheApplicationsCheckerReadAheadIsTheOneMadeOnFirstUse)
{
    QTemporaryDir folder;
    writeDictionary(folder.path(), "en_US", "UTF-8", "2\ngull\ndawn\n");
    const QByteArray oldPath = qgetenv("DICPATH");
    qputenv("DICPATH", QFile::encodeName(folder.path()));

    struct Answers {
        bool hasDictionary;
        QList<WordRange> misspelt;
        QStringList suggestions;
        QString wordsPath;
    };
    const auto answers = [](const VTSpellChecker &checker) {
        return Answers{checker.hasDictionary(), checker.misspelledWords("gull boats dawn"),
                       checker.suggestionsForWord("gul"), checker.personalWordsPath()};
    };
    VTSpellChecker::setSharedSpellChecker(nullptr);
    const Answers onFirstUse = answers(VTSpellChecker::sharedSpellChecker());

    VTSpellChecker::setSharedSpellChecker(nullptr);
    VTSpellChecker::preloadSharedSpellChecker();
    VTSpellChecker::preloadSharedSpellChecker(); // a second call while reading changes nothing
    VTSpellChecker &readAhead = VTSpellChecker::sharedSpellChecker();
    const Answers preloaded = answers(readAhead);
    EXPECT_EQ(&VTSpellChecker::sharedSpellChecker(), &readAhead);
    EXPECT_EQ(readAhead.thread(), QThread::currentThread());

    EXPECT_TRUE(onFirstUse.hasDictionary);
    EXPECT_EQ(onFirstUse.misspelt, (QList<WordRange>{{5, 5}})) << "the dictionary of $DICPATH, not the system's";
    for (const Answers &a : {onFirstUse, preloaded}) {
        EXPECT_EQ(a.hasDictionary, onFirstUse.hasDictionary);
        EXPECT_EQ(a.misspelt, onFirstUse.misspelt);
        EXPECT_EQ(a.suggestions, onFirstUse.suggestions);
        EXPECT_EQ(a.wordsPath, onFirstUse.wordsPath);
    }
    EXPECT_TRUE(preloaded.suggestions.contains("gull"));

    // Once the checker exists, there is nothing to read ahead.
    VTSpellChecker::preloadSharedSpellChecker();
    EXPECT_EQ(&VTSpellChecker::sharedSpellChecker(), &readAhead);

    VTSpellChecker::setSharedSpellChecker(nullptr);
    if (oldPath.isNull())
        qunsetenv("DICPATH");
    else
        qputenv("DICPATH", oldPath);
}

} // namespace
