// A click on the notification that ends an export or an archive, from the notification controller
// into the document: the place the job wrote is shown, with a file manager on a private bus.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "themehost/RecordedNotifications.h"
#include "themehost/contract/VTExportInformation.h"

#include "support/FakeFileManager.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// A real document exports or archives into a temporary folder, then a click on the matching
// notification is played back to see where the user is taken. The fixture puts a fake file manager
// on a private bus and records the URLs that are opened, so each outcome can be seen from one of
// two lists. For each kind of job the test empties both lists, runs the job to its end, posts the
// notification through a controller with a fake desktop, emits the click and waits for the right
// list to fill.
class NotificationClick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the file manager is registered only on a running bus;
        // the test body is then not run, but TearDown still is.
        if (!bus.startBus())
            GTEST_SKIP() << "dbus-daemon is not available";
        ASSERT_TRUE(bus.registerFileManager());
    }
    // Runs before the fixture's members are destroyed, so the documents held by the shared
    // controller go while the folder and the photos they use still exist.
    void TearDown() override { VTDocumentController::shared().discardAllDocuments(); }

    VTTest::FileManagerOnPrivateBus bus{QStringLiteral("vistrel-notification-click-test-services")};
    // Refers into bus and so must stay declared after it, as members are initialised in the order
    // of their declaration.
    VTTest::FakeFileManager &fileManager = bus.fileManager;
    VTTest::OpenedUrls opened;
    QTemporaryDir folder;
    PhotoFolder photos;
};

TEST_F(NotificationClick, OnAFinishedJobShowsWhatTheJobWrote)
{
    struct Case
    {
        const char *name;
        std::function<bool(VTAppDocument &, const QUrl &)> run;
        std::function<void(VTNotificationController &, VTAppDocument &)> notify;
        QString title;
        bool revealedInFolder; // a package is shown selected in its folder; a site or archive opened
    };
    const Case cases[] = {
        {"web-site export", [](VTAppDocument &document, const QUrl &url) {
             return document.exportToURL(url, VTExportTargetWebSite);
         },
         [](VTNotificationController &controller, VTAppDocument &document) { controller.notifyExportFinished(&document); },
         QStringLiteral("Export Finished"), false},
        {"package export", [](VTAppDocument &document, const QUrl &url) {
             return document.exportToURL(url, VTExportTargetKestrix);
         },
         [](VTNotificationController &controller, VTAppDocument &document) { controller.notifyExportFinished(&document); },
         QStringLiteral("Export Finished"), true},
        {"archive", [](VTAppDocument &document, const QUrl &url) { return document.saveArchiveToURL(url); },
         [](VTNotificationController &controller, VTAppDocument &document) {
             controller.notifySaveArchiveFinished(&document);
         },
         QStringLiteral("Save Archive Finished"), false},
    };
    const QUrl gallery = makeGalleryFile(folder.filePath(QStringLiteral("Trip.vistrel")), photos,
                                         {QStringLiteral("Beach"), QStringLiteral("Harbour")});
    VTAppDocument *document = VTDocumentController::shared().openDocument(gallery);
    ASSERT_TRUE(document);
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The fixture's recorders outlive one pass of the loop; an entry left from the case before
        // would end the waits below too early.
        opened.urls.clear();
        fileManager.shown.clear();
        const QUrl destination = QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(testCase.name)));
        ASSERT_TRUE(testCase.run(*document, destination));
        // One wait serves all the cases: an export and an archive each have their own flag, and
        // the job is over when both are down.
        ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isExporting() && !document->isArchiving(); }, 60000));

        // What the job posts at its end, through a controller whose desktop is a fake.
        VTTest::RecordedNotifications notifications;
        testCase.notify(*notifications.controller, *document);
        ASSERT_TRUE(VTTest::waitUntil([&] { return !notifications.backend->posts.isEmpty(); }));
        const VTNotificationRequest posted = notifications.backend->posts.last();
        EXPECT_EQ(posted.title, testCase.title);
        EXPECT_TRUE(posted.clickable);
        // The identifier is what ties the click to the request just posted, so it is taken from
        // that request and not made up here.
        emit notifications.backend->clicked(posted.identifier);

        if (testCase.revealedInFolder) {
            ASSERT_TRUE(VTTest::waitUntil([&] { return !fileManager.shown.isEmpty(); }));
            // The file manager is given encoded text: the space in "package export" arrives as
            // %20, so the expected URL is encoded the same way.
            EXPECT_EQ(fileManager.shown.first(), QStringList{destination.toString(QUrl::FullyEncoded)});
            EXPECT_TRUE(opened.urls.isEmpty());
        } else {
            ASSERT_TRUE(VTTest::waitUntil([&] { return !opened.urls.isEmpty(); }));
            EXPECT_EQ(opened.urls, QList<QUrl>{destination});
            EXPECT_TRUE(fileManager.shown.isEmpty());
        }
    }
}

} // namespace
