/*
 * Checks VTBundle, which opens a folder as a bundle, reads its Info.plist, finds resources and
 * localized strings in it, and loads its library to create one principal object. Ordinary cases
 * use prebuilt bundles from VISTREL_TEST_BUNDLES_DIR; damaged or unusual ones are written to a
 * temporary folder before they are opened. Failures are judged by the result and by whether the
 * error text names the path and the cause. The main bundle path is shared by the whole process, so
 * the test that overrides it also resets it.
 */
#include "platform/VTBundle.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTPlist.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// VISTREL_TEST_BUNDLES_DIR must expand to a string literal, because it is joined to the slash at
// compile time.
QString fixtureBundlePath(const QString &name)
{
    return QStringLiteral(VISTREL_TEST_BUNDLES_DIR "/") + name + QStringLiteral(".vtplugin");
}

// A failed expectation is recorded but does not stop the test, and the result may then be null, so
// callers assert on it before use.
std::shared_ptr<VTBundle> fixtureBundle()
{
    VTError error;
    auto bundle = VTBundle::bundleWithPath(fixtureBundlePath("TestBundle"), &error);
    EXPECT_TRUE(bundle) << error.localizedDescription().toStdString();
    return bundle;
}

// Missing parent folders are created and an existing file is replaced. ASSERT_TRUE needs a
// function returning void, and a failure leaves this helper while the calling test goes on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    // The contents reach the disk when the file object is destroyed on return, so a bundle may be
    // opened right after the call.
    file.write(contents);
}

// A file that cannot be opened gives a null array, which makeBundle further down takes to mean
// that there is no library to write.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each value is written as a string whatever its type, and nothing is escaped, so keys and values
// must not contain XML markup characters.
QByteArray xmlInfoPlist(const QVariantMap &entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        xml += "<key>" + it.key().toUtf8() + "</key><string>" + it.value().toString().toUtf8() + "</string>\n";
    return xml + "</dict>\n</plist>\n";
}

TEST(VTBundle, ReadsTheFixtureInfoPlist)
{
    auto bundle = fixtureBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), QStringLiteral("org.vistrel.tests.TestBundle"));
    // The version has to stay text: read as a number, 1.10 would lose its last zero.
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion").toString(), QStringLiteral("1.10"));
    EXPECT_FALSE(bundle->objectForInfoDictionaryKey("NoSuchKey").isValid());
    EXPECT_EQ(bundle->resourcePath(), bundle->bundlePath() + "/Resources");

    const QVariantMap sample = bundle->objectForInfoDictionaryKey("VTSample").toMap();
    EXPECT_EQ(sample.value("count").toLongLong(), -3);
    EXPECT_EQ(sample.value("ratio").toDouble(), 0.25);
    EXPECT_EQ(sample.value("enabled"), QVariant(true));
    // The length is given explicitly because the data begins with a zero byte, at which a plain C
    // string would end.
    EXPECT_EQ(sample.value("bytes").toByteArray(), QByteArray("\x00\x01\x02\xFF", 4));
    EXPECT_EQ(sample.value("created").toDateTime(), QDateTime(QDate(2012, 6, 1), QTime(10, 20, 30), Qt::UTC));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(sample.value("list").toList(), (QVariantList{QStringLiteral("a"), qint64(2)}));

    // One bundle object per folder, however the path is spelled.
    EXPECT_EQ(VTBundle::bundleWithPath(fixtureBundlePath("TestBundle") + "/"), bundle);
    // These compare pointers, not contents, so the trailing slash and the detour through Resources
    // must be resolved before the open bundle is looked up.
    EXPECT_EQ(VTBundle::bundleWithPath(fixtureBundlePath("TestBundle") + "/Resources/.."), bundle);
}

TEST(VTBundle, BinaryInfoPlistReadsLikeXml)
{
    auto xmlBundle = fixtureBundle();
    ASSERT_TRUE(xmlBundle);
    VTPlistPtr tree = VTPlist::fromData(readFile(xmlBundle->bundlePath() + "/Info.plist"));
    ASSERT_TRUE(tree);
    QTemporaryDir dir;
    // The fixture's own plist is encoded again as binary, so both bundles hold the same entries
    // and differ in format alone.
    writeFile(dir.filePath("Binary.vtplugin/Info.plist"), VTPlist::toBinary(static_cast<plist_t>(tree.get())));

    auto binaryBundle = VTBundle::bundleWithPath(dir.filePath("Binary.vtplugin"));
    ASSERT_TRUE(binaryBundle);
    // The whole dictionary is compared, including the nested VTSample, so numbers, booleans, dates
    // and data must come out alike from both formats.
    EXPECT_EQ(binaryBundle->infoDictionary(), xmlBundle->infoDictionary());
}

TEST(VTBundle, OpeningFailsWithAnErrorNamingThePath)
{
    QTemporaryDir dir;
    // This plist breaks off after a key, while the next one is well formed but has an array as its
    // root where a dictionary is required.
    writeFile(dir.filePath("Damaged.vtplugin/Info.plist"), "<plist><dict><key>a</key>");
    writeFile(dir.filePath("Array.vtplugin/Info.plist"), "<plist><array/></plist>");
    writeFile(dir.filePath("plain-file"), "not a folder");

    struct Case { QString path; QString named; };
    // The error must name the folder when the folder is at fault, and the Info.plist inside it
    // when the folder opens but its plist is unusable.
    const Case cases[] = {
        {dir.filePath("Missing.vtplugin"), dir.filePath("Missing.vtplugin")},
        {dir.filePath("plain-file"), dir.filePath("plain-file")},
        {dir.filePath("Damaged.vtplugin"), dir.filePath("Damaged.vtplugin/Info.plist")},
        {dir.filePath("Array.vtplugin"), dir.filePath("Array.vtplugin/Info.plist")},
    };
    for (const Case &c : cases) {
        VTError error;
        EXPECT_FALSE(VTBundle::bundleWithPath(c.path, &error)) << c.path.toStdString();
        EXPECT_TRUE(error.localizedDescription().contains(c.named)) << error.localizedDescription().toStdString();
    }

    // A folder without an Info.plist is a bundle of resources only.
    QDir(dir.path()).mkpath("Plain.vtplugin");
    auto plain = VTBundle::bundleWithPath(dir.filePath("Plain.vtplugin"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->infoDictionary().isEmpty());
    // The identifier is null and not merely empty, so a caller can tell that none was given.
    EXPECT_TRUE(plain->bundleIdentifier().isNull());
}

TEST(VTBundle, FindsResourcesByNameTypeAndFolder)
{
    auto bundle = fixtureBundle();
    ASSERT_TRUE(bundle);
    const QString resources = bundle->resourcePath();

    struct Case { QString name, type, subdirectory, expected; };
    // The type may come with or without its dot, or as part of the name. A localized file is found
    // without naming en.lproj, but a file in another subfolder needs that folder named. An empty
    // name finds nothing. "../Info" with "plist" would lead to the bundle's real Info.plist, so
    // its null result shows that a lookup cannot climb out of Resources; absolute names are
    // refused as well.
    const Case cases[] = {
        {"greeting", "txt", {}, resources + "/greeting.txt"},
        {"greeting", ".txt", {}, resources + "/greeting.txt"},
        {"greeting.txt", {}, {}, resources + "/greeting.txt"},
        {"page", "html", "templates", resources + "/templates/page.html"},
        {"Localizable", "strings", {}, resources + "/en.lproj/Localizable.strings"},
        {"page", "html", {}, {}},
        {"greeting", "png", {}, {}},
        {{}, "txt", {}, {}},
        {"../Info", "plist", {}, {}},
        {"Info", "plist", "..", {}},
        {"/etc/hostname", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.name + " . " + c.type + " in " + c.subdirectory).toStdString());
        EXPECT_EQ(bundle->pathForResource(c.name, c.type, c.subdirectory), c.expected);
        // A resource that is not found must give an empty URL, not a file URL made from an empty
        // path.
        EXPECT_EQ(bundle->urlForResource(c.name, c.type, c.subdirectory),
                  c.expected.isNull() ? QUrl() : QUrl::fromLocalFile(c.expected));
    }
}

TEST(VTBundle, FindsImagesByNameAlone)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Images.vtplugin/Resources");
    // The sides differ so that a swapped width and height would be noticed.
    QImage icon(4, 3, QImage::Format_RGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(dir.filePath("Images.vtplugin/Resources/TestIcon.png")));

    auto bundle = VTBundle::bundleWithPath(dir.filePath("Images.vtplugin"));
    ASSERT_TRUE(bundle);
    // No type is passed, so the lookup itself has to find the file's extension.
    EXPECT_EQ(bundle->pathForImageResource("TestIcon"), bundle->resourcePath() + "/TestIcon.png");
    EXPECT_EQ(bundle->imageForResource("TestIcon").size(), QSize(4, 3));
    EXPECT_TRUE(bundle->imageForResource("NoIcon").isNull());
}

TEST(VTBundle, LooksUpLocalizedStringsWithEnglishDefaults)
{
    auto bundle = fixtureBundle();
    ASSERT_TRUE(bundle);
    struct Case { QString key, value, table, expected; };
    // An empty table name means Localizable. A key that is not found gives the passed default, or
    // the key itself when there is no default. "key.only" answers its own name although a default
    // is passed, so a found entry wins over the default. The last case spells a path that would
    // lead from en.lproj back to the real table, yet gets the default: a table name is not
    // followed as a path.
    const Case cases[] = {
        {"tsPlugIn.GridSectionName", "Grid Default", {}, "Grid"},
        {"tsPlugIn.GridSectionName", "Grid Default", "Localizable", "Grid"},
        {"escapes", {}, {}, QString::fromUtf8("Tab\there, \"quoted\", back\\slash,\nnew line, caf\xC3\xA9")},
        {"plain.key", {}, {}, "plain-value"},
        {"key.only", "unused", {}, "key.only"},
        {"document.missing", "Missing Default", {}, "Missing Default"},
        {"document.missing", {}, {}, "document.missing"},
        {"tsPlugIn.GridSectionName", "Grid Default", "NoSuchTable", "Grid Default"},
        {"tsPlugIn.GridSectionName", "Grid Default", "../en.lproj/Localizable", "Grid Default"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bundle->localizedStringForKey(c.key, c.value, c.table), c.expected)
            << c.key.toStdString() << " in " << c.table.toStdString();
        EXPECT_EQ(VTLocalizedStringFromTableInBundle(c.key, c.value, c.table, bundle.get()), c.expected);
    }
    // Without a bundle there is no table to search, and the call must still answer with the
    // default.
    EXPECT_EQ(VTLocalizedStringFromTableInBundle("tsPlugIn.GridSectionName", "Grid Default", {}, nullptr),
              QStringLiteral("Grid Default"));
}

TEST(VTBundle, DamagedStringTableGivesTheDefaults)
{
    QTemporaryDir dir;
    // The second entry lacks its closing quote, so its text runs on to the quote that opens
    // "third" and the rest cannot be parsed.
    writeFile(dir.filePath("Damaged.vtplugin/Resources/en.lproj/Localizable.strings"),
              "\"first\" = \"First\";\n\"second\" = \"Second;\n\"third\" = \"Third\";\n");
    auto bundle = VTBundle::bundleWithPath(dir.filePath("Damaged.vtplugin"));
    ASSERT_TRUE(bundle);
    // Even the sound entry before the damage gives its default: a table that fails to parse is
    // dropped whole, not kept up to the error.
    EXPECT_EQ(bundle->localizedStringForKey("first", "First Default"), QStringLiteral("First Default"));
    EXPECT_EQ(bundle->localizedStringForKey("third", "Third Default"), QStringLiteral("Third Default"));
}

TEST(VTBundle, MainBundleIsOverridableAndServesTheApplicationsStrings)
{
    // The default is found relative to the executable, so a program in /usr/bin would use
    // /usr/share/vistrel.
    EXPECT_EQ(VTBundle::defaultMainBundlePath(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/vistrel"));

    QTemporaryDir dir;
    writeFile(dir.filePath("share/vistrel/Info.plist"), xmlInfoPlist({{"CFBundleName", "Vistrel"}}));
    writeFile(dir.filePath("share/vistrel/Resources/en.lproj/Localizable.strings"),
              "\"document.exportTitle\" = \"Export Gallery\";");
    VTBundle::setMainBundlePath(dir.filePath("share/vistrel"));
    // The answers are kept in locals and compared after the path has been reset, so no check runs
    // while the override is in force.
    const QString title = VTLocalizedString("document.exportTitle", "Export");
    const QString missing = VTLocalizedString("document.noSuchKey", "Fallback");
    const QString name = VTBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleName").toString();

    // Without its resources the application still answers the English texts.
    VTBundle::setMainBundlePath(dir.filePath("nowhere"));
    // The same key gave "Export Gallery" a moment ago. Getting the default now shows that strings
    // of the former main bundle do not linger after the path changes.
    const QString withoutResources = VTLocalizedString("document.exportTitle", "Export");
    // The override names a folder that is deleted when this test ends, so it must not outlast the
    // test.
    VTBundle::setMainBundlePath(QString());

    EXPECT_EQ(title, QStringLiteral("Export Gallery"));
    EXPECT_EQ(missing, QStringLiteral("Fallback"));
    EXPECT_EQ(name, QStringLiteral("Vistrel"));
    EXPECT_EQ(withoutResources, QStringLiteral("Export"));
}

TEST(VTBundle, CreatesThePrincipalOnce)
{
    auto bundle = fixtureBundle();
    ASSERT_TRUE(bundle);
    VTError error;
    // Nothing has called load() yet: asking for the principal loads the library by itself, as the
    // isLoaded() check below confirms.
    QObject *first = bundle->principalObject(&error);
    ASSERT_TRUE(first) << error.localizedDescription().toStdString();
    QObject *second = bundle->principalObject(&error);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(bundle->isLoaded());
    // The class is known here just through its meta-object, since its code lives in the loaded
    // library, so its name and properties are read at run time.
    EXPECT_EQ(QString::fromLatin1(first->metaObject()->className()), QStringLiteral("TestPrincipal"));
    // The count is still 1 after two requests, so the second one returned the existing object
    // without constructing another.
    EXPECT_EQ(first->property("instanceCount").toInt(), 1);

    // Code of the bundle finds its own bundle; code of the application finds the main bundle.
    EXPECT_EQ(VTBundle::bundleForClass(first->metaObject()), bundle);
    // QObject's meta-object belongs to the Qt library and not to a bundle, so the lookup falls
    // back to the main bundle.
    EXPECT_EQ(VTBundle::bundleForClass(&QObject::staticMetaObject), VTBundle::mainBundle());
}

TEST(VTBundle, UnusableCodeGivesAnErrorNamingTheFileAndTheCause)
{
    QTemporaryDir dir;
    const QString fixtureLibrary = fixtureBundlePath("TestBundle") + "/TestBundle.so";
    // The library is stored under the name given as CFBundleExecutable, so that key must be
    // present whenever library bytes are passed. Without them no file is written, which is how the
    // case of a missing library is made.
    auto makeBundle = [&](const QString &name, const QVariantMap &info, const QByteArray &library = {}) {
        const QString path = dir.filePath(name + ".vtplugin");
        writeFile(path + "/Info.plist", xmlInfoPlist(info));
        if (!library.isNull())
            writeFile(path + "/" + info.value("CFBundleExecutable").toString(), library);
        return path;
    };

    // `loads` tells two kinds of failure apart: false where the library cannot be loaded at all,
    // true where it loads but yields no principal object.
    struct Case { QString path; qint64 code; QString named; QString cause; bool loads; };
    // The bundles are written while this array is being filled, so they exist before the loop
    // starts. The escaping name is refused for its value, and its error names the bundle and the
    // key. The garbage runs to 1408 bytes, more than an ELF header, so the system loader complains
    // of a bad header and not of a short file. The last two cases copy the working fixture
    // library, so their failures come from the class name alone.
    const Case cases[] = {
        {makeBundle("NoExecutable", {{"NSPrincipalClass", "TestPrincipal"}}),
         VTExecutableNotLoadableError, "NoExecutable.vtplugin", "CFBundleExecutable", false},
        {makeBundle("Missing", {{"CFBundleExecutable", "Missing.so"}, {"NSPrincipalClass", "TestPrincipal"}}),
         VTExecutableNotLoadableError, "Missing.vtplugin/Missing.so", "missing", false},
        {makeBundle("Escaping", {{"CFBundleExecutable", "../Elsewhere.so"}, {"NSPrincipalClass", "TestPrincipal"}}),
         VTExecutableNotLoadableError, "Escaping.vtplugin", "CFBundleExecutable", false},
        {makeBundle("Garbage", {{"CFBundleExecutable", "Garbage.so"}, {"NSPrincipalClass", "TestPrincipal"}},
                    QByteArray("this is not a library ").repeated(64)),
         VTExecutableLoadError, "Garbage.vtplugin/Garbage.so", "invalid ELF header", false},
        {fixtureBundlePath("NoFactoryBundle"), VTExecutableLinkError, "NoFactoryBundle.so", VT_PRINCIPAL_FACTORY_SYMBOL, true},
        {makeBundle("OtherClass", {{"CFBundleExecutable", "Principal.so"}, {"NSPrincipalClass", "NotDefinedHere"}},
                    readFile(fixtureLibrary)),
         VTExecutableLinkError, "OtherClass.vtplugin/Principal.so", "NotDefinedHere", true},
        {makeBundle("NoClass", {{"CFBundleExecutable", "Principal.so"}}, readFile(fixtureLibrary)),
         VTExecutableLinkError, "NoClass.vtplugin", "NSPrincipalClass", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        VTError error;
        auto bundle = VTBundle::bundleWithPath(c.path, &error);
        // Opening must succeed in each case, because unusable code shows up on loading and
        // resources do not depend on it.
        ASSERT_TRUE(bundle) << error.localizedDescription().toStdString();
        EXPECT_EQ(bundle->load(), c.loads);
        // load() was called without an error object, so the cause has to be available here, after
        // the attempt to load has already been made.
        EXPECT_FALSE(bundle->principalObject(&error));
        EXPECT_EQ(error.domain(), VTCocoaErrorDomain);
        EXPECT_EQ(error.code(), c.code);
        const QString message = error.localizedDescription();
        EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.cause)) << message.toStdString();

        // The failure is remembered, not retried.
        VTError again;
        // A fresh error object is passed so that an equal message must come from the bundle and
        // cannot be left over from the first call.
        EXPECT_FALSE(bundle->principalObject(&again));
        EXPECT_EQ(again.localizedDescription(), message);
    }
}

} // namespace
