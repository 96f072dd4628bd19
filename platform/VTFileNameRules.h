#pragma once
// How long a file's name may be on one disk, counted as that disk counts. Linux's own file
// systems (ext4, btrfs, XFS, tmpfs...) count the bytes of the name's UTF-8 spelling, usually up
// to 255; the disks made for other systems (FAT, exFAT, NTFS, SMB shares) count UTF-16 code units,
// 255 of them, whatever the bytes. A name of 84 Japanese characters is 252 bytes: it fits ext4
// with 3 bytes to spare, and exFAT with 171 characters to spare.
//
// Which disk a folder is on is read from the file system's type (statfs). A FUSE disk says what
// it is only when it was mounted with a subtype ("fuse.exfat"); exfat-fuse and ntfs-3g mount as a
// bare "fuseblk". For a folder of its own, the caller may have that question answered by trying
// a name there (forOwnFolder); otherwise such a disk is counted in bytes, which every disk takes:
// a name of at most 255 bytes never holds more than 255 UTF-16 units.
//
// Names are cut only between characters as a reader sees them (grapheme clusters): never inside
// a UTF-8 sequence or a surrogate pair, never between a letter and its accent.
//
// Plain values; any thread.
#include <QString>
#include <QStringView>

class VTFileNameRules
{
public:
    enum class Unit { Bytes, Utf16Units };

    // What every common disk takes: 255 bytes.
    VTFileNameRules() = default;
    VTFileNameRules(qsizetype maximumLength, Unit unit) : m_maximumLength(maximumLength), m_unit(unit) {}
    // No limit: names are never cut.
    static VTFileNameRules unlimited();

    // The disk of the folder at `path`, or of its nearest existing ancestor when it does not exist
    // yet. Nothing is written.
    static VTFileNameRules forFolder(const QString &path);
    // The same for an existing folder of the caller's own (a job's hidden work folder): on a FUSE
    // disk that does not say what it is, a long name is tried there (a folder made and removed at
    // once) to tell a disk counting UTF-16 units from one counting bytes.
    static VTFileNameRules forOwnFolder(const QString &path);

    qsizetype maximumLength() const { return m_maximumLength; }
    Unit unit() const { return m_unit; }

    // The length of `name` in this disk's units.
    qsizetype lengthOf(QStringView name) const;
    bool fits(QStringView name) const { return lengthOf(name) <= m_maximumLength; }
    // The longest start of `text`, in whole characters, that takes at most `room` units.
    QString startThatFits(const QString &text, qsizetype room) const;
    // `stem` + `ending`, the stem cut at its end as much as the disk needs; the ending is kept
    // whole. A stem that would have to go entirely comes back empty, with the ending alone.
    QString fitted(const QString &stem, const QString &ending) const;

    bool operator==(const VTFileNameRules &other) const = default;

private:
    qsizetype m_maximumLength = 255;
    Unit m_unit = Unit::Bytes;
};
