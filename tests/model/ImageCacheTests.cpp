#include "model/VTDecodingBudget.h"
#include "model/VTImageCache.h"
#include "model/VTSecurityBookmark.h"

#include "ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <string>
#include <vector>

using VTTest::jpegWithOrientation;
using VTTest::writeFile;

namespace {

// A picture whose top half is red and bottom half white, so a turned thumbnail shows which way
// it was turned.
QImage redTopHalf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

bool isReddish(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

QImage waitForThumb(VTCachedImage &proxy)
{
    VTTest::waitUntil([&] { return !proxy.thumb().isNull(); }, 10000);
    return proxy.thumb();
}

// Which of `proxies` hold their thumbnail's pixels, by index: "0 2 3".
std::string heldIndexes(const std::vector<std::unique_ptr<VTCachedImage>> &proxies)
{
    std::string held;
    for (size_t i = 0; i < proxies.size(); ++i) {
        if (!proxies[i]->imageCacheEntry()->madeThumb().isNull())
            held += (held.empty() ? "" : " ") + std::to_string(i);
    }
    return held;
}

} // namespace

TEST(VTImageCache, ThumbnailsFitFourHundredSquareTurnedAsTheirEXIFSays)
{
    QTemporaryDir dir;
    // redSide: the half of the thumbnail that shows the stored picture's red top half.
    struct Case { const char *name; QByteArray bytes; QSize expected; QSize source; const char *redSide; };
    const Case cases[] = {
        {"wide.jpg", jpegWithOrientation(redTopHalf({1600, 800}), 0), {400, 200}, {1600, 800}, "top"},
        {"small-is-scaled-up.jpg", jpegWithOrientation(redTopHalf({100, 50}), 0), {400, 200}, {100, 50}, "top"},
        {"exif6.jpg", jpegWithOrientation(redTopHalf({1600, 800}), 6), {200, 400}, {800, 1600}, "right"},
        {"exif8.jpg", jpegWithOrientation(redTopHalf({1600, 800}), 8), {200, 400}, {800, 1600}, "left"},
        {"tall.jpg", jpegWithOrientation(redTopHalf({30, 70}), 0), {171, 400}, {30, 70}, "top"},
    };
    VTImageCache cache;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir.filePath(QString::fromLatin1(c.name)), c.bytes);
        std::unique_ptr<VTCachedImage> proxy = cache.thumbForPath(path);
        const QImage thumb = waitForThumb(*proxy);
        EXPECT_EQ(thumb.size(), c.expected);
        EXPECT_EQ(proxy->sourceSize(), c.source);
        // The middle of the half that should be red, and of the opposite half.
        const std::string side = c.redSide;
        const QPointF red = side == "top" ? QPointF(0.5, 0.25) : side == "left" ? QPointF(0.25, 0.5) : QPointF(0.75, 0.5);
        const QPointF white(1.0 - red.x(), 1.0 - red.y());
        const auto at = [&thumb](QPointF p) { return thumb.pixel(int(p.x() * thumb.width()), int(p.y() * thumb.height())); };
        EXPECT_TRUE(isReddish(at(red)));
        EXPECT_FALSE(isReddish(at(white)));
    }
}

TEST(VTImageCache, FilesThatGiveNoPictureGetTheMissingThumbnail)
{
    ASSERT_FALSE(VTImageCache::missingThumb().isNull());
    QTemporaryDir dir;
    const QString garbage = writeFile(dir.filePath(QStringLiteral("garbage.jpg")), QByteArray(5000, 'x'));
    const QByteArray whole = jpegWithOrientation(QSize(64, 64), 0);
    const QString cut = writeFile(dir.filePath(QStringLiteral("cut.jpg")), whole.left(whole.size() / 2));
    const QString gone = dir.filePath(QStringLiteral("gone.jpg"));
    VTImageCache cache;
    for (const QString &path : {garbage, cut, gone}) {
        SCOPED_TRACE(path.toStdString());
        std::unique_ptr<VTCachedImage> proxy = cache.thumbForPath(path);
        EXPECT_EQ(waitForThumb(*proxy), VTImageCache::missingThumb());
        EXPECT_FALSE(proxy->sourceSize().isValid());
    }
}

TEST(VTImageCache, LargeSourcesAreDecodedReducedOrNotAtAll)
{
    QTemporaryDir dir;
    // A JPEG whose full decode does not fit the budget is decoded at a DCT scale that does.
    const QString jpeg = writeFile(dir.filePath(QStringLiteral("big.jpg")), jpegWithOrientation(QSize(3200, 1600), 0));
    const qint64 fullDecode = qint64(3200) * 1600 * 8;
    VTDecodingBudget budget(fullDecode / 4);
    VTImageCache cache;
    cache.setDecodingBudget(budget);
    {
        std::unique_ptr<VTCachedImage> proxy = cache.thumbForPath(jpeg);
        EXPECT_EQ(waitForThumb(*proxy).size(), QSize(400, 200));
        EXPECT_LE(budget.peakBytesInUse(), fullDecode / 64); // 1/8 scale: 400 x 200 covers the fit
        EXPECT_EQ(proxy->sourceSize(), QSize(3200, 1600));
    }
    // A format that cannot decode reduced and does not fit is not decoded at all.
    QImage bmpImage(1200, 1200, QImage::Format_RGB32);
    bmpImage.fill(Qt::blue);
    const QString bmp = dir.filePath(QStringLiteral("big.bmp"));
    ASSERT_TRUE(bmpImage.save(bmp, "BMP"));
    VTDecodingBudget tiny(1 << 20);
    VTImageCache tinyCache;
    tinyCache.setDecodingBudget(tiny);
    std::unique_ptr<VTCachedImage> proxy = tinyCache.thumbForPath(bmp);
    EXPECT_EQ(waitForThumb(*proxy), VTImageCache::missingThumb());
    EXPECT_EQ(tiny.peakBytesInUse(), 0);
}

TEST(VTImageCache, ProxiesShareOneEntryAndOneDecodeUntilTheLastGoes)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("a.jpg")), jpegWithOrientation(QSize(800, 400), 0));
    VTImageCache cache;
    std::unique_ptr<VTCachedImage> first = cache.thumbForPath(path);
    std::unique_ptr<VTCachedImage> second = cache.thumbForPath(path);
    std::unique_ptr<VTCachedImage> copy = first->copy();
    EXPECT_EQ(first->imageCacheEntry(), second->imageCacheEntry());
    EXPECT_EQ(first->imageCacheEntry(), copy->imageCacheEntry());
    EXPECT_EQ(first->imageCacheEntry()->clientCount(), 3);
    first->thumb();
    second->thumb();
    waitForThumb(*copy);
    EXPECT_EQ(cache.thumbnailsMade(), 1u);
    EXPECT_EQ(cache.thumbnailBytesHeld(), 400 * 200 * 4);

    const std::shared_ptr<VTImageCacheEntry> old = first->imageCacheEntry();
    first.reset();
    second.reset();
    EXPECT_EQ(cache.entryCount(), 1); // the copy is still a client
    copy.reset();
    EXPECT_EQ(cache.entryCount(), 0);

    // Asked again: a new entry and a new decode.
    std::unique_ptr<VTCachedImage> again = cache.thumbForPath(path);
    EXPECT_NE(again->imageCacheEntry(), old);
    waitForThumb(*again);
    EXPECT_EQ(cache.thumbnailsMade(), 2u);

    // The old entry revived and released again leaves the newer one in place.
    old->cachedImage().reset();
    EXPECT_EQ(cache.entryForPath(path), again->imageCacheEntry());
}

TEST(VTImageCache, ThumbnailsBeyondTheBudgetGiveBackTheLeastRecentlyAskedAndAreMadeAgainWhenAsked)
{
    QTemporaryDir dir;
    const qint64 thumbBytes = 400 * 200 * 4;
    VTImageCache cache(1);
    cache.setThumbnailBudget(3 * thumbBytes);
    std::vector<std::unique_ptr<VTCachedImage>> proxies;
    for (int i = 0; i < 5; ++i) {
        const QString path = writeFile(dir.filePath(QStringLiteral("b%1.jpg").arg(i)),
                                       jpegWithOrientation(QSize(800, 400), 0));
        proxies.push_back(cache.thumbForPath(path));
    }
    const auto ask = [&](int index) { return waitForThumb(*proxies[size_t(index)]); };

    // Asking counts as a use: 0, asked after 1 and 2 were made, outlives them.
    ask(0), ask(1), ask(2), ask(0);
    EXPECT_EQ(heldIndexes(proxies), "0 1 2");
    ask(3);
    EXPECT_EQ(heldIndexes(proxies), "0 2 3");
    ask(4);
    EXPECT_EQ(heldIndexes(proxies), "0 3 4");
    EXPECT_EQ(cache.thumbnailBytesHeld(), 3 * thumbBytes);
    EXPECT_EQ(cache.thumbnailsDropped(), 2u);

    // A dropped entry stays in the cache with its proxy and its measured size.
    VTImageCacheEntry &dropped = *proxies[1]->imageCacheEntry();
    EXPECT_EQ(cache.entryCount(), 5);
    EXPECT_FALSE(dropped.thumbRequested());
    EXPECT_EQ(proxies[1]->sourceSize(), QSize(800, 400));

    // Asked again, it answers null, makes its thumbnail again and announces it.
    int announced = 0;
    QObject::connect(proxies[1].get(), &VTCachedImage::thumbChanged, [&announced] { ++announced; });
    EXPECT_TRUE(proxies[1]->thumb().isNull());
    EXPECT_EQ(ask(1).size(), QSize(400, 200));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(cache.thumbnailsMade(), 6u);
    EXPECT_EQ(heldIndexes(proxies), "1 3 4");
    EXPECT_LE(cache.thumbnailBytesHeld(), cache.thumbnailBudget());

    // A lower budget drops at once, but never the most recently asked thumbnail, even when that
    // alone is over it.
    ask(3);
    cache.setThumbnailBudget(thumbBytes / 2);
    EXPECT_EQ(heldIndexes(proxies), "3");
    EXPECT_EQ(cache.thumbnailBytesHeld(), thumbBytes);
    EXPECT_EQ(ask(0).size(), QSize(400, 200));
    EXPECT_EQ(heldIndexes(proxies), "0");

    // Unreadable files share the missing picture: it costs nothing and is never dropped.
    proxies.push_back(cache.thumbForPath(writeFile(dir.filePath(QStringLiteral("bad.jpg")), QByteArray(500, 'x'))));
    EXPECT_EQ(ask(5), VTImageCache::missingThumb());
    EXPECT_EQ(ask(2).size(), QSize(400, 200));
    EXPECT_EQ(heldIndexes(proxies), "2 5");
    EXPECT_EQ(cache.thumbnailBytesHeld(), thumbBytes);

    // Entries that leave the cache take their bytes with them.
    proxies.clear();
    EXPECT_EQ(cache.thumbnailBytesHeld(), 0);
}

TEST(VTImageCache, AJobWaitingForAnEntryWithoutClientsIsCancelled)
{
    QTemporaryDir dir;
    // The test holds the whole decoding budget, so the first job waits for it and the others
    // stay queued behind it on the one-job queue until the sixth has been dropped.
    VTDecodingBudget budget(qint64(64) << 20);
    VTDecodingBudget::Reservation everything;
    ASSERT_TRUE(budget.reserve(budget.capacity(), everything));
    VTImageCache cache(1);
    cache.setDecodingBudget(budget);
    std::vector<std::unique_ptr<VTCachedImage>> proxies;
    for (int i = 0; i < 6; ++i) {
        const QString path = writeFile(dir.filePath(QStringLiteral("p%1.jpg").arg(i)),
                                       jpegWithOrientation(QSize(2400, 1600), 0));
        proxies.push_back(cache.thumbForPath(path));
        proxies.back()->thumb();
    }
    const std::shared_ptr<VTImageCacheEntry> dropped = proxies.back()->imageCacheEntry();
    proxies.pop_back();
    everything.release();
    cache.waitForThumbnailJobs();
    VTTest::waitUntil([&] {
        for (auto &proxy : proxies)
            if (proxy->thumb().isNull())
                return false;
        return true;
    });
    EXPECT_EQ(cache.thumbnailsMade(), 5u);
    EXPECT_FALSE(dropped->thumbRequested());
    EXPECT_TRUE(dropped->madeThumb().isNull());
    EXPECT_EQ(cache.entryCount(), 5);
}

TEST(VTImageCache, EveryThumbChangeArrivesOnTheGUIThread)
{
    QTemporaryDir dir;
    VTImageCache cache;
    std::vector<std::unique_ptr<VTCachedImage>> proxies;
    std::vector<QThread *> threads;
    for (int i = 0; i < 4; ++i) {
        const QString path = writeFile(dir.filePath(QStringLiteral("t%1.jpg").arg(i)),
                                       jpegWithOrientation(QSize(640, 480), 0));
        proxies.push_back(cache.thumbForPath(path));
        QObject::connect(proxies.back().get(), &VTCachedImage::thumbChanged, proxies.back().get(),
                         [&threads] { threads.push_back(QThread::currentThread()); }, Qt::DirectConnection);
        proxies.back()->thumb();
    }
    ASSERT_TRUE(VTTest::waitUntil([&] { return threads.size() == proxies.size(); }));
    for (QThread *thread : threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(VTImageCache, BookmarksShareTheEntryOfTheirPathAndOnesWithoutAPathStoreNothing)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("b.jpg")), jpegWithOrientation(QSize(80, 40), 0));
    const auto bookmark = VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(bookmark);
    VTImageCache cache;
    std::unique_ptr<VTCachedImage> byPath = cache.thumbForPath(path);
    std::unique_ptr<VTCachedImage> byBookmark = cache.thumbForBookmark(bookmark);
    ASSERT_TRUE(byBookmark);
    EXPECT_EQ(byBookmark->imageCacheEntry(), byPath->imageCacheEntry());
    byPath.reset();
    byBookmark.reset();

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(cache.thumbForBookmark(bookmark), nullptr);
    EXPECT_EQ(cache.thumbForBookmark(nullptr), nullptr);
    EXPECT_EQ(cache.thumbForPath(QString()), nullptr);
    EXPECT_EQ(cache.imageForPath(QStringLiteral("/tmp/x.jpg")), nullptr);
    EXPECT_EQ(cache.entryCount(), 0);
}

// Run only as the child of the test below: asks for many thumbnails and ends the program while
// they are being decoded.
TEST(VTImageCacheExit, DISABLED_QuitWhileDecoding)
{
    static QTemporaryDir dir; // kept to the end, so the files stay readable while the program ends
    const QByteArray jpeg = jpegWithOrientation(QSize(1200, 800), 1);
    static std::vector<std::unique_ptr<VTCachedImage>> proxies;
    for (int i = 0; i < 200; ++i) {
        const QString path = writeFile(dir.filePath(QStringLiteral("%1.jpg").arg(i)), jpeg);
        proxies.push_back(VTImageCache::sharedImageCache().thumbForPath(path));
        proxies.back()->thumb();
    }
}

TEST(VTImageCacheExit, AProgramQuittingWhileThumbnailsAreDecodedEndsCleanly)
{
    // Decoder threads that outlived the application object hung or crashed the quitting program
    // now and then, inside Qt's image plug-in loader.
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=VTImageCacheExit.DISABLED_QuitWhileDecoding"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted());
        const bool ended = child.waitForFinished(60000);
        if (!ended)
            child.kill();
        ASSERT_TRUE(ended) << "the program hung on its way out";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }
}

TEST(VTImageCache, DenserScreensGetLargerThumbnailsInEntriesOfTheirOwn)
{
    struct Case { double ratio; int side; };
    for (const Case c : {Case{0, 400}, Case{0.5, 400}, Case{1, 400}, Case{1.25, 500}, Case{1.5, 600}, Case{2, 800},
                         Case{3, 1200}, Case{std::nan(""), 400}})
        EXPECT_EQ(VTImageCache::thumbnailSide(c.ratio), c.side) << c.ratio;

    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("wide.jpg")), jpegWithOrientation(QSize(1600, 800), 0));
    VTImageCache cache;
    std::unique_ptr<VTCachedImage> ordinary = cache.thumbForPath(path);
    std::unique_ptr<VTCachedImage> dense = cache.thumbForPath(path, VTImageCache::thumbnailSide(2.0));
    EXPECT_NE(ordinary->imageCacheEntry(), dense->imageCacheEntry());
    EXPECT_EQ(waitForThumb(*ordinary).size(), QSize(400, 200));
    EXPECT_EQ(waitForThumb(*dense).size(), QSize(800, 400));
    EXPECT_EQ(dense->sourceSize(), QSize(1600, 800));
    // Each side leaves the cache with its own last client.
    ordinary.reset();
    EXPECT_FALSE(cache.entryForPath(path));
    EXPECT_EQ(cache.entryForPath(path, 800), dense->imageCacheEntry());
    EXPECT_EQ(cache.thumbForPath(path, 0), nullptr);
}
