/*
 * Sends images and collections through the keyed archiver and checks what comes back, including
 * sparse archives with hand-written keys and a document whose folder has moved. One helper writes
 * an object's keys at the top level so they can be inspected, and another stores a whole object
 * under a single key and decodes it again. Where file references matter, a document is given to
 * the archiver before encoding and to the unarchiver before decoding, because relative file URLs
 * are made and resolved against it.
 */
#include "model/VTDocument.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTSecurityBookmark.h"
#include "model/VTTildePaths.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

// QImage::save does not create folders, so the parent path is made first. The check is non-fatal
// because ASSERT macros cannot be used in a function that returns a value; the path is returned
// even if saving failed.
QString writeImage(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::gray);
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    return path;
}

// The image's own keys written at the top level of an archive, so the test can look at them.
QByteArray archiveTopLevel(const std::function<void(VTKeyedArchiver &)> &write, VTDocument *document = nullptr)
{
    // The document is set before the callback runs, because the encoding happens inside it.
    VTKeyedArchiver archiver;
    archiver.setDocument(document);
    write(archiver);
    return archiver.finishEncoding();
}

// The object is decoded under its own class name. A failed read is reported here but the function
// still returns, so callers need an ASSERT_TRUE on the result before using it.
template <typename T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T> &object, VTDocument *writing, VTDocument *reading)
{
    VTKeyedArchiver archiver;
    archiver.setDocument(writing);
    archiver.encodeObject(VTCodingValue::fromObject(object), QStringLiteral("object"));
    VTKeyedUnarchiver unarchiver(archiver.finishEncoding());
    unarchiver.setDocument(reading);
    const QVariant decoded = unarchiver.decodeObjectOfClass(QStringLiteral("object"), object->className());
    EXPECT_FALSE(unarchiver.hasFailed()) << unarchiver.error().localizedDescription().toStdString();
    return VTCodingValue::objectAs<T>(decoded);
}

} // namespace

TEST(ImageArchive, ImageRoundTripKeepsTextsFramingsAndFile)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir.filePath("a.png"));
    VTDocument document;
    document.setSaveLocation(QUrl::fromLocalFile(dir.filePath("gallery.vistrel")));
    // Each brace group holds zoom, offset, rotation and crop, first for the thumbnail and then for
    // the large image. All values differ between the two, so a swap would show. The null
    // description has to come back null, not merely empty.
    const std::shared_ptr<VTImage> image =
        VTImage::createWithFilePath(path, QStringLiteral("Title"), QString(), QStringLiteral("https://example.org/"),
                                    {0.25, {1.5, -2}, 90, {120, 80}}, {2.5, {3, 4}, 270, {0, 0}});

    const std::shared_ptr<VTImage> read = roundTrip(image, &document, &document);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title(), "Title");
    EXPECT_TRUE(read->imageDescription().isNull());
    EXPECT_EQ(read->linkURL(), "https://example.org/");
    EXPECT_EQ(read->thumbZoom(), 0.25);
    EXPECT_EQ(read->thumbOffset(), QPointF(1.5, -2));
    EXPECT_EQ(read->thumbRotation(), 90);
    EXPECT_EQ(read->thumbCrop(), QSizeF(120, 80));
    EXPECT_EQ(read->largeZoom(), 2.5);
    EXPECT_EQ(read->largeOffset(), QPointF(3, 4));
    EXPECT_EQ(read->largeRotation(), 270);
    EXPECT_EQ(read->largeCrop(), QSizeF(0, 0));
    EXPECT_EQ(read->filePath(), path);
    EXPECT_EQ(read->fileURL(), QUrl::fromLocalFile(path));
    // The unarchiver's document serves the decoding only; the decoded image is not attached to it.
    EXPECT_EQ(read->document(), nullptr);
}

TEST(ImageArchive, MissingTextsAreNotWrittenAndTheLargeOffsetIsAValueObject)
{
    // Nothing is set on this image. The keys are looked up directly, because reading the image
    // back could not tell a missing key from a stored nil. The bookmark key is present even
    // without a file.
    const std::shared_ptr<VTImage> image = VTImage::create();
    VTKeyedUnarchiver unarchiver(archiveTopLevel([&](VTKeyedArchiver &a) { image->encodeWithCoder(a); }));
    EXPECT_FALSE(unarchiver.containsValueForKey(VTImage::TitleKey));
    EXPECT_FALSE(unarchiver.containsValueForKey(VTImage::DescriptionKey));
    EXPECT_FALSE(unarchiver.containsValueForKey(VTImage::LinkURLKey));
    EXPECT_TRUE(unarchiver.containsValueForKey(VTImage::BookmarkKey));
    EXPECT_TRUE(unarchiver.decodeObjectOfClass(VTImage::LargeOffsetKey, QStringLiteral("NSValue")).isValid());
    // The same request for the thumbnail offset gives a null variant, so the two offsets are not
    // stored alike.
    EXPECT_TRUE(unarchiver.decodeObjectOfClass(VTImage::ThumbOffsetKey, QStringLiteral("NSValue")).isNull());
}

TEST(ImageArchive, OlderAndSparseImagesReadWithTheirFallBacks)
{
    // Looked up at run time, so the expected path fits whichever account runs the test.
    const QString home = VTTildePaths::homeDirectory();
    // A null check marks a case whose read has to fail.
    struct Case {
        const char *name;
        std::function<void(VTKeyedArchiver &)> write;
        std::function<void(const VTImage &)> check;
    };
    const Case cases[] = {
        {"a link stored as a URL reads as its string",
         [](VTKeyedArchiver &a) { a.encodeObject(QUrl(QStringLiteral("https://example.org/a%20b")), VTImage::LinkURLKey); },
         [](const VTImage &i) { EXPECT_EQ(i.linkURL(), "https://example.org/a%20b"); }},
        {"a path under the home is expanded",
         [](VTKeyedArchiver &a) { a.encodeObject(QStringLiteral("~/Pictures/a.jpg"), VTImage::FilePathKey); },
         [home](const VTImage &i) { EXPECT_EQ(i.filePath(), home + "/Pictures/a.jpg"); }},
        {"a tilde inside a path stays",
         [](VTKeyedArchiver &a) { a.encodeObject(QStringLiteral("/tmp/a~b.jpg"), VTImage::FilePathKey); },
         [](const VTImage &i) { EXPECT_EQ(i.filePath(), "/tmp/a~b.jpg"); }},
        {"nothing stored reads as zeros, nil texts and unit zooms", [](VTKeyedArchiver &) {},
         [](const VTImage &i) {
             EXPECT_TRUE(i.title().isNull());
             EXPECT_TRUE(i.filePath().isNull());
             EXPECT_EQ(i.fileBookmark(), nullptr);
             EXPECT_EQ(i.fileStatus(), VTImageFileStatusMissing);
             EXPECT_EQ(i.thumbZoom(), 1.0);
             EXPECT_EQ(i.largeZoom(), 1.0);
             // Missing crops read as 0 x 0, not as the -1 x -1 of a default QSizeF.
             EXPECT_EQ(i.thumbCrop(), QSizeF(0, 0));
             EXPECT_EQ(i.largeCrop(), QSizeF(0, 0));
             EXPECT_EQ(i.largeOffset(), QPointF(0, 0));
         }},
        {"a title of the wrong class fails the read",
         [](VTKeyedArchiver &a) { a.encodeObject(QVariantList{1, 2}, VTImage::TitleKey); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VTKeyedUnarchiver unarchiver(archiveTopLevel(c.write));
        const std::shared_ptr<VTImage> image = VTImage::createWithCoder(unarchiver);
        // An empty std::function tests false. Without the continue, the ASSERT_TRUE below would
        // end the test, and calling the empty check would throw std::bad_function_call.
        if (!c.check) {
            EXPECT_EQ(image, nullptr);
            EXPECT_TRUE(unarchiver.hasFailed());
            continue;
        }
        ASSERT_TRUE(image);
        c.check(*image);
    }
}

TEST(ImageArchive, CollectionRoundTripKeepsTheOrder)
{
    const std::shared_ptr<VTImageCollection> collection = VTImageCollection::create();
    // Three null aliases give three images without files. The titles A, B and C, set afterwards,
    // are what makes their order visible.
    collection->insertFileAliases({nullptr, nullptr, nullptr}, 0);
    for (int i = 0; i < 3; ++i)
        collection->imageAtIndex(i)->setTitle(QString(QChar('A' + i)));

    const std::shared_ptr<VTImageCollection> read = roundTrip(collection, nullptr, nullptr);
    ASSERT_TRUE(read);
    // Fatal, so that the loop below does not index past a shorter collection.
    ASSERT_EQ(read->imageCount(), 3u);
    EXPECT_TRUE(read->hasImages());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read->imageAtIndex(i)->title(), QString(QChar('A' + i)));
}

TEST(ImageArchive, BookmarkFindsTheFileNextToAMovedDocument)
{
    // Written in one folder, then the folder's contents carried elsewhere: the relative URL,
    // made against the save location and read against the document's new place, finds the copy.
    QTemporaryDir before;
    QTemporaryDir after;
    const QString original = writeImage(before.filePath("images/a.png"));
    VTDocument writer;
    writer.setSaveLocation(QUrl::fromLocalFile(before.filePath("gallery.vistrel")));
    const std::shared_ptr<VTImage> image = VTImage::createWithFilePath(original);

    // Encoding and decoding are done separately instead of through roundTrip, because the file has
    // to move between the two steps.
    VTKeyedArchiver archiver;
    archiver.setDocument(&writer);
    archiver.encodeObject(VTCodingValue::fromObject(image), QStringLiteral("object"));
    const QByteArray bytes = archiver.finishEncoding();

    const QString moved = writeImage(after.filePath("images/a.png"));
    // With the original gone, its old absolute path cannot satisfy the lookup, so only the
    // relative URL can lead to the copy.
    ASSERT_TRUE(QFile::remove(original));
    VTDocument reader;
    // The reader gets its place from its file URL, whereas the writer used a save location. It has
    // to be set before the object is decoded.
    reader.setFileURL(QUrl::fromLocalFile(after.filePath("gallery.vistrel")));
    VTKeyedUnarchiver unarchiver(bytes);
    unarchiver.setDocument(&reader);
    const std::shared_ptr<VTImage> read = VTCodingValue::objectAs<VTImage>(
        unarchiver.decodeObjectOfClass(QStringLiteral("object"), QStringLiteral("VTImage")));
    ASSERT_TRUE(read);
    // URL, status and path all have to follow the copy, although the image was created with the
    // original's path.
    EXPECT_EQ(read->fileURL(), QUrl::fromLocalFile(moved));
    EXPECT_EQ(read->fileStatus(), VTImageFileStatusFound);
    EXPECT_EQ(read->filePath(), moved);
}
