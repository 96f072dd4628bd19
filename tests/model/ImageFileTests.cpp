#include "model/VTColorAdditions.h"
#include "model/VTFileUtilities.h"
#include "model/VTImageSource.h"
#include "model/VTOrientation.h"
#include "model/VTSecurityBookmark.h"
#include "model/VTTypeIdentifiers.h"

#include "ImageFixtures.h"
#include "support/TestSupport.h"

using VTTest::jpegWithOrientation;
using VTTest::writeFile;

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


TEST(QLSPixelSizeOfImageAtURL, QuarterTurnOrientationsSwapAndMatchTheDecodedPixels)
{
    QTemporaryDir dir;
    struct Case { int orientation; QSizeF expected; };
    const Case cases[] = {
        {0, {40, 30}},
        {1, {40, 30}},
        {3, {40, 30}}, // half turn: sides stay
        {4, {40, 30}}, // mirrored only
        {5, {30, 40}},
        {6, {30, 40}},
        {8, {30, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = writeFile(dir.filePath(QStringLiteral("o%1.jpg").arg(c.orientation)),
                                       jpegWithOrientation({40, 30}, c.orientation));
        const QSizeF measured = QLSPixelSizeOfImageAtURL(QUrl::fromLocalFile(path));
        EXPECT_EQ(measured, c.expected);

        // What is measured without decoding must be what a decode shows.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        EXPECT_EQ(QSizeF(reader.read().size()), measured);
    }
}

TEST(QLSPixelSizeOfImageAtURL, ZeroForNothingToMeasure)
{
    QTemporaryDir dir;
    const QString junk = writeFile(dir.filePath("junk.jpg"), "not an image");
    const QString png = dir.filePath("small.png");
    QImage(7, 5, QImage::Format_ARGB32).save(png);

    EXPECT_EQ(QLSPixelSizeOfImageAtURL(QUrl()), QSizeF(0, 0));
    EXPECT_EQ(QLSPixelSizeOfImageAtURL(QUrl::fromLocalFile(dir.filePath("absent.jpg"))), QSizeF(0, 0));
    EXPECT_EQ(QLSPixelSizeOfImageAtURL(QUrl::fromLocalFile(junk)), QSizeF(0, 0));
    EXPECT_EQ(QLSPixelSizeOfImageAtURL(QUrl::fromLocalFile(png)), QSizeF(7, 5));
}

TEST(QLSUniqueFileNames, RepeatedNamesGetTheFirstFreeCounter)
{
    struct Case { QStringList names, expected; Qt::CaseSensitivity cs = Qt::CaseSensitive; };
    const Case cases[] = {
        {{"a.jpg", "a.jpg", "a.jpg", "a_1.jpg"}, {"a.jpg", "a_1.jpg", "a_2.jpg", "a_1_1.jpg"}},
        {{"A.jpg", "a.jpg"}, {"A.jpg", "a.jpg"}},                       // case-sensitive
        {{"a", "a"}, {"a", "a_1"}},                                     // no extension
        {{"x.tar.gz", "x.tar.gz"}, {"x.tar.gz", "x.tar_1.gz"}},         // only the last extension
        {{".hidden", ".hidden"}, {".hidden", ".hidden_1"}},             // a leading dot is no extension
        {{"p%1.jpg", "p%1.jpg"}, {"p%1.jpg", "p%1_1.jpg"}},             // no format codes in names
        {{}, {}},
        // For a disk that takes Photo.jpg and photo.jpg for one file: each keeps its own spelling,
        // and a counted name may not meet another name's spelling either.
        {{"Photo.jpg", "photo.jpg", "PHOTO.JPG"}, {"Photo.jpg", "photo_1.jpg", "PHOTO_2.JPG"}, Qt::CaseInsensitive},
        {{"a.jpg", "A_1.jpg", "A.jpg"}, {"a.jpg", "A_1.jpg", "A_2.jpg"}, Qt::CaseInsensitive},
        {{"Ärger.jpg", "ärger.jpg"}, {"Ärger.jpg", "ärger_1.jpg"}, Qt::CaseInsensitive}, // exFAT folds beyond ASCII
    };
    for (const Case &c : cases)
        EXPECT_EQ(QLSUniqueFileNames(c.names, c.cs), c.expected) << c.names.join(",").toStdString();
}

TEST(QLSPortableFileName, WhatDisksRefuseBecomesAnUnderscore)
{
    struct Case { QString name, expected; };
    const Case cases[] = {
        {"12:30.jpg", "12_30.jpg"},
        {"a*b?c\"d<e>f|g\\h.jpg", "a_b_c_d_e_f_g_h.jpg"},
        {QString("tab\there\nnew") + QChar(0x1f) + ".jpg", "tab_here_new_.jpg"},
        {"photo.", "photo_"},                  // a trailing dot: FAT drops it, exFAT refuses it
        {"photo. . ", "photo____"},            // every trailing dot and space
        {"Sommer 2020.jpg", "Sommer 2020.jpg"}, // spaces and dots within are fine
        {".hidden", ".hidden"},
        {"Ärger #1 (copy).JPG", "Ärger #1 (copy).JPG"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QLSPortableFileName(c.name), c.expected) << c.name.toStdString();
}

TEST(VTColorAdditions, HexStringsParseToComponents)
{
    struct Case { const char *hex; quint32 r, g, b; };
    const Case cases[] = {
        {"#FFF", 255, 255, 255},
        {"fff", 255, 255, 255},
        {"ffffff", 255, 255, 255},
        {"#12345", 0, 0, 0},          // five digits: black
        {"", 0, 0, 0},
        {"#C7C7C7", 0xc7, 0xc7, 0xc7},
        {"FF6E6E", 0xff, 0x6e, 0x6e},
        {"#1a2", 0x11, 0xaa, 0x22},
        {"##12#34#56", 0x12, 0x34, 0x56}, // every "#" goes
        {"zz1f0g", 0, 0x1f, 0},       // a pair reads its leading hex digits only
    };
    for (const Case &c : cases) {
        quint32 r = 99, g = 99, b = 99;
        VTColorAdditions::scanHexColor(QString::fromLatin1(c.hex), &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.hex;
        EXPECT_EQ(g, c.g) << c.hex;
        EXPECT_EQ(b, c.b) << c.hex;
    }
}

TEST(VTColorAdditions, DeviceHexTruncatesAndRoundTrips)
{
    EXPECT_EQ(VTColorAdditions::deviceHex(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)), "7f7f7f");
    EXPECT_EQ(VTColorAdditions::deviceHex(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.0f)), "ffffff");
    EXPECT_EQ(VTColorAdditions::deviceHex(QColor()), "ffffff");
    EXPECT_EQ(VTColorAdditions::deviceHex(QColor::fromHsvF(0.0f, 1.0f, 1.0f)), "ff0000"); // converted to RGB
    // Every 8-bit value must come back as itself, or a stored colour drifts on each save.
    for (int v = 0; v <= 255; ++v) {
        const QColor color = VTColorAdditions::colorWithIntegerDeviceRed(v, 255 - v, v / 2, 1.0);
        EXPECT_EQ(VTColorAdditions::deviceHex(color), QString::asprintf("%02x%02x%02x", v, 255 - v, v / 2));
    }
    EXPECT_EQ(VTColorAdditions::deviceHex(VTColorAdditions::colorWithDeviceHex("#C7C7C7", 1.0)), "c7c7c7");
    EXPECT_NEAR(VTColorAdditions::colorWithDeviceHex("fff", 0.25).alphaF(), 0.25, 1e-4);
}

TEST(Orientation, FunctionsAgreeOnLandscapePortraitAndSquare)
{
    struct Case { QSizeF size; QLSOrientation orientation; QSizeF landscape, portrait; };
    const Case cases[] = {
        {{40, 30}, QLSLandscapeOrientation, {40, 30}, {30, 40}},
        {{30, 40}, QLSPortraitOrientation, {40, 30}, {30, 40}},
        {{50, 50}, QLSSquareOrientation, {50, 50}, {50, 50}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QLSRectOrientationForSize(c.size), c.orientation);
        EXPECT_EQ(QLSHasLandscapeOrientation(c.size), c.orientation == QLSLandscapeOrientation);
        EXPECT_EQ(QLSHasPortraitOrientation(c.size), c.orientation == QLSPortraitOrientation);
        EXPECT_EQ(QLSHasNoOrientation(c.size), c.orientation == QLSSquareOrientation);
        EXPECT_EQ(QLSConvertToLandscapeOrientation(c.size), c.landscape);
        EXPECT_EQ(QLSConvertToPortraitOrientation(c.size), c.portrait);
        EXPECT_EQ(QLSFlipOrientation(c.size), c.size.transposed());
    }
    EXPECT_TRUE(QLSEqualOrientations({100, 100}, {50, 50}));
    EXPECT_TRUE(QLSEqualOrientations({100, 10}, {3, 2}));
    EXPECT_FALSE(QLSEqualOrientations({100, 10}, {2, 3}));
}

TEST(ImageTypes, FilesConformByContentAndNameThroughTheTypeTree)
{
    QTemporaryDir dir;
    const QString jpeg = writeFile(dir.filePath("photo.jpg"), jpegWithOrientation({4, 4}, 0));
    const QString jpegNamedOddly = writeFile(dir.filePath("photo.bin"), jpegWithOrientation({4, 4}, 0));
    const QString png = dir.filePath("pic.png");
    QImage(2, 2, QImage::Format_RGB32).save(png);
    const QString text = writeFile(dir.filePath("notes.txt"), "hello");

    const QStringList browser = QLSBrowserImageTypes();
    EXPECT_EQ(browser, QStringList({"public.jpeg", "public.png", "com.compuserve.gif"}));

    struct Case { QString path; QStringList types; bool conforms; };
    const Case cases[] = {
        {jpeg, browser, true},
        {jpeg, {"public.image"}, true},
        {jpeg, {"public.data"}, true},
        {jpegNamedOddly, {"public.jpeg"}, true}, // recognised by its content
        {png, {"public.jpeg"}, false},
        {png, {"public.jpeg", "public.png"}, true},
        {text, {"public.image"}, false},
        {dir.path(), {"public.image"}, false},
        {dir.path(), {"public.folder"}, true},
        {dir.filePath("absent.jpg"), {"public.jpeg"}, false}, // no file, no type
        {jpeg, {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QLSFileConformsToTypes(c.types, c.path), c.conforms)
            << QFileInfo(c.path).fileName().toStdString() << " " << c.types.join(",").toStdString();

    const QStringList importable = QLSImportableImageTypes();
    for (const char *type : {"public.jpeg", "public.png", "com.compuserve.gif"})
        EXPECT_TRUE(importable.contains(QString::fromLatin1(type))) << type;
    for (const QString &type : importable)
        EXPECT_TRUE(VTTypeIdentifiers::typeConformsToType(type, "public.image")) << type.toStdString();
    EXPECT_EQ(VTTypeIdentifiers::typeForFilenameExtension("JPG"), "public.jpeg");
    EXPECT_EQ(VTTypeIdentifiers::mimeTypeForType("com.compuserve.gif"), "image/gif");

    EXPECT_TRUE(QLSIsDirectoryAtPath(dir.path()));
    EXPECT_FALSE(QLSIsDirectoryAtPath(jpeg));
    EXPECT_FALSE(QLSIsDirectoryAtPath(dir.filePath("absent")));
}

TEST(QLSCollectImageBookmarks, WalksFoldersSkippingHiddenFilesAndPackages)
{
    QTemporaryDir dir;
    const QByteArray jpeg = jpegWithOrientation({4, 4}, 0);
    const QString root = dir.filePath("drop");
    writeFile(root + "/visible.jpg", jpeg);
    writeFile(root + "/.hidden.jpg", jpeg);
    writeFile(root + "/.cache/inside-hidden-folder.jpg", jpeg);
    writeFile(root + "/Viewer.app/Contents/Resources/icon.jpg", jpeg);
    writeFile(root + "/Frames.vtplugin/Contents/Resources/frame.jpg", jpeg);
    writeFile(root + "/notes.txt", "text");
    writeFile(root + "/sub/deeper/z.jpg", jpeg);
    writeFile(root + "/sub/a.jpg", jpeg);
    QFile::link(root, root + "/sub/loop"); // a link back up must not be followed
    const QString single = writeFile(dir.filePath("single.jpg"), jpeg);

    QList<std::shared_ptr<VTSecurityBookmark>> result;
    QLSCollectImageBookmarks(result, {QUrl::fromLocalFile(root), QUrl::fromLocalFile(single),
                                      QUrl::fromLocalFile(dir.filePath("absent.jpg")), QUrl("https://x/y.jpg")});

    QStringList found;
    for (const auto &bookmark : result) {
        ASSERT_TRUE(bookmark);
        found << QDir(dir.path()).relativeFilePath(bookmark->securityURL().toLocalFile());
    }
    EXPECT_EQ(found, QStringList({"drop/sub/a.jpg", "drop/sub/deeper/z.jpg", "drop/visible.jpg", "single.jpg"}));

    // An explicit type list replaces the importable types; the result is appended to.
    QLSCollectImageBookmarks(result, {QUrl::fromLocalFile(root)}, QStringList{"public.png"});
    EXPECT_EQ(result.size(), 4);
}

// Files met that cannot be read as images are named to the caller, never dropped without a
// word; TIFF and WebP (Qt's extra image plug-ins) are images like any other.
TEST(QLSCollectImageBookmarks, NamesTheFilesItCannotRead)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("drop");
    writeFile(root + "/visible.jpg", jpegWithOrientation({4, 4}, 0));
    QDir().mkpath(root + "/sub");
    QImage pixel(4, 4, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    ASSERT_TRUE(pixel.save(root + "/scan.tif", "TIFF")) << "Qt's TIFF plug-in is missing";
    ASSERT_TRUE(pixel.save(root + "/sub/phone.webp", "WEBP")) << "Qt's WebP plug-in is missing";
    writeFile(root + "/notes.txt", "text");
    writeFile(root + "/sub/clip.mov", QByteArray(64, '\x01'));
    writeFile(root + "/.hidden.txt", "hidden files are not met");
    writeFile(root + "/Viewer.app/Contents/Info.txt", "nor are the insides of packages");
    const QString given = writeFile(dir.filePath("readme.md"), "# given directly");

    QList<std::shared_ptr<VTSecurityBookmark>> result;
    QStringList skipped;
    QLSCollectImageBookmarks(result, {QUrl::fromLocalFile(root), QUrl::fromLocalFile(given)}, std::nullopt, &skipped);

    EXPECT_EQ(result.size(), 3);
    QStringList named;
    for (const QString &path : std::as_const(skipped))
        named << QDir(dir.path()).relativeFilePath(path);
    EXPECT_EQ(named, QStringList({"drop/notes.txt", "drop/sub/clip.mov", "readme.md"}));
}

// A file can go while a folder is collected: after the listing, before its type is read or
// before its bookmark is made. Each is named as missing, apart from the files of other types.
TEST(QLSCollectImageBookmarks, NamesTheFilesThatWentMissing)
{
    QTemporaryDir dir;
    const QByteArray jpeg = jpegWithOrientation({4, 4}, 0);
    const QString root = dir.filePath("drop");
    writeFile(root + "/a-kept.jpg", jpeg);
    writeFile(root + "/b-vanishing.jpg", jpeg);
    writeFile(root + "/c-notes.txt", "text");
    const QString target = writeFile(dir.filePath("moved-away.jpg"), jpeg);
    ASSERT_TRUE(QFile::link(target, root + "/d-link.jpg"));
    ASSERT_TRUE(QFile::remove(target)) << "the link's file is gone before the folder is read";
    const VTTest::ScopedVanishingFile vanishing(root + "/b-vanishing.jpg");

    QList<std::shared_ptr<VTSecurityBookmark>> result;
    QStringList skipped;
    QStringList missing;
    QLSCollectImageBookmarks(result, {QUrl::fromLocalFile(root), QUrl::fromLocalFile(dir.filePath("absent.jpg"))},
                             std::nullopt, &skipped, &missing);

    const auto relative = [&dir](const QStringList &paths) {
        QStringList names;
        for (const QString &path : paths)
            names << QDir(dir.path()).relativeFilePath(path);
        return names;
    };
    EXPECT_EQ(relative(missing), QStringList({"drop/b-vanishing.jpg", "drop/d-link.jpg", "absent.jpg"}));
    EXPECT_EQ(relative(skipped), QStringList{"drop/c-notes.txt"});
    ASSERT_EQ(result.size(), 2) << "the file that went before its bookmark keeps its place";
    ASSERT_TRUE(result.at(0));
    EXPECT_EQ(result.at(0)->securityURL().toLocalFile(), root + "/a-kept.jpg");
    EXPECT_FALSE(result.at(1));
}

namespace {

// Runs `work` on a thread of its own and answers whether it ended within `milliseconds`: a
// call that waits for ever fails the test instead of hanging it. A pipe's waiting reader is let
// go afterwards by opening the pipe for writing.
bool endsWithin(int milliseconds, std::function<void()> work, const QStringList &pipes)
{
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread([work = std::move(work), ended] {
        work();
        ended->set_value();
    }).detach();
    const bool inTime = done.wait_for(std::chrono::milliseconds(milliseconds)) == std::future_status::ready;
    if (!inTime) {
        for (const QString &pipe : pipes) {
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        done.wait();
    }
    return inTime;
}

} // namespace

// A named pipe, a device or a socket among the photos, whatever its name: no photo, named as
// such, and never opened in a way that waits (a pipe with no writer holds its reader for ever).
TEST(QLSCollectImageBookmarks, NamesWhatIsNoPlainFileWithoutWaitingForIt)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("drop");
    writeFile(root + "/photo.jpg", jpegWithOrientation({4, 4}, 0));
    const QString pipe = root + "/pipe.jpg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), root + "/device.jpg"));
    const QString givenPipe = dir.filePath("given.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(givenPipe).constData(), 0600), 0);
    const QStringList pipes{pipe, givenPipe};

    QList<std::shared_ptr<VTSecurityBookmark>> result;
    QStringList skipped;
    ASSERT_TRUE(endsWithin(5000, [&] {
        QLSCollectImageBookmarks(result, {QUrl::fromLocalFile(root), QUrl::fromLocalFile(givenPipe)}, std::nullopt,
                                 &skipped);
    }, pipes));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.first()->securityURL().toLocalFile(), root + "/photo.jpg");
    QStringList named;
    for (const QString &path : std::as_const(skipped))
        named << QDir(dir.path()).relativeFilePath(path);
    EXPECT_EQ(named, QStringList({"drop/device.jpg", "drop/pipe.jpg", "given.png"}));

    // Each reader of a photo's file, asked about the pipe directly (a file swapped for one after
    // it was listed): an answer at once, never a wait.
    for (const QString &path : pipes) {
        SCOPED_TRACE(path.toStdString());
        QString type = QStringLiteral("unasked");
        VTImageSource source;
        bool complete = true;
        QSizeF size(1, 1);
        ASSERT_TRUE(endsWithin(5000, [&] {
            type = VTTypeIdentifiers::typeOfFile(path);
            source = VTImageSource::read(path, qint64(1) << 30);
            complete = VTImageSource::isCompleteJPEG(path);
            size = QLSPixelSizeOfImageAtURL(QUrl::fromLocalFile(path));
        }, pipes));
        EXPECT_EQ(type, QString());
        EXPECT_EQ(source.error().code(), VTExportImageNotAnImageError);
        EXPECT_FALSE(complete);
        EXPECT_TRUE(size.isEmpty());
    }
}
