// The window as a user sees it: menus, the live preview with a gallery, the passthrough rule,
// and the program started as a user starts it.

#include "AppTestSupport.h"

#include "app/VTAppDelegate.h"
#include "app/commands/VTCommandTable.h"
#include "app/commands/VTMenuBar.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTPreviewWidget.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTBundle.h"
#include "platform/VTError.h"
#include "support/FakeFileManager.h"
#include "support/TestSupport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QKeySequence>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// Most tests here open documents through the shared controller, which outlives a test, so TearDown
// discards them all, after a failed assertion too, and the next test begins with none. GoogleTest
// builds a new fixture for each test, so the folder and the photos are fresh every time and are
// deleted only after the documents have gone.
class AppWindowTest : public ::testing::Test
{
protected:
    void TearDown() override { VTDocumentController::shared().discardAllDocuments(); }

    // Compares titles without their mnemonic marks, so "&Help" is found as "Help"; text() returns
    // a copy, so the menu keeps its mark. Null when no menu has the title, which callers check
    // before use.
    static QMenu *menuTitled(QMainWindow *window, const QString &title)
    {
        for (QAction *action : window->menuBar()->actions()) {
            if (action->menu() && action->text().remove('&') == title)
                return action->menu();
        }
        return nullptr;
    }

    QTemporaryDir folder;
    PhotoFolder photos;
};

// Finds an item by the command tag in its data, so the lookup does not depend on the wording. Null
// when no item has the tag.
QAction *helpItem(QMenu *help, int tag)
{
    for (QAction *action : help->actions()) {
        if (action->data().toInt() == tag)
            return action;
    }
    return nullptr;
}

TEST_F(AppWindowTest, HelpMenuHoldsAboutTheUpdateItemsSupportAndLastTheBrimlockAction)
{
    VTAppDocument *document = VTDocumentController::shared().newDocument();
    ASSERT_TRUE(document);
    QMenu *help = menuTitled(document->window(), QStringLiteral("Help"));
    ASSERT_TRUE(help);
    QStringList items;
    // Separators are written as "-", so the comparison covers the grouping as well as the order
    // and wording.
    for (QAction *action : help->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"About Vistrel", "Check for Updates...", "-", "Automatically Check for Updates",
                                  "Vistrel Support and Community", "Install Brimlock Action for Vistrel"}));
    EXPECT_EQ(help->actions().first()->data().toInt(), 1);
    EXPECT_TRUE(help->toolTipsVisible());

    // What this build cannot do is greyed out and says why; choosing it anyway does nothing.
    VTTest::OpenedUrls opened({QStringLiteral("https"), QStringLiteral("file")});
    // The menu is never opened on screen, so the signal QMenu sends before showing is emitted by
    // hand, and whatever updates the items on it runs before the checks.
    emit help->aboutToShow();
    const struct {
        int tag;
        QString reason;
    } unavailable[] = {
        {VTCommandAutomaticallyCheckForUpdates, "package manager"},
        {VTCommandSupportAndCommunity, "no support address"},
        {VTCommandInstallBrimlockAction, "not included in this build"},
    };
    for (const auto &item : unavailable) {
        SCOPED_TRACE(item.tag);
        QAction *action = helpItem(help, item.tag);
        ASSERT_TRUE(action);
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(action->isChecked());
        EXPECT_TRUE(action->toolTip().contains(item.reason)) << qPrintable(action->toolTip());
        // Qt ignores trigger() on a disabled action, so this alone would not test the command.
        // perform() is therefore called with the tag as well, and neither way may open an address.
        action->trigger();
        VTMenuBar::perform(item.tag, document);
    }
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_TRUE(helpItem(help, VTCommandAbout)->isEnabled());
    EXPECT_TRUE(helpItem(help, VTCommandCheckForUpdates)->isEnabled());
}

TEST_F(AppWindowTest, ABuildWithASupportAddressAndTheActionBundleOffersAndOpensBoth)
{
    // This build's own resources, with an address and the action bundle added.
    const QString previous = VTBundle::mainBundle()->bundlePath();
    // Hides the fixture's folder of the same name. It lasts until the test body ends, by which
    // time the previous bundle path is back in place.
    QTemporaryDir folder;
    const QString bundle = folder.filePath("vistrel");
    ASSERT_TRUE(QDir().mkpath(bundle + "/Resources"));
    QFile info(previous + "/Info.plist");
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    QByteArray plist = info.readAll();
    const QByteArray emptyAddress = "<key>VTSupportCommunityURL</key>\n\t<string></string>";
    // replace() changes nothing when the text is not found. Without this check, a different indent
    // in the plist would only show up later as a support item that stays greyed out.
    ASSERT_TRUE(plist.contains(emptyAddress));
    plist.replace(emptyAddress, "<key>VTSupportCommunityURL</key>\n\t<string>https://support.example.org/vistrel</string>");
    QFile copy(bundle + "/Info.plist");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(plist);
    // Closing writes the buffered plist to disk, so it is complete before the bundle path points
    // to it.
    copy.close();
    QFile action(bundle + "/Resources/Vistrel2.bkactionb");
    ASSERT_TRUE(action.open(QIODevice::WriteOnly));
    action.close();
    // Switched before the document is made, so that its window and menus are created with the
    // changed bundle in place.
    VTBundle::setMainBundlePath(bundle);

    VTTest::OpenedUrls opened({QStringLiteral("https"), QStringLiteral("file")});
    VTAppDocument *document = VTDocumentController::shared().newDocument();
    // No ASSERT may stand between switching the bundle path and putting it back: it would return
    // at once and leave later tests with a bundle in a deleted folder. A missing menu is therefore
    // carried as null and asserted only after the path is restored.
    QMenu *help = document ? menuTitled(document->window(), QStringLiteral("Help")) : nullptr;
    if (help) {
        emit help->aboutToShow();
        for (int tag : {VTCommandSupportAndCommunity, VTCommandInstallBrimlockAction}) {
            SCOPED_TRACE(tag);
            EXPECT_TRUE(helpItem(help, tag)->isEnabled());
            EXPECT_FALSE(helpItem(help, tag)->toolTip().contains("build")) << "no reason to give";
            helpItem(help, tag)->trigger();
        }
        EXPECT_FALSE(helpItem(help, VTCommandAutomaticallyCheckForUpdates)->isEnabled()) << "still no updater";
    }
    VTBundle::setMainBundlePath(previous);
    ASSERT_TRUE(help);
    // The addresses come in the order the loop triggered the items: the support page first, then
    // the action bundle as a local file.
    EXPECT_EQ(opened.urls, (QList<QUrl>{QUrl("https://support.example.org/vistrel"),
                                        QUrl::fromLocalFile(bundle + "/Resources/Vistrel2.bkactionb")}));
}

TEST_F(AppWindowTest, EditMenuNamesTheStepsAndFileMenuFollowsTheDocument)
{
    const QUrl url = makeGalleryFile(folder.filePath("Trip.vistrel"), photos, {QStringLiteral("One")});
    VTAppDocument *document = VTDocumentController::shared().openDocument(url);
    ASSERT_TRUE(document);
    QMenu *edit = menuTitled(document->window(), QStringLiteral("Edit"));
    QMenu *file = menuTitled(document->window(), QStringLiteral("File"));
    ASSERT_TRUE(edit && file);
    const auto action = [](QMenu *menu, int tag) -> QAction * {
        for (QAction *candidate : menu->actions()) {
            if (candidate->data().toInt() == tag)
                return candidate;
        }
        return nullptr;
    };
    QAction *undo = action(edit, VTCommandUndo);
    QAction *revert = action(file, VTCommandRevert);
    ASSERT_TRUE(undo && revert);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(revert->isEnabled()) << "nothing to revert";

    document->documentData()->setHtmlOutputId(QStringLiteral("trip"));
    // Only the Edit menu is told that it is about to show. Revert, in the File menu, and the
    // window title are expected to have followed the document without such a signal.
    VTTest::spinEventLoopOnce();
    emit edit->aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->text().startsWith("Undo ")) << undo->text().toStdString();
    EXPECT_TRUE(revert->isEnabled());
    EXPECT_TRUE(document->window()->windowTitle().startsWith("Trip"));

    undo->trigger();
    // The id goes from "vistid" to "trip" and back. With its only change undone, the document must
    // count as unedited again.
    EXPECT_EQ(document->documentData()->htmlOutputId(), "vistid");
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(AppWindowTest, PreviewOffersOnlyReloadAndTakesNoDrops)
{
    VTAppDocument *document = VTDocumentController::shared().newDocument();
    ASSERT_TRUE(document);
    auto *preview = qobject_cast<VTPreviewWidget *>(document->window()->previewWidget());
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->acceptDrops());
    // An ASSERT, because first() on an empty list is not allowed. The next line compares pointers:
    // the entry must be the page's own Reload action, not another with the same text.
    ASSERT_EQ(preview->contextMenuActions().size(), 1);
    EXPECT_EQ(preview->contextMenuActions().first(), preview->page()->action(QWebEnginePage::Reload));
}

TEST_F(AppWindowTest, ASchemeThatCannotPassImagesThroughSwitchesPassthroughOff)
{
    const QUrl url = makeGalleryFile(folder.filePath("Pass.vistrel"), photos, {QStringLiteral("One")});
    {
        // Stored with passthrough on.
        std::unique_ptr<VTAppDocument> writer = VTAppDocument::createFromURL(url, nullptr);
        ASSERT_TRUE(writer);
        writer->documentData()->setImagePassthrough(true);
        // The block ends the writer's life here, so the document below reads the stored file with
        // no other document open on it.
        ASSERT_TRUE(writer->saveToURL(url, nullptr));
    }

    // Opened under a scaling that cannot pass images through: repaired quietly, not an edit.
    std::unique_ptr<VTAppDocument> document = VTAppDocument::createFromURL(url, nullptr);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->documentData()->imagePassthrough());
    document->documentData()->setImageScaling(1);
    // The scaling was set before any window existed, so the mismatch is already there when the
    // window is made, and it must be gone afterwards.
    document->makeWindowAndShow();
    EXPECT_FALSE(document->documentData()->imagePassthrough());
    EXPECT_FALSE(document->isDocumentEdited());
    // An undo step for the repair would let the user bring back passthrough under a scaling that
    // cannot carry it.
    EXPECT_FALSE(document->undoManager()->canUndo());

    // Live: switching back on and then to a scaling without passthrough turns it off again.
    int announcements = 0;
    QObject::connect(document.get(), &VTAppDocument::themeSupportsImagePassthroughsChanged, [&] { ++announcements; });
    document->documentData()->setImageScaling(0);
    EXPECT_TRUE(document->themeSupportsImagePassthroughs());
    document->documentData()->setImagePassthrough(true);
    document->documentData()->setImageScaling(2);
    EXPECT_FALSE(document->themeSupportsImagePassthroughs());
    EXPECT_FALSE(document->documentData()->imagePassthrough());
    // Scaling 1 to 0 brings support and 0 to 2 takes it away: two announcements. Switching
    // passthrough itself on or off must not add one.
    EXPECT_EQ(announcements, 2);
}

// The window with a gallery on the preview panel, saved for a look at
// build/app-checks/main-window-preview.png.
TEST_F(AppWindowTest, MainWindowShowsTheGalleryInTheLivePreview)
{
    const QUrl url = makeGalleryFile(folder.filePath("Gallery.vistrel"), photos,
                                     {"Dunes", "Harbour", "Forest", "Glacier", "Market", "Bridge"});
    VTAppDocument *document = VTDocumentController::shared().openDocument(url);
    ASSERT_TRUE(document);
    document->showDocumentPanel(VTDocumentPanelPreview);
    document->window()->resize(1200, 800);
    // The length test is needed because every() is true for an empty list, as on a page still
    // without images. An image that failed to load also counts as complete, so its natural width
    // must be above zero too.
    const QString loaded = QStringLiteral(
        "(function(){var imgs=[].slice.call(document.querySelectorAll('img[src]'));"
        "return imgs.length>0 && imgs.every(function(i){return i.complete && i.naturalWidth>0;});})()");
    ASSERT_TRUE(VTTest::waitUntil([&] { return evaluateInPreview(*document, loaded).toBool(); }, 30000));

    // The last painted frame may predate the images: wait until a photo's colour shows (the page
    // itself is all greys and white).
    QImage shot;
    // Looks at every seventh pixel in both directions, which is enough to meet a photo and far
    // quicker than reading them all. Saturation runs from 0 to 255: a grey has 0, while a colour
    // such as 200, 120, 120 has 102 and passes. The window is grabbed in the same attempt, so the
    // picture saved below is from the last try.
    const auto varied = [&] {
        shot = document->window()->grab().toImage();
        const QImage preview = document->window()->previewWidget()->grab().toImage();
        for (int y = 0; y < preview.height(); y += 7) {
            for (int x = 0; x < preview.width(); x += 7) {
                if (QColor(preview.pixel(x, y)).hsvSaturation() > 100)
                    return true;
            }
        }
        return false;
    };
    // Not an ASSERT, so the picture is saved after a time-out too and shows what was painted.
    EXPECT_TRUE(VTTest::waitUntil(varied, 20000)) << "the preview never painted the gallery";
    const QString checks = QStringLiteral(VISTREL_BUILD_DIR "/app-checks");
    QDir().mkpath(checks);
    EXPECT_TRUE(shot.save(checks + "/main-window-preview.png"));
}

// The program as a user starts it.
class ProgramTest : public ::testing::Test
{
protected:
    // The caller's environment with two changes: no display is needed, and the web engine also
    // starts where its sandbox cannot, as when running as root.
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return env;
    }
};

TEST_F(ProgramTest, StartsAndStaysUpWithItsWindow)
{
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = environment();
    // The XDG variables take precedence over HOME, so all three are set to keep the program away
    // from the real user's settings and data.
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VISTREL_BUILD_DIR "/bin/vistrel"), {});
    ASSERT_TRUE(program.waitForStarted());
    // Passing means timing out: the program must still be running after four seconds, so a good
    // run always takes that long. If it ended early, its error output explains the failure.
    EXPECT_FALSE(program.waitForFinished(4000)) << program.readAllStandardError().toStdString();
    program.kill();
    // Waits for the killed process to be gone before the QProcess object and the home folder are
    // destroyed.
    program.waitForFinished();
}

TEST_F(ProgramTest, WithoutAThemeItSaysWhereItLookedAndExits)
{
    QTemporaryDir install;
    QDir(install.path()).mkpath("bin");
    // The plug-in folder exists but is empty, so the program finds the place and no theme in it.
    QDir(install.path()).mkpath("lib/vistrel/PlugIns");
    const QString copy = install.filePath("bin/vistrel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VISTREL_BUILD_DIR "/bin/vistrel"), copy));
    QProcess program;
    QProcessEnvironment env = environment();
    // The copy has left the build's folders, so it is told where the build's libraries are.
    env.insert("LD_LIBRARY_PATH", QStringLiteral(VISTREL_BUILD_DIR "/lib"));
    env.insert("HOME", install.path());
    program.setProcessEnvironment(env);
    program.start(copy, {});
    ASSERT_TRUE(program.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).contains(install.filePath("lib/vistrel/PlugIns")));
}

} // namespace

namespace {

// The focus leaves a window while it is destroyed, and its menus heard that: they validated a
// window that was no longer one (undefined behaviour the sanitizer build reports). Closed by
// its keys with the focus inside, the window goes quietly and the other window's menus still work.
TEST_F(AppWindowTest, AWindowClosedWithTheFocusInsideGoesWithoutValidatingItself)
{
    const QUrl first = makeGalleryFile(folder.filePath("First.vistrel"), photos, {QStringLiteral("One")});
    const QUrl second = makeGalleryFile(folder.filePath("Second.vistrel"), photos, {QStringLiteral("Two")});
    VTAppDocument *stays = VTDocumentController::shared().openDocument(first);
    VTAppDocument *goes = VTDocumentController::shared().openDocument(second);
    ASSERT_TRUE(stays && goes);
    // Becomes null when the window is destroyed, which is how the test sees that it has gone. The
    // document it belonged to is not used after the close.
    QPointer<VTDocumentWindow> closing = goes->window();
    stays->window()->show();
    closing->show();
    closing->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(closing));
    closing->keyWidgetOfPanel(closing->visiblePanel())->setFocus();
    const QKeyCombination close = QKeySequence(QKeySequence::Close)[0];
    // Sent to the QWindow rather than to a widget, so Qt finds the focus widget and the shortcut
    // as it does for a real key press.
    QTest::keyClick(closing->windowHandle(), close.key(), close.keyboardModifiers());
    ASSERT_TRUE(VTTest::waitUntil([&] { return closing.isNull(); }));
    EXPECT_EQ(VTDocumentController::shared().documents(), QList<VTAppDocument *>{stays});
    // An edit in the remaining document must still enable its Undo, which shows that its commands
    // are updated after the other window has gone.
    stays->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Edited"));
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(stays->window()->commandAction(VTCommandUndo)->isEnabled());
}

} // namespace

