#pragma once

// Small disks of their own for tests of what users meet off their home disk: a FAT and an exFAT
// stick, which refuse some names and take Photo.jpg and photo.jpg for one file (image files
// mounted through FUSE), and a tiny disk that fills up or is read-only (tmpfs). Each stays
// mounted while its object lives. Where
// the machine cannot mount one (no usable /dev/fuse, a tool missing, no right to mount),
// mount() answers false and whyNot() says why, for the test to skip with.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ScratchDisks {

inline bool isMountPoint(const QString &path, unsigned long fileSystemType)
{
    struct statfs info {};
    return ::statfs(QFile::encodeName(path).constData(), &info) == 0
           && static_cast<unsigned long>(info.f_type) == fileSystemType;
}

inline QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Empty when FUSE can be used here, else why not.
inline QString fuseUnusable()
{
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0)
        return QStringLiteral("FUSE is not usable here (/dev/fuse: %1)").arg(systemError());
    ::close(fuse);
    return QString();
}

// A tool by name; mkfs.vfat and the like live with the system's tools, which a user's PATH may
// leave out.
inline QString findTool(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                           : found;
}

// A disk in an image file: where it is mounted and, when it could not be, why not.
class ImageDisk
{
public:
    ImageDisk(const ImageDisk &) = delete;
    ImageDisk &operator=(const ImageDisk &) = delete;

    const QString &path() const { return m_path; }
    const QString &whyNot() const { return m_whyNot; }

protected:
    // The image file and the mount point go into `folder`.
    ImageDisk(const QString &folder, const QString &imageName)
        : m_image(folder + QLatin1Char('/') + imageName), m_path(folder + QStringLiteral("/stick"))
    {
    }
    ~ImageDisk() = default;

    bool fail(const QString &why)
    {
        m_whyNot = why;
        return false;
    }

    QString m_image;
    QString m_path;
    QString m_whyNot;
};

// A FAT file system in an image file, mounted with fusefat; mount() again after unmount() finds
// it as it was left, as a stick plugged in again does. fusefat loses a folder's contents when the
// folder is renamed, so it takes files and folders, but not a job that moves a finished folder
// into place.
class FatStick : public ImageDisk
{
public:
    FatStick(const QString &folder, int kibibytes) : ImageDisk(folder, QStringLiteral("fat.img")), m_kibibytes(kibibytes) {}
    ~FatStick() { unmount(); }

    bool mount()
    {
        if (const QString why = fuseUnusable(); !why.isEmpty())
            return fail(why);
        const auto find = findTool;
        const QString fusefat = find(QStringLiteral("fusefat"));
        const QString mkfs = find(QStringLiteral("mkfs.vfat"));
        m_fusermount = find(QStringLiteral("fusermount3"));
        if (m_fusermount.isEmpty())
            m_fusermount = find(QStringLiteral("fusermount"));
        if (fusefat.isEmpty() || mkfs.isEmpty() || m_fusermount.isEmpty())
            return fail(QStringLiteral("fusefat, mkfs.vfat and fusermount are needed (packages fusefat, dosfstools)"));
        if (!QFileInfo::exists(m_image)) {
            QDir().mkpath(QFileInfo(m_image).path());
            QProcess make;
            make.setProcessChannelMode(QProcess::MergedChannels);
            make.start(mkfs, {QStringLiteral("-C"), m_image, QString::number(m_kibibytes)});
            if (!make.waitForFinished(30000) || make.exitCode() != 0)
                return fail(QStringLiteral("mkfs.vfat failed: %1").arg(QString::fromLocal8Bit(make.readAll())));
        }
        QDir().mkpath(m_path);
        // In the foreground, so that unmounting ends a process of this test's own.
        m_fuse = std::make_unique<QProcess>();
        m_fuse->setProcessChannelMode(QProcess::MergedChannels);
        m_fuse->start(fusefat, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("rw+"), m_image, m_path});
        for (int waited = 0; waited < 10000; waited += 20) {
            if (isMountPoint(m_path, FuseMagic))
                return true;
            if (m_fuse->waitForFinished(20))
                break;
        }
        const QString output = QString::fromLocal8Bit(m_fuse->readAll());
        unmount();
        return fail(QStringLiteral("fusefat did not mount the image: %1").arg(output));
    }

    void unmount()
    {
        if (!m_fuse)
            return;
        if (m_fuse->state() != QProcess::NotRunning) {
            QProcess::execute(m_fusermount, {QStringLiteral("-u"), m_path});
            if (!m_fuse->waitForFinished(10000)) {
                QProcess::execute(m_fusermount, {QStringLiteral("-uz"), m_path});
                m_fuse->kill();
                m_fuse->waitForFinished(5000);
            }
        }
        m_fuse.reset();
    }

private:
    static constexpr unsigned long FuseMagic = 0x65735546UL;

    int m_kibibytes;
    QString m_fusermount;
    std::unique_ptr<QProcess> m_fuse;
};

// An exFAT file system in an image file, as most sticks and cards of 64 GB and more come: on a
// loop device, mounted with exfat-fuse. It refuses names with ":" and the like, takes Photo.jpg
// and photo.jpg for one file, and keeps a folder's contents when the folder is renamed, so a job
// that moves a finished folder into place can be tried on it. Mounting takes root and a free
// loop device.
class ExFatStick : public ImageDisk
{
public:
    ExFatStick(const QString &folder, int mebibytes)
        : ImageDisk(folder, QStringLiteral("exfat.img")), m_mebibytes(mebibytes)
    {
    }
    ~ExFatStick() { unmount(); }

    bool mount()
    {
        if (const QString why = fuseUnusable(); !why.isEmpty())
            return fail(why);
        const auto find = findTool;
        const QString mkfs = find(QStringLiteral("mkfs.exfat"));
        const QString mountFuse = find(QStringLiteral("mount.exfat-fuse"));
        m_losetup = find(QStringLiteral("losetup"));
        m_fusermount = find(QStringLiteral("fusermount"));
        if (mkfs.isEmpty() || mountFuse.isEmpty() || m_losetup.isEmpty() || m_fusermount.isEmpty())
            return fail(QStringLiteral("mkfs.exfat, mount.exfat-fuse, losetup and fusermount are needed (packages "
                                       "exfatprogs, exfat-fuse, mount, fuse)"));
        QDir().mkpath(QFileInfo(m_image).path());
        QFile image(m_image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(qint64(m_mebibytes) << 20))
            return fail(QStringLiteral("the disk image could not be made: %1").arg(image.errorString()));
        image.close();
        QString output;
        if (!run(mkfs, {m_image}, &output))
            return fail(QStringLiteral("mkfs.exfat failed: %1").arg(output));
        if (!run(m_losetup, {QStringLiteral("--find"), QStringLiteral("--show"), m_image}, &output))
            return fail(QStringLiteral("no loop device for the image: %1").arg(output));
        m_device = output.trimmed();
        QDir().mkpath(m_path);
        if (!run(mountFuse, {m_device, m_path}, &output) || !isMountPoint(m_path, FuseBlockMagic)) {
            unmount();
            return fail(QStringLiteral("exfat-fuse did not mount the image: %1").arg(output));
        }
        m_mounted = true;
        return true;
    }

    void unmount()
    {
        // A file still open there (a gallery the test opened from the stick) makes the plain
        // unmount fail; the lazy one detaches it at once and ends once the file is closed, so
        // no mount outlives the test.
        if (m_mounted && QProcess::execute(m_fusermount, {QStringLiteral("-u"), m_path}) != 0)
            QProcess::execute(m_fusermount, {QStringLiteral("-uz"), m_path});
        m_mounted = false;
        if (!m_device.isEmpty())
            QProcess::execute(m_losetup, {QStringLiteral("--detach"), m_device});
        m_device.clear();
    }

private:
    // fuseblk reports the same file-system type as fuse.
    static constexpr unsigned long FuseBlockMagic = 0x65735546UL;

    static bool run(const QString &program, const QStringList &arguments, QString *output)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(30000);
        *output = QString::fromLocal8Bit(process.readAll());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    int m_mebibytes;
    QString m_losetup;
    QString m_fusermount;
    QString m_device;
    bool m_mounted = false;
};

// A tmpfs of a few kilobytes: a disk that fills up for real ("No space left on device"), and that
// can be made read-only. Mounting it takes the right to mount (root in a machine or container
// that allows it).
class TinyDisk
{
public:
    TinyDisk(const QString &path, int kibibytes) : m_path(path), m_kibibytes(kibibytes) {}
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    const QString &path() const { return m_path; }
    const QString &whyNot() const { return m_whyNot; }

    bool mount()
    {
        QDir().mkpath(m_path);
        const QByteArray options = QStringLiteral("size=%1k,mode=0755").arg(m_kibibytes).toLatin1();
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            != 0) {
            m_whyNot = QStringLiteral("a small disk cannot be mounted here (tmpfs: %1)").arg(systemError());
            return false;
        }
        m_mounted = true;
        return true;
    }

    bool makeReadOnly()
    {
        if (::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                    nullptr) == 0)
            return true;
        m_whyNot = QStringLiteral("the small disk cannot be made read-only (%1)").arg(systemError());
        return false;
    }

private:
    QString m_path;
    int m_kibibytes;
    QString m_whyNot;
    bool m_mounted = false;
};

} // namespace ScratchDisks
