/*
 * Follows notifications from the call that posts them to the click or refusal that comes back. A
 * fake backend records requests in memory, for the rules on titles, handlers, authorization and
 * threads; small services on a private D-Bus daemon check what the real backend sends. The
 * handlers are QObjects that note what they hear and on which thread. A controller drops posts
 * until authorization is granted, so nearly every test requests it first. Deliveries may wait for
 * the GUI thread's event loop, so tests spin it before they judge. Revealing files and folders is
 * checked against a fake file manager and intercepted URL openings.
 */
#include "platform/VTError.h"
#include "themehost/notifications/VTDBusNotificationBackend.h"
#include "themehost/notifications/VTNotificationClickHandler.h"
#include "themehost/notifications/VTNotificationController.h"
#include "themehost/notifications/VTRevealInFileManager.h"

#include "support/FakeFileManager.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>
#include <thread>

namespace {

using VTTest::FakeFileManager;
using VTTest::OpenedUrls;
using VTTest::PrivateBus;

// The thread the application object lives on, which is where backend and handlers must be called
// whatever thread a post came from.
QThread *guiThread()
{
    return QCoreApplication::instance()->thread();
}

// Records what the controller hands to the desktop and shows notifications the way a
// notification service does: a replacement takes the place of the one it names.
class FakeBackend : public VTNotificationBackend
{
public:
    // The controller acts on this only in requestAuthorization(); changing it later does not
    // affect posts by itself.
    bool serverAvailable = true;
    bool refuses = false; // reports every post as not shown, as a service that failed does
    // Holds refused requests as well, in the order they came, while `shown` holds only what a user
    // would see.
    QList<VTNotificationRequest> posts;
    QHash<QString, VTNotificationRequest> shown; // identifier -> request
    QList<QThread *> postThreads;

    bool isServerAvailable() override { return serverAvailable; }

    void post(const VTNotificationRequest &request) override
    {
        posts.append(request);
        postThreads.append(QThread::currentThread());
        if (refuses) {
            // Emitted before post() returns, whereas a service on the bus refuses later, in its
            // reply.
            emit notShown(request.identifier);
            return;
        }
        // Removing an identifier that is empty or not shown does nothing, so a first post simply
        // adds itself. With A shown, a post B that replaces A leaves only B.
        shown.remove(request.replacesIdentifier);
        shown.insert(request.identifier, request);
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const VTNotificationRequest &request : shown)
            titles.append(request.title);
        // QHash iterates in no fixed order; sorting lets tests compare with a fixed list.
        titles.sort();
        return titles;
    }

    // Takes an identifier that is no longer shown, or never was, so tests can send late and
    // unknown clicks.
    void click(const QString &identifier) { emit clicked(identifier); }
};

// A document stand-in: remembers every click it hears of, and on which thread.
class RecordingHandler : public QObject, public VTNotificationClickHandler
{
    Q_OBJECT
    Q_INTERFACES(VTNotificationClickHandler)

public:
    QStringList clickedTitles;
    QThread *clickThread = nullptr;
    QStringList notShown; // "title: text"
    QThread *notShownThread = nullptr;

    // The controller is given a plain QObject pointer; Q_INTERFACES above is what lets
    // qobject_cast find this interface behind it.
    void notificationClicked(const QString &title) override
    {
        clickedTitles.append(title);
        clickThread = QThread::currentThread();
    }
    void notificationNotShown(const QString &title, const QString &text) override
    {
        notShown.append(title + QStringLiteral(": ") + text);
        notShownThread = QThread::currentThread();
    }
};

// Gives each test a controller already authorized through a fake service, with no bus involved.
class NotificationControllerTest : public ::testing::Test
{
protected:
    NotificationControllerTest()
    {
        auto fake = std::make_unique<FakeBackend>();
        // Taken before the move: afterwards the controller owns the fake, and this pointer is
        // valid only as long as the controller lives.
        backend = fake.get();
        controller = std::make_unique<VTNotificationController>(std::move(fake));
        // Without this the controller would drop every post and `posts` would stay empty.
        controller->requestAuthorization();
    }

    FakeBackend *backend = nullptr;
    std::unique_ptr<VTNotificationController> controller;
};

TEST_F(NotificationControllerTest, SecondNotificationOfATitleReplacesTheFirstAndTakesTheClicks)
{
    RecordingHandler first;
    RecordingHandler second;
    controller->notifyExportFinished(&first);
    controller->notifyExportFinished(&second);

    ASSERT_EQ(backend->posts.size(), 2);
    EXPECT_TRUE(backend->posts[0].replacesIdentifier.isEmpty());
    // The second post names the first one's identifier but carries a fresh one of its own, which
    // is how a late click on the first can be told from a click on the second.
    EXPECT_EQ(backend->posts[1].replacesIdentifier, backend->posts[0].identifier);
    EXPECT_NE(backend->posts[1].identifier, backend->posts[0].identifier);
    EXPECT_EQ(backend->shownTitles(), QStringList{"Export Finished"});

    // The replaced notification has left the table: a late click on it reaches nobody.
    backend->click(backend->posts[0].identifier);
    // Both clicks carry the same title, so only the identifier can decide that the second handler
    // hears one and the first none.
    backend->click(backend->posts[1].identifier);
    EXPECT_TRUE(first.clickedTitles.isEmpty());
    EXPECT_EQ(second.clickedTitles, QStringList{"Export Finished"});

    // A clicked notification stays: a second click is heard again.
    backend->click(backend->posts[1].identifier);
    EXPECT_EQ(second.clickedTitles.size(), 2);
}

TEST_F(NotificationControllerTest, NotificationsOfDifferentTitlesStayAndClickTheirOwnHandler)
{
    RecordingHandler exportHandler;
    RecordingHandler archiveHandler;
    controller->notifyExportFinished(&exportHandler);
    controller->notifySaveArchiveFinished(&archiveHandler);

    ASSERT_EQ(backend->posts.size(), 2);
    // Replacement goes by title: with another title the second post names nothing to replace, and
    // both stay shown.
    EXPECT_TRUE(backend->posts[1].replacesIdentifier.isEmpty());
    EXPECT_EQ(backend->shownTitles(), (QStringList{"Export Finished", "Save Archive Finished"}));

    // Clicked in the reverse order of posting, so a controller that remembered only the latest
    // handler would fail.
    backend->click(backend->posts[1].identifier);
    backend->click(backend->posts[0].identifier);
    EXPECT_EQ(exportHandler.clickedTitles, QStringList{"Export Finished"});
    EXPECT_EQ(archiveHandler.clickedTitles, QStringList{"Save Archive Finished"});
}

struct TextCase
{
    const char *name;
    // The failure cases ignore the handler; they take it so that all cases fit one signature.
    std::function<void(VTNotificationController &, QObject *handler)> notify;
    QString title;
    QString text;
    bool clickable;
};

TEST_F(NotificationControllerTest, TheFourNotificationsCarryTheirTitlesAndTexts)
{
    const VTError withDescription =
        VTError::withDescription(VTErrorDomain, 1, QStringLiteral("The disk is full."));
    const QString clickText = QStringLiteral("Click to open in the file manager");

    // Successes invite a click and are clickable. Failures are not, and show the error's
    // description or, for a VTError without one, a fixed sentence that differs between export and
    // archive.
    const TextCase cases[] = {
        {"export finished", [](auto &c, QObject *h) { c.notifyExportFinished(h); }, "Export Finished", clickText,
         true},
        {"archive finished", [](auto &c, QObject *h) { c.notifySaveArchiveFinished(h); }, "Save Archive Finished",
         clickText, true},
        {"export failed, described",
         [&](auto &c, QObject *) { c.notifyExportFailed(withDescription); }, "Export Failed",
         "The disk is full.", false},
        {"export failed, no error", [](auto &c, QObject *) { c.notifyExportFailed(VTError()); },
         "Export Failed", "An error caused the export to fail", false},
        {"archive failed, described",
         [&](auto &c, QObject *) { c.notifySaveArchiveFailed(withDescription); }, "Save Archive Failed",
         "The disk is full.", false},
        {"archive failed, no error", [](auto &c, QObject *) { c.notifySaveArchiveFailed(VTError()); },
         "Save Archive Failed", "An error caused the save archive to fail", false},
    };

    RecordingHandler handler;
    for (const TextCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Posts pile up over the cases in one backend, so each case is judged by growth of exactly
        // one and by the last request.
        const qsizetype before = backend->posts.size();
        testCase.notify(*controller, &handler);
        ASSERT_EQ(backend->posts.size(), before + 1);
        const VTNotificationRequest &request = backend->posts.last();
        EXPECT_EQ(request.title, testCase.title);
        EXPECT_EQ(request.informativeText, testCase.text);
        EXPECT_EQ(request.clickable, testCase.clickable);
    }
}

// What a user must not miss reaches the document when no notification shows it; a plain success
// does not, and nothing does when the notification shows.
TEST(NotificationControllerNotShown, FailuresAndLeftOutImagesReachTheDocumentInstead)
{
    const VTError full = VTError::withDescription(VTErrorDomain, 1, QStringLiteral("The disk is full."));
    // A success with something to report: the text names an image that was left out, so it must
    // not be lost when no notification shows.
    const QString leftOut = QStringLiteral("Export finished: 1 image was left out\nBeach.jpg: not found");
    struct Notice {
        const char *name;
        std::function<void(VTNotificationController &, QObject *document)> notify;
        QString toldInstead; // empty: nothing to tell
    };
    // The two "Export Finished" notices differ only in the extra text: with it the document must
    // be told, without it there is nothing to tell.
    const QList<Notice> notices{
        {"export failed", [&](auto &c, QObject *d) { c.notifyExportFailed(full, d); },
         "Export Failed: The disk is full."},
        {"archive failed", [](auto &c, QObject *d) { c.notifySaveArchiveFailed(VTError(), d); },
         "Save Archive Failed: An error caused the save archive to fail"},
        {"export left images out", [&](auto &c, QObject *d) { c.notifyExportFinished(d, leftOut); },
         "Export Finished: " + leftOut},
        {"export finished", [](auto &c, QObject *d) { c.notifyExportFinished(d); }, ""},
        {"archive finished", [](auto &c, QObject *d) { c.notifySaveArchiveFinished(d); }, ""},
    };
    struct Desktop {
        const char *name;
        bool serverAvailable;
        bool refuses;
    };
    // Two ways for a notification to stay unseen: never posted, because authorization found no
    // service, or posted and refused. The last row is the opposite case, where the document must
    // hear nothing.
    const QList<Desktop> desktops{
        {"no service at launch", false, false},
        {"the service refuses", true, true},
        {"the service shows it", true, false},
    };
    for (const Desktop &desktop : desktops) {
        for (const Notice &notice : notices) {
            SCOPED_TRACE(std::string(desktop.name) + ", " + notice.name);
            // A new controller for each pair, so no title replaces an earlier one and no handler
            // is left over from the pair before.
            auto fake = std::make_unique<FakeBackend>();
            // Has to be set before requestAuthorization(), which decides from it whether posts go
            // out at all.
            fake->serverAvailable = desktop.serverAvailable;
            fake->refuses = desktop.refuses;
            VTNotificationController controller(std::move(fake));
            controller.requestAuthorization();
            RecordingHandler document;
            // Posted from a job's thread, as the jobs do.
            std::thread job([&] { notice.notify(controller, &document); });
            // After the join the post has been made, but its delivery may still wait as an event
            // for this thread; one turn of the loop delivers it. Without that turn the checks for
            // an empty list would pass without proving anything.
            job.join();
            VTTest::spinEventLoopOnce();
            // For a refusing service, authorization is granted and only the post itself fails, so
            // both flags count.
            const bool shown = desktop.serverAvailable && !desktop.refuses;
            if (shown || notice.toldInstead.isEmpty()) {
                EXPECT_TRUE(document.notShown.isEmpty()) << document.notShown.join('|').toStdString();
            } else {
                EXPECT_EQ(document.notShown, QStringList{notice.toldInstead});
                // The job's thread has ended by now; the document must hear of it on the GUI
                // thread, not on the thread that posted.
                EXPECT_EQ(document.notShownThread, guiThread());
            }
        }
    }
}

TEST_F(NotificationControllerTest, ClickReachesNobodyOnceTheHandlerIsGone)
{
    auto handler = std::make_unique<RecordingHandler>();
    controller->notifyExportFinished(handler.get());
    ASSERT_EQ(backend->posts.size(), 1);
    // Posting does not take ownership: a document can be closed while its notification is still
    // shown.
    handler.reset();

    backend->click(backend->posts[0].identifier); // must not call the destroyed handler
    backend->click(QStringLiteral("unknown"));
    // The same late click through the controller's own entry point, here with an empty title,
    // bypassing the backend's signal.
    controller->handleClickWithIdentifier(backend->posts[0].identifier, QString());
}

TEST_F(NotificationControllerTest, HandlerThatDoesNotAnswerClicksIsIgnored)
{
    // A QObject without the click handler interface is accepted as handler, and its notification
    // is posted like others.
    QObject notAHandler;
    controller->notifyExportFinished(&notAHandler);
    ASSERT_EQ(backend->posts.size(), 1);
    backend->click(backend->posts[0].identifier); // nothing to call, nothing breaks
}

TEST_F(NotificationControllerTest, PostFromAWorkerThreadArrivesOnTheGuiThread)
{
    RecordingHandler handler;
    std::thread worker([&] { controller->notifyExportFinished(&handler); });
    worker.join();

    // The backend must be called on this thread, so the post can arrive only while this thread's
    // event loop runs: the worker is joined first, then the loop is given time.
    ASSERT_TRUE(VTTest::waitUntil([&] { return backend->posts.size() == 1; }));
    EXPECT_EQ(backend->postThreads[0], guiThread());

    // A click handed in from another thread is also delivered on the GUI thread.
    const QString identifier = backend->posts[0].identifier;
    std::thread clicker([&] { controller->handleClickWithIdentifier(identifier, "Export Finished"); });
    clicker.join();
    // As with the post, the click reaches the handler only once this thread's loop runs.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !handler.clickedTitles.isEmpty(); }));
    EXPECT_EQ(handler.clickThread, guiThread());
}

TEST(NotificationControllerAuthorization, NothingIsPostedUnlessAServiceWasFoundAtRequestTime)
{
    auto fake = std::make_unique<FakeBackend>();
    // Kept so that the test can change the service's state after the controller has taken
    // ownership.
    FakeBackend *backend = fake.get();
    VTNotificationController controller(std::move(fake));

    // Before the request, and after a request that found no service, posts are dropped.
    controller.notifyExportFinished(nullptr);
    backend->serverAvailable = false;
    controller.requestAuthorization();
    EXPECT_FALSE(controller.isAuthorizationGranted());
    controller.notifyExportFailed(VTError());

    // A service that appears later is not noticed by posts.
    backend->serverAvailable = true;
    controller.notifyExportFinished(nullptr);
    EXPECT_TRUE(backend->posts.isEmpty());

    controller.requestAuthorization();
    EXPECT_TRUE(controller.isAuthorizationGranted());
    controller.notifyExportFinished(nullptr);
    // Four posts were tried and one arrived: the three made without authorization were dropped for
    // good, not kept and sent once it was granted.
    EXPECT_EQ(backend->posts.size(), 1);

    // Granted stays granted.
    backend->serverAvailable = false;
    controller.requestAuthorization();
    EXPECT_TRUE(controller.isAuthorizationGranted());
}

TEST(NotificationControllerShared, FirstUseFromAWorkerThreadStillLivesOnTheGuiThread)
{
    VTNotificationController *fromWorker = nullptr;
    // A QObject belongs to the thread that creates it. An instance left on this worker would have
    // no event loop once the worker ends, and calls queued to it would never run.
    std::thread worker([&] { fromWorker = VTNotificationController::sharedInstance(); });
    worker.join();
    EXPECT_EQ(fromWorker, VTNotificationController::sharedInstance());
    EXPECT_EQ(fromWorker->thread(), guiThread());
}

// Opening a URL is intercepted here instead of starting a real program.
TEST(NotificationsWithoutABus, PostingIsSilentAndRevealOpensTheFolder)
{
    // No socket exists at this path, so connecting fails, which differs from a running bus without
    // a notification service.
    const QString missingBus = QStringLiteral("unix:path=/nonexistent/vistrel-test-bus");
    VTNotificationController controller(std::make_unique<VTDBusNotificationBackend>(missingBus));
    controller.requestAuthorization();
    EXPECT_FALSE(controller.isAuthorizationGranted());

    // Even when forced through, a post to a missing bus goes nowhere without failing; a failure
    // is handed back to its document.
    controller.setIsAuthorizationGranted(true);
    RecordingHandler handler;
    controller.notifyExportFinished(&handler);
    controller.notifySaveArchiveFailed(VTError(), &handler);
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(handler.clickedTitles.isEmpty());
    // The finished export has nothing that must be told, so only the failure comes back, as title
    // and text.
    EXPECT_EQ(handler.notShown, QStringList{"Save Archive Failed: An error caused the save archive to fail"});

    // Set up before the call, so that the opening is caught instead of reaching the desktop.
    OpenedUrls opened;
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/Gallery Export"));
    VTRevealInFileManager(folder, missingBus);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !opened.urls.isEmpty(); }));
    EXPECT_EQ(opened.urls, QList<QUrl>{folder});
}

// The notification service as the desktop offers it, reduced to what the backend calls.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The arguments of one Notify call as the service received them, without the icon.
    struct Call
    {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };
    QList<Call> calls;
    QList<uint> closed;

public slots:
    // Exported as a D-Bus method by its slot name and parameter types, so changing either changes
    // the interface the backend calls.
    uint Notify(const QString &appName, uint replacesId, const QString & /*appIcon*/, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        calls.append({appName, replacesId, summary, body, actions, hints, expireTimeout});
        // A replacement keeps its id. A new notification gets 40 plus the number of calls
        // including this one: the first gets 41, and a new one after one replacement 43. An id is
        // never 0, which in replacesId means that nothing is replaced.
        return replacesId != 0 ? replacesId : uint(40 + calls.size());
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return capabilities; }

public:
    // Has no "body-markup", so texts are expected unescaped unless a test sets another list.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
};

// A notification service that refuses every notification (as one does that is over its limit or
// shutting down).
class RefusingNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    int refused = 0;

public slots:
    uint Notify(const QString &, uint, const QString &, const QString &, const QString &, const QStringList &,
                const QVariantMap &, int)
    {
        ++refused;
        // Comes from QDBusContext. It sends the error as the reply, so the 0 returned below does
        // not go out as an id.
        sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("Too many notifications"));
        return 0;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

// Each test gets a bus daemon of its own, so the fakes can take the well-known service names
// without meeting the desktop's real services.
class NotificationsOnAPrivateBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.start())
            GTEST_SKIP() << "dbus-daemon is not available";
        // The fakes sit on a named connection of their own; the backend connects by address and
        // meets them over the bus, as it would another program.
        services = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus.address, kServicesName));
        ASSERT_TRUE(services->isConnected());
    }

    void TearDown() override
    {
        services.reset();
        // Qt keeps a connection under its name until it is disconnected. Without this the next
        // test's connectToBus would return the old connection instead of one to its own daemon. It
        // also runs after a skipped SetUp, where there is nothing to drop.
        QDBusConnection::disconnectFromBus(kServicesName);
    }

    bool registerService(const QString &service, const QString &path, QObject *object)
    {
        // The object comes before the name: once the name is visible on the bus, a caller finds
        // the object already there.
        return services->registerObject(path, object, QDBusConnection::ExportAllSlots) &&
               services->registerService(service);
    }

    // Sends the signal a service emits when the user acts on a notification; `id` is the number
    // Notify returned for it.
    void emitActionInvoked(uint id, const QString &actionKey)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << actionKey;
        ASSERT_TRUE(services->send(signal));
    }

    static inline const QString kServicesName = QStringLiteral("vistrel-test-services");
    PrivateBus bus;
    // Null until SetUp has the daemon's address, and in a test skipped because there is no daemon.
    std::unique_ptr<QDBusConnection> services;
};

TEST_F(NotificationsOnAPrivateBus, NotifyCarriesTheNotificationAndAClickReachesTheHandler)
{
    FakeNotificationServer server;
    ASSERT_TRUE(registerService(QStringLiteral("org.freedesktop.Notifications"),
                                QStringLiteral("/org/freedesktop/Notifications"), &server));

    VTNotificationController controller(std::make_unique<VTDBusNotificationBackend>(bus.address));
    controller.requestAuthorization();
    ASSERT_TRUE(controller.isAuthorizationGranted());

    RecordingHandler handler;
    controller.notifyExportFinished(&handler);
    ASSERT_TRUE(VTTest::waitUntil([&] { return server.calls.size() == 1; }));
    const FakeNotificationServer::Call &call = server.calls[0];
    EXPECT_EQ(call.appName, "Vistrel");
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, "Export Finished");
    EXPECT_EQ(call.body, "Click to open in the file manager");
    // Actions travel as pairs of key and label, so one action makes two entries; "default" is the
    // key for a click on the notification itself.
    ASSERT_EQ(call.actions.size(), 2);
    EXPECT_EQ(call.actions[0], "default");
    // -1 leaves it to the service how long the notification stays.
    EXPECT_EQ(call.expireTimeout, -1);

    // The second of a title asks the service to replace the first in place.
    controller.notifyExportFinished(&handler);
    ASSERT_TRUE(VTTest::waitUntil([&] { return server.calls.size() == 2; }));
    // 41 is the id the fake returned for the first call (40 + 1), so the backend has linked the
    // service's number to its own identifier.
    EXPECT_EQ(server.calls[1].replacesId, 41u);

    // A failure offers nothing to click.
    controller.notifyExportFailed(VTError());
    ASSERT_TRUE(VTTest::waitUntil([&] { return server.calls.size() == 3; }));
    EXPECT_TRUE(server.calls[2].actions.isEmpty());

    // Other actions are not clicks; the default action is.
    emitActionInvoked(41, QStringLiteral("dismiss"));
    emitActionInvoked(41, QStringLiteral("default"));
    ASSERT_TRUE(VTTest::waitUntil([&] { return !handler.clickedTitles.isEmpty(); }));
    // Both signals carry 41, the id the replacement kept, and messages from one sender arrive in
    // order. When the default action is heard, "dismiss" has already been handled, so a single
    // title shows that it was ignored.
    EXPECT_EQ(handler.clickedTitles, QStringList{"Export Finished"});
    EXPECT_EQ(handler.clickThread, guiThread());
}

TEST_F(NotificationsOnAPrivateBus, ABodyReachesAMarkupReadingServiceAsWritten)
{
    // A failure names the folder, which may hold characters markup would swallow.
    const QString text = QStringLiteral("“Tom & Jerry <2024>” could not be written.");
    const VTError error = VTError::withDescription(VTErrorDomain, 1, text);
    struct Case
    {
        const char *name;
        QStringList capabilities;
        QString body;
    };
    // Escaping depends on "body-markup". Without it the text goes out as written, since a plain
    // service would show &amp; literally; with it &, < and > are escaped, and the quotation marks
    // stay as they are.
    const Case cases[] = {
        {"plain text service", {"body", "actions"}, text},
        {"markup service", {"body", "body-markup", "actions"}, "“Tom &amp; Jerry &lt;2024&gt;” could not be written."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The backend asks for the capabilities with a blocking call, which a service living on
        // this thread could not answer; a real service is another process.
        QThread serviceThread;
        serviceThread.start();
        auto *server = new FakeNotificationServer;
        // Set while the object still belongs to this thread; from the move on, it is used only on
        // its own thread.
        server->capabilities = c.capabilities;
        // QtDBus runs an exported object's slots on the thread the object lives on, so this is
        // what lets the service answer while this thread is blocked.
        server->moveToThread(&serviceThread);
        ASSERT_TRUE(registerService(QStringLiteral("org.freedesktop.Notifications"),
                                    QStringLiteral("/org/freedesktop/Notifications"), server));
        {
            // Lives in a block of its own, so that controller and backend are gone before the
            // service is taken off the bus.
            VTNotificationController controller(std::make_unique<VTDBusNotificationBackend>(bus.address));
            controller.requestAuthorization();
            EXPECT_TRUE(controller.isAuthorizationGranted());
            controller.notifyExportFailed(error);
            QString body;
            // EXPECT rather than ASSERT: leaving the test here would skip stopping the thread
            // below, and destroying a QThread that still runs ends the process.
            EXPECT_TRUE(VTTest::waitUntil([&] {
                // `calls` is written on the service's thread, so it is read there too. The
                // blocking call keeps `body` and the lambda's references valid until the read is
                // done, and returns an empty text while nothing has arrived.
                QMetaObject::invokeMethod(server, [&] { body = server->calls.isEmpty() ? QString() : server->calls[0].body; },
                                          Qt::BlockingQueuedConnection);
                return !body.isEmpty();
            }));
            EXPECT_TRUE(body.contains(c.body)) << body.toStdString();
        }
        // The next case registers a new object at the same path and under the same name, and a
        // path still taken would make that fail.
        services->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        services->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        // Deleted once its thread has ended: the join orders everything the service did before
        // the delete (a deleteLater would hand it over where ThreadSanitizer cannot see).
        serviceThread.quit();
        serviceThread.wait();
        delete server;
    }
}

TEST_F(NotificationsOnAPrivateBus, AFailureTheServiceRefusesIsHandedBackToItsDocument)
{
    RefusingNotificationServer server;
    ASSERT_TRUE(registerService(QStringLiteral("org.freedesktop.Notifications"),
                                QStringLiteral("/org/freedesktop/Notifications"), &server));
    VTNotificationController controller(std::make_unique<VTDBusNotificationBackend>(bus.address));
    controller.requestAuthorization();
    // Having a service is enough for authorization; that it refuses shows only in the reply to a
    // post.
    ASSERT_TRUE(controller.isAuthorizationGranted());

    RecordingHandler document;
    controller.notifyExportFailed(VTError::withDescription(VTErrorDomain, 1, QStringLiteral("The disk is full.")),
                                  &document);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document.notShown.isEmpty(); }));
    // One attempt: the refused notification goes to the document and has not been sent again.
    EXPECT_EQ(server.refused, 1);
    EXPECT_EQ(document.notShown, QStringList{"Export Failed: The disk is full."});
}

TEST_F(NotificationsOnAPrivateBus, NoNotificationServiceMeansNoAuthorization)
{
    VTNotificationController controller(std::make_unique<VTDBusNotificationBackend>(bus.address));
    controller.requestAuthorization();
    // The daemon is running, but nobody owns the notification name; a working connection alone
    // must not grant authorization.
    EXPECT_FALSE(controller.isAuthorizationGranted());
}

TEST_F(NotificationsOnAPrivateBus, RevealAsksTheFileManagerAndFallsBackWithoutOne)
{
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/Gallery Export"));
    OpenedUrls opened;

    // No file manager on the bus yet: the folder is opened instead.
    VTRevealInFileManager(folder, bus.address);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !opened.urls.isEmpty(); }));
    EXPECT_EQ(opened.urls, QList<QUrl>{folder});

    // Registered only after the first reveal, so the same call is seen both without and with a
    // file manager on the same bus.
    FakeFileManager fileManager;
    ASSERT_TRUE(registerService(QStringLiteral("org.freedesktop.FileManager1"),
                                QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    VTRevealInFileManager(folder, bus.address);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown[0], QStringList{folder.toString(QUrl::FullyEncoded)});
    // Still the one opening from before: when the file manager answers, the folder is not opened a
    // second way.
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST_F(NotificationsOnAPrivateBus, SeveralFilesAreOneRequestAndFoldersOpenAsFolders)
{
    const QUrl first = QUrl::fromLocalFile(QStringLiteral("/tmp/Trip/a b.jpg"));
    const QUrl second = QUrl::fromLocalFile(QStringLiteral("/tmp/Trip/c.jpg"));
    const QUrl third = QUrl::fromLocalFile(QStringLiteral("/tmp/Home/d.jpg"));
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/Trip"));
    const QUrl otherFolder = QUrl::fromLocalFile(QStringLiteral("/tmp/Home"));
    OpenedUrls opened;

    // Without a file manager, each folder holding a file opens once, and the folders themselves.
    VTRevealInFileManager(QList<QUrl>{first, second, third}, bus.address);
    ASSERT_TRUE(VTTest::waitUntil([&] { return opened.urls.size() == 2; }));
    // Three files in two folders open two folders, in the order they are first met: the first two
    // share /tmp/Trip, the third adds /tmp/Home.
    EXPECT_EQ(opened.urls, (QList<QUrl>{folder, otherFolder}));
    VTOpenFoldersInFileManager({otherFolder}, bus.address);
    ASSERT_TRUE(VTTest::waitUntil([&] { return opened.urls.size() == 3; }));
    EXPECT_EQ(opened.urls.last(), otherFolder);

    FakeFileManager fileManager;
    ASSERT_TRUE(registerService(QStringLiteral("org.freedesktop.FileManager1"),
                                QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    // The process-wide bus stands in when a call names none.
    VTSetFileManagerBusAddress(bus.address);
    VTRevealInFileManager(QList<QUrl>{first, second});
    VTOpenFoldersInFileManager({folder, otherFolder});
    // Revealing files and opening folders are separate requests, so both must have arrived before
    // either is judged.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !fileManager.shown.isEmpty() && !fileManager.folders.isEmpty(); }));
    // The setting outlives this test, while the daemon does not; cleared before the checks, it
    // cannot send later calls to a bus that is gone.
    VTSetFileManagerBusAddress(QString());
    const QStringList files{first.toString(QUrl::FullyEncoded), second.toString(QUrl::FullyEncoded)};
    const QStringList folders{folder.toString(QUrl::FullyEncoded), otherFolder.toString(QUrl::FullyEncoded)};
    // One entry with both files: a list in a single request, not one request for each file.
    EXPECT_EQ(fileManager.shown, QList<QStringList>{files});
    EXPECT_EQ(fileManager.folders, QList<QStringList>{folders});
    // Two folders for the files and one opened directly, all from before the file manager
    // appeared; nothing has been added since.
    EXPECT_EQ(opened.urls.size(), 3);
}

} // namespace

#include "NotificationControllerTests.moc"
