// Theme changes and the re-fit of every image's framing, on real theme bundles: the test theme
// (4:3 trimmed thumbnails, padded 1024 x 768 images), its variant without thumbnails, its linked
// variant, and Tessal.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTIndexSet.h"
#include "platform/VTNotificationCenter.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

const QString TestThemeId = QStringLiteral("app.vistrel.tests.theme");
const QString NoThumbnailsThemeId = QStringLiteral("app.vistrel.tests.theme.nothumbnails");
const QString LinkedThemeId = QStringLiteral("app.vistrel.tests.theme.linked");

// The test themes beside the installed ones.
const VTPlugInManager &themes()
{
    static const VTPlugInManager manager(
        {QStringLiteral(VISTREL_TEST_BUNDLES_DIR "/ThemePlugIns"), QStringLiteral(VISTREL_TEST_BUNDLES_DIR "/LinkedThemePlugIns"),
         VTPlugInManager::builtInPlugInsPath()});
    return manager;
}

struct Framing {
    double zoom;
    QPointF offset;
    QSizeF crop;
};

Framing thumbFraming(const VTImage &image)
{
    return {image.thumbZoom(), image.thumbOffset(), image.thumbCrop()};
}

Framing largeFraming(const VTImage &image)
{
    return {image.largeZoom(), image.largeOffset(), image.largeCrop()};
}

void expectFraming(const Framing &actual, const Framing &expected, const char *what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.zoom, expected.zoom, 1e-9);
    EXPECT_NEAR(actual.offset.x(), expected.offset.x(), 1e-9);
    EXPECT_NEAR(actual.offset.y(), expected.offset.y(), 1e-9);
    EXPECT_NEAR(actual.crop.width(), expected.crop.width(), 1e-9);
    EXPECT_NEAR(actual.crop.height(), expected.crop.height(), 1e-9);
}

class ThemeChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = VTAppDocument::createUntitled(nullptr);
        ASSERT_TRUE(document);
        ASSERT_TRUE(themes().themeForIdentifier(LinkedThemeId));
        document->setDocumentData(VTDocumentData::create(VTImageCollection::create(), TestThemeId, nullptr, &themes()));
        ASSERT_TRUE(document->documentData());
        document->prepareDocument();
    }

    // A landscape (320 x 240), a portrait (240 x 320) and an image whose file is gone.
    void addPhotos()
    {
        const auto photo = [this](const QString &name, int width, int height) {
            const QString path = folder.filePath(name);
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(path, "JPEG");
            return VTImage::createWithFilePath(path, name);
        };
        landscape = photo("landscape.jpg", 320, 240);
        portrait = photo("portrait.jpg", 240, 320);
        missing = photo("missing.jpg", 320, 240);
        QFile::remove(folder.filePath("missing.jpg"));
        missing->fileURL();
        ASSERT_EQ(missing->fileStatus(), VTImageFileStatusMissing);
        document->undoManager()->disableUndoRegistration();
        document->documentData()->imageCollection()->insertImages({landscape, portrait, missing},
                                                                  VTIndexSet::range(0, 3));
        document->undoManager()->enableUndoRegistration();
    }

    void endStep()
    {
        VTTest::spinEventLoopOnce(); // the undo group closes at the end of the turn
    }

    QTemporaryDir folder;
    std::unique_ptr<VTAppDocument> document;
    std::shared_ptr<VTImage> landscape, portrait, missing;
};

TEST_F(ThemeChangeTest, ThemeQuestionsAndAspectRatioArraysFollowTheTheme)
{
    addPhotos();
    struct Case {
        QString themeId;
        bool padThumbs, trimThumbs, padImages, trimImages;
        QSizeF thumbRatio, imageRatio;
    };
    const QList<Case> cases{
        {TestThemeId, false, true, true, false, QSizeF(4, 3), QSizeF(1024, 768)},
        // No thumbnails: any square, never the theme's own thumbnail size.
        {NoThumbnailsThemeId, false, false, true, false, QSizeF(500, 500), QSizeF(1024, 768)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.themeId));
        document->userChangedThemeToThemeWithId(c.themeId);
        EXPECT_EQ(document->themeHasScaleAndPadThumbnails(), c.padThumbs);
        EXPECT_EQ(document->themeHasScaleAndTrimThumbnails(), c.trimThumbs);
        EXPECT_EQ(document->themeHasScaleAndPadImages(), c.padImages);
        EXPECT_EQ(document->themeHasScaleAndTrimImages(), c.trimImages);
        EXPECT_EQ(document->imageTrimAspectRatioForImageWithSourceSize(QSizeF(320, 240), 0), QSizeF(0, 0));
        const VTAppDocument::AspectRatioArray thumbs = document->thumbnailAspectRatioArrayForCurrentTheme();
        const VTAppDocument::AspectRatioArray images = document->imageAspectRatioArrayForCurrentTheme();
        ASSERT_EQ(thumbs.size(), 3);
        ASSERT_EQ(images.size(), 3);
        EXPECT_EQ(thumbs.at(0), c.thumbRatio);
        EXPECT_EQ(thumbs.at(1), c.thumbRatio);
        EXPECT_FALSE(thumbs.at(2).has_value()) << "a missing file has no cell";
        EXPECT_EQ(images.at(0), c.imageRatio);
        EXPECT_FALSE(images.at(2).has_value());
    }
}

// A trim change of the same mode keeps zoom and crop and moves the offset so that the picture's
// point at the old cell's centre is at the new one's, within the new cell's limits.
TEST_F(ThemeChangeTest, ATrimChangeRefitsOffsetsAndItsUndoAndRedoRefitNothing)
{
    addPhotos();
    landscape->setThumbZoom(2);
    landscape->setThumbOffset(QPointF(40, 0));
    portrait->setThumbOffset(QPointF(0, 100));
    missing->setThumbOffset(QPointF(10, 10));
    endStep();
    QList<VTNotification> reposted;
    const VTObserverToken token = VTNotificationCenter::defaultCenter().addObserver(
        QString(), VTNotificationSender(document.get()), [&](const VTNotification &n) { reposted.append(n); });

    auto *theme = document->documentData()->themeDocument().get();
    theme->setProperty("thumbnailTrimRatio", QSizeF(1, 1));
    endStep();
    ASSERT_EQ(reposted.size(), 2) << "Will and Did, from the document";
    EXPECT_EQ(reposted.at(0).name(), VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification);
    EXPECT_EQ(reposted.at(1).name(), VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification);

    // Landscape at zoom 2 in a 400 x 300 cell, 40 right: the cell's centre shows 45 % of its
    // width. In the square cell (100 x 100 cell units) the picture is 133 x 100 at zoom 1, the
    // layout keeping whole units, so 266 at zoom 2: that point is 119.7 from its left edge, 13.3
    // cell units (53.2 reference units) left of its centre.
    expectFraming(thumbFraming(*landscape), {2, QPointF(53.2, 0), QSizeF(0, 0)}, "landscape");
    // Portrait 100 up shows 31 % of its height at the centre; in the square cell (picture 100 x 133)
    // that needs 25 cell units but the picture may move only 16.5: clamped to the edge.
    expectFraming(thumbFraming(*portrait), {1, QPointF(0, 66), QSizeF(0, 0)}, "portrait");
    expectFraming(thumbFraming(*missing), {1, QPointF(10, 10), QSizeF(0, 0)}, "missing file");
    const Framing refitted = thumbFraming(*landscape);

    reposted.clear();
    document->undoManager()->undo();
    EXPECT_EQ(reposted.size(), 2) << "re-posted during undo too";
    expectFraming(thumbFraming(*landscape), {2, QPointF(40, 0), QSizeF(0, 0)}, "landscape after undo");
    expectFraming(thumbFraming(*portrait), {1, QPointF(0, 100), QSizeF(0, 0)}, "portrait after undo");
    document->undoManager()->redo();
    expectFraming(thumbFraming(*landscape), refitted, "landscape after redo");
    EXPECT_FALSE(document->undoManager()->canRedo());
}

TEST_F(ThemeChangeTest, AThemeChangeIsOneUndoStepThatRestoresEveryValueAndReloadsThePreview)
{
    addPhotos();
    document->undoManager()->disableUndoRegistration();
    portrait->setThumbOffset(QPointF(0, 100));
    portrait->setLargeOffset(QPointF(0, 30));
    document->undoManager()->enableUndoRegistration();
    const Framing thumbBefore = thumbFraming(*portrait);
    const Framing largeBefore = largeFraming(*portrait);
    int themeNotifications = 0;
    const VTObserverToken token = VTNotificationCenter::defaultCenter().addObserver(
        VTThemeChangedNotification, VTNotificationSender(document->themeChangeOperationTracker()),
        [&](const VTNotification &) { ++themeNotifications; });

    document->userChangedThemeToThemeWithId(NoThumbnailsThemeId);
    endStep();
    EXPECT_EQ(document->documentData()->themeId(), NoThumbnailsThemeId);
    EXPECT_EQ(themeNotifications, 1);
    EXPECT_EQ(document->undoManager()->undoMenuItemTitle(), "Undo Change Theme");
    // The thumbnails were re-fitted into a padded square because the old theme required them.
    EXPECT_NE(thumbFraming(*portrait).offset, thumbBefore.offset);
    // Both themes pad 1024 x 768 large images: nothing moves there.
    expectFraming(largeFraming(*portrait), largeBefore, "large, same cells");

    document->undoManager()->undo();
    EXPECT_EQ(document->documentData()->themeId(), TestThemeId);
    EXPECT_EQ(themeNotifications, 2) << "the preview is rebuilt after the undo";
    expectFraming(thumbFraming(*portrait), thumbBefore, "thumb after undo");
    expectFraming(largeFraming(*portrait), largeBefore, "large after undo");
    EXPECT_FALSE(document->undoManager()->canUndo()) << "one step";

    document->undoManager()->redo();
    EXPECT_EQ(document->documentData()->themeId(), NoThumbnailsThemeId);
    EXPECT_EQ(themeNotifications, 3);
}

TEST_F(ThemeChangeTest, ALinkedThemeCopiesThumbnailFramingsOntoTheLargeImages)
{
    addPhotos();
    portrait->setThumbOffset(QPointF(0, 100));
    portrait->setLargeOffset(QPointF(0, 30));
    missing->setLargeOffset(QPointF(5, 5));
    endStep();

    document->userChangedThemeToThemeWithId(LinkedThemeId);
    endStep();
    EXPECT_TRUE(document->thumbAndImagePropertiesLinked());
    // Same 4:3 trimmed thumbnails: the thumbnail framing stays, the large one becomes its copy.
    expectFraming(thumbFraming(*portrait), {1, QPointF(0, 100), QSizeF(0, 0)}, "thumb");
    expectFraming(largeFraming(*portrait), thumbFraming(*portrait), "large");
    expectFraming(largeFraming(*missing), {1, QPointF(5, 5), QSizeF(0, 0)}, "missing file keeps its framing");

    document->undoManager()->undo();
    EXPECT_FALSE(document->thumbAndImagePropertiesLinked());
    expectFraming(largeFraming(*portrait), {1, QPointF(0, 30), QSizeF(0, 0)}, "large after undo");
}

TEST_F(ThemeChangeTest, AnImageScalingChangeRefitsTheLargeFramingsOfALinkedThemeToo)
{
    addPhotos();
    document->userChangedThemeToThemeWithId(LinkedThemeId);
    endStep();
    ASSERT_TRUE(document->thumbAndImagePropertiesLinked());
    portrait->setLargeOffset(QPointF(0, 60));
    endStep();
    const Framing before = largeFraming(*portrait);
    ASSERT_NEAR(thumbFraming(*portrait).offset.y(), 60, 1e-9) << "linked: the thumbnail is the twin";

    // The theme trims its large images to squares now instead of padding them to 4:3.
    VTPlugInDocument *theme = document->documentData()->themeDocument().get();
    VTNotificationCenter &center = VTNotificationCenter::defaultCenter();
    center.post(VTThemeDocumentWillChangeImageScalingNotification, VTNotificationSender(theme));
    theme->setImageScaling(VTScalingModeScaleAndTrim);
    center.post(VTThemeDocumentDidChangeImageScalingNotification, VTNotificationSender(theme));
    endStep();
    const Framing after = largeFraming(*portrait);
    EXPECT_FALSE(after.zoom == before.zoom && after.offset == before.offset && after.crop == before.crop)
        << "re-fitted to the new cells";
    expectFraming(thumbFraming(*portrait), after, "the thumbnail follows its linked twin");
    expectFraming(largeFraming(*missing), {1, QPointF(0, 0), QSizeF(0, 0)}, "a missing file keeps its framing");
}

TEST_F(ThemeChangeTest, FaultyInputsReFitNothing)
{
    addPhotos();
    portrait->setThumbOffset(QPointF(0, 100));
    endStep();
    const Framing before = thumbFraming(*portrait);
    const auto ratios = document->thumbnailAspectRatioArrayForCurrentTheme();
    struct Case {
        const char *what;
        VTAppDocument::AspectRatioArray oldRatios, newRatios;
    };
    const QList<Case> cases{
        {"an array for fewer images", ratios.mid(0, 2), ratios},
        {"a zero cell", ratios, {QSizeF(0, 0), QSizeF(0, 0), std::nullopt}},
        {"a non-finite cell", ratios, {QSizeF(qInf(), 1), QSizeF(1, qQNaN()), std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        document->updateSettingsWithChangeFromScaling(1, c.oldRatios, 1, c.newRatios, true);
        expectFraming(thumbFraming(*portrait), before, "portrait");
    }

    // A Did without its Will has nothing to re-fit from.
    auto *theme = document->documentData()->themeDocument().get();
    VTNotificationCenter::defaultCenter().post(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification,
                                               VTNotificationSender(theme));
    expectFraming(thumbFraming(*portrait), before, "did without will");
    // Thumbnail scaling changes are not supported: ignored, not raised.
    EXPECT_NO_THROW(VTNotificationCenter::defaultCenter().post(VTThemeDocumentWillChangeThumbnailScalingNotification,
                                                               VTNotificationSender(theme)));
    // A theme document other than the current one is not listened to.
    const std::shared_ptr<VTPlugInDocument> other = themes().themeForIdentifier(TestThemeId)->createPlugInDocument();
    VTNotificationCenter::defaultCenter().post(VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification,
                                               VTNotificationSender(other.get()));
    VTNotificationCenter::defaultCenter().post(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification,
                                               VTNotificationSender(other.get()));
    expectFraming(thumbFraming(*portrait), before, "another theme document");
}

TEST_F(ThemeChangeTest, ChangingToTessalAndBackRestoresEveryFraming)
{
    addPhotos();
    landscape->setThumbZoom(1.5);
    landscape->setThumbOffset(QPointF(30, -10));
    landscape->setLargeOffset(QPointF(-20, 0));
    endStep();
    const Framing thumbBefore = thumbFraming(*landscape);
    const Framing largeBefore = largeFraming(*landscape);

    document->userChangedThemeToThemeWithId(VTThemeIdentifierTessal);
    endStep();
    EXPECT_EQ(document->documentData()->themeId(), VTThemeIdentifierTessal);
    document->undoManager()->undo();
    expectFraming(thumbFraming(*landscape), thumbBefore, "thumb");
    expectFraming(largeFraming(*landscape), largeBefore, "large");
}

} // namespace
