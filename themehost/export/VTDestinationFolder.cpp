#include "themehost/export/VTDestinationFolder.h"

#include "platform/VTError.h"
#include "platform/VTFileNameRules.h"
#include "platform/VTLocalizedString.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <thread>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes `name` in the folder `folder` and all it holds, links not followed. Asks no memory at
// all (the entries are read into the stack), so it works when memory has run out.
bool removeTreeAt(int folder, const char *name)
{
    if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR)
        return false;
    const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    // Entries removed while the folder is read can hide others: read it again until it is empty.
    for (int pass = 0; pass < 3; ++pass) {
        alignas(dirent64) char entries[4096];
        ssize_t read = 0;
        ::lseek(fd, 0, SEEK_SET);
        while ((read = ::getdents64(fd, entries, sizeof entries)) > 0) {
            for (ssize_t at = 0; at < read;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
                at += entry->d_reclen;
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    removeTreeAt(fd, entry->d_name);
            }
        }
        if (::unlinkat(folder, name, AT_REMOVEDIR) == 0 || errno == ENOENT) {
            ::close(fd);
            return true;
        }
        if (errno != ENOTEMPTY)
            break;
    }
    ::close(fd);
    return false;
}

bool removeTree(const char *path)
{
    return removeTreeAt(AT_FDCWD, path);
}

QString displayName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The texts and codes that differ between the two jobs.
struct JobTexts
{
    VTErrorCode refusedCode;
    VTErrorCode folderCode;
    QString workSuffix;  // of the hidden folder's name
    QString asideFormat; // name of the replaced folder: %1 its name, %2 the time
    QString refused;     // %1 destination, %2 one of the sources
    QString notCreated;  // %1 destination, %2 reason
    QString notReplaced; // %1 destination, %2 reason
    QString notMovedAside;     // %1 destination, %2 reason
    QString notMovedIntoPlace; // %1 destination, %2 reason
};

JobTexts textsFor(VTDestinationFolder::Job job)
{
    if (job == VTDestinationFolder::Job::Archive)
        return {VTArchiveDestinationRefusedError,
                VTArchiveFolderError,
                QStringLiteral("archive"),
                QStringLiteral("%1 (replaced by archive %2)"),
                VTLocalizedString(QStringLiteral("archive.error.destinationHoldsGallery"),
                                  QStringLiteral("The folder “%1” holds files of this gallery (such as “%2”), so the "
                                                 "archive cannot replace it. Choose another folder.")),
                VTLocalizedString(QStringLiteral("archive.error.folderNotCreatedBecause"),
                                  QStringLiteral("The folder “%1” could not be created: %2.")),
                VTLocalizedString(QStringLiteral("archive.error.folderNotReplacedBecause"),
                                  QStringLiteral("The folder “%1” could not be replaced: %2.")),
                VTLocalizedString(QStringLiteral("archive.error.notMovedAsideBecause"),
                                  QStringLiteral("“%1” could not be moved aside to make room for the archive: %2.")),
                VTLocalizedString(QStringLiteral("archive.error.notMovedIntoPlaceBecause"),
                                  QStringLiteral("The archive could not be moved to “%1”: %2."))};
    return {VTExportDestinationRefusedError,
            VTExportFolderError,
            QStringLiteral("export"),
            QStringLiteral("%1 (replaced by export %2)"),
            VTLocalizedString(QStringLiteral("export.error.destinationHoldsGallery"),
                              QStringLiteral("The folder “%1” holds files of this gallery (such as “%2”), so the "
                                             "export cannot replace it. Choose another folder.")),
            VTLocalizedString(QStringLiteral("export.error.folderNotCreatedBecause"),
                              QStringLiteral("The folder “%1” could not be created: %2.")),
            VTLocalizedString(QStringLiteral("export.error.folderNotReplacedBecause"),
                              QStringLiteral("The folder “%1” could not be replaced: %2.")),
            VTLocalizedString(QStringLiteral("export.error.notMovedAsideBecause"),
                              QStringLiteral("“%1” could not be moved aside to make room for the export: %2.")),
            VTLocalizedString(QStringLiteral("export.error.notMovedIntoPlaceBecause"),
                              QStringLiteral("The export could not be moved to “%1”: %2."))};
}

// ".<destination name>.export-": the hidden folder's name without the process number and random
// part. A destination name that leaves no room for them is cut, the same way every time, so a
// later job still finds what a killed one left.
QString workFolderPrefix(const QString &destinationName, VTDestinationFolder::Job job, const VTFileNameRules &rules)
{
    const QString kind = QLatin1Char('.') + textsFor(job).workSuffix + QLatin1Char('-');
    const QString longestRest = kind + QString(10, QLatin1Char('0')) + QStringLiteral("-XXXXXX");
    return rules.startThatFits(QLatin1Char('.') + destinationName, rules.maximumLength() - rules.lengthOf(longestRest))
           + kind;
}

// The names Qt can move to the trash: with "-0001.trashinfo" added, still no longer than any disk
// takes (the trash may be on another disk, counting bytes).
VTFileNameRules trashableNameRules()
{
    const VTFileNameRules everyDisk;
    return VTFileNameRules(everyDisk.maximumLength() - everyDisk.lengthOf(u"-0001.trashinfo"),
                           VTFileNameRules::Unit::Bytes);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Sets `*error` to the job's folder error `text` (%1 `path`, %2 the system's reason for `code`).
bool folderFailure(VTError *error, const JobTexts &texts, const QString &text, const QString &path, int code)
{
    VTError::assign(error, VTError::withDescriptionAndPath(VTErrorDomain, texts.folderCode,
                                                           text.arg(displayName(path), systemError(code)), path));
    return false;
}

bool existsOrIsLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The process's umask. Reading it with umask() means setting it for a moment, which a file made
// on another thread at that moment would get; Linux shows it in /proc instead.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The mode the finished folder gets: that of the folder it replaces, else the one any new folder
// of the user's gets. The hidden folder is made private while it is built, and a rename keeps
// the mode, so a published site would otherwise be readable to its owner alone.
mode_t publishedFolderMode(const QString &destination)
{
    struct stat replaced {};
    if (::stat(QFile::encodeName(destination).constData(), &replaced) == 0 && S_ISDIR(replaced.st_mode))
        return replaced.st_mode & 07777;
    return 0777 & ~currentUmask();
}

} // namespace

VTDestinationFolder::VTDestinationFolder(const QUrl &url, Job job)
    : m_job(job), m_path(QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath()))
{
}

VTDestinationFolder::~VTDestinationFolder() = default;

bool VTDestinationFolder::checkDestination(const QStringList &sources, VTError *error) const
{
    const QFileInfo destination(m_path);
    if (!destination.exists())
        return true;
    const QString folder = destination.canonicalFilePath();
    for (const QString &source : sources) {
        const QString canonical = QFileInfo(source).canonicalFilePath();
        if (!canonical.isEmpty() && isSameOrInside(canonical, folder)) {
            const JobTexts texts = textsFor(m_job);
            VTError::assign(error, VTError::withDescriptionAndPath(
                                       VTErrorDomain, texts.refusedCode,
                                       texts.refused.arg(displayName(m_path), displayName(source)), m_path));
            return false;
        }
    }
    return true;
}

bool VTDestinationFolder::makeWorkFolder(VTError *error)
{
    const QFileInfo destination(m_path);
    // The process number in the name tells a later job whether the folder's maker still runs.
    const VTFileNameRules besideRules = VTFileNameRules::forFolder(destination.absolutePath());
    QByteArray name = QFile::encodeName(destination.absolutePath() + QLatin1Char('/')
                                        + workFolderPrefix(destination.fileName(), m_job, besideRules)
                                        + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    const JobTexts texts = textsFor(m_job);
    // Made before the folder: once it exists, its name must be kept even if memory has run out,
    // or nothing could remove it again.
    QString workPath = QFile::decodeName(name);
    if (!::mkdtemp(name.data())) {
        const int code = errno;
        // The hidden folder goes beside the destination, so a folder that is there and cannot
        // be replaced (a read-only disk) fails here too; it is not said to be missing.
        return folderFailure(error, texts, existsOrIsLink(m_path) ? texts.notReplaced : texts.notCreated, m_path,
                             code);
    }
    // mkdtemp filled in the last six characters, in ASCII: written in place, with no memory asked.
    for (qsizetype i = name.size() - 6; i < name.size(); ++i)
        workPath[workPath.size() - name.size() + i] = QLatin1Char(name.at(i));
    m_workPath = std::move(workPath);
    m_nativeWorkPath = std::move(name);
    m_nameRules = VTFileNameRules::forOwnFolder(m_workPath);
    // A name the disk cannot take would fail only at the very end, once every image is made.
    if (!m_nameRules.fits(destination.fileName()) && !existsOrIsLink(m_path)) {
        removeWorkFolder();
        return folderFailure(error, texts, texts.notCreated, m_path, ENAMETOOLONG);
    }
    return true;
}

bool VTDestinationFolder::makeFolder(const QString &path, VTError *error) const
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    const int code = errno;
    const JobTexts texts = textsFor(m_job);
    return folderFailure(error, texts, texts.notCreated, path, code);
}

void VTDestinationFolder::removeWorkFolder()
{
    if (m_workPath.isEmpty())
        return;
    // Memory can be short just as a job that ran out of it fails, and Qt's own file code then
    // gives up: the folder goes through the system alone, by the name kept since it was made.
    bool removed = false;
    for (int attempt = 0; attempt < 5 && !removed; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        removed = removeTree(m_nativeWorkPath.constData());
    }
    // A folder that still could not go stays named, for the job's ending to try again.
    if (removed) {
        m_workPath.clear();
        m_nativeWorkPath.clear();
    }
}

VTError VTDestinationFolder::errorNamingDestination(const VTError &error) const
{
    if (m_workPath.isEmpty() || error.isNull())
        return error;
    // The hidden folder's name ends in a random part, so it is never part of another path by chance.
    QVariantMap info = error.userInfo();
    for (auto it = info.begin(); it != info.end(); ++it) {
        if (it->typeId() != QMetaType::QString)
            continue;
        QString text = it->toString();
        text.replace(displayName(m_workPath), displayName(m_path));
        text.replace(m_workPath, m_path);
        *it = text;
    }
    VTError named(error.domain(), error.code(), info);
    if (const VTError *underlying = error.underlyingError())
        named.setUnderlyingError(errorNamingDestination(*underlying));
    return named;
}

VTError VTDestinationFolder::notCompletedError(const QString &reason) const
{
    const bool archive = m_job == Job::Archive;
    const QString format = archive ? VTLocalizedString(QStringLiteral("archive.error.notCompleted"),
                                                       QStringLiteral("The archive could not be completed: %1."))
                                   : VTLocalizedString(QStringLiteral("export.error.notCompleted"),
                                                       QStringLiteral("The export could not be completed: %1."));
    if (reason.isEmpty())
        return VTError::withDescription(VTErrorDomain, VTWorkNotEnoughMemoryError,
                                        format.arg(VTLocalizedString(QStringLiteral("job.error.notEnoughMemory"),
                                                                     QStringLiteral("there was not enough memory"))));
    return VTError::withDescription(VTErrorDomain, archive ? VTArchiveWriteError : VTExportThemeError,
                                    format.arg(reason));
}

bool VTDestinationFolder::moveIntoPlace(VTError *error)
{
    const JobTexts texts = textsFor(m_job);
    const QFileInfo destination(m_path);
    const QByteArray work = QFile::encodeName(m_workPath);
    // A folder made in a folder its group shares (setgid, as web folders often are) inherits the
    // bit, as a plain mkdir there does; files made in it later then get the group too. The mode
    // set here keeps it.
    struct stat built {};
    const mode_t inherited = ::stat(work.constData(), &built) == 0 ? built.st_mode & S_ISGID : 0;
    ::chmod(work.constData(), publishedFolderMode(m_path) | inherited);
    auto fail = [&](const QString &text, int code) { return folderFailure(error, texts, text, m_path, code); };
    // It keeps a name the user recognises, in the trash or, where there is none, beside the new one.
    m_asidePath.clear();
    if (existsOrIsLink(m_path)) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
        // Cut, where the name is long, to fit its disk and the trash's record of it, with room for
        // the number uniqueSiblingPath may add.
        const QString ending = texts.asideFormat.arg(QString(), stamp) + QStringLiteral(" 99");
        QString name = destination.fileName();
        for (const VTFileNameRules &rules : {m_nameRules, trashableNameRules()})
            name = rules.startThatFits(name, rules.maximumLength() - rules.lengthOf(ending));
        const QString aside = uniqueSiblingPath(destination, texts.asideFormat.arg(name, stamp));
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) != 0)
            return fail(texts.notMovedAside, errno);
        m_asidePath = aside;
    }
    if (::rename(work.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int code = errno;
        if (!m_asidePath.isEmpty())
            QDir().rename(m_asidePath, m_path);
        m_asidePath.clear();
        return fail(texts.notMovedIntoPlace, code);
    }
    m_workPath.clear();
    m_nativeWorkPath.clear();
    return true;
}

void VTDestinationFolder::finishReplacing()
{
    if (!m_asidePath.isEmpty())
        moveToTrash(m_asidePath);
    m_asidePath.clear();
    removeAbandonedWorkFolders();
}

void VTDestinationFolder::removeAbandonedWorkFolders() const
{
    // Only hidden folders of this job's kind for this destination, made by a process that has
    // ended: a job still running (in this process or another) may be filling its own.
    const QFileInfo destination(m_path);
    const QString prefix =
        workFolderPrefix(destination.fileName(), m_job, VTFileNameRules::forFolder(destination.absolutePath()));
    const QFileInfoList entries = QDir(destination.absolutePath())
                                      .entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString rest = entry.fileName().mid(prefix.size());
        const qsizetype dash = rest.indexOf(QLatin1Char('-'));
        bool isNumber = false;
        const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&isNumber) : 0;
        if (!isNumber || pid <= 0 || rest.size() - dash - 1 != 6 || pid == qint64(::getpid()))
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

// Qt reports success even when it found no trash folder and moved the item somewhere beside the
// working directory, so the trash is made sure of first and the place the item went is checked.
bool VTDestinationFolder::moveToTrash(const QString &path)
{
    // Qt records a trashed item in "<name>.trashinfo" and, when that file cannot be made, tries
    // "<name>-0001.trashinfo" and so on for ever: a name too long for the record would never
    // return.
    const VTFileNameRules trashable = trashableNameRules();
    if (!trashable.fits(QFileInfo(path).fileName()))
        return false;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome + QStringLiteral("/Trash/files"))
        || !QDir().mkpath(dataHome + QStringLiteral("/Trash/info")))
        return false;
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (QFileInfo(inTrash).isAbsolute() && inTrash.contains(QStringLiteral("Trash")) && QFileInfo::exists(inTrash))
        return true;
    // Somewhere unexpected: bring it back so it can stay aside next to where it was.
    QDir().rename(QFileInfo(inTrash).absoluteFilePath(), path);
    return false;
}

QString VTDestinationFolder::uniqueSiblingPath(const QFileInfo &file, const QString &name)
{
    QString path = file.absolutePath() + QLatin1Char('/') + name;
    for (int k = 2; existsOrIsLink(path); ++k)
        path = QStringLiteral("%1/%2 %3").arg(file.absolutePath(), name).arg(k);
    return path;
}

bool VTDestinationFolder::isSameOrInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}
