/*
 * Exercises the objects that stand between a document and its theme: the bridge that answers a
 * theme from the document's data, the resources written into an export folder, and the undo steps
 * that a changed setting registers. The bridge tests mostly build a BridgedGallery and may destroy
 * its document midway to see what is answered afterwards. The resource tests write into temporary
 * folders and compare file names and bytes. The undo tests change a property, then take the change
 * back through a VTUndoManager. The moc file is included at the end because Setting declares
 * Q_OBJECT in this source file.
 */
#include "model/DocumentFixtures.h"
#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"
#include "platform/VTBundle.h"
#include "platform/VTUndoManager.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTPlugInCopiedResource.h"
#include "themehost/contract/VTPlugInCreatedResource.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/plugins/VTPlugInManager.h"
#include "themehost/contract/VTUndoManagerAdditions.h"
#include "themehost/contract/VTWebView.h"

#include <gtest/gtest.h>

#include <thread>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Scripts and pages are dropped, and the callback is never called, so code that waits for a
// script's answer gets none from this view.
class RecordingWebView : public VTWebView
{
public:
    void evaluateScript(const QString &) override {}
    void evaluateScript(const QString &, std::function<void(const QVariant &)>) override {}
    void loadHTML(const QString &, const QUrl &) override {}
    void reload() override {}
};

// A document that has a page to show. The view is a member, so a pointer from preview() is good
// only while the document lives.
class GalleryDocument : public VTDocument
{
public:
    // m_preview is const inside this const method, hence the cast. Writing through the result is
    // defined because the tests create their documents as non-const objects.
    VTWebView *preview() const override { return const_cast<RecordingWebView *>(&m_preview); }

private:
    RecordingWebView m_preview;
};

// A file that cannot be opened and an empty file both give an empty array, so the tests compare
// with text that is not empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// An object with one undoable property, small enough to test undo registration without a theme.
class Setting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int size READ size WRITE setSize)

public:
    // Not owned. It must be set before setSize() is called, which dereferences it.
    VTUndoManager *undoManager = nullptr;
    int size() const { return m_size; }
    void setSize(int size)
    {
        // Runs before m_size is overwritten, because the step has to carry the old value: the
        // first setSize(4) registers 1. "Size" is the action name the test below expects when the
        // bundle has no text for the key.
        prepareWithInvocationTarget(*undoManager, this, m_size, QStringLiteral("size"), bundle.get(), tableName, key,
                                    QStringLiteral("Size"), QStringLiteral("comment"));
        m_size = size;
    }
    // May be null, which is one of the tested cases. setSize() passes on a plain pointer, and this
    // member keeps the bundle alive meanwhile.
    std::shared_ptr<VTBundle> bundle;
    QString tableName;
    QString key;

private:
    int m_size = 1;
};

// A saved-looking gallery on the test theme: one image whose file is there, one whose file is
// gone, an HTML output id and the open-links option set.
struct BridgedGallery {
    BridgedGallery()
    {
        // Only here.png is written. gone.png gets an image object in the collection but never a
        // file.
        QImage pixels(40, 30, QImage::Format_RGB32);
        pixels.fill(Qt::darkCyan);
        pixels.save(folder.filePath("here.png"));
        auto collection = VTImageCollection::create();
        collection->insertImages({VTImage::createWithFilePath(folder.filePath("here.png"), QStringLiteral("Here")),
                                  VTImage::createWithFilePath(folder.filePath("gone.png"), QStringLiteral("Gone"))},
                                 VTIndexSet::range(0, 2), false);
        VTError error;
        // A constructor cannot use gtest's ASSERT macros, so a failure just leaves data null, and
        // each test that uses the gallery checks it first.
        data = VTDocumentData::create(collection, VTTest::TestThemeId, &error, &VTTest::testThemes());
        if (!data)
            return;
        document->setDocumentData(data);
        data->setHtmlOutputId(QStringLiteral("gallery7"));
        data->setOpenLinksInNewWindow(true);
    }
    // What the theme's page shows as the gallery's id.
    static QString pageId(VTPlugInDocument &theme)
    {
        // Takes the first id attribute in the page, so the gallery's id has to come before any
        // other. The 4 skips the characters id=" themselves: if they begin at 10, the value starts
        // at 14, and for gallery7 the closing quote is at 22, which gives 8 characters.
        const QString page = theme.previewHTMLWithThumbnails({}, {}, true);
        const qsizetype start = page.indexOf(QStringLiteral("id=\"")) + 4;
        return page.mid(start, page.indexOf(u'"', start) - start);
    }

    // Members are destroyed in reverse order, so the folder and its picture outlast the document
    // and the data that refer to them.
    QTemporaryDir folder;
    // Held by pointer so that a test can destroy the document while the rest of the gallery lives
    // on.
    std::unique_ptr<GalleryDocument> document = std::make_unique<GalleryDocument>();
    std::shared_ptr<VTDocumentData> data;
};

// The bridge gets the document and its data separately, and only the document is destroyed.
// gallery.data still holds "gallery7" at that point, so the null id shows that the answers end
// with the document, not with the data.
TEST(BridgeDocument, AnswersFromTheDocumentDataAndEmptyOnceTheDocumentIsGone)
{
    BridgedGallery gallery;
    ASSERT_TRUE(gallery.data);
    VTBridgeDocument bridge;
    bridge.setDocument(gallery.document.get());
    bridge.setDocumentData(gallery.data);
    EXPECT_EQ(bridge.htmlOutputId(), "gallery7");
    EXPECT_TRUE(bridge.openLinksInNewWindow());
    EXPECT_EQ(bridge.webView(), gallery.document->preview());
    for (bool forThumbs : {true, false}) {
        // The exported information array: the image whose file is gone is not in it.
        const QVariantList array = bridge.imageArrayForThumbs(forThumbs);
        ASSERT_EQ(array.size(), 1) << forThumbs;
        EXPECT_EQ(array.first().toMap().value(VTImageInfoTitleKey), QStringLiteral("Here")) << forThumbs;
    }

    gallery.document.reset();
    EXPECT_EQ(bridge.document(), nullptr);
    EXPECT_TRUE(bridge.htmlOutputId().isNull());
    EXPECT_FALSE(bridge.openLinksInNewWindow());
    EXPECT_EQ(bridge.webView(), nullptr);
    EXPECT_TRUE(bridge.imageArrayForThumbs(true).isEmpty());
}

// The bridge the document data gives its theme document reads that data: the live gallery's
// for the preview, the export's own copy for the export, whatever the user changes meanwhile.
TEST(BridgeDocument, ThemeDocumentsReadTheirOwnDocumentData)
{
    BridgedGallery gallery;
    ASSERT_TRUE(gallery.data);
    EXPECT_EQ(BridgedGallery::pageId(*gallery.data->themeDocument()), "gallery7");

    // The copy has to be taken before the edit below, so that the two data objects hold different
    // ids: "edited" in the live one and "gallery7" in the copy.
    const std::shared_ptr<VTDocumentData> exportCopy = gallery.data->copy();
    gallery.data->setHtmlOutputId(QStringLiteral("edited"));
    // The same call answered "gallery7" before the edit, so an id remembered from the first page
    // would fail here.
    EXPECT_EQ(BridgedGallery::pageId(*gallery.data->themeDocument()), "edited");
    EXPECT_EQ(BridgedGallery::pageId(*exportCopy->themeDocument()), "gallery7");

    // A window closed during the export leaves the copy's answers as they were.
    gallery.document.reset();
    EXPECT_EQ(BridgedGallery::pageId(*exportCopy->themeDocument()), "gallery7");
}

TEST(BridgeDocument, OffersNoPageToAnotherThread)
{
    GalleryDocument document;
    VTBridgeDocument bridge;
    bridge.setDocument(&document);
    ASSERT_NE(bridge.webView(), nullptr);
    // Starts as a real view, so the final check passes only if the thread really received nullptr.
    VTWebView *seenByJob = document.preview();
    std::thread job([&] { seenByJob = bridge.webView(); });
    // The thread writes to a local by reference. Joining first makes that write visible here and
    // keeps the locals alive until the thread is done.
    job.join();
    EXPECT_EQ(seenByJob, nullptr);
}

TEST(PlugInResources, WrittenWithoutUnderscoresAndWithThePrefixUnlessShared)
{
    // Underscores go from the resource's own name but stay in the prefix: my_theme_file.css with
    // vistid_ becomes vistid_mythemefile.css, and the shared one is just mythemefile.css.
    const struct {
        const char *name;
        bool shared;
        QString prefix;
        const char *written;
    } cases[] = {
        {"my_theme_file.css", false, "vistid_", "vistid_mythemefile.css"},
        {"my_theme_file.css", true, "vistid_", "mythemefile.css"},
        {"a_b.js", false, "", "ab.js"},
        {"a_b.js", false, QString(), "ab.js"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name + std::string(c.shared ? " shared" : " not shared") + " prefix " + qPrintable(c.prefix));
        // Fresh folders for each case, so the listings below can demand exactly one file.
        QTemporaryDir source;
        QTemporaryDir created;
        QTemporaryDir copied;
        const QString sourcePath = source.path() + u'/' + c.name;
        QFile file(sourcePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("copied");
        // Closing flushes the text to disk before the copied resource reads it.
        file.close();

        EXPECT_TRUE(VTPlugInCreatedResource(c.name, "made", c.shared).writeResourceInDirectory(created.path(), c.prefix));
        EXPECT_TRUE(VTPlugInCopiedResource(sourcePath, c.shared).writeResourceInDirectory(copied.path(), c.prefix));
        EXPECT_EQ(QDir(created.path()).entryList(QDir::Files), QStringList(c.written));
        EXPECT_EQ(contents(created.path() + u'/' + c.written), "made");
        EXPECT_EQ(QDir(copied.path()).entryList(QDir::Files), QStringList(c.written));
        EXPECT_EQ(contents(copied.path() + u'/' + c.written), "copied");
    }
}

TEST(PlugInResources, FailuresAnswerFalse)
{
    QTemporaryDir folder;
    const QString original = folder.path() + "/style.css";
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("original");
    file.close();

    // Copying onto an existing file fails and leaves it alone.
    EXPECT_FALSE(VTPlugInCopiedResource(original, true).writeResourceInDirectory(folder.path(), QString()));
    EXPECT_EQ(contents(original), "original");
    EXPECT_FALSE(VTPlugInCopiedResource(folder.path() + "/missing.css", true).writeResourceInDirectory(folder.path(), "x_"));
    // The missing folders are not created by the writer; the write fails instead.
    EXPECT_FALSE(VTPlugInCreatedResource("a.css", "data", false).writeResourceInDirectory(folder.path() + "/no/such", "x_"));

    // A prefix that is not part of a file name (a damaged document's output id) writes nothing,
    // least of all outside the export folder.
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/export"));
    // Joined plainly, this would be ../a.css, a file beside the export folder. The listing of the
    // parent folder below would show it.
    EXPECT_FALSE(VTPlugInCreatedResource("a.css", "data", false).writeResourceInDirectory(folder.path() + "/export", "../"));
    EXPECT_FALSE(VTPlugInCopiedResource(original, false).writeResourceInDirectory(folder.path() + "/export", "../x"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList("style.css"));
    EXPECT_TRUE(QDir(folder.path() + "/export").isEmpty());
}

// The action name comes from the bundle's strings if the key is found there, else from the name
// given in setSize(). The first case finds "Grid"; the other three each lack one thing, the key,
// the table or the bundle, and fall back to "Size".
TEST(UndoRegistration, OneNamedStepThatRestoresTheValue)
{
    const auto testBundle = VTBundle::bundleWithPath(VISTREL_TEST_BUNDLES_DIR "/TestBundle.vtplugin");
    ASSERT_TRUE(testBundle);
    const struct {
        const char *name;
        std::shared_ptr<VTBundle> bundle;
        QString table;
        QString key;
        QString actionName;
    } cases[] = {
        {"text from the bundle's default table", testBundle, QString(), "tsPlugIn.GridSectionName", "Grid"},
        {"key missing from the table", testBundle, QString(), "no.such.key", "Size"},
        {"table missing from the bundle", testBundle, "NoSuchTable", "tsPlugIn.GridSectionName", "Size"},
        {"no bundle", nullptr, QString(), "tsPlugIn.GridSectionName", "Size"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VTUndoManager undoManager;
        Setting setting;
        setting.undoManager = &undoManager;
        setting.bundle = c.bundle;
        setting.tableName = c.table;
        setting.key = c.key;

        // The value goes from 1 to 4. One undo must bring back 1 and leave nothing more to undo,
        // which proves that a single step was registered, and redo must return to 4 under the same
        // name.
        setting.setSize(4);
        EXPECT_EQ(undoManager.undoActionName(), c.actionName);
        undoManager.undo();
        EXPECT_EQ(setting.size(), 1);
        EXPECT_FALSE(undoManager.canUndo());
        ASSERT_TRUE(undoManager.canRedo());
        EXPECT_EQ(undoManager.redoActionName(), c.actionName);
        undoManager.redo();
        EXPECT_EQ(setting.size(), 4);
    }
}

TEST(UndoRegistration, AThemeSettingNamesItsStepFromTheThemesOwnStrings)
{
    VTPlugInManager manager({QStringLiteral(VISTREL_TEST_BUNDLES_DIR "/ThemePlugIns")});
    const auto themeDocument = manager.themeForIdentifier("app.vistrel.tests.theme")->createPlugInDocument();
    // Declared before the document that is given its address, so it is destroyed after it.
    VTUndoManager undoManager;
    VTDocument document;
    document.setUndoManager(&undoManager);
    auto bridge = std::make_shared<VTBridgeDocument>();
    bridge->setDocument(&document);
    // The theme document is handed no undo manager of its own; the bridge to the document is its
    // link to the one checked below, so this has to come before the property changes.
    themeDocument->setDocument(bridge);

    themeDocument->setProperty("columns", 6);
    EXPECT_EQ(undoManager.undoActionName(), "Number of Columns");
    undoManager.undo();
    // 3 is the column count the theme starts with, before the change to 6.
    EXPECT_EQ(themeDocument->property("columns").toInt(), 3);
}

#include "ThemeHostObjectsTests.moc"
