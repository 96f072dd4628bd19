// An image's property dictionary, its property-list form and the way back; titles and captions
// read from image metadata.

#include "model/VTImage.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTKeyedArchiver.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/export/VTImageMetadata.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace {

// Writes a small picture without metadata of its own and returns its path. The format decides the
// encoding, whatever the name ends in.
QString writePhoto(const QTemporaryDir &dir, const QString &name, const char *format = "JPEG")
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

TEST(ItemPropertiesTest, AnImageGivesTwelveEntriesWithEmptyTextsAndNoURLWhenItsFileIsMissing)
{
    QTemporaryDir dir;
    const QString path = writePhoto(dir, QStringLiteral("a.jpg"));
    // No title is passed, unlike in the next test, so the title entry is expected to be empty.
    std::shared_ptr<VTImage> image = VTImage::createWithFilePath(path);
    QVariantMap properties = VTImageInformation::propertiesForImage(*image);
    EXPECT_EQ(properties.size(), 12);
    EXPECT_EQ(properties.value(VTImageInfoURLKey).toUrl(), QUrl::fromLocalFile(path));
    for (const QString &key : {VTImageInfoTitleKey, VTImageInfoDescriptionKey, VTImageInfoLinkURLKey}) {
        // Presence is checked separately, because value() on a missing key also converts to an
        // empty string.
        EXPECT_TRUE(properties.contains(key)) << key.toStdString();
        EXPECT_EQ(properties.value(key).toString(), QString());
    }

    QFile::remove(path);
    // The same image object is asked again after its file was deleted, so a URL remembered from
    // the first call would show up here.
    properties = VTImageInformation::propertiesForImage(*image);
    EXPECT_FALSE(properties.contains(VTImageInfoURLKey)) << "the file is looked up, not taken from the cache";
    // Only the URL entry goes away; the other eleven stay.
    EXPECT_EQ(properties.size(), 11);
    EXPECT_FALSE(VTImageInformation::propertyListFromProperties(properties).contains(VTImageInfoURLKey));
}

TEST(ItemPropertiesTest, ThePropertyListFormArchivesFiveEntriesAndReadsBackEqualValues)
{
    QTemporaryDir dir;
    std::shared_ptr<VTImage> image = VTImage::createWithFilePath(writePhoto(dir, QStringLiteral("b.jpg")), "Bay");
    // The thumbnail and large values all differ, so an entry stored under the wrong key would be
    // noticed. The fractions, such as 12.5 and 4.25, are exact in binary, which lets the
    // comparison at the end be exact.
    image->setThumbZoom(1.5);
    image->setThumbOffset(QPointF(12.5, -3));
    image->setThumbRotation(90);
    image->setThumbCrop(QSizeF(20, 10));
    image->setLargeZoom(0.75);
    image->setLargeOffset(QPointF(-7, 4.25));
    image->setLargeRotation(270);
    image->setLargeCrop(QSizeF(1, 2));
    const QVariantMap properties = VTImageInformation::propertiesForImage(*image);

    const QVariantMap propertyList = VTImageInformation::propertyListFromProperties(properties);
    for (const QString &key : {VTImageInfoURLKey, VTImageInfoThumbOffsetKey, VTImageInfoThumbCropKey,
                               VTImageInfoLargeOffsetKey, VTImageInfoLargeCropKey})
        EXPECT_EQ(propertyList.value(key).typeId(), QMetaType::QByteArray) << key.toStdString();
    // Texts and plain numbers go into the property list as they are; only the URL, the two offsets
    // and the two crops are archived.
    EXPECT_EQ(propertyList.value(VTImageInfoTitleKey), QVariant(QStringLiteral("Bay")));
    EXPECT_EQ(propertyList.value(VTImageInfoThumbRotationKey), properties.value(VTImageInfoThumbRotationKey));

    const QVariantMap back = VTImageInformation::propertiesFromPropertyList(propertyList);
    // Comparing whole maps also catches extra, missing or differently typed entries.
    EXPECT_EQ(back, properties);
}

TEST(ItemPropertiesTest, DamagedOrForeignArchivedEntriesAreLeftOut)
{
    QTemporaryDir dir;
    std::shared_ptr<VTImage> image = VTImage::createWithFilePath(writePhoto(dir, QStringLiteral("c.jpg")));
    // Starts from a sound property list and spoils four of its five archived entries. The large
    // crop is left alone to show that one bad entry does not cost the others.
    QVariantMap propertyList =
        VTImageInformation::propertyListFromProperties(VTImageInformation::propertiesForImage(*image));
    // Not an archive; an archive of another class where a value belongs; a URL where a value
    // belongs; a plain string where data belongs.
    propertyList.insert(VTImageInfoThumbOffsetKey, QByteArray("not an archive"));
    // This archive can be read, but it holds a string where a size belongs, so the type must be
    // checked after unarchiving.
    propertyList.insert(VTImageInfoThumbCropKey, VTKeyedArchiver::archivedDataWithRootObject(QStringLiteral("text")));
    propertyList.insert(VTImageInfoLargeOffsetKey,
                        VTKeyedArchiver::archivedDataWithRootObject(QUrl(QStringLiteral("file:///x"))));
    propertyList.insert(VTImageInfoURLKey, QStringLiteral("file:///plain"));

    const QVariantMap back = VTImageInformation::propertiesFromPropertyList(propertyList);
    EXPECT_FALSE(back.contains(VTImageInfoThumbOffsetKey));
    EXPECT_FALSE(back.contains(VTImageInfoThumbCropKey));
    EXPECT_FALSE(back.contains(VTImageInfoLargeOffsetKey));
    EXPECT_FALSE(back.contains(VTImageInfoURLKey));
    EXPECT_EQ(back.value(VTImageInfoLargeCropKey).typeId(), QMetaType::QSizeF) << "the sound entry is kept";
    EXPECT_TRUE(back.contains(VTImageInfoTitleKey));
}

// Fixtures written by exiv2: which metadata a file carries.
struct MetadataFixture {
    const char *name;
    // Changes the metadata in memory only. The loop below reads the file's metadata before this
    // call and writes it back afterwards.
    std::function<void(Exiv2::Image &)> write;
    // An empty string means that the file has no such text. QString compares null and empty as
    // equal, so these rows do not tell the two apart.
    QString title;
    QString caption;
};

TEST(ImageMetadataTextTest, TitleAndCaptionComeFromXMPThenIPTCThenEXIF)
{
    QTemporaryDir dir;
    // "Marienkäfer" as older software writes IPTC and EXIF text: Latin-1, no character set said.
    const std::string latin1 = "Marienk\xe4" "fer";
    // The literal is split because a hex escape takes in every hex digit that follows, and the f
    // and e of "fer" are hex digits. The same bytes tell the encodings apart: c3 a4 is valid UTF-8
    // for the umlaut, while e4 followed by f is not, so it must be read as Latin-1.
    const std::string utf8 = "Marienk\xc3\xa4" "fer";
    const QString ladybird = QStringLiteral("Marienk\u00e4fer");
    const QList<MetadataFixture> fixtures{
        {"both.jpg",
         [&](Exiv2::Image &image) {
             // The title is the same word in both blocks, so it is the caption that shows XMP
             // winning over IPTC.
             image.iptcData()["Iptc.Application2.ObjectName"] = latin1;
             image.iptcData()["Iptc.Application2.Caption"] = "IPTC caption";
             // The lang=x-default part is how exiv2 takes the language of an XMP text. It is not
             // part of the expected title.
             image.xmpData()["Xmp.dc.title"] = "lang=x-default " + utf8;
             image.xmpData()["Xmp.dc.description"] = "lang=x-default XMP caption";
         },
         ladybird, QStringLiteral("XMP caption")},
        {"iptc-latin1.jpg",
         [&](Exiv2::Image &image) {
             image.iptcData()["Iptc.Application2.ObjectName"] = latin1;
             image.iptcData()["Iptc.Application2.Caption"] = "Gr\xfc\xdf" "e";
         },
         ladybird, QStringLiteral("Gr\u00fc\u00dfe")},
        {"iptc-utf8.jpg",
         [&](Exiv2::Image &image) { image.iptcData()["Iptc.Application2.ObjectName"] = utf8; }, ladybird,
         QString()},
        {"iptc-declared-utf8.jpg",
         [&](Exiv2::Image &image) {
             // Declares the character set of the IPTC block as UTF-8. The fixture before it has
             // the same title bytes without this entry, and both must read the same.
             image.iptcData()["Iptc.Envelope.CharacterSet"] = "\x1b%G";
             image.iptcData()["Iptc.Application2.ObjectName"] = utf8;
             image.iptcData()["Iptc.Application2.Caption"] = "IPTC caption";
             // Loses to the IPTC caption, which shows that EXIF comes after IPTC.
             image.exifData()["Exif.Image.ImageDescription"] = "EXIF description";
         },
         ladybird, QStringLiteral("IPTC caption")},
        {"xmp.jpg",
         [](Exiv2::Image &image) {
             image.xmpData()["Xmp.dc.title"] = "lang=x-default XMP title";
             image.xmpData()["Xmp.dc.description"] = "lang=x-default XMP caption";
             image.exifData()["Exif.Image.DocumentName"] = "EXIF name";
         },
         QStringLiteral("XMP title"), QStringLiteral("XMP caption")},
        {"exif.jpg",
         [&](Exiv2::Image &image) {
             // In EXIF the document name serves as the title and the image description as the
             // caption. The description is Latin-1 here, so EXIF text needs the same decoding as
             // IPTC.
             image.exifData()["Exif.Image.DocumentName"] = "EXIF name";
             image.exifData()["Exif.Image.ImageDescription"] = latin1;
         },
         QStringLiteral("EXIF name"), ladybird},
        {"none.jpg", [](Exiv2::Image &) {}, QString(), QString()},
    };
    for (const MetadataFixture &fixture : fixtures) {
        const QString path = writePhoto(dir, QString::fromLatin1(fixture.name));
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        fixture.write(*image);
        // The functions under test open the file by its URL, so the metadata must be on disk
        // before they are called.
        image->writeMetadata();
        const QUrl url = QUrl::fromLocalFile(path);
        EXPECT_EQ(QLSImageMetadataText(url, VTImageMetadataTitle), fixture.title) << fixture.name;
        EXPECT_EQ(QLSImageMetadataText(url, VTImageMetadataCaption), fixture.caption) << fixture.name;
        // The number 2 is neither the title nor the caption, and must give null even for files
        // that carry both.
        EXPECT_TRUE(QLSImageMetadataText(url, 2).isNull()) << fixture.name;
    }

    // Not an image, and no file at all: no text, no exception.
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    // Closing flushes the text to disk before the file is read through its URL.
    file.close();
    EXPECT_TRUE(QLSImageMetadataText(QUrl::fromLocalFile(text), VTImageMetadataTitle).isNull());
    EXPECT_TRUE(QLSImageMetadataText(QUrl::fromLocalFile(dir.filePath("gone.jpg")), VTImageMetadataCaption).isNull());
}

} // namespace
