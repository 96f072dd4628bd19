#pragma once
// Names for the files a job writes into one new folder (an export's images, an archive's
// copies): each as every common disk takes it, short enough for the folder's disk, and different
// from every name handed out before.
//
// - Portable: what FAT, exFAT, NTFS and SMB refuse becomes "_" (QLSPortableFileName).
// - Short enough: a name too long for the disk (VTFileNameRules, in its own units) loses
//   characters at the end of its stem, cut between whole characters; the suffix, the number and
//   the extension stay, so the file keeps its type and its place in a series. Only when the
//   extension alone leaves no room for the stem is the extension cut, the number still kept.
// - Different: a name met before, ignoring case (FAT, exFAT and SMB take Photo.jpg and photo.jpg
//   for one file), is numbered; so is a name that only became equal to another once cleaned or
//   shortened. The numbered name is fitted again, so the number is never the part cut off.
//
// One namer per folder; not shared between threads.
#include "platform/VTFileNameRules.h"

#include <QHash>
#include <QSet>
#include <QString>

class VTFileNamer
{
public:
    // Portable: names cleaned as above. AsGiven: only fitted and numbered.
    enum class Spelling { Portable, AsGiven };

    explicit VTFileNamer(VTFileNameRules rules = {}, Spelling spelling = Spelling::Portable,
                         Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive);

    // stem + suffix + "." + extension (no dot without an extension); while that name is taken,
    // the same with `separator` and 1, 2, 3... after the suffix.
    QString take(const QString &stem, const QString &suffix, const QString &extension, const QString &separator);
    // A copy's name from its original's: split at its extension, numbered "_1", "_2"... before it
    // ("IMG_1.jpg", "IMG_1.jpg" -> "IMG_1.jpg", "IMG_1_1.jpg").
    QString takeFileName(const QString &fileName);
    // `name` counts as taken as it is: a file the folder holds already.
    void reserve(const QString &name);
    // Nothing is taken any more: the folder was emptied.
    void clear()
    {
        m_taken.clear();
        m_lastNumbers.clear();
    }

    const VTFileNameRules &rules() const { return m_rules; }

    // The name without its extension, and the extension (after the last dot; a leading dot names
    // a hidden file, a trailing dot has nothing after it).
    static QString splitExtension(const QString &name, QString *extension);

private:
    QString fittedName(const QString &stem, const QString &tail, const QString &dotExtension) const;
    QString key(const QString &name) const;

    VTFileNameRules m_rules;
    Spelling m_spelling;
    Qt::CaseSensitivity m_caseSensitivity;
    QSet<QString> m_taken;                    // as key() spells them
    QHash<QString, qint64> m_lastNumbers;    // a numbered name's pattern -> the last number tried
};
