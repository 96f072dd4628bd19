/*
 * Exercises the image model against real documents, undo managers and files in temporary folders.
 * The notification tests attach an image to a document, start a recorder, make a change, and then
 * compare the posts, the stored values and the undo stack. Tables of cases run the same steps for
 * each property, with a fresh document and image per row so no undo step or status leaks between
 * rows. The file tests write, remove and rewrite pictures on disk to drive the image's status and
 * its measured source size.
 */
#include "model/VTImage.h"
#include "model/VTPropertyChange.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTValue.h"

#include "ImageFixtures.h"
#include "ModelTestDoubles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

using VTTest::DocumentWithUndo;
using VTTest::NotificationRecorder;

namespace {

// Zoom, offset, rotation and crop all differ between the two framings, so a value read from or
// written to the wrong half shows up as a mismatch.
const VTImage::Framing Thumb{2.0, {1, 2}, 90, {10, 20}};
const VTImage::Framing Large{3.0, {3, 4}, 180, {30, 40}};

// Built without a bookmark, so no file plays a part. The description and link are null strings,
// which is why the setter table expects VTValue::null() as their old value.
std::shared_ptr<VTImage> framedImage()
{
    return VTImage::create(nullptr, QString(), QStringLiteral("T0"), QString(), QString(), Thumb, Large);
}

// Naming the format makes the content PNG whatever the path ends in, and some cases below write it
// to a path ending in .jpg. An existing file is replaced. A failed save is reported but does not
// stop the test, and the path comes back so that the call can initialise a variable.
QString writeImage(const QString &path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    return path;
}

// The kind is checked apart from the value, so a failure tells whether the boxing or the content
// was wrong. `what` says which end of the change, old or new, was being compared.
void expectBoxed(const QVariant &actual, const QVariant &expected, const std::string &what)
{
    EXPECT_EQ(VTValue::kindOf(actual), VTValue::kindOf(expected)) << what << ": " << actual.typeName();
    EXPECT_TRUE(VTValue::equal(actual, expected)) << what << ": " << actual.toString().toStdString();
}

} // namespace

// Each row writes through the Qt property name instead of calling the setter, so the test also
// covers the property declarations that lead to the setters.
TEST(VTImage, UndoableSettersNameTheStepPostTheChangeAndUndoToTheOldValue)
{
    struct Case {
        const char *key;
        // Handed to setProperty as a plain Qt value, while the boxed forms below are what
        // observers receive. For thumbZoom the double 1.5 goes in and VTValue::fromFloat(1.5) is
        // expected out.
        QVariant newValue;
        QString actionName;
        QString changeType;
        QVariant oldBoxed;  // as the notification carries the old value
        QVariant newBoxed;
    };
    // The new zooms, 1.5 and 4.25, are exact in a float, so no rounding blurs the comparison. The
    // largeRotation row goes from 180 to 0 to show that zero is posted as a number and not as a
    // null.
    const Case cases[] = {
        {"title", QStringLiteral("New"), "Change Title", VTImagePropertyChangeTypeTitle, QStringLiteral("T0"),
         QStringLiteral("New")},
        {"imageDescription", QStringLiteral("D"), "Change Description", VTImagePropertyChangeTypeDescription,
         VTValue::null(), QStringLiteral("D")},
        {"linkURL", QStringLiteral("https://example.org/"), "Change Link URL", VTImagePropertyChangeTypeLinkURL,
         VTValue::null(), QStringLiteral("https://example.org/")},
        {"thumbZoom", 1.5, "Change Thumbnail Zoom", VTImagePropertyChangeTypeThumbZoom, VTValue::fromFloat(2),
         VTValue::fromFloat(1.5)},
        {"thumbOffset", QPointF(5, 6), "Change Thumbnail Offset", VTImagePropertyChangeTypeThumbOffset,
         QPointF(1, 2), QPointF(5, 6)},
        {"thumbRotation", qint64(270), "Change Thumbnail Rotation", VTImagePropertyChangeTypeThumbRotation,
         VTValue::fromInteger(90), VTValue::fromInteger(270)},
        {"thumbCrop", QSizeF(7, 8), "Change Thumbnail Cropping", VTImagePropertyChangeTypeThumbCrop, QSizeF(10, 20),
         QSizeF(7, 8)},
        {"largeZoom", 4.25, "Change Image Zoom", VTImagePropertyChangeTypeLargeZoom, VTValue::fromFloat(3),
         VTValue::fromFloat(4.25)},
        {"largeOffset", QPointF(-5, 6), "Change Image Offset", VTImagePropertyChangeTypeLargeOffset, QPointF(3, 4),
         QPointF(-5, 6)},
        {"largeRotation", qint64(0), "Change Image Rotation", VTImagePropertyChangeTypeLargeRotation,
         VTValue::fromInteger(180), VTValue::fromInteger(0)},
        {"largeCrop", QSizeF(9, 9), "Change Image Cropping", VTImagePropertyChangeTypeLargeCrop, QSizeF(30, 40),
         QSizeF(9, 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        DocumentWithUndo doc;
        std::shared_ptr<VTImage> image = framedImage();
        image->setDocument(&doc.document);
        // Undo is checked against what the getter gave, not against oldBoxed, since the two can
        // differ in form: an unset description is boxed as a null value in the notification.
        const QVariant before = image->property(c.key);
        NotificationRecorder recorder(VTPrivateImagePropertyChangedNotification);

        // setProperty returns false for a name that is not a declared property, so a misspelt key
        // stops the row here instead of failing later in a confusing way.
        ASSERT_TRUE(image->setProperty(c.key, c.newValue));

        // Must be an ASSERT, because front() on an empty container is undefined.
        ASSERT_EQ(recorder.notifications.size(), 1u);
        const VTNotification &n = recorder.notifications.front();
        EXPECT_EQ(n.object(), VTNotificationSender(image.get()));
        // Exactly the type, the document, the old value and the new value.
        EXPECT_EQ(n.userInfo().size(), 4);
        EXPECT_EQ(n.userInfo().value(VTPropertyChangeTypeKey).toString(), c.changeType);
        EXPECT_EQ(n.userInfo().value(VTPropertyChangeDocumentKey).value<VTDocument *>(), &doc.document);
        expectBoxed(n.userInfo().value(VTPropertyChangeOldKey), c.oldBoxed, "old");
        expectBoxed(n.userInfo().value(VTPropertyChangeNewKey), c.newBoxed, "new");
        EXPECT_EQ(doc.undo.undoActionName(), c.actionName);

        doc.undo.undo();
        EXPECT_TRUE(VTValue::equal(image->property(c.key), before));
        // After the undo the same name has to be offered for redo, so the step keeps its name in
        // both directions.
        EXPECT_EQ(doc.undo.redoActionName(), c.actionName);
    }
}

// One setter call leads to two posts, and their order matters: observers hear of the new bookmark
// before they hear that the file was found.
TEST(VTImage, FileBookmarkChangeIsUndoableAndPostsBookmarkThenStatus)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir.filePath("a.png"), {4, 4});
    DocumentWithUndo doc;
    std::shared_ptr<VTImage> image = VTImage::create();
    image->setDocument(&doc.document);
    EXPECT_EQ(image->fileStatus(), VTImageFileStatusMissing);
    NotificationRecorder recorder(VTPrivateImagePropertyChangedNotification);

    const std::shared_ptr<VTSecurityBookmark> bookmark = VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path));
    image->setFileBookmark(bookmark);

    ASSERT_EQ(recorder.notifications.size(), 2u);
    EXPECT_EQ(recorder.notifications[0].userInfo().value(VTPropertyChangeTypeKey), VTImagePropertyChangeTypeFileBookmark);
    EXPECT_TRUE(VTValue::isNull(recorder.notifications[0].userInfo().value(VTPropertyChangeOldKey)));
    EXPECT_EQ(recorder.notifications[1].userInfo().value(VTPropertyChangeTypeKey), VTImagePropertyChangeTypeFileStatus);
    EXPECT_EQ(image->fileStatus(), VTImageFileStatusFound);
    EXPECT_EQ(image->filePath(), path);
    EXPECT_EQ(doc.undo.undoActionName(), "Change Image File");

    // Nobody sets the status here. It has to fall back to missing because the bookmark returns to
    // null.
    doc.undo.undo();
    EXPECT_EQ(image->fileBookmark(), nullptr);
    EXPECT_EQ(image->fileStatus(), VTImageFileStatusMissing);
}

// Zero is replaced by 1 both when set and when passed to create.
TEST(VTImage, ZeroZoomIsStoredAsOne)
{
    // The 0.5 rows show that the replacement is for zero and is not a lower limit on small zooms.
    struct Case { const char *key; double set; double stored; };
    const Case cases[] = {
        {"thumbZoom", 0.0, 1.0}, {"thumbZoom", 0.5, 0.5}, {"largeZoom", 0.0, 1.0}, {"largeZoom", 0.5, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.set));
        DocumentWithUndo doc;
        std::shared_ptr<VTImage> image = framedImage();
        image->setDocument(&doc.document);
        NotificationRecorder recorder(VTPrivateImagePropertyChangedNotification);
        image->setProperty(c.key, c.set);
        EXPECT_EQ(image->property(c.key).toDouble(), c.stored);
        // The starting zooms are 2 and 3, so every stored result is a real change and one post is
        // due. For a zoom set to 0, that post has to carry the stored 1 and not the 0 that was
        // passed in.
        ASSERT_EQ(recorder.notifications.size(), 1u);
        expectBoxed(recorder.notifications[0].userInfo().value(VTPropertyChangeNewKey),
                    VTValue::fromFloat(float(c.stored)), "new");
    }
    // Documents store 0 for a zoom never set; reading one must not give an invisible image.
    const std::shared_ptr<VTImage> made =
        VTImage::create(nullptr, {}, {}, {}, {}, VTImage::Framing{0.0}, VTImage::Framing{0.0});
    EXPECT_EQ(made->thumbZoom(), 1.0);
    EXPECT_EQ(made->largeZoom(), 1.0);
}

TEST(VTImage, PostsNothingWithoutADocumentOrWithPostingOff)
{
    // Started before either image exists, unlike in the other tests, so a post made while building
    // an image or attaching it to the document would be caught too.
    NotificationRecorder recorder(VTPrivateImagePropertyChangedNotification);
    std::shared_ptr<VTImage> loose = framedImage();
    loose->setTitle(QStringLiteral("x"));
    loose->setThumbZoom(3);
    loose->setLargeCrop({1, 1});
    loose->setFileStatus(VTImageFileStatusFound);
    EXPECT_TRUE(recorder.notifications.empty());
    // Without a document there is no undo manager, so the edits above leave no history anywhere.
    EXPECT_EQ(loose->undoManager(), nullptr);

    DocumentWithUndo doc;
    std::shared_ptr<VTImage> quiet = framedImage();
    quiet->setDocument(&doc.document);
    quiet->setShouldPostNotifications(false);
    quiet->setTitle(QStringLiteral("y"));
    EXPECT_TRUE(recorder.notifications.empty());
    // Posting off silences the image, not its undo history.
    EXPECT_EQ(doc.undo.undoActionName(), "Change Title");
}

TEST(VTImage, LinkedTwinTakesPartInTheSameStepAndIsNotCopiedAgainOnUndoOrRedo)
{
    // Each value differs from both the Thumb and the Large field it lands on. Setting it therefore
    // changes the property and its twin alike, which the notification counts below rely on.
    struct Case { const char *key; const char *twin; QVariant value; QString actionName; };
    const Case cases[] = {
        {"thumbZoom", "largeZoom", 2.5, "Change Thumbnail Zoom"},
        {"thumbOffset", "largeOffset", QPointF(7, -7), "Change Thumbnail Offset"},
        {"thumbRotation", "largeRotation", qint64(270), "Change Thumbnail Rotation"},
        {"thumbCrop", "largeCrop", QSizeF(50, 60), "Change Thumbnail Cropping"},
        {"largeZoom", "thumbZoom", 2.5, "Change Image Zoom"},
        {"largeOffset", "thumbOffset", QPointF(7, -7), "Change Image Offset"},
        {"largeRotation", "thumbRotation", qint64(270), "Change Image Rotation"},
        {"largeCrop", "thumbCrop", QSizeF(50, 60), "Change Image Cropping"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        DocumentWithUndo doc;
        doc.document.setThumbAndImagePropertiesLinked(true);
        std::shared_ptr<VTImage> image = framedImage(); // no file: joining the document copies nothing
        image->setDocument(&doc.document);
        const QVariant keyBefore = image->property(c.key);
        const QVariant twinBefore = image->property(c.twin);
        NotificationRecorder recorder(VTPrivateImagePropertyChangedNotification);

        image->setProperty(c.key, c.value);
        EXPECT_TRUE(VTValue::equal(image->property(c.twin), c.value));
        // One post for the property that was set and one for its twin.
        EXPECT_EQ(recorder.notifications.size(), 2u);
        EXPECT_EQ(doc.undo.undoActionName(), c.actionName);

        doc.undo.undo();
        EXPECT_TRUE(VTValue::equal(image->property(c.key), keyBefore));
        EXPECT_TRUE(VTValue::equal(image->property(c.twin), twinBefore));
        // The undo restores two properties and so adds two posts, 2 + 2 = 4. If restoring a
        // property also triggered the linking, further posts would appear. The redo adds two more
        // in the same way, for 6.
        EXPECT_EQ(recorder.notifications.size(), 4u) << "the undo copied to the twin again";
        // A single undo empties the stack, which shows that the twin's change was recorded in the
        // same step and not as a second one.
        EXPECT_FALSE(doc.undo.canUndo());

        doc.undo.redo();
        EXPECT_TRUE(VTValue::equal(image->property(c.key), c.value));
        EXPECT_TRUE(VTValue::equal(image->property(c.twin), c.value));
        EXPECT_EQ(recorder.notifications.size(), 6u) << "the redo copied to the twin again";
        EXPECT_EQ(doc.undo.undoActionName(), c.actionName);
    }
}

// The copy takes place when the image joins the document, and it needs both conditions. The second
// and third rows each drop one of them and expect the large framing to stay as it was built.
TEST(VTImage, JoiningALinkedDocumentCopiesThumbnailFramingWhenTheFileIsPresent)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir.filePath("a.png"), {4, 4});
    struct Case { bool linked; bool filePresent; bool copied; };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.linked) + std::to_string(c.filePresent));
        DocumentWithUndo doc;
        doc.document.setThumbAndImagePropertiesLinked(c.linked);
        std::shared_ptr<VTImage> image =
            VTImage::createWithFilePath(c.filePresent ? path : QString(), {}, {}, {}, Thumb, Large);
        image->setDocument(&doc.document);
        EXPECT_EQ(image->largeCrop(), c.copied ? Thumb.crop : Large.crop);
        EXPECT_EQ(image->largeRotation(), c.copied ? Thumb.rotation : Large.rotation);
        // The copy runs one way: the thumbnail framing stays the same in every row.
        EXPECT_EQ(image->thumbCrop(), Thumb.crop);
    }
}

// Removing or rewriting the file tells the image nothing by itself. The call to fileURL() looks at
// the disk, updates the status and posts the change.
TEST(VTImage, FileURLNoticesAFileGoingMissingAndComingBackOnce)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir.filePath("a.png"), {4, 4});
    DocumentWithUndo doc;
    std::shared_ptr<VTImage> image = VTImage::createWithFilePath(path);
    image->setDocument(&doc.document);
    ASSERT_EQ(image->fileStatus(), VTImageFileStatusFound);
    NotificationRecorder recorder(VTPrivateImagePropertyChangedNotification);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(image->fileURL().isEmpty());
    // The repeated call finds the status already updated and must not post again, hence the single
    // notification below.
    EXPECT_TRUE(image->fileURL().isEmpty());
    EXPECT_EQ(image->fileStatus(), VTImageFileStatusMissing);
    ASSERT_EQ(recorder.notifications.size(), 1u);
    // The status travels as an integer, 0 for found and 1 for missing, so going missing reads as 0
    // to 1 and coming back ends at 0.
    expectBoxed(recorder.notifications[0].userInfo().value(VTPropertyChangeOldKey), VTValue::fromInteger(0), "old");
    expectBoxed(recorder.notifications[0].userInfo().value(VTPropertyChangeNewKey), VTValue::fromInteger(1), "new");

    writeImage(path, {4, 4});
    EXPECT_EQ(image->fileURL(), QUrl::fromLocalFile(path));
    EXPECT_EQ(image->fileURL(), QUrl::fromLocalFile(path));
    EXPECT_EQ(image->fileStatus(), VTImageFileStatusFound);
    ASSERT_EQ(recorder.notifications.size(), 2u);
    expectBoxed(recorder.notifications[1].userInfo().value(VTPropertyChangeNewKey), VTValue::fromInteger(0), "new");
    EXPECT_FALSE(doc.undo.canUndo()) << "noticing a file is not an edit";
}

TEST(VTImage, SourceSizeIsMeasuredOnceAndASubstituteIsReplacedWhenTheFileReturns)
{
    struct Case {
        const char *name;
        // Receives a new image without a bookmark and a path at which no file exists yet, and
        // returns the size to compare with `expected`.
        std::function<QSizeF(VTImage &, QTemporaryDir &, const QString &path)> run;
        QSizeF expected;
    };
    const Case cases[] = {
        {"measured as shown, EXIF orientation applied",
         [](VTImage &image, QTemporaryDir &, const QString &path) {
             // Stored as 40 by 30, but orientation 6 shows the picture turned by a quarter, so
             // width and height swap to 30 by 40.
             VTTest::writeFile(path, VTTest::jpegWithOrientation({40, 30}, 6));
             image.setFileBookmark(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path)));
             image.ensureSourceSize();
             return image.sourceSize();
         },
         {30, 40}},
        {"an unreadable file gets the substitute",
         [](VTImage &image, QTemporaryDir &, const QString &path) {
             VTTest::writeFile(path, "not an image");
             image.setFileBookmark(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path)));
             image.ensureSourceSize();
             return image.sourceSize();
         },
         {100, 100}},
        {"a missing file measured after it came back",
         [](VTImage &image, QTemporaryDir &, const QString &path) {
             writeImage(path, {40, 30});
             image.setFileBookmark(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path)));
             QFile::remove(path);
             // Lets the image notice that the file is gone before it is measured, so that it takes
             // the 100 by 100 substitute.
             image.fileURL();
             image.ensureSourceSize();
             EXPECT_EQ(image.sourceSize(), QSizeF(100, 100));
             writeImage(path, {40, 30});
             // No second ensureSourceSize() follows. Noticing the file again must be enough to
             // replace the substitute with 40 by 30.
             image.fileURL();
             return image.sourceSize();
         },
         {40, 30}},
        {"a substitute replaced when a bookmark is given",
         [](VTImage &image, QTemporaryDir &, const QString &path) {
             // With no bookmark there is nothing to measure, so the substitute is used until the
             // bookmark given below replaces it, again without another call to measure.
             image.ensureSourceSize();
             EXPECT_EQ(image.sourceSize(), QSizeF(100, 100));
             writeImage(path, {40, 30});
             image.setFileBookmark(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path)));
             return image.sourceSize();
         },
         {40, 30}},
        {"a measured size is kept",
         [](VTImage &image, QTemporaryDir &, const QString &path) {
             writeImage(path, {40, 30});
             image.setFileBookmark(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path)));
             image.ensureSourceSize();
             // The file now holds an 8 by 8 picture and the status goes to missing and back, yet
             // 40 by 30 must stay: a return to found replaces substitutes, not sizes that were
             // really measured.
             writeImage(path, {8, 8});
             image.setFileStatus(VTImageFileStatusMissing);
             image.setFileStatus(VTImageFileStatusFound);
             image.ensureSourceSize();
             return image.sourceSize();
         },
         {40, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        std::shared_ptr<VTImage> image = VTImage::create();
        // The name ends in .jpg even for the rows that write PNG data, and those still expect the
        // true size.
        EXPECT_EQ(c.run(*image, dir, dir.filePath("a.jpg")), c.expected);
    }
}

TEST(VTImage, ImagesMeasuredTogetherGetWhatEachGetsAlone)
{
    // Measured side by side on several threads, enough images that they are shared out among
    // them, each must end as ensureSourceSize leaves it, substitutes included.
    QTemporaryDir dir;
    const auto bookmarked = [&](const QString &name, const QByteArray &contents) {
        VTTest::writeFile(dir.filePath(name), contents);
        return VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(dir.filePath(name)));
    };
    QList<std::shared_ptr<VTSecurityBookmark>> bookmarks;
    for (int i = 0; i < 40; ++i) {
        // Each round adds three entries: a turned picture, an unreadable file and no bookmark at
        // all, 120 in total. The widths run from 40 to 79, so a size handed to the wrong image
        // would be noticed.
        bookmarks << bookmarked(QStringLiteral("turned-%1.jpg").arg(i), VTTest::jpegWithOrientation({40 + i, 30}, 6))
                  << bookmarked(QStringLiteral("broken-%1.jpg").arg(i), "not an image") << nullptr;
    }
    QList<std::shared_ptr<VTImage>> alone, together;
    for (const std::shared_ptr<VTSecurityBookmark> &bookmark : bookmarks) {
        // Both lists get their own images over the same bookmarks, so measuring one list leaves
        // nothing stored in the other.
        alone << VTImage::create(bookmark);
        together << VTImage::create(bookmark);
    }
    together[0]->ensureSourceSize(); // already measured: kept
    VTImage::ensureSourceSizes(together);
    for (qsizetype i = 0; i < alone.size(); ++i) {
        alone[i]->ensureSourceSize();
        EXPECT_EQ(together[i]->sourceSize(), alone[i]->sourceSize()) << i;
    }
    // Fixed sizes for the first two entries, turned-0 and broken-0, since the loop above would
    // also pass if both ways of measuring were wrong alike.
    EXPECT_EQ(together[0]->sourceSize(), QSizeF(30, 40));
    EXPECT_EQ(together[1]->sourceSize(), QSizeF(100, 100));

    // A substitute from the batch is measured again once its file can be read.
    writeImage(dir.filePath("broken-0.jpg"), {40, 30});
    // Walks the status by hand instead of going through fileURL(). No measuring call follows, so
    // the status change itself has to bring the new size.
    together[1]->setFileStatus(VTImageFileStatusMissing);
    together[1]->setFileStatus(VTImageFileStatusFound);
    EXPECT_EQ(together[1]->sourceSize(), QSizeF(40, 30));
}

TEST(VTImage, CopySharesTheBookmarkAndTakesValuesButNoDocument)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir.filePath("a.png"), {4, 4});
    DocumentWithUndo doc;
    std::shared_ptr<VTImage> image =
        VTImage::createWithFilePath(path, QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("L"), Thumb, Large);
    image->setDocument(&doc.document);

    const std::shared_ptr<VTImage> copy = image->copy();
    // Compares pointers: the copy holds the same bookmark object, not an equal one.
    EXPECT_EQ(copy->fileBookmark(), image->fileBookmark());
    EXPECT_EQ(copy->filePath(), path);
    EXPECT_EQ(copy->title(), "T");
    EXPECT_EQ(copy->imageDescription(), "D");
    EXPECT_EQ(copy->linkURL(), "L");
    EXPECT_EQ(copy->thumbOffset(), Thumb.offset);
    EXPECT_EQ(copy->largeCrop(), Large.crop);
    EXPECT_EQ(copy->document(), nullptr);
    EXPECT_EQ(copy->fileStatus(), VTImageFileStatusFound);
    // Joining a document and being copied are not edits, so neither may leave an undo step.
    EXPECT_FALSE(doc.undo.canUndo());
}
