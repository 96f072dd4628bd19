#include "browser/VTGridViewItem.h"
#include "model/VTImageCache.h"
#include "model/VTSecurityBookmark.h"

#include "model/ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using VTTest::jpegWithOrientation;
using VTTest::writeFile;

namespace {

std::shared_ptr<VTSecurityBookmark> bookmarkOf(const QString &path)
{
    return VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path));
}

// Counts the item's thumb announcements and where they arrived.
struct ThumbWatch {
    int count = 0;
    bool allOnGUIThread = true;
    explicit ThumbWatch(VTGridViewItem &item)
    {
        QObject::connect(&item, &VTGridViewItem::thumbChanged, &item, [this] {
            ++count;
            allOnGUIThread = allOnGUIThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        }, Qt::DirectConnection);
    }
};

} // namespace

TEST(GridViewItemThumb, ArrivesOnTheGUIThreadWithTheSourceSizeTheDecodeMeasured)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("wide.jpg")), jpegWithOrientation(QSize(1600, 800), 6));
    VTGridViewItem item(bookmarkOf(path));
    ThumbWatch watch(item);
    EXPECT_TRUE(item.thumb().isNull()); // asked for, not made yet
    ASSERT_NE(item.cachedThumb(), nullptr);
    VTImageCache::sharedImageCache().waitForThumbnailJobs();
    // Gone before the announcement arrives: the size can only come from the decode.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(VTTest::waitUntil([&] { return watch.count == 1; }));
    EXPECT_TRUE(watch.allOnGUIThread);
    EXPECT_EQ(item.thumb().size(), QSize(200, 400));
    EXPECT_EQ(item.sourceSize(), QSizeF(800, 1600));
}

TEST(GridViewItemThumb, ItemsOfOneFileShareTheCacheEntryAndTheLaterOneTakesTheMadeThumbnail)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("a.jpg")), jpegWithOrientation(QSize(640, 480), 0));
    VTGridViewItem first(bookmarkOf(path));
    first.thumb();
    ASSERT_TRUE(VTTest::waitUntil([&] { return !first.thumb().isNull(); }));
    VTGridViewItem second(bookmarkOf(path));
    EXPECT_EQ(second.thumb().size(), QSize(400, 300));
    EXPECT_EQ(second.sourceSize(), QSizeF(640, 480));
    EXPECT_EQ(first.cachedThumb()->imageCacheEntry(), second.cachedThumb()->imageCacheEntry());
    EXPECT_EQ(first.cachedThumb()->imageCacheEntry()->clientCount(), 2);

    // Setting a proxy keeps a copy of it: one more client.
    VTGridViewItem third(nullptr);
    third.setCachedThumb(first.cachedThumb());
    EXPECT_EQ(first.cachedThumb()->imageCacheEntry()->clientCount(), 3);
}

TEST(GridViewItemThumb, MissingFilesShowTheMissingThumbnailAndRefreshingAsksTheCacheAgain)
{
    VTGridViewItem withoutFile(nullptr);
    EXPECT_EQ(withoutFile.thumb(), VTImageCache::missingThumb());
    EXPECT_EQ(withoutFile.cachedThumb(), nullptr);
    EXPECT_TRUE(withoutFile.image().isNull());

    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("b.jpg")), jpegWithOrientation(QSize(100, 50), 0));
    const QString other = writeFile(dir.filePath(QStringLiteral("c.jpg")), jpegWithOrientation(QSize(50, 100), 0));
    VTGridViewItem item(bookmarkOf(path));
    ASSERT_TRUE(VTTest::waitUntil([&] { return !item.thumb().isNull(); }));
    EXPECT_EQ(item.image().size(), QSize(100, 50));

    // A new bookmark drops the proxy; the next thumb is the new file's.
    item.setBookmark(bookmarkOf(other));
    EXPECT_EQ(item.cachedThumb(), nullptr);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !item.thumb().isNull(); }));
    EXPECT_EQ(item.thumb().size(), QSize(200, 400));

    // The file goes: refreshing finds it missing and shows the missing thumbnail.
    ASSERT_TRUE(QFile::remove(other));
    item.refreshFile();
    EXPECT_EQ(item.cachedThumb(), nullptr);
    EXPECT_EQ(item.fileStatus(), VTImageFileStatusMissing);
    EXPECT_EQ(item.thumb(), VTImageCache::missingThumb());
}

TEST(GridViewItemThumb, AskedForAnotherSideTheOldThumbnailShowsUntilTheNewIsMadeAndThenGoes)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("d.jpg")), jpegWithOrientation(QSize(1600, 1200), 0));
    VTGridViewItem item(bookmarkOf(path));
    ASSERT_TRUE(VTTest::waitUntil([&] { return !item.thumb(400).isNull(); }));
    ThumbWatch watch(item);

    // The window went to a dense screen: until the larger one is made, the item still has a picture.
    EXPECT_EQ(item.thumb(800).size(), QSize(400, 300));
    EXPECT_EQ(item.thumbSide(), 800);
    ASSERT_TRUE(VTTest::waitUntil([&] { return watch.count == 1; }));
    EXPECT_EQ(item.thumb().size(), QSize(800, 600));
    EXPECT_FALSE(VTImageCache::sharedImageCache().entryForPath(path, 400)) << "the old thumbnail is let go";

    // And back: the ordinary one is made again, the dense one shown meanwhile.
    EXPECT_EQ(item.thumb(400).size(), QSize(800, 600));
    ASSERT_TRUE(VTTest::waitUntil([&] { return watch.count == 2; }));
    EXPECT_EQ(item.thumb().size(), QSize(400, 300));
    EXPECT_FALSE(VTImageCache::sharedImageCache().entryForPath(path, 800));
}
