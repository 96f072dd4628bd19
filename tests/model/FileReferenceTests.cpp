/*
 * Checks how an image file is found again after it, or the document that refers to it, has been
 * renamed, replaced or moved. Three kinds of reference work together: an absolute cached URL,
 * bookmark data that recognises the file itself, and a path relative to the document's folder. The
 * first tests take relative paths, tilde paths and bookmark data one at a time; the
 * VTSecurityBookmark tests then combine them. A typical test makes a reference while the file is
 * in place, changes the disk, and only then resolves it, so that order matters. Tests that write
 * files do so in a QTemporaryDir.
 */
#include "model/VTBookmarkData.h"
#include "model/VTSecurityBookmark.h"
#include "model/VTTildePaths.h"
#include "model/VTURLAdditions.h"
#include "platform/VTError.h"
#include "platform/VTException.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace {

// Creates missing parent folders first, so callers can name files in folders that do not exist
// yet, and returns the path so that the call can stand inside another. It uses EXPECT, not ASSERT,
// because gtest's ASSERT macros need a function that returns void.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // No explicit close is needed: the QFile destructor flushes and closes the file on return,
    // before a caller bookmarks or renames it.
    file.write(bytes);
    return path;
}

QUrl fileURL(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// The trailing slash matters when a relative URL is resolved, because the part after the last
// slash is dropped: "images/a.jpg" against "/x/doc" gives "/x/images/a.jpg", against "/x/doc/" it
// gives "/x/doc/images/a.jpg".
QUrl folderURL(const QString &path)
{
    return QUrl::fromLocalFile(path.endsWith('/') ? path : path + '/');
}

// What a keyed archiver would hold after a bookmark wrote itself.
struct RecordedCoding
{
    QStringList keys;
    QVariantMap values;
};

// Collects what the bookmark hands to its encoder callback. The result can go straight into
// decodeWithCoder through its values, which lets the tests do a full save and load without an
// archive.
RecordedCoding encodeBookmark(const VTSecurityBookmark &bookmark, const QUrl &saveLocation)
{
    RecordedCoding coding;
    bookmark.encodeWithCoder(
        [&](const QString &key, const QVariant &value) {
            // Every key is listed in the order written, even one that comes with an invalid value;
            // the values map holds the valid ones only. Counts of keys below therefore include
            // keys without a value.
            coding.keys << key;
            if (value.isValid())
                coding.values.insert(key, value);
        },
        saveLocation);
    return coding;
}

} // namespace

TEST(RelativePaths, ClimbFromTheDirectoryToTheTarget)
{
    struct Case { const char *target, *directory; bool caseSensitive; const char *expected; };
    // The path climbs one ".." for each directory component past the common part. From "/a/x/y" to
    // "/a/b/c/img.jpg" only "/a" is shared, so two steps up lead to "../../b/c/img.jpg". Ignoring
    // case, "/Users/A" and "/users/a" are one folder and nothing is climbed; heeding it, only the
    // root is shared. A target equal to the directory gives an empty string.
    const Case cases[] = {
        {"/a/b/c/img.jpg", "/a/b/", true, "c/img.jpg"},
        {"/a/b/c/img.jpg", "/a/x/y", true, "../../b/c/img.jpg"},
        {"/Users/A/pic.jpg", "/users/a", false, "pic.jpg"},
        {"/Users/A/pic.jpg", "/users/a", true, "../../Users/A/pic.jpg"},
        {"/a/img.jpg", "/a/b/c", true, "../../img.jpg"},
        {"/a/b", "/a/b", true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTURLAdditions::relativePathToURL(fileURL(c.target), folderURL(c.directory), c.caseSensitive),
                  QString::fromUtf8(c.expected))
            << c.target << " from " << c.directory;

    // Ordinary Linux folders tell case apart.
    EXPECT_TRUE(VTURLAdditions::requireCaseSensitivityBetweenURL(fileURL(QDir::tempPath()), fileURL("/no/such/place")));
}

TEST(RelativePaths, AwkwardNamesSurviveStoringAndReadingBack)
{
    QTemporaryDir dir;
    const QString documentFolder = dir.filePath("doc/");
    const char *names[] = {"#1.jpg", "what?.jpg", "100%.jpg", "my photo.jpg", "Ünïcødé 写真.jpg", "a:b.jpg", "x%41.jpg"};
    // A whole gallery's files, in several folders, go through one maker when it is saved.
    VTRelativeURLMaker galleryMaker(folderURL(documentFolder));
    for (const char *name : names) {
        const QString target = dir.filePath(QStringLiteral("images/") + QString::fromUtf8(name));
        const VTRelativeURL relative =
            VTURLAdditions::relativeURLFromDirectoryURL(fileURL(target), folderURL(documentFolder));
        SCOPED_TRACE(relative.relativeString.toStdString());
        EXPECT_EQ(galleryMaker.relativeURLTo(fileURL(target)), relative);
        // The second file lies in another folder, so the shared maker is switched between "images"
        // and "doc/deeper" on each round. Anything it kept from the previous folder would make it
        // differ from the one-off function.
        const QString elsewhere = dir.filePath(QStringLiteral("doc/deeper/") + QString::fromUtf8(name));
        EXPECT_EQ(galleryMaker.relativeURLTo(fileURL(elsewhere)),
                  VTURLAdditions::relativeURLFromDirectoryURL(fileURL(elsewhere), folderURL(documentFolder)));
        // Left bare, "#" and "?" would end the path when the string is read as a URL, and a colon
        // could pass for the end of a scheme. The string for "#1.jpg" is "../images/%231.jpg".
        for (const QChar c : relative.relativeString) {
            EXPECT_LT(c.unicode(), 128);
            EXPECT_FALSE(QStringLiteral("#? :").contains(c));
        }
        // The name "x%41.jpg" shows why the percent sign itself has to be escaped: stored as it
        // is, it would read back as "xA.jpg".
        EXPECT_EQ(relative.absoluteURL(), fileURL(target));
        // The stored string alone finds the file again beside a moved document folder.
        const VTRelativeURL moved{relative.relativeString, folderURL(dir.filePath("elsewhere/doc/"))};
        EXPECT_EQ(moved.absoluteURL(), fileURL(dir.filePath(QStringLiteral("elsewhere/images/") + QString::fromUtf8(name))));
    }
    // A directory URL given without its trailing slash is still a directory.
    EXPECT_EQ(VTURLAdditions::relativeURLToURL(fileURL("/a/b/c.jpg"), fileURL("/a/b")).absoluteURL(), fileURL("/a/b/c.jpg"));
}

TEST(RelativePaths, StoredStringsAreReadLeniently)
{
    const QUrl base = folderURL("/home/bob/doc");
    struct Case { const char *stored, *path; };
    // Properly escaped strings and raw names are both accepted. A percent sign starts an escape
    // only when two hex digits follow: "%E5%86%99" decodes to one character, while "50%2.jpg"
    // stays as it is because "2." is no hex pair. "#" and "?" remain part of the file name, and a
    // full file URL ignores the base.
    const Case cases[] = {
        {"My%20Photos/img.jpg", "/home/bob/doc/My Photos/img.jpg"},
        {"My Photos/img.jpg", "/home/bob/doc/My Photos/img.jpg"},
        {"a#b.jpg", "/home/bob/doc/a#b.jpg"},
        {"why?.jpg", "/home/bob/doc/why?.jpg"},
        {"50%.jpg", "/home/bob/doc/50%.jpg"},
        {"50%2.jpg", "/home/bob/doc/50%2.jpg"},
        {"../x/%E5%86%99.jpg", "/home/bob/x/写.jpg"},
        {"café.jpg", "/home/bob/doc/café.jpg"},
        {"file:///abs/p%20q.jpg", "/abs/p q.jpg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTRelativeURL({QString::fromUtf8(c.stored), base}).absoluteURL(), fileURL(QString::fromUtf8(c.path)))
            << c.stored;
    // A relative string without a base folder resolves to an empty URL, not to a path in the
    // working directory.
    EXPECT_TRUE(VTRelativeURL({"x.jpg", QUrl()}).absoluteURL().isEmpty());
}

TEST(TildePaths, WorkOnWholePathComponents)
{
    struct Case { const char *home, *path, *abbreviated; };
    // A match has to end at a component boundary: "/home/bobby/x" begins with the characters of
    // "/home/bob" but is left alone. A trailing slash on the home makes no difference, one on the
    // path is kept, and a home of "/" or an empty one abbreviates nothing.
    const Case abbreviations[] = {
        {"/home/bob", "/home/bob", "~"},
        {"/home/bob", "/home/bob/x", "~/x"},
        {"/home/bob", "/home/bob/", "~/"},
        {"/home/bob/", "/home/bob/x", "~/x"},
        {"/home/bob", "/home/bobby/x", "/home/bobby/x"},
        {"/home/bob", "/srv/home/bob/x", "/srv/home/bob/x"},
        {"/home/bob", "", ""},
        {"/", "/etc/x", "/etc/x"},
        {"", "/home/bob/x", "/home/bob/x"},
    };
    for (const Case &c : abbreviations)
        EXPECT_EQ(VTTildePaths::stringByAbbreviatingWithTilde(QString::fromUtf8(c.path), QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.abbreviated))
            << c.home << " " << c.path;

    // The same struct serves the way back, with the expanded path in its last field. Only a
    // leading "~" that is a whole component is replaced, so "~bob/x" and "a/~/x" stay as they are,
    // and with an empty home nothing is expanded.
    const Case expansions[] = {
        {"/home/bob", "~", "/home/bob"},
        {"/home/bob", "~/x/y", "/home/bob/x/y"},
        {"/home/bob/", "~/x", "/home/bob/x"},
        {"/home/bob", "~bob/x", "~bob/x"},
        {"/home/bob", "a/~/x", "a/~/x"},
        {"/home/bob", "/x/~", "/x/~"},
        {"", "~/x", "~/x"},
    };
    for (const Case &c : expansions)
        EXPECT_EQ(VTTildePaths::stringByExpandingTilde(QString::fromUtf8(c.path), QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.abbreviated))
            << c.home << " " << c.path;

    // The home comes from the user database, not from $HOME.
    const QString home = VTTildePaths::homeDirectory();
    EXPECT_EQ(home, QFile::decodeName(::getpwuid(::getuid())->pw_dir));
    EXPECT_EQ(VTTildePaths::stringByExpandingTildeInNonSandboxedPath("~/p.jpg"), home + "/p.jpg");
    EXPECT_EQ(VTTildePaths::stringByAbbreviatingWithTildeInNonSandboxedPath(home + "/p.jpg"), "~/p.jpg");
    EXPECT_EQ(VTTildePaths::tilde(), "~");
}

TEST(BookmarkData, NoticesWhatHappenedToTheFile)
{
    using Match = VTBookmarkData::Match;
    struct Case {
        const char *name;
        // Runs after the bookmark data was made. It returns void so that ASSERT macros can be used
        // inside; a failed one leaves the lambda, not the test.
        std::function<void(const QString &path)> change;
        Match match;
        const char *foundAs; // file name where it is found, or nullptr
    };
    const auto inFolder = [](const QString &path, const char *name) { return QFileInfo(path).dir().filePath(name); };
    const Case cases[] = {
        {"untouched", [](const QString &) {}, Match::Unchanged, "a.jpg"},
        {"written in place",
         [](const QString &path) {
             // Appending keeps the same file under the same name and grows it from 11 bytes to 15,
             // so it is reported as modified rather than replaced.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("more");
         },
         Match::Modified, "a.jpg"},
        {"renamed", [&](const QString &path) { ASSERT_TRUE(QFile::rename(path, inFolder(path, "b.jpg"))); },
         Match::Renamed, "b.jpg"},
        {"replaced by an atomic save",
         [](const QString &path) {
             // Renaming over the old name puts a different file there and leaves the bookmarked
             // one without a name. With the original gone, the file at the old path is the answer,
             // marked as replaced.
             writeFile(path + ".new", "a different picture");
             ASSERT_EQ(::rename(QFile::encodeName(path + ".new"), QFile::encodeName(path)), 0);
         },
         Match::Replaced, "a.jpg"},
        {"renamed, with a new file at the old name",
         [&](const QString &path) {
             // Compare the case above: here the original still exists as "b.jpg", and it wins over
             // the newcomer that took its old name.
             ASSERT_TRUE(QFile::rename(path, inFolder(path, "b.jpg")));
             writeFile(path, "another picture");
         },
         Match::Renamed, "b.jpg"},
        {"renamed and written to",
         [&](const QString &path) {
             // With both the name and the contents changed, too little is left to recognise the
             // file by, so the answer is Missing and not a guess at "b.jpg".
             ASSERT_TRUE(QFile::rename(path, inFolder(path, "b.jpg")));
             QFile file(inFolder(path, "b.jpg"));
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("more");
         },
         Match::Missing, nullptr},
        {"two new names (hard links): the first in name order",
         [&](const QString &path) {
             // Both links are the same file as the original. "z.jpg" is made first on purpose, so
             // that an answer by order of creation would differ from the expected "c.jpg".
             ASSERT_EQ(::link(QFile::encodeName(path), QFile::encodeName(inFolder(path, "z.jpg"))), 0);
             ASSERT_EQ(::link(QFile::encodeName(path), QFile::encodeName(inFolder(path, "c.jpg"))), 0);
             ASSERT_TRUE(QFile::remove(path));
         },
         Match::Renamed, "c.jpg"},
        {"moved away, a link to it left in the folder",
         [&](const QString &path) {
             // The symbolic link "b.jpg" leads to the bookmarked file, and the path reported is
             // that of the link in the original folder, not "sub/a.jpg".
             const QString away = QFileInfo(path).dir().filePath("sub/a.jpg");
             QDir().mkpath(QFileInfo(away).path());
             ASSERT_TRUE(QFile::rename(path, away));
             ASSERT_TRUE(QFile::link(away, inFolder(path, "b.jpg")));
         },
         Match::Renamed, "b.jpg"},
        {"deleted", [](const QString &path) { ASSERT_TRUE(QFile::remove(path)); }, Match::Missing, nullptr},
    };
    // Alone, or with the folder listed once for many bookmarks: the same answers.
    for (const bool sharedFolders : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sharedFolders ? ", folders shared" : ""));
            QTemporaryDir dir;
            const QString path = writeFile(dir.filePath("a.jpg"), "the picture");
            // The data has to be made before the change runs, since it records the file as it is
            // now.
            const QByteArray data = VTBookmarkData::create(path);
            ASSERT_TRUE(VTBookmarkData::isOwnFormat(data));
            c.change(path);
            // Made after the change and anew for each case, so no listing from before the change,
            // or of another case's folder, can reach resolve.
            VTBookmarkData::FolderIndex folders;
            const VTBookmarkData::Resolution resolution =
                VTBookmarkData::resolve(data, sharedFolders ? &folders : nullptr);
            EXPECT_EQ(resolution.match, c.match);
            // When the file is not found, the path must be empty rather than the old one.
            EXPECT_EQ(resolution.path, c.foundAs ? dir.filePath(QString::fromLatin1(c.foundAs)) : QString());
        }
    }
}

TEST(BookmarkData, RejectsWhatItCannotRead)
{
    QTemporaryDir dir;
    const QByteArray good = VTBookmarkData::create(writeFile(dir.filePath("a b.jpg"), "x"));
    QByteArray newerVersion = good;
    // Only this one byte differs from the good data, so a rejection can come from nothing but the
    // version.
    newerVersion[4] = char(VTBookmarkData::FormatVersion + 1);
    // One byte short, one byte too many, cut off after five bytes, a version too new, another
    // format, and nothing at all. The fifth entry passes its length because it contains zero
    // bytes; without it the array would end after "book".
    const QByteArray damaged[] = {
        good.left(good.size() - 1), good + "x", good.left(5), newerVersion,
        QByteArray("book\0\0\0\x08", 8), QByteArray(),
    };
    for (const QByteArray &data : damaged)
        EXPECT_EQ(VTBookmarkData::resolve(data).match, VTBookmarkData::Match::Unresolvable) << data.toHex().toStdString();

    VTError error;
    // Failure shows in two ways, empty data and a filled error, so a caller may test either.
    EXPECT_TRUE(VTBookmarkData::create(dir.filePath("absent.jpg"), &error).isEmpty());
    EXPECT_FALSE(error.isNull());
    // The undamaged data still resolves, which ties the rejections above to the damage and not to
    // the file or its name with a space.
    EXPECT_EQ(VTBookmarkData::resolve(good).path, dir.filePath("a b.jpg"));
}

TEST(VTSecurityBookmark, MadeFromAFileOrFromData)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath("a.jpg"), "x");
    const auto bookmark = VTSecurityBookmark::withSecurityURL(fileURL(path));
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(bookmark->cachedURL(), fileURL(path));
    EXPECT_EQ(bookmark->securityURL(), fileURL(path));

    // No bookmark is made for a file that does not exist, a URL that is not a file URL, or an
    // empty URL. The result is null, so callers have to check it before use.
    EXPECT_FALSE(VTSecurityBookmark::withSecurityURL(fileURL(dir.filePath("absent.jpg"))));
    EXPECT_FALSE(VTSecurityBookmark::withSecurityURL(QUrl("https://example.invalid/a.jpg")));
    EXPECT_FALSE(VTSecurityBookmark::withSecurityURL(QUrl()));

    const auto copy = bookmark->copy();
    EXPECT_EQ(copy->bookmarkData(), bookmark->bookmarkData());
    EXPECT_EQ(copy->cachedURL(), bookmark->cachedURL());
    // The two cached URLs are equal in value, yet the copy has its own internalCachedURL and does
    // not share that of the original.
    EXPECT_NE(copy->internalCachedURL(), bookmark->internalCachedURL());

    EXPECT_FALSE(VTURL::withURL(QUrl()));
    try {
        // The constructor itself has to throw; the next line is reached only if it did not.
        VTSecurityBookmark unusable;
        ADD_FAILURE() << "a bookmark without a file was made";
    } catch (const VTException &e) {
        EXPECT_EQ(e.name(), VTInternalInconsistencyException);
        EXPECT_EQ(e.reason(), "VTSecurityBookmark no-arg init called");
    }
}

TEST(VTSecurityBookmark, ForeignBookmarkDataIsKeptByteForByte)
{
    // The explicit length of 10 keeps the bytes after the first zero. Zeros and bytes such as
    // 0xff, which never occur in UTF-8, would not survive a detour through a text string, so such
    // a conversion would show up in the comparisons below.
    QByteArray foreign("book\x00\x02\x00\x00\xff\xfe", 10);
    foreign += QByteArray(300, '\x7f');
    const auto bookmark = VTSecurityBookmark::withSecurityBookmark(foreign);
    EXPECT_TRUE(bookmark->cachedURL().isEmpty());
    EXPECT_TRUE(bookmark->securityURL().isEmpty());

    // Data that cannot be resolved must still pass through encoding, decoding and copying
    // unaltered, or saving a document would destroy a reference that this code merely cannot read.
    const RecordedCoding coding = encodeBookmark(*bookmark, fileURL("/tmp/doc.vistrel"));
    EXPECT_EQ(coding.values.value(VTSecurityBookmark::BookmarkDataKey).toByteArray(), foreign);
    const auto decoded = VTSecurityBookmark::decodeWithCoder(coding.values, {}, fileURL("/tmp/doc.vistrel"));
    EXPECT_EQ(decoded->bookmarkData(), foreign);
    EXPECT_EQ(decoded->copy()->bookmarkData(), foreign);
}

TEST(VTSecurityBookmark, ResolutionOrder)
{
    // The values double as indexes into the array of expected paths below, so the two orders must
    // match.
    enum Found { Cached, ByBookmark, ByRelativeURL, Nothing };
    struct Case {
        const char *name;
        bool cachedThere, bookmarkResolves, relativeThere;
        Found found;
    };
    const Case cases[] = {
        {"cached place first, even when the bookmark finds another file", true, true, true, Cached},
        {"bookmark when the cached place is gone", false, true, true, ByBookmark},
        {"relative URL when the bookmark does not resolve", false, false, true, ByRelativeURL},
        {"nothing", false, false, false, Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString cachedPath = dir.filePath("cached/a.jpg");
        // This file is written in every case. Where the bookmark should not resolve, it is the
        // data that is made unreadable, not the file that is missing.
        const QString bookmarkedPath = writeFile(dir.filePath("bookmarked/a.jpg"), "b");
        const QString relativePath = dir.filePath("doc/images/a.jpg");
        if (c.cachedThere)
            writeFile(cachedPath, "c");
        if (c.relativeThere)
            writeFile(relativePath, "r");
        const QByteArray data = c.bookmarkResolves ? VTBookmarkData::create(bookmarkedPath) : QByteArray("foreign");
        const auto bookmark = VTSecurityBookmark::withSecurityBookmark(
            data, VTURL::withURL(fileURL(cachedPath)), VTRelativeURL{"images/a.jpg", folderURL(dir.filePath("doc"))});

        // The entry for Nothing is the cached path, because the cached URL is expected to stay
        // when the search fails, although securityURL returns an empty URL.
        const QString expected[] = {cachedPath, bookmarkedPath, relativePath, cachedPath};
        // This call has to come before the check of cachedURL, since resolving is what updates the
        // cached place.
        EXPECT_EQ(bookmark->securityURL(), c.found == Nothing ? QUrl() : fileURL(expected[c.found]));
        // What was found is remembered; when nothing is, the last place stays.
        EXPECT_EQ(bookmark->cachedURL(), fileURL(expected[c.found]));
    }

    // A file that comes back to its cached place is found there again.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.jpg");
    const auto bookmark = VTSecurityBookmark::withSecurityBookmark("foreign", VTURL::withURL(fileURL(path)), {});
    EXPECT_TRUE(bookmark->securityURL().isEmpty());
    writeFile(path, "back");
    // The failed attempt above is not remembered: with neither usable data nor a relative URL, the
    // second call can succeed only by looking at the cached place again.
    EXPECT_EQ(bookmark->securityURL(), fileURL(path));
}

// Refreshing may rewrite the data only when the bookmarked file itself was found in a new place.
// In the other cases, an untouched file included, the bytes must stay identical.
TEST(VTSecurityBookmark, RefreshedDataNamesTheFileWhereItWasFound)
{
    struct Case {
        const char *name;
        bool foreignData;
        std::function<void(const QString &folder)> change;
        const char *foundAs;  // where the bookmark finds the file, relative to the folder; nullptr: nowhere
        const char *dataFor;  // the file the data names afterwards; nullptr: the data is kept byte for byte
    };
    const Case cases[] = {
        {"untouched", false, [](const QString &) {}, "a.jpg", nullptr},
        {"renamed", false, [](const QString &f) { ASSERT_TRUE(QFile::rename(f + "/a.jpg", f + "/2026-a.jpg")); },
         "2026-a.jpg", "2026-a.jpg"},
        {"replaced by an atomic save", false,
         [](const QString &f) {
             // The cached place still holds a file, so that one is found, but it is not the file
             // the data was made from. The data is therefore kept.
             writeFile(f + "/new.jpg", "a different picture");
             ASSERT_EQ(::rename(QFile::encodeName(f + "/new.jpg"), QFile::encodeName(f + "/a.jpg")), 0);
         },
         "a.jpg", nullptr},
        {"moved to another folder", false,
         [](const QString &f) {
             // Neither the cached place nor "doc/images" holds a file now, so the data alone has
             // to lead to the folder below.
             QDir().mkpath(f + "/2026");
             ASSERT_TRUE(QFile::rename(f + "/a.jpg", f + "/2026/a.jpg"));
         },
         "2026/a.jpg", "2026/a.jpg"},
        // Another file found in its stead: the data goes on naming the file it was made for.
        {"a copy found through the relative URL", false,
         [](const QString &f) {
             writeFile(f + "/doc/images/a.jpg", "the copy beside the document");
             ASSERT_TRUE(QFile::remove(f + "/a.jpg"));
         },
         "doc/images/a.jpg", nullptr},
        {"gone", false, [](const QString &f) { ASSERT_TRUE(QFile::remove(f + "/a.jpg")); }, nullptr, nullptr},
        {"data of another format", true,
         [](const QString &f) {
             // Data in a format that cannot be read is not overwritten either, even though a
             // usable file was found through the relative URL.
             writeFile(f + "/doc/images/a.jpg", "the copy beside the document");
             ASSERT_TRUE(QFile::remove(f + "/a.jpg"));
         },
         "doc/images/a.jpg", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString path = writeFile(folder + "/a.jpg", "the picture");
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // "f" of "foreign" is one. The length 13 is 4 for "book", 2 for the escapes and 7 for
        // "foreign".
        const QByteArray data = c.foreignData ? QByteArray("book\x00\x02" "foreign", 13) : VTBookmarkData::create(path);
        const auto bookmark = VTSecurityBookmark::withSecurityBookmark(
            data, VTURL::withURL(fileURL(path)), VTRelativeURL{"images/a.jpg", folderURL(folder + "/doc")});
        c.change(folder);
        // Resolving comes first, so the bookmark has settled on a place before the data is
        // refreshed.
        EXPECT_EQ(bookmark->securityURL(), c.foundAs ? fileURL(folder + "/" + c.foundAs) : QUrl());

        bookmark->refreshBookmarkData();
        if (!c.dataFor) {
            EXPECT_EQ(bookmark->bookmarkData(), data);
            continue;
        }
        // Only the data is resolved here, without the cached or relative URL, so the new place
        // must be recorded in the data itself. Unchanged, rather than Renamed, shows that it was
        // made afresh.
        const VTBookmarkData::Resolution resolution = VTBookmarkData::resolve(bookmark->bookmarkData());
        EXPECT_EQ(resolution.match, VTBookmarkData::Match::Unchanged);
        EXPECT_EQ(resolution.path, folder + "/" + c.dataFor);
    }
}

TEST(VTSecurityBookmark, CodingCarriesTheFileWithItsDocument)
{
    QTemporaryDir dir;
    const QString image = writeFile(dir.filePath("old/images/a b#1.jpg"), "x");
    const auto bookmark = VTSecurityBookmark::withSecurityURL(fileURL(image));
    ASSERT_TRUE(bookmark);

    const RecordedCoding coding = encodeBookmark(*bookmark, fileURL(dir.filePath("old/gallery.vistrel")));
    // The order of the keys is part of the check. The space and the "#" in the image's name are
    // there to show up as "%20" and "%23" in the relative string.
    EXPECT_EQ(coding.keys, QStringList({VTSecurityBookmark::BookmarkDataKey, VTSecurityBookmark::CachedURLKey,
                                        VTSecurityBookmark::RelativeURLKey}));
    EXPECT_EQ(coding.values.value(VTSecurityBookmark::RelativeURLKey).value<VTRelativeURL>().relativeString,
              "images/a%20b%231.jpg");

    // The document and its images go to another place: the bookmark and the cached URL no
    // longer find the file, the relative URL does.
    ASSERT_TRUE(QDir().rename(dir.filePath("old"), dir.filePath("new")));
    const QUrl movedDocument = fileURL(dir.filePath("new/gallery.vistrel"));
    auto decoded = VTSecurityBookmark::decodeWithCoder(coding.values, {}, movedDocument);
    EXPECT_EQ(decoded->bookmarkData(), bookmark->bookmarkData());
    // Decoding keeps the old cached URL although nothing is there any more; only the securityURL
    // call that follows replaces it.
    EXPECT_EQ(decoded->cachedURL(), fileURL(image));
    EXPECT_EQ(decoded->securityURL(), fileURL(dir.filePath("new/images/a b#1.jpg")));

    // When the cached place is there on reading, the relative URL is taken afresh from it.
    decoded = VTSecurityBookmark::decodeWithCoder(encodeBookmark(*decoded, movedDocument).values, {},
                                                  fileURL(dir.filePath("new/sub/gallery.vistrel")));
    // The call to securityURL above made "new/images" the cached place, and encoding carried it
    // along. The stored string "images/a%20b%231.jpg" would mean "new/sub/images" for a document
    // in "new/sub", so it has to be worked out again from the cached place.
    EXPECT_EQ(decoded->relativeURL().relativeString, "../images/a%20b%231.jpg");
    EXPECT_EQ(decoded->relativeURL().absoluteURL(), fileURL(dir.filePath("new/images/a b#1.jpg")));

    // Documents older than keyed bookmarks hold the data and the cached URL without keys.
    const auto legacy = VTSecurityBookmark::decodeWithCoder(
        {}, {QByteArray("foreign"), QUrl::fromLocalFile(dir.filePath("new/images/a b#1.jpg"))}, movedDocument);
    // The second argument takes the values without keys by position, the bookmark data first and
    // the cached URL second. With unreadable data, the file can be found only through that URL.
    EXPECT_EQ(legacy->bookmarkData(), "foreign");
    EXPECT_EQ(legacy->securityURL(), fileURL(dir.filePath("new/images/a b#1.jpg")));

    // No relative URL without a cached URL or without a place being written to.
    const auto bare = VTSecurityBookmark::withSecurityBookmark("foreign");
    // A complete bookmark writes three keys, as checked above; here the relative one is left out
    // altogether, not written with an empty value, which the list of keys would still count.
    EXPECT_EQ(encodeBookmark(*bare, movedDocument).keys.size(), 2);
    EXPECT_EQ(encodeBookmark(*bookmark, QUrl()).keys.size(), 2);
}
