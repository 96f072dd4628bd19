#include "model/VTMovedFileSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <deque>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a document's images to be looked for together when it opens, short enough
// that a file put back by the user is soon seen.
constexpr auto ReuseTime = std::chrono::seconds(3);
// Bounds the memory the kept listings take (some 150 bytes a file).
constexpr qsizetype KeptFiles = 100000;

class RecentListings
{
public:
    // The listing of `folder`, listed now if no recent one is kept; `maxDuration` is how long a
    // new listing may take.
    std::shared_ptr<const VTFileNeighbourhood> listing(const QString &folder, const VTFileNeighbourhood::Limits &limits,
                                                       std::chrono::milliseconds maxDuration)
    {
        const QString key = folder + QChar(0) + QString::number(limits.depth) + QChar(':')
                          + QString::number(limits.maxEntries);
        {
            const QMutexLocker locker(&m_mutex);
            forgetOld();
            for (const Recent &recent : m_recent)
                if (recent.key == key)
                    return recent.listing;
        }
        VTFileNeighbourhood::Limits bounded = limits;
        bounded.maxDuration = maxDuration;
        // Listed without the lock: another thread's search elsewhere need not wait for it.
        auto listed = std::make_shared<const VTFileNeighbourhood>(VTFileNeighbourhood::list(folder, bounded));
        const QMutexLocker locker(&m_mutex);
        m_recent.push_back({key, Clock::now(), listed});
        m_keptFiles += listed->fileCount();
        while (m_keptFiles > KeptFiles && m_recent.size() > 1)
            forgetOldest();
        return listed;
    }

private:
    struct Recent
    {
        QString key;
        Clock::time_point listedAt;
        std::shared_ptr<const VTFileNeighbourhood> listing;
    };

    void forgetOld()
    {
        while (!m_recent.empty() && Clock::now() - m_recent.front().listedAt >= ReuseTime)
            forgetOldest();
    }
    void forgetOldest()
    {
        m_keptFiles -= m_recent.front().listing->fileCount();
        m_recent.pop_front();
    }

    QMutex m_mutex;
    std::deque<Recent> m_recent;
    qsizetype m_keptFiles = 0;
};

RecentListings &recentListings()
{
    static RecentListings recent;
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
    const Clock::time_point deadline = Clock::now() + limits.neighbourhood.maxDuration;
    QList<std::shared_ptr<const VTFileNeighbourhood>> listings(folders.size());
    const auto listingAt = [&](qsizetype i) {
        if (!listings[i]) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // Out of time, the folder is left unlisted rather than kept as an empty listing.
            listings[i] = left.count() > 0 ? recentListings().listing(folders.at(i), limits.neighbourhood, left)
                                           : std::make_shared<const VTFileNeighbourhood>();
        }
        return listings[i];
    };

    // The file itself anywhere first: a copy nearer by is only a copy.
    for (qsizetype i = 0; i < folders.size(); ++i)
        if (const QString same = listingAt(i)->findSameFile(bookmarked.identity); !same.isEmpty())
            return same;
    QStringList names{QFileInfo(bookmarked.path).fileName()};
    if (!lastFoundPath.isEmpty() && !names.contains(QFileInfo(lastFoundPath).fileName()))
        names.append(QFileInfo(lastFoundPath).fileName());
    for (qsizetype i = 0; i < folders.size(); ++i)
        for (const QString &name : names)
            if (const QString copy = listingAt(i)->findCopy(name, bookmarked.identity); !copy.isEmpty())
                return copy;
    return {};
}

} // namespace VTMovedFileSearch
