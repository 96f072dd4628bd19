#pragma once

// Checks spelling against the system's hunspell dictionaries and the user's own word list.
//
// A dictionary is an `.aff`/`.dic` pair named by its language ("en_US"). A word is spelt right
// when any of the checker's dictionaries knows it or the user added it. A checker without any
// dictionary (none installed) accepts every word and suggests nothing, so spell checking then
// simply does nothing.
//
// The user's words are a UTF-8 text file, one word a line, read when the checker is made and
// written again (atomically) each time a word is added, so they outlive the checker and the
// process. GUI thread only (the dictionaries of the application's checker may be read ahead on a
// worker thread; see preloadSharedSpellChecker()).

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <vector>

class VTSpellChecker : public QObject
{
    Q_OBJECT

public:
    struct WordRange {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const WordRange &) const = default;
    };

    // `dictionaries` are paths without the extension ("/usr/share/hunspell/en_US"); one that
    // cannot be read is left out.
    VTSpellChecker(const QStringList &dictionaries, const QString &personalWordsPath, QObject *parent = nullptr);
    ~VTSpellChecker() override;

    // The application's checker, made on first use: American English and the dictionary of the
    // user's locale when one is installed; the user's words under the application's config folder.
    static VTSpellChecker &sharedSpellChecker();
    // Starts reading the application's dictionaries on a worker thread, so that the first field
    // that checks spelling (the list's rows, made with the first images) does not read them on the
    // GUI thread. sharedSpellChecker() then waits for them if they are not read yet; the checker
    // it makes is the one it would have made without. Does nothing when the checker exists.
    static void preloadSharedSpellChecker();
    // Puts another checker in its place (tests keep their own word list); null makes the
    // application's own again on the next use.
    static void setSharedSpellChecker(std::unique_ptr<VTSpellChecker> checker);

    // Where dictionaries are looked for: the folders of $DICPATH, then the system's.
    static QStringList dictionaryFolders();
    // The installed dictionary for each of `locales` ("de_AT" falls back to "de" and then to
    // another "de_" dictionary), without repeats, as paths without the extension.
    static QStringList installedDictionaries(const QStringList &locales, const QStringList &folders = dictionaryFolders());

    bool hasDictionary() const { return !m_dictionaries.empty(); }
    QString personalWordsPath() const { return m_personalWordsPath; }

    bool isWordCorrect(const QString &word) const;
    // The words of `text` that are spelt wrong. Words holding digits or underscores (file names,
    // camera numbers) are not checked.
    QList<WordRange> misspelledWords(const QString &text) const;
    // Replacements for a misspelt word, the likeliest first.
    QStringList suggestionsForWord(const QString &word) const;

    // Adds `word` to the user's words. False when the list could not be saved (the word still
    // counts as correct until the checker goes).
    bool learnWord(const QString &word);

signals:
    // A word was added: text checked before may now be spelt right.
    void learnedWordsChanged();

private:
    struct Dictionary;
    using Dictionaries = std::vector<std::unique_ptr<Dictionary>>;
    VTSpellChecker(Dictionaries dictionaries, const QString &personalWordsPath);
    // The dictionaries that can be read of `paths`; safe on any thread.
    static Dictionaries readDictionaries(const QStringList &paths);
    static QStringList sharedDictionaryPaths();
    static std::future<Dictionaries> &preloadedDictionaries();
    void readPersonalWords();
    // False when the word was known already.
    bool addPersonalWord(const QString &word);

    Dictionaries m_dictionaries;
    QString m_personalWordsPath;
    QStringList m_personalWords;
    QSet<QString> m_personalWordSet;
};
