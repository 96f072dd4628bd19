#include "platform/VTFileNameRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Linux's own limit, which its tools assume (a directory entry holds 255 bytes): a disk that says
// it takes more is held to it, so that what is written there can be copied anywhere else.
constexpr qsizetype NameMax = 255;

constexpr unsigned long FuseMagic = 0x65735546UL; // fuse and fuseblk alike

enum class Family { Posix, Utf16, UndeclaredFuse };

// Disks formatted for other systems, which store names as UTF-16.
bool isUtf16FileSystemType(unsigned long type)
{
    switch (type) {
    case 0x4d44UL:     // FAT (msdos, vfat)
    case 0x2011BAB0UL: // exFAT
    case 0x5346544eUL: // NTFS (ntfs3 and the old driver)
    case 0x482bUL:     // HFS+
    case 0xFF534D42UL: // SMB (cifs)
    case 0xFE534D42UL: // SMB2 and later
        return true;
    default:
        return false;
    }
}

bool isUtf16FuseSubtype(const QString &subtype)
{
    const QString lower = subtype.toLower();
    return lower.contains(QLatin1String("fat")) || lower.contains(QLatin1String("ntfs"))
           || lower.contains(QLatin1String("smb")) || lower.contains(QLatin1String("cifs"));
}

// The FUSE subtype of the disk with device `device` ("exfat" for "fuse.exfat" or
// "fuseblk.exfat"), from the mount table; empty when it was mounted without one.
QString fuseSubtypeOf(dev_t device)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    // "36 25 0:41 / /media/stick rw,nosuid - fuse.exfat /dev/sdb1 rw,..." : the type follows " - ".
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields.at(2) != wanted)
            continue;
        const qsizetype separator = line.indexOf(" - ");
        if (separator < 0)
            return QString();
        const QByteArray type = line.mid(separator + 3).split(' ').value(0);
        const qsizetype dot = type.indexOf('.');
        return dot < 0 ? QString() : QString::fromUtf8(type.mid(dot + 1));
    }
    return QString();
}

QString nearestExistingPath(const QString &path)
{
    QString probe = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).path();
        if (parent == probe)
            return QString();
        probe = parent;
    }
    return probe;
}

Family familyOf(const QString &existingPath)
{
    const QByteArray encoded = QFile::encodeName(existingPath);
    struct statfs disk {};
    if (::statfs(encoded.constData(), &disk) != 0)
        return Family::Posix;
    const auto type = static_cast<unsigned long>(disk.f_type);
    if (isUtf16FileSystemType(type))
        return Family::Utf16;
    if (type != FuseMagic)
        return Family::Posix;
    struct stat file {};
    if (::stat(encoded.constData(), &file) != 0)
        return Family::UndeclaredFuse;
    const QString subtype = fuseSubtypeOf(file.st_dev);
    if (subtype.isEmpty())
        return Family::UndeclaredFuse;
    return isUtf16FuseSubtype(subtype) ? Family::Utf16 : Family::Posix;
}

qsizetype pathconfNameMax(const QString &existingPath)
{
    const long max = ::pathconf(QFile::encodeName(existingPath).constData(), _PC_NAME_MAX);
    return max > 0 ? std::min<qsizetype>(max, NameMax) : NameMax;
}

// Whether the disk of `folder` takes a name of 255 UTF-16 units that is 765 bytes long: the
// longest name a disk counting UTF-16 units takes, in the most bytes it can have.
bool takesLongestUtf16Name(const QString &folder)
{
    const QString name(NameMax, QChar(0x8A9E)); // 語
    const QByteArray probe = QFile::encodeName(folder + QLatin1Char('/') + name);
    if (::mkdir(probe.constData(), 0700) != 0)
        return false;
    ::rmdir(probe.constData());
    return true;
}

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3; // a lone surrogate is written as U+FFFD
        }
    }
    return bytes;
}

VTFileNameRules rulesFor(const QString &path, bool mayTry)
{
    const QString existing = nearestExistingPath(path);
    if (existing.isEmpty())
        return VTFileNameRules();
    const qsizetype max = pathconfNameMax(existing);
    switch (familyOf(existing)) {
    case Family::Utf16:
        // Their drivers report the bytes a name may take once converted (255 x 3 or x 6), not
        // the 255 units the disk stores.
        return VTFileNameRules(NameMax, VTFileNameRules::Unit::Utf16Units);
    case Family::UndeclaredFuse:
        if (mayTry && takesLongestUtf16Name(existing))
            return VTFileNameRules(max, VTFileNameRules::Unit::Utf16Units);
        return VTFileNameRules(max, VTFileNameRules::Unit::Bytes);
    case Family::Posix:
        break;
    }
    return VTFileNameRules(max, VTFileNameRules::Unit::Bytes);
}

} // namespace

VTFileNameRules VTFileNameRules::unlimited()
{
    return VTFileNameRules(std::numeric_limits<qsizetype>::max() / 2, Unit::Utf16Units);
}

VTFileNameRules VTFileNameRules::forFolder(const QString &path)
{
    return rulesFor(path, false);
}

VTFileNameRules VTFileNameRules::forOwnFolder(const QString &path)
{
    return rulesFor(path, true);
}

qsizetype VTFileNameRules::lengthOf(QStringView name) const
{
    return m_unit == Unit::Bytes ? utf8Length(name) : name.size();
}

QString VTFileNameRules::startThatFits(const QString &text, qsizetype room) const
{
    if (lengthOf(text) <= room)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype length = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        length += lengthOf(QStringView(text).sliced(kept, next - kept));
        if (length > room)
            break;
        kept = next;
    }
    return text.left(kept);
}

QString VTFileNameRules::fitted(const QString &stem, const QString &ending) const
{
    return startThatFits(stem, m_maximumLength - lengthOf(ending)) + ending;
}
