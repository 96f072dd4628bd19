#include "model/VTMovedFileSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <deque>
#include <memory>

namespace {

// Long enough for a document's images to be looked for together when it opens, short enough
// that a file put back by the user is soon seen.
constexpr auto ReuseTime = std::chrono::seconds(3);
constexpr std::size_t KeptNeighbourhoods = 4;

struct RecentNeighbourhood
{
    QString key;
    std::chrono::steady_clock::time_point listedAt;
    std::shared_ptr<const VTFileNeighbourhood> neighbourhood;
};

class RecentNeighbourhoods
{
public:
    std::shared_ptr<const VTFileNeighbourhood> neighbourhood(const QStringList &folders,
                                                             const VTFileNeighbourhood::Limits &limits)
    {
        const QString key = folders.join(QChar(0)) + QChar(0) + QString::number(limits.depth) + QChar(':')
                          + QString::number(limits.maxEntries) + QChar(':')
                          + QString::number(limits.maxDuration.count());
        {
            const QMutexLocker locker(&m_mutex);
            forgetOld();
            for (const RecentNeighbourhood &recent : m_recent)
                if (recent.key == key)
                    return recent.neighbourhood;
        }
        // Listed without the lock: another thread's lookup elsewhere need not wait for it.
        auto listed = std::make_shared<const VTFileNeighbourhood>(VTFileNeighbourhood::list(folders, limits));
        const QMutexLocker locker(&m_mutex);
        m_recent.push_back({key, std::chrono::steady_clock::now(), listed});
        while (m_recent.size() > KeptNeighbourhoods)
            m_recent.pop_front();
        return listed;
    }

private:
    void forgetOld()
    {
        const auto now = std::chrono::steady_clock::now();
        while (!m_recent.empty() && now - m_recent.front().listedAt >= ReuseTime)
            m_recent.pop_front();
    }

    QMutex m_mutex;
    std::deque<RecentNeighbourhood> m_recent;
};

RecentNeighbourhoods &recentNeighbourhoods()
{
    static RecentNeighbourhoods recent;
    return recent;
}

QString folderOf(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absolutePath());
}

QString parentOf(const QString &folder)
{
    return folder.isEmpty() || folder == QLatin1String("/") ? QString() : folderOf(folder);
}

bool isWorthSearching(const QString &folder)
{
    return folder.count(QLatin1Char('/')) >= 2 && !folder.endsWith(QLatin1Char('/'));
}

} // namespace

namespace VTMovedFileSearch {

QStringList startFolders(const QString &bookmarkedPath, const QString &lastFoundPath, const QString &documentFolder,
                         int parentLevels)
{
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        if (isWorthSearching(folder) && !folders.contains(folder))
            folders.append(folder);
    };
    QString lastFoundFolder = folderOf(lastFoundPath);
    QString bookmarkedFolder = folderOf(bookmarkedPath);
    add(lastFoundFolder);
    add(bookmarkedFolder);
    if (!documentFolder.isEmpty())
        add(QDir::cleanPath(documentFolder));
    for (int level = 1; level <= parentLevels; ++level) {
        lastFoundFolder = parentOf(lastFoundFolder);
        bookmarkedFolder = parentOf(bookmarkedFolder);
        add(lastFoundFolder);
        add(bookmarkedFolder);
    }
    return folders;
}

QString find(const VTBookmarkData::Record &bookmarked, const QString &lastFoundPath, const QString &documentFolder,
             const Limits &limits)
{
    const QStringList folders = startFolders(bookmarked.path, lastFoundPath, documentFolder, limits.parentLevels);
    if (folders.isEmpty())
        return {};
    const std::shared_ptr<const VTFileNeighbourhood> neighbourhood =
        recentNeighbourhoods().neighbourhood(folders, limits.neighbourhood);
    if (const QString same = neighbourhood->findSameFile(bookmarked.identity); !same.isEmpty())
        return same;
    QStringList names{QFileInfo(bookmarked.path).fileName()};
    if (!lastFoundPath.isEmpty() && !names.contains(QFileInfo(lastFoundPath).fileName()))
        names.append(QFileInfo(lastFoundPath).fileName());
    for (const QString &name : names)
        if (const QString copy = neighbourhood->findCopy(name, bookmarked.identity); !copy.isEmpty())
            return copy;
    return {};
}

} // namespace VTMovedFileSearch
