/*
 * Exercises finding, merging, loading, sorting and looking up theme plug-ins, then the documents
 * and theme records made from them. Bundles come from two sources: prebuilt folders under
 * VISTREL_TEST_BUNDLES_DIR, whose code can really be loaded, and temporary folders filled by
 * writeBundle, which serve the scanning, merging and load-failure checks. A test finishes writing
 * and dating its temporary bundles before it hands the folder to a manager, and then compares the
 * records the manager lists. Principals are shared by the whole process, so checks that count
 * instances or requests also depend on what other tests in the same run have done.
 */
#include "platform/VTArrayAdditions.h"
#include "platform/VTException.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"
#include "themehost/plugins/VTPlugInManager.h"
#include "model/VTTheme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

namespace {

// VISTREL_TEST_BUNDLES_DIR has to be a quoted string supplied by the build, because it is joined
// to the folder name as adjacent literals.
const QString ThemePlugIns = QStringLiteral(VISTREL_TEST_BUNDLES_DIR "/ThemePlugIns");
const QString OlderThemePlugIns = QStringLiteral(VISTREL_TEST_BUNDLES_DIR "/OlderThemePlugIns");
const QString TestThemeId = QStringLiteral("app.vistrel.tests.theme");
const QString NoThumbnailsThemeId = QStringLiteral("app.vistrel.tests.theme.nothumbnails");

// Writes a bundle folder with only an Info.plist (no library) at `relativePath` below `root`.
void writeBundle(const QString &root, const QString &relativePath, const QString &identifier,
                 const QString &version = QStringLiteral("1"), const QString &type = VTPlugIn::ThemeTypeString)
{
    const QString folder = root + u'/' + relativePath;
    // A failed ASSERT returns from this helper only, which is why it must return void; the calling
    // test carries on and meets the incomplete bundle in its own checks.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile plist(folder + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    // The values go into the XML unescaped, so they must not contain characters such as & or <.
    // The three-argument arg() fills all places in one pass, so a value that itself contains %2
    // would stay as it is. The file is flushed and closed when the QFile goes out of scope, so the
    // bundle is complete once this function returns.
    plist.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>CFBundleIdentifier</key><string>%1</string>"
                               "<key>CFBundleVersion</key><string>%2</string>"
                               "<key>VTPlugInType</key><string>%3</string>"
                               "</dict></plist>\n")
                    .arg(identifier, version, type)
                    .toUtf8());
}

// Times are counted back from one fixed moment, so two bundles given the same age really do
// carry the same modification time however slowly the test runs.
void setModificationTime(const QString &path, int secondsAgo)
{
    static const auto reference = std::filesystem::file_time_type::clock::now();
    // A larger count means an older bundle: 100 gives a time 90 seconds before the one that 10
    // gives.
    const auto time = reference - std::chrono::seconds(secondsAgo);
    // Adding an entry to a folder updates that folder's own time, so a bundle must be dated after
    // its contents are written. A path that does not exist throws, which the test framework
    // reports as a failure.
    std::filesystem::last_write_time(path.toStdString(), time);
}

// Keeps the order and the duplicates of the list, so one comparison can check sorting as well as
// how often an identifier occurs.
QStringList identifiers(const QList<VTPlugInManager::PlugInPtr> &plugIns)
{
    QStringList ids;
    for (const auto &plugIn : plugIns)
        ids << plugIn->identifier();
    return ids;
}

} // namespace

// Calls the static scan directly, with no manager involved, so the result shows what one folder
// yields by itself.
TEST(PlugInManagerScan, FindsExactExtensionDeeplyAndOnlyThemes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeBundle(root.path(), "A.vtplugin", "a");
    writeBundle(root.path(), "A.vtplugin/Inner.vtplugin", "inner");       // a bundle inside a bundle
    writeBundle(root.path(), "nested/deeper/C.vtplugin", "c");             // nested folders
    // The base name differs from A as well, so this folder stays separate even on a file system
    // that ignores case.
    writeBundle(root.path(), "B.VTPlugin", "b");                           // extension case differs
    writeBundle(root.path(), "E.vtplugins", "e");                          // not the extension
    writeBundle(root.path(), "D.vtplugin", "d", "1", "VTPlugInTypeOther"); // not a theme
    writeBundle(root.path(), "Dup1.vtplugin", "dup", "1");                 // same folder, same id:
    writeBundle(root.path(), "Dup2.vtplugin", "dup", "2");                 // both are kept
    QFile file(root.path() + "/F.vtplugin");                               // a file, not a bundle
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir().mkpath(root.path() + "/G.vtplugin"));               // damaged Info.plist
    QFile damaged(root.path() + "/G.vtplugin/Info.plist");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The XML stops inside a key, so no identifier can be read and G must be missing from the
    // result.
    damaged.write("<plist><dict><key>");
    damaged.close();

    QStringList found = identifiers(VTPlugInManager::findPlugInsAtPath(root.path(), VTPlugIn::ThemeTypeString));
    // Sorting makes the comparison independent of the order in which folders are visited. The
    // repeated "dup" survives it, so losing one of the two bundles would show.
    found.sort();
    EXPECT_EQ(found, QStringList({"a", "c", "dup", "dup", "inner"}));
}

// Two folders each hold a bundle with the identifier "x". They differ in bundle name and depth, so
// only the identifier can tie them together, and the table says which of the two must remain.
TEST(PlugInManagerMerge, KeepsTheNewerBundleOfAnIdentifierAcrossFolders)
{
    struct Case {
        const char *name;
        const char *firstVersion;
        const char *secondVersion;
        int firstSecondsAgo;
        int secondSecondsAgo;
        bool firstWins;
    };
    // The version decides first and the date only breaks a tie. 1.10 beats 1.9 because 10 is
    // greater than 9, although plain text order says otherwise. Version 2 loses to 10 even though
    // its bundle is 100 seconds newer. 1.010 and 1.10 count as equal, so the second wins by being
    // 50 seconds old rather than 100; judging by the length of the digit run with its zero would
    // have picked the first.
    const Case cases[] = {
        {"digit runs are numbers", "1.10", "1.9", 100, 100, true},
        {"digit runs are numbers, other order", "1.9", "1.10", 100, 100, false},
        {"longer run is larger", "2", "10", 0, 100, false},
        {"leading zeros do not count", "1.010", "1.10", 100, 50, false},
        {"equal version, first modified later", "3.0", "3.0", 10, 100, true},
        {"equal version, second modified later", "3.0", "3.0", 100, 10, false},
        {"equal version and date: earlier folder", "3.0", "3.0", 100, 100, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir first;
        QTemporaryDir second;
        writeBundle(first.path(), "X.vtplugin", "x", c.firstVersion);
        writeBundle(second.path(), "sub/X2.vtplugin", "x", c.secondVersion);
        // A bundle without a rival shows that merging still takes the other contents of a folder
        // in which "x" may lose.
        writeBundle(second.path(), "OnlyHere.vtplugin", "only");
        setModificationTime(first.path() + "/X.vtplugin", c.firstSecondsAgo);
        setModificationTime(second.path() + "/sub/X2.vtplugin", c.secondSecondsAgo);

        // The order of the folders matters for the last case, where version and date are equal and
        // the earlier folder wins.
        VTPlugInManager manager({first.path(), second.path()});
        // Three bundles were written; one "x" is dropped, which leaves the other "x" and "only".
        ASSERT_EQ(manager.themeCount(), 2);
        const auto kept = manager.themeForIdentifier("x");
        ASSERT_TRUE(kept);
        // The temporary folder may be reached through a symbolic link, so its canonical path is
        // used for the comparison with the record's path.
        EXPECT_EQ(kept->path().startsWith(QDir(first.path()).canonicalPath()), c.firstWins) << qPrintable(kept->path());
        EXPECT_TRUE(manager.themeForIdentifier("only"));
    }
}

TEST(PlugInManagerMerge, OlderBuiltThemeInAnotherFolderIsDropped)
{
    // Both folder orders are tried, so the result cannot come from the position of the folder in
    // the list.
    for (const QStringList &folders : {QStringList{ThemePlugIns, OlderThemePlugIns}, QStringList{OlderThemePlugIns, ThemePlugIns}}) {
        VTPlugInManager manager(folders);
        const auto theme = manager.themeForIdentifier(TestThemeId);
        ASSERT_TRUE(theme);
        EXPECT_EQ(theme->version(), "1.10");
        EXPECT_EQ(theme->status(), VTPlugIn::StatusLoaded);
        EXPECT_EQ(identifiers(manager.themes()).count(TestThemeId), 1);
    }
}

// A theme that fails to load keeps its record in the manager, and the status tells at which point
// it failed.
TEST(PlugInManagerLoad, EachWayOfFailingHasItsStatusAndAnswersDefaults)
{
    VTPlugInManager manager({ThemePlugIns});
    const struct {
        QString identifier;
        qint32 status;
    } cases[] = {
        {TestThemeId, VTPlugIn::StatusLoaded},
        {NoThumbnailsThemeId, VTPlugIn::StatusLoaded},
        {"app.vistrel.tests.nofactory", VTPlugIn::StatusNoPrincipalClass},
        {"app.vistrel.tests.nullfactory", VTPlugIn::StatusPrincipalNotCreated},
        {"app.vistrel.tests.invalidprincipal", VTPlugIn::StatusInvalidPrincipal},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.identifier));
        const auto plugIn = manager.themeForIdentifier(c.identifier);
        ASSERT_TRUE(plugIn);
        EXPECT_EQ(plugIn->status(), c.status);
        // The defaults below hold for failed themes only; a loaded one answers from its principal.
        if (c.status == VTPlugIn::StatusLoaded)
            continue;
        EXPECT_EQ(plugIn->principalInstance(), nullptr);
        EXPECT_EQ(plugIn->name(), "");
        EXPECT_EQ(plugIn->priority(), -1);
        EXPECT_TRUE(plugIn->icon().isNull());
        EXPECT_EQ(plugIn->imageSize(), QSizeF(0, 0));
        EXPECT_FALSE(plugIn->requiresImages());
        // Callers must be ready for a null document, since a broken theme can still be found by
        // its identifier.
        EXPECT_EQ(plugIn->createPlugInDocument(), nullptr);
    }
    // A bundle of another type gets no record at all, unlike a theme that is listed but broken.
    EXPECT_EQ(manager.themeForIdentifier("app.vistrel.tests.notatheme"), nullptr);
}

// themeForIdentifier gives the record, broken or not, while themeWithIdentifier gives the
// principal and is therefore null for a listed theme that failed to load.
TEST(PlugInManagerLoad, AsACatalogueOffersEveryThemeInOrderButOnlyLoadedPrincipals)
{
    VTPlugInManager manager({ThemePlugIns});
    EXPECT_EQ(manager.themeIdentifiers(), identifiers(manager.themes()));
    for (const auto &plugIn : manager.themes()) {
        SCOPED_TRACE(qPrintable(plugIn->identifier()));
        EXPECT_EQ(manager.themeWithIdentifier(plugIn->identifier()), plugIn->principalInstance());
    }
    // The loop would also pass if both sides were null for every theme, so this makes sure that a
    // loaded one really has a principal.
    EXPECT_NE(manager.themeWithIdentifier(TestThemeId), nullptr);
    EXPECT_EQ(manager.themeWithIdentifier("app.vistrel.tests.nofactory"), nullptr);
    EXPECT_EQ(manager.themeWithIdentifier("app.vistrel.tests.notatheme"), nullptr);

    // Documents made or read without a catalogue use the installed themes.
    EXPECT_EQ(&VTThemeCatalog::defaultCatalog(), &VTPlugInManager::sharedPlugInManager());
}

TEST(PlugInManagerLoad, MissingBundleAndUnloadableCode)
{
    QTemporaryDir root;
    // Building a record for a path that does not exist succeeds; the missing bundle is noticed by
    // load(), which returns false and sets the status.
    VTPlugIn gone(root.path() + "/Gone.vtplugin", "gone", VTPlugIn::ThemeTypeString, "1");
    EXPECT_FALSE(gone.load());
    EXPECT_EQ(gone.status(), VTPlugIn::StatusNoBundle);

    // A library that is not one, and a bundle naming no library at all.
    writeBundle(root.path(), "Junk.vtplugin", "junk");
    // Opening for writing empties the plist that writeBundle made, so this text replaces it and
    // adds the executable and principal class keys.
    QFile plist(root.path() + "/Junk.vtplugin/Info.plist");
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>junk</string>"
                "<key>CFBundleExecutable</key><string>Junk.so</string><key>NSPrincipalClass</key><string>P</string>"
                "<key>VTPlugInType</key><string>VTPlugInTypeTheme</string></dict></plist>");
    plist.close();
    QFile library(root.path() + "/Junk.vtplugin/Junk.so");
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("not a shared library");
    // Both files are closed before the manager is built, as buffered text might otherwise not be
    // on disk when it reads them.
    library.close();
    writeBundle(root.path(), "NoCode.vtplugin", "nocode");

    VTPlugInManager manager({root.path()});
    EXPECT_EQ(manager.themeForIdentifier("junk")->status(), VTPlugIn::StatusCodeNotLoaded);
    EXPECT_EQ(manager.themeForIdentifier("nocode")->status(), VTPlugIn::StatusCodeNotLoaded);
}

TEST(PlugInManagerLoad, ThePrincipalIsMadeOnceForTheProcess)
{
    VTPlugInManager first({ThemePlugIns});
    VTPlugInManager second({ThemePlugIns});
    // The two managers hold separate records of the same bundle, and both must lead to this one
    // object.
    VTPlugInInterface *principal = first.themeForIdentifier(TestThemeId)->principalInstance();
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(second.themeForIdentifier(TestThemeId)->principalInstance(), principal);
    // The interface pointer is cast across to QObject to reach the property. The count would be 2
    // if the second manager had made a principal of its own.
    EXPECT_EQ(dynamic_cast<QObject *>(principal)->property("instanceCount").toInt(), 1);
}

TEST(PlugInManagerSort, LoadedThemesByPriorityThenTheBrokenOnes)
{
    VTPlugInManager manager({ThemePlugIns});
    // The three failed themes all have priority -1 and an empty name, so neither can separate
    // them; they are expected in alphabetical order of their identifiers.
    EXPECT_EQ(identifiers(manager.themes()),
              QStringList({TestThemeId, NoThumbnailsThemeId, "app.vistrel.tests.invalidprincipal",
                           "app.vistrel.tests.nofactory", "app.vistrel.tests.nullfactory"}));
    // The first theme is the one new documents get: it must be able to make a theme document.
    EXPECT_TRUE(manager.themeAtIndex(0)->createPlugInDocument());
}

TEST(PlugInManagerSort, EqualPrioritiesGoByNameNotByFolderOrder)
{
    VTPlugInManager manager({QStringLiteral(VISTREL_TEST_BUNDLES_DIR "/TiedPriorityPlugIns")});
    ASSERT_EQ(manager.themeCount(), 2);
    // Confirms that the priorities are tied; otherwise the order checked below would say nothing
    // about names.
    EXPECT_EQ(manager.themeAtIndex(0)->priority(), manager.themeAtIndex(1)->priority());
    EXPECT_EQ(identifiers(manager.themes()),
              QStringList({"app.vistrel.tests.tie.alpha", "app.vistrel.tests.tie.zulu"}));
}

// Dropping the older bundle applies between folders only. Here version 2 does not displace version
// 1, because both come from the same folder.
TEST(PlugInManagerMerge, DuplicatesInsideOneFolderAreBothListed)
{
    QTemporaryDir folder;
    writeBundle(folder.path(), "A.vtplugin", "same", "1");
    writeBundle(folder.path(), "B.vtplugin", "same", "2");
    VTPlugInManager manager({folder.path()});
    EXPECT_EQ(identifiers(manager.themes()), QStringList({"same", "same"}));
}

TEST(PlugInManagerLookup, IndexesOutsideTheListAndUnknownIdentifiers)
{
    VTPlugInManager manager({ThemePlugIns});
    // The count is also the first index past the end, so it tests the upper limit exactly, as -1
    // tests the lower one.
    const qsizetype count = manager.themeCount();
    EXPECT_TRUE(manager.themeIdentifierAtIndex(-1).isNull());
    EXPECT_TRUE(manager.themeIdentifierAtIndex(count).isNull());
    EXPECT_EQ(manager.themeAtIndex(count), nullptr);
    EXPECT_EQ(manager.themeIndexForIdentifier(QString()), VTNotFound);
    EXPECT_EQ(manager.themeIndexForIdentifier("no.such.theme"), VTNotFound);
    EXPECT_EQ(manager.themeForIdentifier("no.such.theme"), nullptr);
    // Going from identifier to index and back must return the same identifier, which ties the two
    // lookups to the same list.
    EXPECT_EQ(manager.themeIdentifierAtIndex(manager.themeIndexForIdentifier(NoThumbnailsThemeId)), NoThumbnailsThemeId);

    // A folder that does not exist adds nothing and raises no error, so even index 0 is outside
    // this list.
    VTPlugInManager empty({QStringLiteral("/nonexistent/PlugIns")});
    EXPECT_EQ(empty.themeCount(), 0);
    EXPECT_TRUE(empty.themeIdentifierAtIndex(0).isNull());
}

TEST(PlugInRecord, ThumbnailSizesAreAskedOnlyOfThemesThatRequireThumbnails)
{
    VTPlugInManager manager({ThemePlugIns});
    const auto withThumbnails = manager.themeForIdentifier(TestThemeId);
    EXPECT_EQ(withThumbnails->thumbnailSize(), QSizeF(192, 192));
    EXPECT_EQ(withThumbnails->thumbnailDisplaySize(), QSizeF(250, 250));
    EXPECT_TRUE(withThumbnails->thumbnailExportSizeDiffers());
    EXPECT_EQ(withThumbnails->minimumThumbnailExportSize(), QSizeF(192, 0));

    // Its principal has the same thumbnail sizes, but says it shows no thumbnails.
    const auto withoutThumbnails = manager.themeForIdentifier(NoThumbnailsThemeId);
    // The record answers zero sizes and false here in place of the values its principal holds.
    EXPECT_EQ(withoutThumbnails->thumbnailSize(), QSizeF(0, 0));
    EXPECT_EQ(withoutThumbnails->thumbnailDisplaySize(), QSizeF(0, 0));
    EXPECT_FALSE(withoutThumbnails->thumbnailExportSizeDiffers());
    EXPECT_EQ(withoutThumbnails->minimumThumbnailExportSize(), QSizeF(0, 0));
}

TEST(PlugInRecord, TheIconIsAskedOnceAndKept)
{
    VTPlugInManager manager({ThemePlugIns});
    const auto theme = manager.themeForIdentifier(NoThumbnailsThemeId);
    const QImage icon = theme->icon();
    ASSERT_FALSE(icon.isNull());
    // The test theme writes a request count into the image's text. A second request to the
    // principal would give "2" below. No other test here asks a loaded theme for its icon, and one
    // that did could disturb this count, since the principal is shared.
    EXPECT_EQ(icon.text("requests"), "1");
    EXPECT_EQ(theme->icon().text("requests"), "1");

    // What the theme selector shows for a theme without an icon of its own.
    EXPECT_FALSE(VTPlugIn::defaultPlugInIcon().isNull());
}

TEST(PlugInRecord, DescriptionAndTypeStrings)
{
    // No bundle exists at this path: the description is put together from the constructor's values
    // without loading anything.
    const VTPlugIn plugIn("/p/T.vtplugin", "t.id", VTPlugIn::ThemeTypeString, "1.2");
    EXPECT_EQ(plugIn.description(), "path: /p/T.vtplugin, id: t.id, type: VTPlugInTypeTheme, version: 1.2");
    EXPECT_EQ(VTPlugIn(QString(), QString(), "Other", QString()).type(), VTPlugIn::TypeOther);
    // The unknown type has no string of its own, so turning "Other" into a type and back does not
    // restore it.
    EXPECT_EQ(VTPlugIn::typeStringFromType(VTPlugIn::TypeOther), "");
}

TEST(PlugInDocumentContract, OptionalOperationsAnsweredOrNot)
{
    VTPlugInManager manager({ThemePlugIns});
    const auto answering = manager.themeForIdentifier(TestThemeId)->createPlugInDocument();
    const auto silent = manager.themeForIdentifier(NoThumbnailsThemeId)->createPlugInDocument();
    ASSERT_TRUE(answering && silent);

    EXPECT_TRUE(answering->answersOptionalOperation(VTPlugInDocument::PreviewDidShow));
    EXPECT_TRUE(answering->answersOptionalOperation(VTPlugInDocument::ThumbnailScaling));
    EXPECT_FALSE(answering->answersOptionalOperation(VTPlugInDocument::PreviewWillHide));
    EXPECT_EQ(answering->thumbnailScaling(), VTScalingModeScaleAndTrim);
    // The document reaches the calculator through the object, as it does for its own forwarding.
    auto *calculator = qobject_cast<VTScaleAndTrimCalculator *>(answering.get());
    // qobject_cast finds the calculator only if the document's class makes it known to Qt's
    // meta-object system; otherwise the result is null.
    ASSERT_NE(calculator, nullptr);
    EXPECT_TRUE(calculator->answersScaleAndTrimOperation(VTScaleAndTrimCalculator::ThumbnailTrimAspectRatio));
    // The size carries a ratio, 4 to 3. The source is 60 by 40, or 3 to 2, so the answer cannot be
    // the source's own shape handed back.
    EXPECT_EQ(calculator->thumbnailTrimAspectRatioForThumbnailWithSourceSize(QSizeF(60, 40), 90), QSizeF(4, 3));
    EXPECT_FALSE(calculator->answersScaleAndTrimOperation(VTScaleAndTrimCalculator::SpecifiesTrimExportSize));

    // What a theme does not answer has harmless defaults: nothing to pad with, no trim size.
    EXPECT_EQ(silent->optionalOperations(), VTPlugInDocument::OptionalOperations());
    EXPECT_EQ(silent->scaleAndTrimOperations(), VTScaleAndTrimCalculator::Operations());
    EXPECT_FALSE(silent->paddedImageColour().isValid());
    EXPECT_EQ(silent->paddedImageSize(), QSizeF(0, 0));
    EXPECT_EQ(silent->exportTrimSizeForImageWithSourceSize(QSizeF(60, 40), 0), QSizeF(0, 0));
}

TEST(PlugInDocumentContract, EachCreationAndCopyIsAFreshDocumentWithTheSettings)
{
    VTPlugInManager manager({ThemePlugIns});
    const auto theme = manager.themeForIdentifier(TestThemeId);
    const auto document = theme->createPlugInDocument();
    // The first document is still held while the second is made, so equal pointers could only mean
    // the same object.
    EXPECT_NE(theme->createPlugInDocument(), document);
    EXPECT_EQ(document->themeId(), TestThemeId);

    // setProperty returns true only for a property the class declares, so a misspelt name stops
    // the test here instead of creating a dynamic property. The checks below need 5 to differ from
    // the default.
    ASSERT_TRUE(document->setProperty("columns", 5));
    const auto copy = document->copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, document);
    EXPECT_EQ(copy->property("columns").toInt(), 5);

    const auto reread = theme->createPlugInDocument();
    // The settings travel through data() into a document that has never seen them, so the 5 read
    // below can only come from the saved form.
    EXPECT_TRUE(reread->readFromData(document->data()));
    EXPECT_EQ(reread->property("columns").toInt(), 5);
    // Data with a version the document does not accept is refused by returning false, so callers
    // have to check the result.
    EXPECT_FALSE(reread->readFromData("{\"version\": 99}"));
}

TEST(Theme, RecordOfADocumentsTheme)
{
    VTPlugInManager manager({ThemePlugIns});
    // Given only an identifier and a catalogue, the record gets its document from the matching
    // installed theme.
    const VTTheme installed(TestThemeId, manager);
    ASSERT_TRUE(installed.themeDocument());
    EXPECT_EQ(installed.themeDocument()->themeId(), TestThemeId);

    const VTTheme missing("no.such.theme", manager);
    EXPECT_EQ(missing.themeDocument(), nullptr);
    // The identifier is kept although no document could be made for it, so a record can still name
    // a theme that is not installed.
    EXPECT_EQ(missing.themeId(), "no.such.theme");

    const auto given = manager.themeForIdentifier(TestThemeId)->createPlugInDocument();
    // A document passed in is kept as it is; the same pointer comes back although the catalogue
    // could have made a new one.
    EXPECT_EQ(VTTheme(TestThemeId, given, manager).themeDocument(), given);

    // A record cannot be built without an identifier: the default constructor throws.
    EXPECT_THROW(VTTheme(), VTException);
}
