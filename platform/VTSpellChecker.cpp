/*
 * Checks spelling against hunspell dictionaries and a personal word list, and offers suggestions.
 * Text is cut into words, and each is normalised and looked up in the personal words, then in one
 * dictionary after another until one accepts it. Dictionaries are .aff and .dic pairs found on
 * disk, each with converters for its own encoding. The shared checker is made on first use, from
 * dictionaries already loading on another thread if a preload was started. Learned words take
 * effect in memory at once and are then saved to a file.
 */
#include "platform/VTSpellChecker.h"

#include "platform/VTAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <hunspell.hxx>

namespace {

// Null until the shared checker is first asked for or set.
std::unique_ptr<VTSpellChecker> &sharedInstance()
{
    static std::unique_ptr<VTSpellChecker> checker;
    return checker;
}

// Typographic apostrophes are spelt as plain ones in the dictionaries.
QString normalisedWord(const QString &word)
{
    // Learning and checking both pass through here, so a word learned with U+2019 matches the same
    // word typed with a plain apostrophe.
    QString normalised = word;
    normalised.replace(QChar(0x2019), QLatin1Char('\''));
    return normalised;
}

// One digit or underscore exempts the whole word, so "mp3" and "file_name" are not checked, nor is
// a run without letters.
bool isCheckedWord(QStringView word)
{
    bool hasLetter = false;
    for (const QChar c : word) {
        if (c.isDigit() || c == QLatin1Char('_'))
            return false;
        hasLetter = hasLetter || c.isLetter();
    }
    return hasLetter;
}

} // namespace

// One hunspell dictionary with the converters between its encoding and QString.
struct VTSpellChecker::Dictionary
{
    Hunspell hunspell;
    QStringEncoder encoder;
    QStringDecoder decoder;

    // The converters are made in the body because the encoding is known only once hunspell has
    // loaded the files.
    Dictionary(const QByteArray &aff, const QByteArray &dic) : hunspell(aff.constData(), dic.constData())
    {
        const QByteArray encoding = QByteArray::fromStdString(hunspell.get_dict_encoding());
        encoder = QStringEncoder(encoding.constData());
        decoder = QStringDecoder(encoding.constData());
    }

    bool isUsable() const { return encoder.isValid() && decoder.isValid(); }

    // The word in the dictionary's encoding; false when that encoding cannot spell it.
    bool encode(const QString &word, std::string *encoded)
    {
        // Storing the result as a QByteArray is what runs the conversion. With `auto` it would be
        // put off, and hasError() would be asked too early.
        const QByteArray bytes = encoder.encode(word);
        const bool ok = !encoder.hasError();
        // Clears the error state, so that one word the encoding cannot spell does not fail the
        // next.
        encoder.resetState();
        *encoded = bytes.toStdString();
        return ok;
    }

    QString decode(const std::string &bytes)
    {
        const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        decoder.resetState();
        return text;
    }
};

VTSpellChecker::VTSpellChecker(const QStringList &dictionaries, const QString &personalWordsPath, QObject *parent)
    : QObject(parent), m_dictionaries(readDictionaries(dictionaries)), m_personalWordsPath(personalWordsPath)
{
    // Has to follow the loading of the dictionaries, since each personal word is also added to
    // them.
    readPersonalWords();
}

// Takes dictionaries that are already loaded, so making the checker reads only the personal words.
VTSpellChecker::VTSpellChecker(Dictionaries dictionaries, const QString &personalWordsPath)
    : m_dictionaries(std::move(dictionaries)), m_personalWordsPath(personalWordsPath)
{
    readPersonalWords();
}

// Needs no checker object, which lets the preload run it on another thread.
VTSpellChecker::Dictionaries VTSpellChecker::readDictionaries(const QStringList &paths)
{
    Dictionaries dictionaries;
    for (const QString &base : paths) {
        const QString aff = base + QStringLiteral(".aff");
        const QString dic = base + QStringLiteral(".dic");
        // Both halves of a pair are needed; an incomplete one is passed over without a warning.
        if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable())
            continue;
        auto dictionary = std::make_unique<Dictionary>(QFile::encodeName(aff), QFile::encodeName(dic));
        if (!dictionary->isUsable()) {
            qWarning("Spelling dictionary %s is in an encoding this system cannot convert; it is not used",
                     qPrintable(dic));
            continue;
        }
        dictionaries.push_back(std::move(dictionary));
    }
    return dictionaries;
}

VTSpellChecker::~VTSpellChecker() = default;

QStringList VTSpellChecker::sharedDictionaryPaths()
{
    // On an en_US system both entries lead to the same dictionary, which installedDictionaries()
    // lists once.
    return installedDictionaries({QStringLiteral("en_US"), QLocale::system().name()});
}

std::future<VTSpellChecker::Dictionaries> &VTSpellChecker::preloadedDictionaries()
{
    // A future from std::async waits in its destructor, so a preload that is never collected is
    // still waited for when the program's statics are destroyed.
    static std::future<Dictionaries> dictionaries;
    return dictionaries;
}

VTSpellChecker &VTSpellChecker::sharedSpellChecker()
{
    // Neither the checker nor the future is guarded by a lock, so the functions for the shared
    // checker belong on one thread.
    std::unique_ptr<VTSpellChecker> &checker = sharedInstance();
    if (!checker) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        const QString wordsPath = folder + QStringLiteral("/personal-dictionary.txt");
        std::future<Dictionaries> &preloaded = preloadedDictionaries();
        // Valid from the preload until get(), which waits for the loading to finish and leaves the
        // future empty.
        if (preloaded.valid())
            checker.reset(new VTSpellChecker(preloaded.get(), wordsPath));
        else
            checker = std::make_unique<VTSpellChecker>(sharedDictionaryPaths(), wordsPath);
    }
    return *checker;
}

void VTSpellChecker::preloadSharedSpellChecker()
{
    std::future<Dictionaries> &preloaded = preloadedDictionaries();
    if (sharedInstance() || preloaded.valid())
        return;
    // The launch policy starts the thread now; the default could put the loading off until get().
    // The paths are looked up on the calling thread and only the reading moves away.
    preloaded = std::async(std::launch::async, readDictionaries, sharedDictionaryPaths());
}

void VTSpellChecker::setSharedSpellChecker(std::unique_ptr<VTSpellChecker> checker)
{
    // Destroys the previous checker, so references to it from sharedSpellChecker() end here. After
    // a null one, the next use makes a new checker.
    sharedInstance() = std::move(checker);
}

QStringList VTSpellChecker::dictionaryFolders()
{
    // Folders from DICPATH come first, so they win in a search that takes the first match.
    QStringList folders = qEnvironmentVariable("DICPATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/local/share/hunspell");
    return folders;
}

QStringList VTSpellChecker::installedDictionaries(const QStringList &locales, const QStringList &folders)
{
    // Gives the path without its extension, from the first folder that holds both files.
    const auto find = [&folders](const QString &name) -> QString {
        for (const QString &folder : folders) {
            const QString base = QDir(folder).filePath(name);
            if (QFileInfo::exists(base + QStringLiteral(".dic")) && QFileInfo::exists(base + QStringLiteral(".aff")))
                return base;
        }
        return QString();
    };
    // The fallback to any region of a language. Names are sorted, so for "de" a complete de_AT
    // pair is taken before de_DE in the same folder; chopping four characters turns "de_AT.dic"
    // into "de_AT".
    const auto findOfLanguage = [&folders](const QString &language) -> QString {
        for (const QString &folder : folders) {
            const QStringList names = QDir(folder).entryList({language + QStringLiteral("_*.dic")}, QDir::Files,
                                                             QDir::Name);
            for (const QString &name : names) {
                const QString base = QDir(folder).filePath(name.chopped(4));
                if (QFileInfo::exists(base + QStringLiteral(".aff")))
                    return base;
            }
        }
        return QString();
    };
    QStringList found;
    for (const QString &locale : locales) {
        // "C" and "POSIX" name no language.
        const QString language = locale.section(QLatin1Char('_'), 0, 0);
        if (language.size() < 2 || language == QLatin1String("C"))
            continue;
        // From the exact to the general: "de_CH" is tried as de_CH, then as de, then as any de_
        // dictionary.
        QString base = find(locale);
        if (base.isEmpty())
            base = find(language);
        if (base.isEmpty())
            base = findOfLanguage(language);
        if (!base.isEmpty() && !found.contains(base))
            found.append(base);
    }
    return found;
}

void VTSpellChecker::readPersonalWords()
{
    QFile file(m_personalWordsPath);
    // A missing file is no error: the checker starts without personal words.
    if (m_personalWordsPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // One word to a line; trimming also removes the carriage return of a file with Windows
        // line ends.
        if (const QString word = line.trimmed(); !word.isEmpty())
            addPersonalWord(word);
    }
}

// The list keeps the order for saving and the set answers lookups, so the two must change
// together. Returns false for a word already known.
bool VTSpellChecker::addPersonalWord(const QString &word)
{
    if (m_personalWordSet.contains(word))
        return false;
    m_personalWords.append(word);
    m_personalWordSet.insert(word);
    for (const std::unique_ptr<Dictionary> &dictionary : m_dictionaries) {
        std::string encoded;
        // A dictionary whose encoding cannot spell the word is skipped; isWordCorrect() still
        // accepts the word through the set.
        if (dictionary->encode(word, &encoded))
            dictionary->hunspell.add(encoded);
    }
    return true;
}

bool VTSpellChecker::isWordCorrect(const QString &word) const
{
    // With nothing to check against, every word passes, rather than the whole text being marked.
    if (m_dictionaries.empty())
        return true;
    const QString normalised = normalisedWord(word);
    if (m_personalWordSet.contains(normalised))
        return true;
    for (const std::unique_ptr<Dictionary> &dictionary : m_dictionaries) {
        std::string encoded;
        // One dictionary's consent is enough, so a text may mix the loaded languages. A word that
        // cannot be encoded counts as not found in that dictionary.
        if (dictionary->encode(normalised, &encoded) && dictionary->hunspell.spell(encoded))
            return true;
    }
    return false;
}

QList<VTSpellChecker::WordRange> VTSpellChecker::misspelledWords(const QString &text) const
{
    QList<WordRange> misspelled;
    if (m_dictionaries.empty() || text.isEmpty())
        return misspelled;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    // Start of the word being crossed, or -1 between words. In "Teh cat" the boundaries are 0, 3,
    // 4 and 7: the word begun at 0 ends at 3 and is checked as {0, 3}, and the one begun at 4 ends
    // at 7 and is checked as {4, 3}.
    qsizetype start = -1;
    for (qsizetype position = words.position(); position >= 0; position = words.toNextBoundary()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = words.boundaryReasons();
        // The end is handled before the start, because one boundary can close a word and open the
        // next.
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            const QStringView word = QStringView(text).mid(start, position - start);
            if (isCheckedWord(word) && !isWordCorrect(word.toString()))
                misspelled.append({start, position - start});
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = position;
    }
    return misspelled;
}

QStringList VTSpellChecker::suggestionsForWord(const QString &word) const
{
    QStringList suggestions;
    const QString normalised = normalisedWord(word);
    for (const std::unique_ptr<Dictionary> &dictionary : m_dictionaries) {
        std::string encoded;
        if (!dictionary->encode(normalised, &encoded))
            continue;
        for (const std::string &suggestion : dictionary->hunspell.suggest(encoded)) {
            const QString text = dictionary->decode(suggestion);
            // Dictionaries may suggest the same word; it keeps the place where it first came up.
            if (!text.isEmpty() && !suggestions.contains(text))
                suggestions.append(text);
        }
    }
    return suggestions;
}

bool VTSpellChecker::learnWord(const QString &word)
{
    const QString normalised = normalisedWord(word).trimmed();
    // The file holds one word to a line, so a word with a line break inside would be read back as
    // two.
    if (normalised.isEmpty() || normalised.contains(QLatin1Char('\n')))
        return false;
    // Listeners hear only of new words, but the saving below runs for a known one too, so learning
    // a word again retries a save that failed.
    if (addPersonalWord(normalised))
        emit learnedWordsChanged();
    // The result tells whether the word was saved: without a path it is false, though the word is
    // accepted until the checker goes.
    if (m_personalWordsPath.isEmpty())
        return false;
    // The folder may not exist yet at the first save.
    QDir().mkpath(QFileInfo(m_personalWordsPath).absolutePath());
    QString error;
    // Writes the whole list each time, not just the new word.
    if (!VTAtomicFile::write(m_personalWordsPath, (m_personalWords.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(),
                             &error)) {
        qWarning("Could not save the personal dictionary %s: %s", qPrintable(m_personalWordsPath), qPrintable(error));
        return false;
    }
    return true;
}
