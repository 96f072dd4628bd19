// Image information dictionaries: which images are exported, the index maps, the arrays in both
// forms with placeholders standing in for an empty gallery, the output size flags, and the
// preview request properties built from them.

#include "support/TestSupport.h"
#include "browser/RecordingThemeDocument.h"
#include "model/DocumentFixtures.h"

#include "model/VTImageInfoKeys.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTError.h"
#include "platform/VTValue.h"
#include "platform/VTUserDefaults.h"
#include "themehost/export/VTExportedImageMap.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/preview/VTPreviewRequestBuilder.h"
#include "themehost/preview/VTURLProtocol.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace VTTest;

namespace {

// The constructor and destructor of RetinaDefault share this one key, so the entry that is set is
// also the entry that is removed.
const QString kRetinaKey = QStringLiteral("VTOutputForRetina");

// Sets VTOutputForRetina for one test and takes it away again.
class RetinaDefault
{
public:
    // The switch lives in the process-wide defaults, not in a gallery. The object therefore has to
    // stay in scope, under a name, while the code that reads the switch runs.
    explicit RetinaDefault(bool on) { VTUserDefaults::standardUserDefaults().setBool(on, kRetinaKey); }
    // The key is removed, not put back to an earlier value. Two of these must not be nested: the
    // end of the inner one would also end the setting of the outer one.
    ~RetinaDefault() { VTUserDefaults::standardUserDefaults().removeObject(kRetinaKey); }
};

// Hands back the path it was given so that the call can sit directly inside createWithFilePath, as
// foundImage does.
QString writeImage(const QString &path, QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    // QImage leaves the pixels of a new image of a given size uninitialised, so they are filled
    // before saving.
    image.fill(Qt::darkCyan);
    // The format is passed explicitly, so the encoding follows the argument and not the ending of
    // the file name.
    image.save(path, format);
    return path;
}

// Image files in a temporary folder, and galleries made of them.
class ImageInformationTest : public ::testing::Test
{
protected:
    // A found image whose file is a `format` file of `size`.
    std::shared_ptr<VTImage> foundImage(const QString &name, QSize size = QSize(400, 300), const char *format = "PNG")
    {
        // The name serves twice, as the file's name in m_folder and as the image's title, which is
        // why tests can recognise an image by title. Two images of the same name in one test would
        // share a file.
        return VTImage::createWithFilePath(writeImage(m_folder.filePath(name), size, format), name);
    }
    // An image whose file was deleted after it was added.
    std::shared_ptr<VTImage> missingImage(const QString &name)
    {
        // The image starts out with a real file, so this is the state of a file lost after adding.
        // VTImage::create() in ExportableImageRule covers the image that never had one.
        auto image = foundImage(name);
        QFile::remove(m_folder.filePath(name));
        // The returned URL is dropped. The call is here for the lookup it makes, and it has to
        // come after the deletion for that lookup to miss the file.
        image->fileURL();
        return image;
    }

    // Builds a complete gallery on the test themes. Theme, settings and theme document have
    // defaults, so a test names only what it varies. The theme document is moved on, so a test
    // that wants to inspect it afterwards must keep its own shared pointer.
    std::shared_ptr<VTDocumentData> gallery(const VTImageCollection::Images &images,
                                            const QString &themeId = TestThemeId,
                                            VTDocumentData::Settings settings = {},
                                            std::shared_ptr<VTPlugInDocument> themeDocument = nullptr)
    {
        auto collection = VTImageCollection::create();
        // The range covers 0 up to the number of images, so an image's collection index is its
        // position in the list passed in. An empty list gives an empty range and an empty gallery.
        collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
        VTError error;
        auto data = VTDocumentData::create(collection, themeId, std::move(themeDocument), settings, &error,
                                           &testThemes());
        // ASSERT_TRUE cannot be used here, because it returns without a value and this function
        // returns a pointer. A failed creation is reported with its error text, and the caller
        // still receives the null pointer.
        EXPECT_TRUE(data) << error.localizedDescription().toStdString();
        return data;
    }

    // [A missing, B 400 x 300, C 300 x 400]
    std::shared_ptr<VTDocumentData> galleryWithMissingFirst()
    {
        // With the missing file in front, collection and exported indexes differ for both
        // remaining images: b.png is 1 in the collection and 0 when exported, c.png is 2 and 1. A
        // test that mixes up the two numberings fails.
        return gallery({missingImage("a.png"), foundImage("b.png"), foundImage("c.png", QSize(300, 400))});
    }

    // GoogleTest makes a new fixture object for each test, so each test has its own folder, which
    // is removed with the fixture. File names can therefore repeat between tests.
    QTemporaryDir m_folder;
};

// Compares by file name alone, since the folder depends on where the resources are installed. An
// entry without a URL yields an empty name and is not skipped, so the result has as many names as
// the array has entries and a gap shows up in the comparison.
QStringList placeholderNames(const QVariantList &array)
{
    QStringList names;
    for (const QVariant &entry : array)
        names << QFileInfo(entry.toMap().value(VTImageInfoURLKey).toUrl().toLocalFile()).fileName();
    return names;
}

// The order counts: placeholder number n must be the file at position n, and the arrays are
// compared with this list as a whole.
const QStringList kPlaceholderFiles{"yosemite.jpg", "sea.jpg",  "trees.jpg",    "desert.jpg",
                                    "sky.jpg",      "lake.jpg", "submerged.jpg"};

} // namespace

TEST_F(ImageInformationTest, ExportableImageRule)
{
    struct Case {
        const char *name;
        // A function and not a finished image, so that each file is written, and deleted where the
        // case asks for it, only when its own case runs.
        std::function<std::shared_ptr<VTImage>()> image;
        bool passthrough;
        QString themeId;
        bool exportable;
    };
    // The two BMP rows differ only in the passthrough setting: the rule depends on the gallery as
    // well as on the file. The JPEG row shows that passthrough alone does not exclude an image.
    const std::vector<Case> cases{
        {"found PNG", [&] { return foundImage("p.png"); }, false, TestThemeId, true},
        {"file missing", [&] { return missingImage("m.png"); }, false, TestThemeId, false},
        {"BMP without passthrough", [&] { return foundImage("b.bmp", {40, 30}, "BMP"); }, false, TestThemeId, true},
        {"BMP passed through", [&] { return foundImage("p.bmp", {40, 30}, "BMP"); }, true, TestThemeId, false},
        {"JPEG passed through", [&] { return foundImage("j.jpg", {40, 30}, "JPEG"); }, true, TestThemeId, true},
        {"no file at all", [] { return VTImage::create(); }, false, TestThemeId, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto image = c.image();
        VTDocumentData::Settings settings;
        settings.imagePassthrough = c.passthrough;
        auto data = gallery({image}, c.themeId, settings);
        // The rule is checked directly and through the list built from it, so the two cannot drift
        // apart.
        EXPECT_EQ(VTExportedImageMap::isExportableImage(*image, *data), c.exportable);
        // This array holds images only. It is empty when nothing can be exported, unlike
        // exportedImageInfoArray, which then gives seven placeholders.
        EXPECT_EQ(VTImageInformation::exportedImageArray(*data).size(), c.exportable ? 1 : 0);
    }
}

TEST_F(ImageInformationTest, IndexMapsSkipImagesThatAreNotExported)
{
    // [A missing, B, C missing, D]
    auto data = gallery({missingImage("a.png"), foundImage("b.png"), missingImage("c.png"), foundImage("d.png")});
    // B and D are exported, so collection index 1 becomes 0 and 3 becomes 1. Indexes 0 and 2 have
    // missing files, 4 is one past the end and -1 lies before the start; those four all give
    // VTNotFound.
    const std::vector<std::pair<qsizetype, qsizetype>> collectionToExported{
        {0, VTNotFound}, {1, 0}, {2, VTNotFound}, {3, 1}, {4, VTNotFound}, {-1, VTNotFound}};
    for (const auto &[index, exported] : collectionToExported) {
        SCOPED_TRACE(index);
        EXPECT_EQ(VTImageInformation::exportedIndexOfImageFromIndex(index, *data), exported);
    }
    // The way back over the same gallery: exported 0 is B at collection index 1, and exported 1 is
    // D at 3. With two exported images, 2 is the first index without an answer.
    const std::vector<std::pair<qsizetype, qsizetype>> exportedToCollection{{0, 1}, {1, 3}, {2, VTNotFound}};
    for (const auto &[exported, index] : exportedToCollection) {
        SCOPED_TRACE(exported);
        EXPECT_EQ(VTImageInformation::indexOfImageFromExportedIndex(exported, *data), index);
    }
    EXPECT_FALSE(VTImageInformation::exportedImageInfoForImageAtIndex(0, *data, true));
    EXPECT_FALSE(VTImageInformation::imageInfoForImageAtIndex(2, *data, false));
    // The argument is a collection index, but the index stored in the dictionary is the exported
    // one: D is fourth in the collection and carries 1.
    const auto d = VTImageInformation::exportedImageInfoForImageAtIndex(3, *data, true);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value(VTImageInfoIndexKey).toULongLong(), 1u);
    // Past the end of the exported list there is no image, not the collection's image there.
    EXPECT_FALSE(VTImageInformation::imageInfoAtExportedIndex(3, *data, true));
}

TEST_F(ImageInformationTest, ArraysInBothFormsForAGalleryWithAMissingFile)
{
    auto data = galleryWithMissingFirst();
    // The sizes expected below hold only for these two scaling modes, so the test stops here if
    // the test theme no longer uses them.
    ASSERT_EQ(data->thumbnailScaling(), VTScalingModeScaleAndTrim);
    ASSERT_EQ(data->imageScaling(), VTScalingModeScaleAndPad);

    struct Case {
        bool forThumbs;
        // The cell is the box laid out for the image, and the export size is what the image takes
        // up in it. Thumbnails are trimmed, so both images fill 192 x 144. Large images are
        // fitted: B grows by 1024/400 = 2.56 to 1024 x 768, and C, which is upright, by 1024/400
        // to 768 x 1024, while the cell stays square.
        QSizeF cellB, exportB, cellC, exportC;
    };
    // Thumbnails: 192 x 192 trimmed to the theme's 4:3. Large images: 1024 x 1024 (the default
    // optimise option), the image fitted inside.
    const Case cases[] = {
        {true, {192, 144}, {192, 144}, {192, 144}, {192, 144}},
        {false, {1024, 1024}, {1024, 768}, {1024, 1024}, {768, 1024}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.forThumbs ? "thumbnails" : "large images");
        const QVariantList array = VTImageInformation::exportedImageInfoArray(*data, c.forThumbs);
        // Only B and C are listed. The missing image leaves no gap and brings in no placeholder,
        // because there is still something to export.
        ASSERT_EQ(array.size(), 2);
        const QVariantMap b = array[0].toMap(), cImage = array[1].toMap();
        // The indexes count exported images, so they start at 0 although B is at index 1 of the
        // collection.
        EXPECT_EQ(b.value(VTImageInfoIndexKey).toULongLong(), 0u);
        EXPECT_EQ(cImage.value(VTImageInfoIndexKey).toULongLong(), 1u);
        EXPECT_EQ(b.value(VTImageInfoTitleKey).toString(), "b.png");
        EXPECT_EQ(cImage.value(VTImageInfoTitleKey).toString(), "c.png");
        EXPECT_FALSE(b.value(VTImageInfoPlaceholderKey).toBool());
        EXPECT_EQ(b.value(VTImageInfoURLKey).toUrl().toLocalFile(), m_folder.filePath("b.png"));
        EXPECT_EQ(b.value(VTImageInfoSourceSizeKey).toSizeF(), QSizeF(400, 300));
        EXPECT_EQ(b.value(VTImageInfoCellSizeKey).toSizeF(), c.cellB);
        EXPECT_EQ(b.value(VTImageInfoExportSizeKey).toSizeF(), c.exportB);
        EXPECT_EQ(cImage.value(VTImageInfoCellSizeKey).toSizeF(), c.cellC);
        EXPECT_EQ(cImage.value(VTImageInfoExportSizeKey).toSizeF(), c.exportC);
        // This value is not part of Case because it is the same for both forms: the large-image
        // dictionaries carry the thumbnail minimum too.
        EXPECT_EQ(b.value(VTImageInfoMinimumSizeKey).toSizeF(), QSizeF(192, 0));
        // The theme does not pad: both padding values are the null object.
        EXPECT_FALSE(b.value(VTImageInfoPadImageKey).toBool());
        EXPECT_TRUE(VTValue::isNull(b.value(VTImageInfoPaddedSizeKey)));
        EXPECT_TRUE(VTValue::isNull(b.value(VTImageInfoPaddedImageColourKey)));
    }
}

TEST_F(ImageInformationTest, GalleriesWithNothingToExportShowTheSevenPlaceholders)
{
    // Outlives the cases below, whose last lambda captures it by reference and copies it when the
    // gallery is built.
    VTDocumentData::Settings passthrough;
    passthrough.imagePassthrough = true;
    struct Case {
        const char *name;
        std::function<std::shared_ptr<VTDocumentData>()> data;
    };
    const std::vector<Case> cases{
        {"empty", [&] { return gallery({}); }},
        {"every file missing", [&] { return gallery({missingImage("a.png"), missingImage("b.png")}); }},
        // The files are there but could not be shown as they are: nothing would be written, so the
        // arrays must not describe these images either.
        {"nothing a browser can show, passed through",
         [&] { return gallery({foundImage("a.bmp", {40, 30}, "BMP")}, TestThemeId, passthrough); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto data = c.data();
        for (bool forThumbs : {true, false}) {
            const QVariantList array = VTImageInformation::exportedImageInfoArray(*data, forThumbs);
            // An assertion, since array[0] is read after the loop.
            ASSERT_EQ(array.size(), 7);
            EXPECT_EQ(placeholderNames(array), kPlaceholderFiles);
            for (qsizetype n = 0; n < array.size(); ++n) {
                const QVariantMap info = array[n].toMap();
                EXPECT_TRUE(info.value(VTImageInfoPlaceholderKey).toBool());
                // Placeholders are numbered from 0 like exported images, so a preview request
                // finds them by the same kind of index.
                EXPECT_EQ(info.value(VTImageInfoIndexKey).toULongLong(), quint64(n));
                EXPECT_EQ(info.value(VTImageInfoTitleKey).toString(), "Vistrel");
                EXPECT_EQ(info.value(VTImageInfoSourceSizeKey).toSizeF(), QSizeF(800, 600));
                // The thumbnail scale and minimum size keys are absent, not zero. For an image
                // with a file the minimum size is present, as the test above shows.
                EXPECT_FALSE(info.contains(VTImageInfoThumbScaleKey));
                EXPECT_FALSE(info.contains(VTImageInfoMinimumSizeKey));
            }
            // Placeholders are laid out in the same cells as real images: 192 x 144 for thumbnails
            // and the 1024 x 1024 square for large images.
            EXPECT_EQ(array[0].toMap().value(VTImageInfoCellSizeKey).toSizeF(),
                      forThumbs ? QSizeF(192, 144) : QSizeF(1024, 1024));
        }
        // A preview request by index gets the placeholder of that number.
        EXPECT_TRUE(VTImageInformation::imageInfoAtExportedIndex(6, *data, true));
        // The seven placeholders are numbered 0 to 6, so 7 is the first index without information.
        EXPECT_FALSE(VTImageInformation::imageInfoAtExportedIndex(7, *data, true));
    }
}

TEST(PlaceholderImages, AreInTheApplicationsResources)
{
    ASSERT_EQ(VTImageInformation::placeholderImageCount(), 7);
    for (qsizetype n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        const QUrl url = VTImageInformation::placeholderImageURL(n);
        // The URL has to be a local file URL: for another scheme toLocalFile() gives an empty
        // string, and both this check and the loading below would fail.
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), kPlaceholderFiles[n]);
        // QImage is null when the file is missing and also when it cannot be decoded, so this
        // covers both.
        EXPECT_FALSE(QImage(url.toLocalFile()).isNull());
    }
    EXPECT_TRUE(VTImageInformation::placeholderImageURL(7).isEmpty());
    EXPECT_TRUE(VTImageInformation::placeholderImageURL(-1).isEmpty());
}

TEST(OutputSizeFlags, OneRuleForEveryOptimiseOption)
{
    struct Case {
        qint32 option;
        bool retina;
        bool thumb;
        bool doubleSize;
        bool originalSize;
    };
    // The table is generated, not typed out: five options, retina on and off, thumbnail and large
    // image give 20 rows.
    std::vector<Case> cases;
    for (qint32 option : {101, 102, 103, 104, 105}) {
        // Options 104 and 105 are the two that keep a large image at its source size. They have no
        // effect on thumbnails.
        const bool keepsSource = option == 104 || option == 105;
        for (bool retina : {false, true}) {
            // Thumbnails follow the retina switch alone; large images at their source size never
            // double.
            cases.push_back({option, retina, true, retina, false});
            // With retina on, option 101 gives a large image of double size that is not original
            // size, and option 104 gives the reverse. No row has both flags set.
            cases.push_back({option, retina, false, retina && !keepsSource, keepsSource});
        }
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << (c.retina ? " retina" : "")
                                        << (c.thumb ? " thumb" : " large"));
        EXPECT_EQ(VTImageInformation::willOutputDoubleSize(c.retina, c.option, c.thumb), c.doubleSize);
        EXPECT_EQ(VTImageInformation::willOutputOriginalSize(c.option, c.thumb), c.originalSize);
    }
}

TEST_F(ImageInformationTest, DictionaryFlagsAreWhatThePreviewRenders)
{
    // imageInfoAtExportedIndex takes no retina argument, so the dictionary can learn of the switch
    // only from the defaults. The object is named so that it lasts to the end of the test.
    const RetinaDefault retina(true);
    for (qint32 option : {101, 104, 105}) {
        VTDocumentData::Settings settings;
        settings.imageOptimiseForOption = option;
        // The option goes into the file name, so the three galleries do not write over each
        // other's file.
        auto data = gallery({foundImage(QStringLiteral("i%1.png").arg(option))}, TestThemeId, settings);
        for (bool thumb : {true, false}) {
            SCOPED_TRACE(testing::Message() << "option " << option << (thumb ? " thumb" : " large"));
            const auto info = VTImageInformation::imageInfoAtExportedIndex(0, *data, thumb);
            ASSERT_TRUE(info);
            // The expected value comes from the rule checked in OutputSizeFlags. The literal true
            // stands for the retina default set above. Option 101 doubles both forms; 104 and 105
            // double the thumbnail only.
            const bool expected = VTImageInformation::willOutputDoubleSize(true, option, thumb);
            EXPECT_EQ(info->value(VTImageInfoWillOutputDoubleSizeKey).toBool(), expected);
            EXPECT_EQ(VTImageInformation::rendersDoubleSize(*info), expected);
            // The form is part of the resource name, so the name must match the form the
            // dictionary was built for.
            const QUrl url(thumb ? "ts_oc_theme_thumb_0.vistrel" : "ts_oc_theme_image_0.vistrel");
            // The dictionary reaches the renderer as a request property. The flag stored in it,
            // the helper that reads it and the render call must agree, or the page would lay out
            // one size and receive another.
            const VTPreviewRenderCall call =
                VTURLProtocol::renderCallForRequest(url, {{VTURLProtocol::ImageInfoProperty, *info}});
            EXPECT_EQ(call.retina, expected);
        }
    }
    // A theme whose large-image size the user chooses lays an original-size image out in a cell
    // of its source size.
    VTDocumentData::Settings original;
    original.imageOptimiseForOption = 105;
    auto data = gallery({foundImage("big.png", {1500, 900})}, TestThemeId, original);
    // The default option would give a 1024 x 1024 cell here. The retina switch is still on, and
    // the cell is not doubled either.
    EXPECT_EQ(VTImageInformation::imageInfoAtExportedIndex(0, *data, false)->value(VTImageInfoCellSizeKey).toSizeF(),
              QSizeF(1500, 900));
}

TEST_F(ImageInformationTest, TextsAsThePageShowsThem)
{
    auto image = foundImage("t.png");
    // The link mixes a space that still needs escaping with an escape that is already there. The
    // space must become %20, while %C3%A9 must stay as it is and not turn into %25C3%25A9.
    image->setLinkURL("https://example.org/a b/%C3%A9?q=1#top");
    auto data = gallery({image});
    // Each line end is one break, however the text came to end its lines (CR LF from Windows, CR
    // alone from old Macs); an empty line stays.
    const std::pair<QString, QString> descriptions[] = {
        {"first\nsecond", "first<br/>second"},
        {"first\r\nsecond", "first<br/>second"},
        {"first\rsecond", "first<br/>second"},
        {"first\r\n\r\nsecond\r\n", "first<br/><br/>second<br/>"},
        {"first\n\rsecond", "first<br/><br/>second"},
        {QString::fromUtf16(u"first\u2028second"), "first<br/>second"},
    };
    // CR followed by LF is one line end, but LF followed by CR is two, hence two breaks for
    // "first\n\rsecond". The Unicode line separator U+2028 counts as a line end as well.
    for (const auto &[typed, shown] : descriptions) {
        // The text is changed in the gallery itself and the dictionary is asked for again each
        // time, so every row checks freshly built information.
        data->imageCollection()->imageAtIndex(0)->setImageDescription(typed);
        const auto info = VTImageInformation::imageInfoAtExportedIndex(0, *data, true);
        ASSERT_TRUE(info);
        // A failure prints the typed text in hex, because CR, LF and U+2028 could not be told
        // apart in the log.
        EXPECT_EQ(info->value(VTImageInfoDescriptionKey).toString(), shown) << typed.toUtf8().toHex().toStdString();
    }
    const auto info = VTImageInformation::imageInfoAtExportedIndex(0, *data, true);
    EXPECT_EQ(info->value(VTImageInfoLinkURLKey).toString(), "https://example.org/a%20b/%C3%A9?q=1#top");

    // A link whose escapes do not decode is left out rather than passed on broken.
    data->imageCollection()->imageAtIndex(0)->setLinkURL("https://example.org/100%");
    // In "100%" no two hex digits follow the percent sign. The key is absent altogether, so a
    // reader must test for it and not expect an empty string.
    EXPECT_FALSE(VTImageInformation::imageInfoAtExportedIndex(0, *data, true)->contains(VTImageInfoLinkURLKey));
}

TEST_F(ImageInformationTest, ThemeWithoutThumbnailsGetsLargeCellsInThumbnailForm)
{
    // This theme has no thumbnail cells of its own, so the thumbnail form has to take its cell
    // from the large-image form.
    auto data = gallery({foundImage("w.png")}, NoThumbnailsThemeId);
    const auto thumb = VTImageInformation::imageInfoAtExportedIndex(0, *data, true);
    const auto large = VTImageInformation::imageInfoAtExportedIndex(0, *data, false);
    ASSERT_TRUE(thumb && large);
    EXPECT_EQ(thumb->value(VTImageInfoCellSizeKey).toSizeF(), large->value(VTImageInfoCellSizeKey).toSizeF());
    // Placeholders likewise, rather than a zero cell the preview could not render.
    auto empty = gallery({}, NoThumbnailsThemeId);
    // An empty gallery still has an entry at [0] in both arrays, because it gets the placeholders.
    EXPECT_EQ(VTImageInformation::exportedImageInfoArray(*empty, true)[0].toMap().value(VTImageInfoCellSizeKey),
              VTImageInformation::exportedImageInfoArray(*empty, false)[0].toMap().value(VTImageInfoCellSizeKey));
}

namespace {

// Both callbacks append to one list, so a test can check which of them was called and also in what
// order.
class ResourceRecordingThemeDocument : public RecordingThemeDocument
{
public:
    void imageResourceFinishedLoading(const QVariantMap &info) override { loaded.append({"image", info}); }
    void thumbResourceFinishedLoading(const QVariantMap &info) override { loaded.append({"thumb", info}); }
    QList<QPair<QString, QVariantMap>> loaded;
};

} // namespace

TEST_F(ImageInformationTest, PreviewRequestPropertiesForThumbsAndImages)
{
    RecordingDocument document;
    document.setDocumentData(galleryWithMissingFirst());
    // The builder works through a pointer to the document, so the document is declared first and
    // thus destroyed last.
    VTPreviewRequestBuilder builder(&document);

    // The number in the name is an exported index: 1 is c.png, which sits at index 2 of the
    // collection.
    const auto thumb = builder.requestPropertiesForResource("ts_oc_theme_thumb_1.vistrel");
    ASSERT_TRUE(thumb);
    const QVariantMap thumbInfo = thumb->value(VTURLProtocol::ImageInfoProperty).toMap();
    EXPECT_EQ(thumbInfo.value(VTImageInfoTitleKey).toString(), "c.png");
    EXPECT_EQ(thumbInfo.value(VTImageInfoCellSizeKey).toSizeF(), QSizeF(192, 144));
    EXPECT_EQ(thumb->value(VTURLProtocol::ScalingProperty).toInt(), VTScalingModeScaleAndTrim);
    EXPECT_EQ(thumb->value(VTURLProtocol::PadImageProperty), QVariant(false));
    // This property and the minimum size after it are given for thumbnails only; the large-image
    // request below must not contain them.
    EXPECT_EQ(thumb->value(VTURLProtocol::ThumbnailExportSizeDiffersProperty), QVariant(true));
    EXPECT_EQ(thumb->value(VTURLProtocol::MinimumThumbnailExportSizeProperty).toSizeF(), QSizeF(192, 0));

    const auto image = builder.requestPropertiesForResource("ts_oc_theme_image_0.vistrel");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->value(VTURLProtocol::ImageInfoProperty).toMap().value(VTImageInfoTitleKey).toString(), "b.png");
    EXPECT_EQ(image->value(VTURLProtocol::ImageInfoProperty).toMap().value(VTImageInfoCellSizeKey).toSizeF(),
              QSizeF(1024, 1024));
    EXPECT_EQ(image->value(VTURLProtocol::ScalingProperty).toInt(), VTScalingModeScaleAndPad);
    EXPECT_FALSE(image->contains(VTURLProtocol::ThumbnailExportSizeDiffersProperty));
    EXPECT_FALSE(image->contains(VTURLProtocol::MinimumThumbnailExportSizeProperty));

    // Two images are exported: index 2 is past the end, even though the collection has a third.
    for (const char *rejected : {"ts_oc_theme_image_2.vistrel", "ts_oc_theme_thumb_9.vistrel", "photo.vistrel",
                                 "a_b_theme_image_.vistrel", "style.css"}) {
        SCOPED_TRACE(rejected);
        // The empty result covers an index past the end, a name with no index after the prefix, a
        // name without the prefix and a file of another kind.
        EXPECT_FALSE(builder.requestPropertiesForResource(rejected));
    }
    document.setDocumentData(nullptr);
}

TEST_F(ImageInformationTest, PreviewServesTheResourcesFolderOfTheGallerysTheme)
{
    RecordingDocument document;
    VTPreviewRequestBuilder builder(&document);
    // A document without data has no theme to take the folder from, and the answer is an empty
    // path.
    EXPECT_TRUE(builder.themeResourcesPath().isEmpty());

    document.setDocumentData(gallery({foundImage("b.png")}));
    const QString resources = builder.themeResourcesPath();
    // Only the end of the path is compared, as the part before it depends on where the test themes
    // are kept.
    EXPECT_TRUE(resources.endsWith(QStringLiteral("/TestTheme.vtplugin/Resources"))) << resources.toStdString();
    EXPECT_TRUE(QFileInfo(resources).isDir()) << resources.toStdString();
    document.setDocumentData(nullptr);
}

TEST_F(ImageInformationTest, PreviewRequestsAndChangeInformationSeeEveryGalleryChangeAtOnce)
{
    // The builder keeps its exported-image map between requests: each change below must reach
    // the very next request and the single image's information, in the same turn.
    struct Case {
        const char *name;
        // Receives the data and not the builder: nothing in the test tells the builder that
        // something changed.
        std::function<void(VTDocumentData &)> change;
        QStringList served; // titles of the exported images, in order
    };
    const auto collection = [](VTDocumentData &data) { return data.imageCollection(); };
    // Each case starts again from [one.png, two.bmp]. Both are exported at first, since
    // passthrough is off and the BMP can be converted.
    const std::vector<Case> cases{
        {"insert in front", [&](VTDocumentData &data) { collection(data)->insertImages({foundImage("new.png")}, {0}); },
         {"new.png", "one.png", "two.bmp"}},
        {"remove the first", [&](VTDocumentData &data) { collection(data)->removeImages({0}); }, {"two.bmp"}},
        {"move the last to the front", [&](VTDocumentData &data) { collection(data)->moveImages({1}, 0); },
         {"two.bmp", "one.png"}},
        {"a file goes missing",
         [&](VTDocumentData &data) {
             QFile::remove(m_folder.filePath("one.png"));
             // Deleting the file does not touch the gallery. The lookup is what lets the image
             // find out that its file is gone, so it comes after the deletion.
             collection(data)->imageAtIndex(0)->fileURL();
         },
         {"two.bmp"}},
        {"a file is replaced", [&](VTDocumentData &data) {
             // Without a bookmark the image has no file to point to, so it drops out of the
             // exported list.
             collection(data)->imageAtIndex(0)->setFileBookmark(nullptr);
         }, {"two.bmp"}},
        {"passthrough leaves out what a browser cannot show",
         [&](VTDocumentData &data) { data.setImagePassthrough(true); }, {"one.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDocument document;
        auto data = gallery({foundImage("one.png"), foundImage("two.bmp", {40, 30}, "BMP")});
        document.setDocumentData(data);
        VTPreviewRequestBuilder builder(&document);
        // Both questions are asked before the change, so that an exported-image map already exists
        // and could be out of date. Index 1 is valid here because both images are exported.
        ASSERT_TRUE(builder.requestPropertiesForResource("ts_oc_theme_thumb_1.vistrel"));
        ASSERT_TRUE(builder.exportedImageInfo(1, true));

        c.change(*data);
        QStringList served;
        // There is no upper limit: exported indexes run from 0 without gaps, so the first refused
        // request marks the end of the list.
        for (qsizetype i = 0;; ++i) {
            const auto request = builder.requestPropertiesForResource(
                QStringLiteral("ts_oc_theme_thumb_%1.vistrel").arg(i));
            if (!request)
                break;
            served << request->value(VTURLProtocol::ImageInfoProperty).toMap().value(VTImageInfoTitleKey).toString();
        }
        EXPECT_EQ(served, c.served);
        // By collection index, as the live preview's change batches ask.
        QStringList informed;
        // Here the index runs over the collection, and images that are not exported are skipped
        // instead of ending the loop. After one.png goes missing, index 0 gives nothing and index
        // 1 gives two.bmp, whereas the request for thumbnail 0 already gives two.bmp.
        for (qsizetype i = 0; i < qsizetype(data->imageCollection()->imageCount()); ++i) {
            if (const auto info = builder.exportedImageInfo(i, true))
                informed << info->value(VTImageInfoTitleKey).toString();
        }
        EXPECT_EQ(informed, c.served);
        document.setDocumentData(nullptr);
    }
}

TEST_F(ImageInformationTest, ReplacedDataInTheSameTurnIsNotServedFromTheOldMap)
{
    // A revert swaps the document's data between two requests of one turn; the new data may even
    // be given the old one's address, so the cached map must be recognised by its owner.
    RecordingDocument document;
    document.setDocumentData(gallery({foundImage("one.png")}));
    VTPreviewRequestBuilder builder(&document);
    ASSERT_TRUE(builder.requestPropertiesForResource("ts_oc_theme_thumb_0.vistrel"));
    // The first gallery has a single image, so index 1 is refused. The same request must succeed
    // after the swap, and an old map would refuse it again.
    EXPECT_FALSE(builder.requestPropertiesForResource("ts_oc_theme_thumb_1.vistrel"));

    // The old data is let go before the new gallery is built. This order is what makes it possible
    // for the new data to get the same address.
    document.setDocumentData(nullptr);
    document.setDocumentData(gallery({foundImage("first.png"), foundImage("second.png")}));
    const auto second = builder.requestPropertiesForResource("ts_oc_theme_thumb_1.vistrel");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value(VTURLProtocol::ImageInfoProperty).toMap().value(VTImageInfoTitleKey).toString(),
              "second.png");
    document.setDocumentData(nullptr);
}

TEST_F(ImageInformationTest, FinishedLoadsReachTheThemeDocumentWithTheirInformation)
{
    // The test keeps its own pointer, because the gallery receives one too and the recorded calls
    // are read at the end.
    auto themeDocument = std::make_shared<ResourceRecordingThemeDocument>();
    RecordingDocument document;
    document.setDocumentData(gallery({foundImage("one.png")}, TestThemeId, {}, themeDocument));
    VTPreviewRequestBuilder builder(&document);

    // The large image goes first and the thumbnail second; the order of the recorded calls is
    // checked below.
    for (const char *name : {"ts_oc_theme_image_0.vistrel", "ts_oc_theme_thumb_0.vistrel"}) {
        const auto properties = builder.requestPropertiesForResource(name);
        ASSERT_TRUE(properties);
        // The properties from the request are handed back unchanged, and the image information for
        // the callback is taken from them.
        builder.resourceFinishedLoading(name, *properties);
    }
    // A stylesheet is neither an image nor a thumbnail, so it must not reach the theme document:
    // the count stays at two.
    builder.resourceFinishedLoading("style.css", {});
    ASSERT_EQ(themeDocument->loaded.size(), 2);
    EXPECT_EQ(themeDocument->loaded[0].first, "image");
    EXPECT_EQ(themeDocument->loaded[1].first, "thumb");
    EXPECT_EQ(themeDocument->loaded[1].second.value(VTImageInfoTitleKey).toString(), "one.png");

    // The thumbnail array the item controller and the theme's bridge hand on.
    EXPECT_EQ(builder.imageArrayForThumbs(true).size(), 1);
    document.setDocumentData(nullptr);
}
