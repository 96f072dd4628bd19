// Thumbnails on a dense screen (two device pixels per point): the grid and both crop modes draw a
// photo with the detail it has at the size it is drawn, also after the window has moved there from
// an ordinary screen, and go back to the ordinary pictures when it moves back.
//
// Each test runs again in a program of its own whose offscreen platform has two screens side by
// side, an ordinary one and a dense one: a process has its screens from its start.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTImageCache.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using namespace VTAppTest;

namespace {

const char *const TwoScreensVariable = "VISTREL_TEST_TWO_SCREENS";

bool inTwoScreenProcess()
{
    return qEnvironmentVariableIsSet(TwoScreensVariable);
}

// Runs the test under way in a new process of this program on an ordinary screen (the primary)
// beside a dense one; true when it passed there.
bool passesOnTwoScreens()
{
    QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("screens.json"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"screens": [
        {"name": "ordinary", "x": 0, "y": 0, "width": 1600, "height": 1000, "dpr": 1},
        {"name": "dense", "x": 1600, "y": 0, "width": 1600, "height": 1000, "dpr": 2}]})");
    file.close();
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + configuration);
    environment.insert(QString::fromLatin1(TwoScreensVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                            QLatin1String(test->name()))});
    return child.waitForFinished(240000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// A photo whose detail is a fine vertical ripple: at the size the grid draws it on a dense screen
// (about 500 device pixels across) one period is three device pixels.
QString writeRipplePhoto(const QString &folder)
{
    QImage photo(2400, 1600, QImage::Format_RGB32);
    const double period = 2400.0 / 500.0 * 3.0;
    for (int x = 0; x < photo.width(); ++x) {
        const int grey = qBound(0, int(std::lround(128 + 110 * std::sin(2 * M_PI * x / period))), 255);
        for (int y = 0; y < photo.height(); ++y)
            photo.setPixel(x, y, qRgb(grey, grey, grey));
    }
    const QString path = folder + QStringLiteral("/ripple.jpg");
    return photo.save(path, "JPEG", 98) ? path : QString();
}

// How much detail a picture has: the spread of its grey values, over its middle fifth (clear of
// its edges and of the crop modes' thirds lines).
double detail(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const QRect middle(grey.width() * 2 / 5, grey.height() * 2 / 5, grey.width() / 5, grey.height() / 5);
    double sum = 0, squares = 0;
    const double count = double(middle.width()) * middle.height();
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const double value = grey.constScanLine(y)[x];
            sum += value;
            squares += value * value;
        }
    }
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

class DenseScreenThumbnailsTest : public GridWindowTest
{
protected:
    void SetUp() override
    {
        if (!inTwoScreenProcess())
            return;
        GridWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ordinary = screenNamed(QStringLiteral("ordinary"));
        dense = screenNamed(QStringLiteral("dense"));
        ASSERT_TRUE(ordinary && dense);
        ASSERT_EQ(window->devicePixelRatioF(), 1.0);
        path = writeRipplePhoto(folder.path());
        ASSERT_FALSE(path.isEmpty());
        ASSERT_EQ(importAndWait(*document, {QUrl::fromLocalFile(path)}), 1);
        ASSERT_TRUE(VTTest::waitUntil([this] { return grid->layoutItems().size() == 1; }));
        item = grid->layoutItems().first();
        ASSERT_TRUE(VTTest::waitUntil([this] { return !item->gridViewItem()->thumb().isNull(); }, 20000));
    }
    void TearDown() override
    {
        if (inTwoScreenProcess())
            GridWindowTest::TearDown();
    }

    void moveTo(QScreen *screen)
    {
        window->windowHandle()->setScreen(screen);
        window->move(screen->geometry().topLeft() + QPoint(40, 40));
        ASSERT_TRUE(VTTest::waitUntil([&] { return window->devicePixelRatioF() == screen->devicePixelRatio(); }));
    }
    // The item's picture as the grid has drawn it, in device pixels, and the photo scaled directly
    // to that size.
    QImage drawnPicture() const
    {
        return grid->grab(item->pictureRectInView().toAlignedRect()).toImage();
    }
    QImage photoAtSizeOf(const QImage &drawn) const
    {
        return QImage(path).scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Waits until the picture drawn shows at least most of the photo's detail at its size.
    bool showsTheDetail(QImage *drawn = nullptr)
    {
        QImage last;
        const bool shows = VTTest::waitUntil(
            [&] {
                last = drawnPicture();
                return detail(last) >= 0.8 * detail(photoAtSizeOf(last));
            },
            20000);
        if (drawn)
            *drawn = last;
        return shows;
    }

    QScreen *ordinary = nullptr;
    QScreen *dense = nullptr;
    QTemporaryDir folder;
    QString path;
    VTGridViewLayoutItem *item = nullptr;
};

TEST_F(DenseScreenThumbnailsTest, TheGridAndThumbnailCropModeShowTheDetailOfThePhotoAtItsSize)
{
    if (!inTwoScreenProcess()) {
        EXPECT_TRUE(passesOnTwoScreens());
        return;
    }
    // An ordinary screen: the thumbnail as it always was.
    EXPECT_EQ(item->gridViewItem()->thumb().size(), QSize(400, 267));

    moveTo(dense);
    QImage drawn;
    ASSERT_TRUE(showsTheDetail(&drawn)) << "detail " << detail(drawn) << " of the photo's "
                                        << detail(photoAtSizeOf(drawn)) << " at " << drawn.width() << " x "
                                        << drawn.height() << " pixels";
    EXPECT_GE(drawn.width(), 480) << "drawn at two device pixels per point";
    EXPECT_EQ(item->gridViewItem()->thumb().size(), QSize(800, 533));
    EXPECT_FALSE(VTImageCache::sharedImageCache().entryForPath(path, 400))
        << "the ordinary screen's thumbnail is let go once the dense one's is there";

    // Thumbnail crop mode (Shift+Return on the selected item) draws the same picture.
    grid->setFocus(Qt::OtherFocusReason);
    contents->addItemToSelection(0, false);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(grid->inThumbCropping());
    ASSERT_TRUE(showsTheDetail(&drawn)) << "in thumbnail crop mode: detail " << detail(drawn) << " of "
                                        << detail(photoAtSizeOf(drawn));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    ASSERT_FALSE(grid->inThumbCropping());

    // Back on the ordinary screen the ordinary thumbnail is drawn again.
    moveTo(ordinary);
    ASSERT_TRUE(VTTest::waitUntil([&] { return item->gridViewItem()->thumb().size() == QSize(400, 267); }, 20000));
    EXPECT_EQ(drawnPicture().size(), item->pictureRectInView().toAlignedRect().size());
}

TEST_F(DenseScreenThumbnailsTest, LargeImageCropModeDecodesAgainForTheScreenItMovesTo)
{
    if (!inTwoScreenProcess()) {
        EXPECT_TRUE(passesOnTwoScreens());
        return;
    }
    grid->setFocus(Qt::OtherFocusReason);
    contents->addItemToSelection(0, false);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(grid->inImageCropping());
    ASSERT_TRUE(VTTest::waitUntil([&] { return !grid->largeCropImage().isNull(); }, 20000));
    const int ordinaryWidth = grid->largeCropImage().width();

    moveTo(dense);
    ASSERT_TRUE(VTTest::waitUntil([&] { return grid->largeCropImage().width() > ordinaryWidth; }, 20000));
    EXPECT_NEAR(grid->largeCropImage().width(), 2 * ordinaryWidth, 2);
    const QRect shown = grid->largeImageCroppingDrawView()->rect();
    const QImage drawn = grid->largeImageCroppingDrawView()->grab(shown).toImage();
    EXPECT_EQ(drawn.width(), 2 * shown.width());
}

} // namespace
