#include "model/VTURLAdditions.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sys/statfs.h>

namespace {

// File-system types that compare names without case. Everything else on Linux tells case apart.
bool isCaseInsensitiveFileSystem(const QString &path)
{
    // Ask the nearest existing ancestor: a file that is not there yet lives on its folder's volume.
    QString probe = path;
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).path();
        if (parent == probe)
            break;
        probe = parent;
    }
    struct statfs info {};
    if (probe.isEmpty() || ::statfs(QFile::encodeName(probe).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x4d44UL:     // FAT (msdos, vfat)
    case 0x2011BAB0UL: // exFAT
    case 0x5346544eUL: // NTFS
    case 0x4244UL:     // HFS
        return true;
    default:
        return false;
    }
}

QString localPathOf(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
}

// Path components with the root kept as its own "/" component, as the relative-path walk
// counts it; empty components (doubled or trailing slashes) are dropped.
QStringList pathComponents(const QString &path)
{
    QStringList components;
    if (path.startsWith(QLatin1Char('/')))
        components << QStringLiteral("/");
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        components << part;
    return components;
}

// The path climbs from the directory itself, so the base must read as a directory too: without
// its trailing "/" the last component would be dropped when resolving.
QUrl baseOfDirectory(const QUrl &directory)
{
    QUrl base = directory;
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    return base;
}

QString appendingPathComponent(const QString &path, const QString &component)
{
    if (path.isEmpty())
        return component;
    if (path.endsWith(QLatin1Char('/')))
        return path + component;
    return path + QLatin1Char('/') + component;
}

QStringList directoryComponentsOf(const QUrl &directory)
{
    QString directoryPath = localPathOf(directory);
    if (directoryPath.size() > 1 && directoryPath.endsWith(QLatin1Char('/')))
        directoryPath.chop(1);
    return pathComponents(directoryPath);
}

QString relativePathBetween(const QStringList &targetComponents, const QStringList &directoryComponents,
                            bool caseSensitive)
{
    const qsizetype shorter = std::min(targetComponents.size(), directoryComponents.size());
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype common = 0;
    while (common < shorter && targetComponents[common].compare(directoryComponents[common], cs) == 0)
        ++common;

    QString result;
    for (qsizetype i = common; i < directoryComponents.size(); ++i)
        result = appendingPathComponent(result, QStringLiteral("../"));
    for (qsizetype i = common; i < targetComponents.size(); ++i)
        result = appendingPathComponent(result, targetComponents[i]);
    return result;
}

} // namespace

namespace VTURLAdditions {

bool requireCaseSensitivityBetweenURL(const QUrl &a, const QUrl &b)
{
    return !isCaseInsensitiveFileSystem(localPathOf(a)) || !isCaseInsensitiveFileSystem(localPathOf(b));
}

QString relativePathToURL(const QUrl &target, const QUrl &directory, bool caseSensitive)
{
    return relativePathBetween(pathComponents(localPathOf(target)), directoryComponentsOf(directory), caseSensitive);
}

VTRelativeURL URLWithRelativePath(const QString &path, const QUrl &base)
{
    // The RFC 3986 path characters less ":", which would read as a scheme in a first segment.
    static const QByteArray keep = QByteArrayLiteral("/!$&'()*+,;=@");
    return {QString::fromLatin1(QUrl::toPercentEncoding(path, keep)), base};
}

VTRelativeURL relativeURLToURL(const QUrl &target, const QUrl &directory)
{
    const QUrl base = baseOfDirectory(directory);
    const bool caseSensitive = requireCaseSensitivityBetweenURL(target, directory);
    return URLWithRelativePath(relativePathToURL(target, directory, caseSensitive), base);
}

QString relativePathFromDirectoryURL(const QUrl &target, const QUrl &directory)
{
    return relativePathToURL(target, directory, requireCaseSensitivityBetweenURL(target, directory));
}

VTRelativeURL relativeURLFromDirectoryURL(const QUrl &target, const QUrl &directory)
{
    return relativeURLToURL(target, directory);
}

QUrl directoryURLOfFile(const QUrl &fileURL)
{
    if (fileURL.isEmpty())
        return {};
    return fileURL.adjusted(QUrl::StripTrailingSlash).adjusted(QUrl::RemoveFilename);
}

bool isReachable(const QUrl &url)
{
    return url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
}

} // namespace VTURLAdditions

VTRelativeURLMaker::VTRelativeURLMaker(const QUrl &directory)
    : m_directory(directory), m_base(baseOfDirectory(directory)), m_directoryComponents(directoryComponentsOf(directory)),
      m_directoryCaseInsensitive(isCaseInsensitiveFileSystem(localPathOf(directory)))
{
}

bool VTRelativeURLMaker::caseInsensitiveFolderOf(const QString &path)
{
    // A file is on its folder's volume, and one not there yet is looked for from its folder on.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? path.left(slash) : path;
    auto it = m_caseInsensitiveFolders.constFind(folder);
    if (it == m_caseInsensitiveFolders.cend())
        it = m_caseInsensitiveFolders.insert(folder, isCaseInsensitiveFileSystem(folder));
    return it.value();
}

VTRelativeURL VTRelativeURLMaker::relativeURLTo(const QUrl &target)
{
    const QString targetPath = localPathOf(target);
    const bool caseSensitive = !m_directoryCaseInsensitive || !caseInsensitiveFolderOf(targetPath);
    return VTURLAdditions::URLWithRelativePath(
        relativePathBetween(pathComponents(targetPath), m_directoryComponents, caseSensitive), m_base);
}
