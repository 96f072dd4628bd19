// Revealing images in the file manager from a browser view, with the application's own missing-
// files alert and a file manager on a private bus.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "themehost/notifications/VTRevealInFileManager.h"

#include "support/FakeFileManager.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test gets its own private bus with a fake file manager that records requests, a new
// document, and a view over contents that start empty. The tests ask for a reveal and then compare
// what the fake recorded with what they expect, so no real file manager is involved.
class ItemViewReveal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bus comes first: a skip here returns before a document exists, and the test body
        // does not run. TearDown still runs then, and finds nothing of this test's to discard.
        if (!bus.startBus())
            GTEST_SKIP() << "dbus-daemon is not available";
        ASSERT_TRUE(bus.registerFileManager());
        document = VTDocumentController::shared().newDocument();
        ASSERT_TRUE(document);
        view.setDocument(document);
    }
    // `document` is a plain pointer to an object the shared controller keeps, so it is discarded
    // there and not deleted by the fixture.
    void TearDown() override { VTDocumentController::shared().discardAllDocuments(); }

    QString photo(const QString &relativePath)
    {
        const QString path = dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "JPEG");
        return path;
    }
    // An item for `path`; with `gone`, the file (and with `folderGone` its folder) is removed after.
    VTGridViewItem *item(const QString &path, bool gone = false, bool folderGone = false)
    {
        // The count before the insertion is the index the new item gets. Contents are not emptied
        // between cases of one test: after a case with three items, the next item goes in at 3 and
        // is fetched from there.
        const qsizetype index = contents.itemCount();
        // An empty path puts a null bookmark in the list, which is how a case gets an item that
        // has no path at all.
        contents.insertItems({path.isEmpty() ? nullptr : VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path))},
                             index, false);
        VTGridViewItem *made = contents.itemAtIndex(index);
        // Deletion waits until the item exists, so the item was made from a file that was there.
        // Removing the folder takes everything else in it along, so a case that uses `folderGone`
        // needs a folder of its own.
        if (gone) {
            if (folderGone)
                QDir(QFileInfo(path).absolutePath()).removeRecursively();
            else
                QFile::remove(path);
        }
        return made;
    }

    VTTest::FileManagerOnPrivateBus bus{QStringLiteral("vistrel-reveal-test-services")};
    // Refers into `bus`, and so has to be declared after it.
    VTTest::FakeFileManager &fileManager = bus.fileManager;
    VTAppDocument *document = nullptr;
    VTItemViewContents contents;
    // Takes the address of `contents`, so it must stay declared after it; it is then also
    // destroyed before it.
    VTItemView view{&contents};
    QTemporaryDir dir;
};

// Filled in while the alert is up. `shown` stays false when no message box appeared, and the other
// fields then mean nothing.
struct AlertSeen {
    bool shown = false;
    QString text;
    QString informative;
    QStringList buttons;
};

// Answers the missing-files alert with `button` (its text) and notes what it said.
void answerAlert(AlertSeen &seen, const QString &button)
{
    // Has to be set up before the call that raises the alert, since that call is expected to
    // return only once the alert is answered. `seen` is captured by reference and must outlive the
    // alert.
    VTTest::answerNextModalWidget([&seen, button](QWidget *modal) {
        auto *alert = qobject_cast<QMessageBox *>(modal);
        if (!alert)
            return false;
        seen.shown = true;
        seen.text = alert->text();
        seen.informative = alert->informativeText();
        // Button texts may carry a mnemonic mark: "&OK" is noted as "OK", and the search below
        // compares the same way.
        for (QAbstractButton *each : alert->buttons())
            seen.buttons.append(each->text().remove(QLatin1Char('&')));
        for (QAbstractButton *each : alert->buttons()) {
            if (each->text().remove(QLatin1Char('&')) == button) {
                each->click();
                return true;
            }
        }
        // Without a button of that text the alert is still closed, so the test goes on to fail on
        // its expectations instead of sitting in the alert.
        alert->reject();
        return true;
    });
}

TEST_F(ItemViewReveal, WhatIsShownAndWhatTheAlertSays)
{
    const QString singular = QStringLiteral("The following file could not be found and its containing directory was missing.");
    const QString plural =
        QStringLiteral("The following files could not be found and their containing directories were missing.");
    // This and the next text start with a space because they are appended to one of the two
    // sentences above. The sentence counts the files whose folder is gone, not those selected: one
    // found and one lost gives the singular. The item without a path gets the plural.
    const QString cannotShow = QStringLiteral(" No files could be found to show in the file manager.");
    const QString canShow = QStringLiteral(" Press OK to show the files and/or containing directories that could be found.");

    struct Case {
        const char *name;
        // A function rather than a list, so that files are made and removed when the case runs,
        // not while the table is built.
        std::function<QList<VTGridViewItem *>()> items;
        QString answer;          // the alert's button to press; empty when no alert may show
        QString informative;     // what the alert says
        QStringList buttons;
        QStringList revealed;    // file names shown selected
        QStringList folders;     // folder names opened
    };
    // A missing file whose folder is there raises no alert: the folder is opened instead, and once
    // only for two files of "g". Cancel shows nothing, not even 9.jpg, which was found.
    const Case cases[] = {
        {"all present",
         [&] { return QList<VTGridViewItem *>{item(photo("a/1.jpg")), item(photo("a/2.jpg")), item(photo("b/3.jpg"))}; },
         {}, {}, {}, {"1.jpg", "2.jpg", "3.jpg"}, {}},
        {"one missing, its folder gone",
         [&] { return QList<VTGridViewItem *>{item(photo("gone/4.jpg"), true, true)}; },
         "OK", singular + cannotShow, {"OK"}, {}, {}},
        {"two missing, their folders there",
         [&] { return QList<VTGridViewItem *>{item(photo("c/5.jpg"), true), item(photo("d/6.jpg"), true)}; },
         {}, {}, {}, {}, {"c", "d"}},
        {"two missing of one folder that is there",
         [&] { return QList<VTGridViewItem *>{item(photo("g/11.jpg"), true), item(photo("g/12.jpg"), true)}; },
         {}, {}, {}, {}, {"g"}},
        {"one without a path",
         [&] { return QList<VTGridViewItem *>{item(QString())}; },
         "OK", plural + cannotShow, {"OK"}, {}, {}},
        {"one found and one whose folder is gone, OK",
         [&] { return QList<VTGridViewItem *>{item(photo("e/7.jpg")), item(photo("lost/8.jpg"), true, true)}; },
         "OK", singular + canShow, {"OK", "Cancel"}, {"7.jpg"}, {}},
        {"the same, Cancel",
         [&] { return QList<VTGridViewItem *>{item(photo("f/9.jpg")), item(photo("lost2/10.jpg"), true, true)}; },
         "Cancel", singular + canShow, {"OK", "Cancel"}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fake outlives each case, so its records are cleared or the previous case's requests
        // would be counted again.
        fileManager.shown.clear();
        fileManager.folders.clear();
        const QList<VTGridViewItem *> items = c.items();
        AlertSeen seen;
        if (!c.answer.isEmpty())
            answerAlert(seen, c.answer);
        view.showItemsInFileManager(items);
        EXPECT_EQ(seen.shown, !c.answer.isEmpty());
        if (seen.shown) {
            EXPECT_EQ(seen.text, QStringLiteral("File not found"));
            EXPECT_EQ(seen.informative, c.informative);
            EXPECT_EQ(seen.buttons, c.buttons);
        }
        // The requests go out asynchronously: wait for those expected, then a little for any other.
        ASSERT_TRUE(VTTest::waitUntil([&] {
            // Compares only whether requests came, not which. With "c" and "d" expected, the first
            // folder request is enough; when nothing is expected, this holds at once. The pause
            // below gives a second or unwanted request time to arrive before the exact comparison.
            return fileManager.shown.isEmpty() == c.revealed.isEmpty() && fileManager.folders.isEmpty() == c.folders.isEmpty();
        }));
        QTest::qWait(150);
        QStringList revealed;
        // Each record is one request with its list of URIs. They are flattened to compare names in
        // order, while the number of file requests is checked separately.
        for (const QStringList &call : std::as_const(fileManager.shown)) {
            for (const QString &uri : call)
                revealed.append(QUrl(uri).fileName());
        }
        EXPECT_EQ(revealed, c.revealed);
        EXPECT_EQ(fileManager.shown.size(), c.revealed.isEmpty() ? 0 : 1) << "one request for all the files";
        QStringList folders;
        for (const QStringList &call : std::as_const(fileManager.folders)) {
            for (const QString &uri : call)
                folders.append(QUrl(uri).fileName());
        }
        EXPECT_EQ(folders, c.folders);
    }
}

TEST_F(ItemViewReveal, TheMenuCommandShowsWhatIsSelectedInTheVisibleView)
{
    const QString first = photo(QStringLiteral("menu/1.jpg"));
    const QString second = photo(QStringLiteral("menu/2.jpg"));
    ASSERT_EQ(VTAppTest::importAndWait(*document, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}), 2);
    // The durations belong to the class, not to this document, so they are set to 350 and 150
    // again once the switch is done.
    VTAppDocument::setPanelAnimationDurations(0, 0);
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->panelSwitchingInProgress(); }));
    VTAppDocument::setPanelAnimationDurations(350, 150);
    // The selection is made in the document's own contents, not in the fixture's `contents`, which
    // this test leaves empty. Index 1 is the second photo imported.
    document->itemViewContents()->setSelectedContentItems({1});

    QAction *command = document->actionForTag(VTCommandShowInFileManager);
    ASSERT_NE(command, nullptr);
    // Brings the command's enabled state up to date with the selection; triggering a disabled
    // QAction does nothing.
    document->window()->validateCommands();
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_TRUE(VTTest::waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    // Exactly one request holding one URI, in its percent-encoded form; the unselected first photo
    // must not be in it.
    EXPECT_EQ(fileManager.shown, QList<QStringList>{{QUrl::fromLocalFile(second).toString(QUrl::FullyEncoded)}});
}

} // namespace
