/*
 * Tests how VTDocumentFile saves, opens and reverts galleries, from full round trips on disk to
 * archives built key by key. Bytes come from two sources: sampleGallery fills a live document that
 * is then archived or saved, while storedDocument assembles an archive by hand to hold odd,
 * missing or refused values. Results land in a RecordingDocument, whose calls list shows which
 * hooks ran and in what order. Most reads go through the shared reader from file(); tests about
 * catalogues or user defaults build their own. Setup makes recorded calls too, so tests clear the
 * list just before the step they measure.
 */
#include "DocumentFixtures.h"
#include "ModelTestDoubles.h"

#include "model/VTDocumentFile.h"
#include "model/VTPropertyChange.h"
#include "model/VTSecurityBookmark.h"
#include "model/VTThemeCatalog.h"
#include "platform/VTError.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTUserDefaults.h"
#include "platform/VTValue.h"
#include "support/TestSupport.h"

#include <optional>
#include "themehost/contract/VTPlugInDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace VTTest;

namespace {

// An object written under any class name with whatever the test writes: for archives that
// the application itself would never write.
class StoredObject : public VTCoding
{
public:
    StoredObject(QString name, std::function<void(VTKeyedArchiver &)> write)
        : m_name(std::move(name)), m_write(std::move(write))
    {
    }
    // The archive records this name as the object's class, so a StoredObject called VTImage is
    // read back as a VTImage.
    QString className() const override { return m_name; }
    // Runs while the archiver is encoding, so whatever the callback captured must still be alive
    // then.
    void encodeWithCoder(VTKeyedArchiver &coder) const override { m_write(coder); }

private:
    QString m_name;
    std::function<void(VTKeyedArchiver &)> m_write;
};

// Four columns here against seven in sampleGallery, so a check on the property shows which
// settings were read.
const QByteArray TestThemeSettings = QByteArrayLiteral("{\"version\":1,\"columns\":4}");

// A stored document: the given document-data keys over a working theme and no images, and the
// given version (none when negative).
QByteArray storedDocument(const std::function<void(VTKeyedArchiver &)> &writeData, int version = 2,
                          int revision = 2)
{
    VTKeyedArchiver archiver;
    // A negative version leaves out both keys, so the revision argument then has no effect.
    if (version >= 0) {
        archiver.encodeInt32(version, VTDocumentFile::VersionKey);
        archiver.encodeInt32(revision, VTDocumentFile::RevisionKey);
    }
    // The lambda holds writeData by reference, which is enough because encoding is over once
    // finishEncoding returns, before this function does.
    archiver.encodeRootObject(VTCodingValue::fromObject(std::make_shared<StoredObject>(
        QStringLiteral("VTDocumentData"), [&](VTKeyedArchiver &coder) {
            // The working theme is written before writeData runs, so a case can encode the same
            // key again and replace it. The failed-read cases depend on this order for their
            // missing theme and refused settings.
            coder.encodeObject(TestThemeId, VTDocumentData::ThemeIdentifierKey);
            coder.encodeObject(TestThemeSettings, VTDocumentData::ThemeDataKey);
            writeData(coder);
        })));
    return archiver.finishEncoding();
}

// Built on the first call, not at program start, so it does not depend on the order in which
// static objects of different sources are set up.
const VTDocumentFile &file()
{
    static const VTDocumentFile documentFile(&testThemes());
    return documentFile;
}

// Reads into a document that is gone on return; only the shared data outlives it, so callers look
// at the data's values and not at its owner. A refused read gives null, with the reason in error.
std::shared_ptr<VTDocumentData> read(const QByteArray &bytes, VTError *error = nullptr)
{
    RecordingDocument document;
    if (!file().readFromData(document, bytes, QUrl::fromLocalFile(QStringLiteral("/tmp/x.vistrel")), false, error))
        return nullptr;
    return document.documentData();
}

// Replaces whatever the path held, and the file is closed by the time the caller gets the path
// back. It uses EXPECT because the ASSERT macros work only in functions that return void.
QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

// An unreadable file and an empty one both give an empty array, so a test that compares contents
// needs a known, non-empty start.
QByteArray contents(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A gallery with every setting away from its default, attached to `document`.
std::shared_ptr<VTDocumentData> sampleGallery(VTDocument &document, const QString &folder)
{
    // These values must also pass the repairs made on reading, or the round trip would compare
    // unequal: 1.3 lies within the accepted 0.5 to 2.0, and my_gallery is already a usable
    // identifier. Option 103 differs from the fallback 101, so a lost value cannot go unnoticed.
    VTDocumentData::Settings settings;
    settings.imagePassthrough = true;
    settings.removeGeolocation = true;
    settings.htmlOutputId = QStringLiteral("my_gallery");
    settings.openLinksInNewWindow = true;
    settings.thumbOutputScale = 1.3f;
    settings.imageOptimiseForOption = 103;
    auto data = VTDocumentData::create(sampleCollection(folder), TestThemeId, nullptr, settings, nullptr,
                                       &testThemes());
    data->themeDocument()->setProperty("columns", 7);
    // The document and the caller share the same data object, which lets a test check later by
    // pointer that the document still holds it.
    document.setDocumentData(data);
    return data;
}

// Compares what a user could have set, one value at a time, so that a failure names the value that
// was lost.
void expectSameGallery(const VTDocumentData &read, const VTDocumentData &written)
{
    EXPECT_EQ(read.themeId(), written.themeId());
    EXPECT_EQ(read.themeDocument()->property("columns"), written.themeDocument()->property("columns"));
    EXPECT_EQ(read.imagePassthrough(), written.imagePassthrough());
    EXPECT_EQ(read.removeGeolocation(), written.removeGeolocation());
    EXPECT_EQ(read.htmlOutputId(), written.htmlOutputId());
    EXPECT_EQ(read.openLinksInNewWindow(), written.openLinksInNewWindow());
    EXPECT_EQ(read.thumbOutputScale(), written.thumbOutputScale());
    EXPECT_EQ(read.imageOptimiseForOption(), written.imageOptimiseForOption());
    const auto &a = read.imageCollection()->images();
    const auto &b = written.imageCollection()->images();
    // A different image count ends this function here, before the loop could index past the
    // shorter list. The calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i]->title(), b[i]->title());
        // QString treats a null and an empty string as equal, so the line above cannot tell a
        // missing title from an empty one.
        EXPECT_EQ(a[i]->title().isNull(), b[i]->title().isNull());
        EXPECT_EQ(a[i]->imageDescription(), b[i]->imageDescription());
        EXPECT_EQ(a[i]->linkURL(), b[i]->linkURL());
        EXPECT_EQ(a[i]->filePath(), b[i]->filePath());
        EXPECT_EQ(a[i]->fileURL(), b[i]->fileURL());
        // Zooms are narrowed before comparing because a double that has passed through a float
        // changes: 1.3 comes back as about 1.29999995.
        EXPECT_EQ(float(a[i]->thumbZoom()), float(b[i]->thumbZoom()));
        EXPECT_EQ(a[i]->thumbOffset(), b[i]->thumbOffset());
        EXPECT_EQ(a[i]->thumbRotation(), b[i]->thumbRotation());
        EXPECT_EQ(a[i]->thumbCrop(), b[i]->thumbCrop());
        EXPECT_EQ(float(a[i]->largeZoom()), float(b[i]->largeZoom()));
        EXPECT_EQ(a[i]->largeOffset(), b[i]->largeOffset());
        EXPECT_EQ(a[i]->largeRotation(), b[i]->largeRotation());
        EXPECT_EQ(a[i]->largeCrop(), b[i]->largeCrop());
    }
}

// The archive as Python's plistlib reads it: the top level, the root object's keys and class,
// the classes of the objects, and how the framing values of the first image are stored.
const char *const PlistSummary = R"PY(
import json, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    p = plistlib.load(f)
objs = p['$objects']
def obj(ref): return objs[ref.data] if isinstance(ref, plistlib.UID) else ref
def cls(o): return obj(o['$class'])['$classname']
root = obj(p['$top']['$0'])
image = obj(obj(obj(root['VTDocumentImageCollection'])['VTImageCollectionImages'])['NS.objects'][0])
large = obj(image['VTImageLargeOffset'])
print(json.dumps({
  'archiver': p['$archiver'], 'version': p['$version'],
  'top': sorted(p['$top'].keys()),
  'docVersion': p['$top']['VTDocumentVersion'], 'docRevision': p['$top']['VTDocumentRevision'],
  'rootClass': cls(root), 'rootKeys': sorted(k for k in root if k != '$class'),
  'classes': sorted({o['$classname'] for o in objs if isinstance(o, dict) and '$classname' in o}),
  'thumbOffset': obj(image['VTImageThumbOffset']), 'thumbZoomType': type(obj(image['VTImageThumbZoom'])).__name__,
  'largeOffsetClass': cls(large), 'largeOffset': obj(large['NS.pointval']),
  'scaleType': type(obj(root['VTDocumentThumbOutputScale'])).__name__,
  'geolocation': obj(root['VTDocumentRemoteGeolocation']),
}))
)PY";

} // namespace

// Checks the file twice: by reading it back with the same class, then with Python's plist reader,
// which would catch a mistake that writing and reading share.
TEST(DocumentFile, GalleryWritesAndReadsBackEqual)
{
    QTemporaryDir folder;
    RecordingDocument writing;
    auto written = sampleGallery(writing, folder.path());
    // The umlaut and the space put a name through the file handling that plain ASCII would not
    // test.
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Gallery ü.vistrel")));
    VTError error;
    ASSERT_TRUE(file().writeToURL(writing, url, VTSaveOperation::SaveAs, &error))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(writing.saveLocation().isEmpty());

    RecordingDocument reading;
    ASSERT_TRUE(file().readFromURL(reading, url, &error)) << error.localizedDescription().toStdString();
    ASSERT_TRUE(reading.documentData());
    expectSameGallery(*reading.documentData(), *written);
    EXPECT_EQ(reading.documentData()->document(), &reading);
    EXPECT_EQ(reading.fileURL(), url);
    // A plain open records this one call; a revert records cleanup and prepare ahead of it, as a
    // later test expects.
    EXPECT_EQ(reading.calls, QStringList({"updatePreview"}));
    EXPECT_FALSE(reading.themeSelectorVisible()) << "an opened gallery shows its settings";
    EXPECT_FALSE(reading.isReverting());

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The round trip has been checked by this point, so a machine without Python loses only the
    // layout checks.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QProcess process;
    // With -c the script sees the file path as sys.argv[1].
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(PlistSummary), url.toLocalFile()});
    // False both when the process never started and when it ran past 30 seconds.
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Output that is not valid JSON gives an empty object, so the checks below fail one by one and
    // nothing crashes.
    const QJsonObject summary = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    EXPECT_EQ(summary["archiver"].toString(), "NSKeyedArchiver");
    EXPECT_EQ(summary["version"].toInt(), 100000);
    // Arrays compare in order; the script sorts the keys, which puts $0 before the names starting
    // with V.
    EXPECT_EQ(summary["top"].toArray(), QJsonArray({"$0", "VTDocumentRevision", "VTDocumentVersion"}));
    EXPECT_EQ(summary["docVersion"].toInt(), 2);
    EXPECT_EQ(summary["docRevision"].toInt(), 2);
    EXPECT_EQ(summary["rootClass"].toString(), "VTDocumentData");
    // The whole list has to match, so adding, dropping or renaming a stored key of the root object
    // fails here and calls for a look at file compatibility.
    EXPECT_EQ(summary["rootKeys"].toArray(),
              QJsonArray({"VTDocumentHtmlOutputId", "VTDocumentImageCollection", "VTDocumentImageOptimiseFor",
                          "VTDocumentImagePassthrough", "VTDocumentOpenLinksInNewWindow",
                          "VTDocumentRemoteGeolocation", "VTDocumentThemeData", "VTDocumentThemeIdentifier",
                          "VTDocumentThumbOutputScale"}));
    const QJsonArray classes = summary["classes"].toArray();
    // Only presence is checked, so further classes in the archive are allowed.
    for (const char *name : {"VTDocumentData", "VTImageCollection", "VTImage", "VTSecurityBookmark", "VTURL", "NSValue"})
        EXPECT_TRUE(classes.contains(QLatin1String(name))) << name;
    EXPECT_EQ(summary["thumbOffset"].toString(), "{10.5, -3.25}");
    // Python has one float type for reals of either width, so this shows that a real was stored
    // and not an integer, but not its precision.
    EXPECT_EQ(summary["thumbZoomType"].toString(), "float");
    // The two offsets are stored differently: the thumbnail's is a plain string, the large image's
    // a point string wrapped in an NSValue.
    EXPECT_EQ(summary["largeOffsetClass"].toString(), "NSValue");
    EXPECT_EQ(summary["largeOffset"].toString(), "{-7, 4.5}");
    EXPECT_EQ(summary["scaleType"].toString(), "float");
    EXPECT_EQ(summary["geolocation"].toBool(), true);
}

// Each case stores values that are odd, absent or at a limit, and the read must succeed with a
// usable value in their place. For the HTML id, a leading underscore goes before the digit and
// each unusable character becomes an underscore, so "9 lives</style>" turns into
// "_9_lives__style_".
TEST(DocumentFile, StoredValuesAreRepairedOnReading)
{
    struct Case {
        const char *name;
        std::function<void(VTKeyedArchiver &)> write;
        std::function<void(const VTDocumentData &)> check;
    };
    // Both numbers are captured by value, because the returned case outlives this call's
    // arguments.
    auto scale = [](float stored, float expected) {
        return Case{"scale",
                    [stored](VTKeyedArchiver &c) { c.encodeObject(VTValue::fromFloat(stored), VTDocumentData::ThumbOutputScaleKey); },
                    [expected](const VTDocumentData &d) { EXPECT_EQ(d.thumbOutputScale(), expected); }};
    };
    // Both limits of the scale are accepted as they are. Outside them the value is reset and not
    // clamped: 0.49 gives 1.0, not 0.5. NaN needs its own case because it compares false with both
    // limits, so a check for too small or too large would let it through.
    const Case cases[] = {
        scale(0.49f, 1.0f), scale(2.01f, 1.0f), scale(std::nanf(""), 1.0f), scale(0.5f, 0.5f), scale(2.0f, 2.0f),
        {"absent scale and option", [](VTKeyedArchiver &) {},
         [](const VTDocumentData &d) {
             EXPECT_EQ(d.thumbOutputScale(), 1.0f);
             EXPECT_EQ(d.imageOptimiseForOption(), 101);
             EXPECT_EQ(d.htmlOutputId(), "vistid");
             EXPECT_EQ(d.imageCollection()->imageCount(), 0u);
         }},
        {"option 0",
         [](VTKeyedArchiver &c) { c.encodeObject(QVariant::fromValue(qint32(0)), VTDocumentData::ImageOptimiseForKey); },
         [](const VTDocumentData &d) { EXPECT_EQ(d.imageOptimiseForOption(), 101); }},
        {"option 102",
         [](VTKeyedArchiver &c) { c.encodeObject(QVariant::fromValue(qint32(102)), VTDocumentData::ImageOptimiseForKey); },
         [](const VTDocumentData &d) { EXPECT_EQ(d.imageOptimiseForSize(), QSizeF(480, 480)); }},
        {"html id that is no identifier",
         [](VTKeyedArchiver &c) { c.encodeObject(QStringLiteral("9 lives</style>"), VTDocumentData::HtmlOutputIdKey); },
         [](const VTDocumentData &d) { EXPECT_EQ(d.htmlOutputId(), "_9_lives__style_"); }},
        {"values of the wrong type read as absent",
         [](VTKeyedArchiver &c) {
             // Nothing is converted: the text 1.5 gives the default scale 1.0, and the text yes
             // leaves passthrough off. A collection of the wrong type gives an empty one and does
             // not fail the read.
             c.encodeObject(QStringLiteral("1.5"), VTDocumentData::ThumbOutputScaleKey);
             c.encodeObject(VTValue::fromInteger(12), VTDocumentData::HtmlOutputIdKey);
             c.encodeObject(QStringLiteral("yes"), VTDocumentData::ImagePassthroughKey);
             c.encodeObject(QStringLiteral("images"), VTDocumentData::ImageCollectionKey);
         },
         [](const VTDocumentData &d) {
             EXPECT_EQ(d.thumbOutputScale(), 1.0f);
             EXPECT_EQ(d.htmlOutputId(), "vistid");
             EXPECT_FALSE(d.imagePassthrough());
             EXPECT_EQ(d.imageCollection()->imageCount(), 0u);
         }},
        {"zoom 0 of an image",
         [](VTKeyedArchiver &c) {
             // The image carries nothing but its two zooms, so the case also shows that an image
             // lacking its other keys can be read.
             auto image = std::make_shared<StoredObject>(QStringLiteral("VTImage"), [](VTKeyedArchiver &i) {
                 i.encodeFloat(0.0f, VTImage::ThumbZoomKey);
                 i.encodeFloat(0.0f, VTImage::LargeZoomKey);
             });
             // Capturing the shared pointer by value keeps the image alive until the collection is
             // encoded.
             auto collection = std::make_shared<StoredObject>(QStringLiteral("VTImageCollection"), [image](VTKeyedArchiver &l) {
                 l.encodeObject(QVariantList{VTCodingValue::fromObject(image)}, VTImageCollection::ImagesKey);
             });
             c.encodeObject(VTCodingValue::fromObject(collection), VTDocumentData::ImageCollectionKey);
         },
         [](const VTDocumentData &d) {
             // Stops the check before index 0 is used on an empty collection.
             ASSERT_EQ(d.imageCollection()->imageCount(), 1u);
             EXPECT_EQ(d.imageCollection()->imageAtIndex(0)->thumbZoom(), 1.0);
             EXPECT_EQ(d.imageCollection()->imageAtIndex(0)->largeZoom(), 1.0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VTError error;
        const auto data = read(storedDocument(c.write), &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        c.check(*data);
        // The 4 comes from TestThemeSettings, so repairing one value has not cost the gallery its
        // theme settings.
        EXPECT_EQ(data->themeDocument()->property("columns").toInt(), 4);
    }
}

// Only the version decides: revision 99 of version 2 opens, as do version 1 and an archive with no
// version at all. Anything from 3 up is refused.
TEST(DocumentFile, VersionRule)
{
    const auto none = [](VTKeyedArchiver &) {};
    VTError error;
    EXPECT_TRUE(read(storedDocument(none, 2, 99), &error));
    EXPECT_TRUE(read(storedDocument(none, -1), &error));
    EXPECT_TRUE(read(storedDocument(none, 1), &error));

    for (int version : {3, 40}) {
        // Starts each round with a blank error, so the checks cannot pass on what the previous
        // round left behind.
        error = VTError();
        EXPECT_FALSE(read(storedDocument(none, version), &error));
        EXPECT_EQ(error.domain(), VTErrorDomain);
        EXPECT_EQ(error.code(), 1000);
        EXPECT_EQ(error.localizedRecoverySuggestion(),
                  "Cannot open this document because it was created with a newer version of the application.");
        // The pointer is used on the next line, so a missing inner error has to stop the test
        // here.
        ASSERT_TRUE(error.underlyingError());
        EXPECT_EQ(error.underlyingError()->code(), -23);
    }
}

// A revert that fails must change nothing: the document keeps its data, location and state.
TEST(DocumentFile, FailedReadLeavesTheOpenDocumentAsItWas)
{
    QTemporaryDir folder;
    RecordingDocument writing;
    sampleGallery(writing, folder.path());
    // Half of these valid bytes make the truncated case.
    const QByteArray good = VTDocumentFile::archiveDocument(writing, writing.documentData());

    struct Case {
        const char *name;
        QByteArray bytes;
        qint64 code;
    };
    // The codes separate the causes: 1001 and 1002 for the theme, 1000 for the version, and the
    // corrupt-file code when the bytes cannot be read as an archive.
    const Case cases[] = {
        {"theme not installed",
         storedDocument([](VTKeyedArchiver &c) { c.encodeObject(QStringLiteral("app.example.gone"), VTDocumentData::ThemeIdentifierKey); }),
         1001},
        {"theme refuses its settings",
         storedDocument([](VTKeyedArchiver &c) { c.encodeObject(QByteArray("{\"version\":99}"), VTDocumentData::ThemeDataKey); }),
         1002},
        {"truncated file", good.left(good.size() / 2), VTFileReadCorruptFileError},
        {"not an archive", QByteArray("hello"), VTFileReadCorruptFileError},
        {"newer version", storedDocument([](VTKeyedArchiver &) {}, 3), 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDocument open;
        auto data = sampleGallery(open, folder.path());
        const QUrl openURL = QUrl::fromLocalFile(folder.filePath(QStringLiteral("open.vistrel")));
        open.setFileURL(openURL);
        // Drops what the setup recorded, so the list below holds only calls made by the revert.
        open.calls.clear();

        const QString path = writeBytes(folder.filePath(QStringLiteral("bad.vistrel")), c.bytes);
        VTError error;
        EXPECT_FALSE(file().revertToContentsOfURL(open, QUrl::fromLocalFile(path), &error));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        // Compares pointers: the document must hold the same object, not an equal one read again.
        EXPECT_EQ(open.documentData(), data);
        EXPECT_EQ(data->document(), &open);
        EXPECT_EQ(open.fileURL(), openURL);
        // A successful revert begins with a cleanup call, so an empty list means the failure was
        // found before anything in the open document was touched.
        EXPECT_TRUE(open.calls.isEmpty()) << open.calls.join(", ").toStdString();
        EXPECT_FALSE(open.isReverting());
    }

    // A file far larger than any gallery (a wrong pick) is refused, not loaded whole into memory.
    RecordingDocument open;
    auto data = sampleGallery(open, folder.path());
    QFile huge(folder.filePath(QStringLiteral("huge.vistrel")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // The cast comes before the shift because 40 is too far for a 32-bit int; the result is 1 TiB.
    ASSERT_TRUE(huge.resize(qint64(1) << 40)); // sparse: takes no disk space
    huge.close();
    VTError error;
    EXPECT_FALSE(file().revertToContentsOfURL(open, QUrl::fromLocalFile(huge.fileName()), &error));
    EXPECT_EQ(error.code(), VTFileReadCorruptFileError);
    EXPECT_EQ(open.documentData(), data);
}

namespace {

// Offers only the fixture themes it names, in that order.
class FixtureCatalog : public VTThemeCatalog
{
public:
    explicit FixtureCatalog(QStringList identifiers) : m_identifiers(std::move(identifiers)) {}
    QStringList themeIdentifiers() const override { return m_identifiers; }
    VTPlugInInterface *themeWithIdentifier(const QString &identifier) const override
    {
        // An identifier outside the list gives null even when testThemes() knows it, which is how
        // a test makes an installed theme unavailable to one reader.
        return m_identifiers.contains(identifier) ? testThemes().themeWithIdentifier(identifier) : nullptr;
    }

private:
    QStringList m_identifiers;
};

} // namespace

TEST(DocumentFile, ThemesComeFromTheCatalogueTheReaderWasGiven)
{
    QTemporaryDir folder;
    RecordingDocument writing;
    sampleGallery(writing, folder.path());
    const QByteArray bytes = VTDocumentFile::archiveDocument(writing, writing.documentData());

    // The gallery's theme is installed, but not in this reader's catalogue.
    const FixtureCatalog withoutItsTheme({NoThumbnailsThemeId});
    RecordingDocument refused;
    VTError error;
    EXPECT_FALSE(VTDocumentFile(&withoutItsTheme).readFromData(refused, bytes, QUrl(), false, &error));
    EXPECT_EQ(error.code(), VTThemeNotInstalledError);

    // The data read keeps the reader's catalogue, so a later theme change looks there too.
    const FixtureCatalog onlyItsTheme({TestThemeId});
    // Declared before the document so that it is destroyed after it: the data read below keeps the
    // catalogue's address.
    RecordingDocument open;
    // This reader is a temporary and is gone after the statement, so the data must hold the
    // catalogue itself and not go through the reader.
    ASSERT_TRUE(VTDocumentFile(&onlyItsTheme).readFromData(open, bytes, QUrl(), false, &error))
        << error.localizedDescription().toStdString();
    const auto data = open.documentData();
    EXPECT_EQ(&data->themeCatalog(), &onlyItsTheme);
    EXPECT_TRUE(data->themeDocument());
    // The new identifier is kept although the catalogue lacks the theme, and the theme document
    // becomes null. Code that uses the data has to expect that pair.
    data->setThemeId(NoThumbnailsThemeId);
    EXPECT_EQ(data->themeId(), NoThumbnailsThemeId);
    EXPECT_EQ(data->themeDocument(), nullptr);
}

// Reverting must leave no undo step and send no change notifications, since loading a file is not
// an edit.
TEST(DocumentFile, ReadingIsQuietAndUsesTheNewThemesFramingLink)
{
    QTemporaryDir folder;
    RecordingDocument writing;
    auto written = sampleGallery(writing, folder.path());
    const QString path = writeBytes(folder.filePath(QStringLiteral("g.vistrel")),
                                    VTDocumentFile::archiveDocument(writing, written));

    // The open document's theme linked the framings; the file's theme does not, so reading must
    // not copy thumbnail framings over the large ones.
    RecordingDocument open;
    sampleGallery(open, folder.path());
    open.setThumbAndImagePropertiesLinked(true);
    // Linking and filling the gallery can leave undo steps and calls behind, so both are cleared,
    // and the recorders start only after that.
    open.undo.removeAllActions();
    open.calls.clear();
    NotificationRecorder documentChanges(VTDocumentPropertyChangedNotification);
    NotificationRecorder imageChanges(VTPrivateImagePropertyChangedNotification);

    VTError error;
    ASSERT_TRUE(file().revertToContentsOfURL(open, QUrl::fromLocalFile(path), &error))
        << error.localizedDescription().toStdString();
    // The order matters: the old data is cleaned up first, then the new data is prepared, and the
    // preview is updated last.
    EXPECT_EQ(open.calls, QStringList({"cleanup reverting", "prepare reverting", "updatePreview"}));
    EXPECT_FALSE(open.isReverting());
    EXPECT_TRUE(open.themeSelectorVisible()) << "a revert leaves the window's panels as they are";
    EXPECT_FALSE(open.thumbAndImagePropertiesLinked());
    EXPECT_FALSE(open.undo.canUndo());
    EXPECT_TRUE(documentChanges.notifications.empty());
    EXPECT_TRUE(imageChanges.notifications.empty());
    // The sample's thumbnail and large offsets differ, (10.5, -3.25) against (-7, 4.5), so
    // framings copied from one to the other would show up here.
    expectSameGallery(*open.documentData(), *written);
}

TEST(DocumentFile, FailedSaveKeepsThePreviousFileAndTheEditedState)
{
    QTemporaryDir folder;
    RecordingDocument document;
    sampleGallery(document, folder.path());

    // Two saves that cannot be written whole: into a folder without write permission, where the
    // file itself could be rewritten but nothing can be written beside it, and onto a disk that
    // fills part-way (a file-size limit stands in for it).
    const QString locked = folder.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    const QString full = folder.filePath(QStringLiteral("full.vistrel"));
    const QString paths[] = {locked + QStringLiteral("/g.vistrel"), full};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QUrl url = QUrl::fromLocalFile(path);
        VTError error;
        ASSERT_TRUE(writeBytes(path, QByteArrayLiteral("previous")).size());
        ASSERT_EQ(contents(path), "previous");

        const bool lockedFolder = path.startsWith(locked);
        if (lockedFolder) {
            // Read and execute still let the old file be reached and read, while no new entry can
            // be made in the folder.
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // Some users, such as root, are not bound by permissions. If the probe can be created
            // the save would succeed, so the case is skipped once write access is back.
            QFile probe(locked + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                continue; // permissions are not enforced for this user
            }
        }
        document.calls.clear();
        {
            // The optional sets the limit for one path only, and the block ends it before the
            // checks below. The 8 bytes of the previous content fit within 16; a whole gallery
            // does not.
            std::optional<ScopedFileSizeLimit> fullDisk;
            if (path == full)
                fullDisk.emplace(16);
            EXPECT_FALSE(file().writeToURL(document, url, VTSaveOperation::Save, &error));
        }
        EXPECT_EQ(error.code(), VTFileWriteUnknownError);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        EXPECT_EQ(contents(path), "previous");
        // With no saved call, the document still counts as edited, so the user's changes are not
        // taken for stored.
        EXPECT_FALSE(document.calls.contains("saved"));
        EXPECT_TRUE(document.saveLocation().isEmpty());
        // Without write access the temporary folder could not delete the file inside when it
        // cleans up.
        if (lockedFolder)
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(DocumentFile, OnlyASaveOfTheDocumentMarksItSavedAndSaveAsRemembersTheFolder)
{
    QTemporaryDir folder;
    // Kept in the temporary folder, so the test neither reads nor changes the user's real
    // settings.
    VTUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    const VTDocumentFile writer(&testThemes(), &defaults);
    RecordingDocument document;
    sampleGallery(document, folder.path());
    QDir().mkpath(folder.filePath(QStringLiteral("as")));
    QDir().mkpath(folder.filePath(QStringLiteral("to")));

    struct Case {
        VTSaveOperation operation;
        const char *file;
        bool marksSaved;
        const char *savePath; // folder remembered afterwards
    };
    // The cases share one writer and run in order, so each starts with the folder the previous one
    // left. Save As and Save To move it; Save and autosave write to the top folder yet leave it
    // alone, which is why they expect the earlier "as" and "to". Save To writes a copy, so it does
    // not mark the document saved.
    const Case cases[] = {
        {VTSaveOperation::SaveAs, "as/g.vistrel", true, "as"},
        {VTSaveOperation::Save, "g.vistrel", true, "as"},
        {VTSaveOperation::SaveTo, "to/copy.vistrel", false, "to"},
        {VTSaveOperation::AutosaveInPlace, "g.vistrel", true, "to"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Without this, a saved call from an earlier case would still be in the list when Save To
        // is checked.
        document.calls.clear();
        VTError error;
        ASSERT_TRUE(writer.writeToURL(document, QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(c.file))),
                                      c.operation, &error));
        EXPECT_EQ(document.calls.contains("saved"), c.marksSaved);
        EXPECT_EQ(writer.savePanelDirectory(), QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(c.savePath))));
    }
}
