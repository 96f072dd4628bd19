// Real export and archive jobs started from the window, with scripted answers: their state, the
// export dialog, and closing and quitting while they run.

#include "AppTestSupport.h"

#include "app/VTApplication.h"
#include "app/commands/VTCommandTable.h"
#include "app/commands/VTMenuBar.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTSaveArchiveWindowController.h"
#include "app/window/VTSavePanel.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTUndoManager.h"
#include "platform/VTUserDefaults.h"
#include "support/JobGate.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/export/VTExportHandler.h"
#include "themehost/export/VTSaveArchiveHandler.h"
#include "themehost/notifications/VTNotificationBackend.h"
#include "themehost/notifications/VTNotificationController.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// Starts real export and archive jobs on galleries opened through the shared document controller,
// then checks what the document, its window and the disk show. A gate holds a job half-way where a
// test needs it running, and scripted answers stand in for the user at file dialogs and message
// boxes. Those answers must be set up before the command that asks, since the checks follow as
// soon as the command returns. Waits run the event loop because a job's end reaches the document
// later than the job's own finish. Galleries, photos and destinations live in temporary folders.
class AppJobsTest : public ::testing::Test
{
protected:
    // The controller is shared by the whole process, so a document left open here would still be
    // there for the next test. TearDown runs before the fixture's members are destroyed, which
    // means the documents go while the gallery file and the photos still exist. It also runs when
    // an ASSERT ended the test early.
    void TearDown() override
    {
        VTDocumentController::shared().discardAllDocuments();
    }

    // A saved gallery of `count` photos. A test that needs a job still running holds it with a
    // VTTest::JobGate: however many photos, a job may end before the next line on a fast machine,
    // or after the test's patience on a busy one.
    VTAppDocument *openGallery(const QString &name, int count = 4)
    {
        // Titles count from zero, as the photos do: a count of 3 gives "Photo 0" to "Photo 2".
        QStringList titles;
        for (int i = 0; i < count; ++i)
            titles.append(QStringLiteral("Photo %1").arg(i));
        // The gallery file goes into one temporary folder and its photos into another. The refusal
        // test relies on this, because it needs a folder holding the photos and a different one
        // holding the document.
        const QUrl url = makeGalleryFile(folder.filePath(name), photos, titles);
        return VTDocumentController::shared().openDocument(url);
    }

    // What the destination's folder holds, hidden entries too.
    static QStringList entriesOf(const QString &path)
    {
        // Jobs work in hidden folders, so without QDir::Hidden a leftover one would go unnoticed.
        // Sorting by name lets two listings be compared as plain lists.
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // An earlier export a new one would replace.
    static QUrl oldSite(const QTemporaryDir &parent)
    {
        QDir(parent.path()).mkpath(QStringLiteral("Site"));
        // This file marks the folder as the earlier one: finding old.txt alone in it later proves
        // that no export took its place. The QFile closes when the function returns, so the
        // contents are written before a test looks.
        QFile marker(parent.filePath(QStringLiteral("Site/old.txt")));
        marker.open(QIODevice::WriteOnly);
        marker.write("the earlier export");
        return QUrl::fromLocalFile(parent.filePath(QStringLiteral("Site")));
    }

    QTemporaryDir folder;
    PhotoFolder photos;
};

// The gate keeps the first export running while the refused second one and the menus are checked,
// then opens to let it finish. The state is read straight after the call, and the menus after one
// turn of the event loop.
TEST_F(AppJobsTest, TheExportStateIsSetWhenTheJobIsMadeAndChangesOnTheGUIThreadOnly)
{
    VTTest::JobGate gate;
    VTAppDocument *document = openGallery(QStringLiteral("Trip.vistrel"));
    ASSERT_TRUE(document);
    VTDocumentWindow *window = document->window();
    QTemporaryDir destinations;
    QList<bool> onGUIThread;
    // Connected without a context object, the lambda runs directly in whichever thread emits the
    // signal. The comparison therefore tells where the document changed its state, not where the
    // test happens to be.
    QObject::connect(document, &VTAppDocument::exportingChanged, [&] {
        onGUIThread.append(QThread::currentThread() == qApp->thread());
    });
    EXPECT_TRUE(window->commandAction(VTCommandExportToHTML)->isEnabled());
    EXPECT_TRUE(window->exportButton()->isEnabled());
    const int stepsBefore = document->undoManager()->canUndo();

    ASSERT_TRUE(document->exportToURL(QUrl::fromLocalFile(destinations.filePath("One")), VTExportTargetWebSite));
    // No event has been processed since the call, so the state must have been set by exportToURL
    // itself. If it waited for a message from the job, a second export could start in between.
    EXPECT_TRUE(document->isExporting()) << "exporting from the moment the job is made";
    EXPECT_FALSE(document->exportToURL(QUrl::fromLocalFile(destinations.filePath("Two")), VTExportTargetWebSite))
        << "no second export while one runs";
    VTTest::spinEventLoopOnce(); // the menus follow after the turn
    EXPECT_FALSE(window->commandAction(VTCommandExportToHTML)->isEnabled());
    EXPECT_TRUE(window->commandAction(VTCommandCancelExport)->isEnabled());
    EXPECT_TRUE(window->exportButtonShowsStop());
    EXPECT_EQ(document->undoManager()->canUndo(), stepsBefore) << "making the job leaves no undo step";

    gate.open();
    // The job's end reaches the document through the event loop, so blocking here without running
    // it would never see the state change. The limit is generous for a busy machine, and the wait
    // ends as soon as the condition holds.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isExporting(); }, 60000));
    VTTest::spinEventLoopOnce();
    EXPECT_EQ(document->lastExportLocation(), QUrl::fromLocalFile(destinations.filePath("One")));
    EXPECT_FALSE(document->lastExportWasToPackage());
    EXPECT_FALSE(QFileInfo::exists(destinations.filePath("Two")));
    EXPECT_TRUE(window->commandAction(VTCommandShowLastExport)->isEnabled());
    EXPECT_FALSE(window->commandAction(VTCommandCancelExport)->isEnabled());
    EXPECT_FALSE(window->exportButtonShowsStop());
    // Two changes are expected, one when the job is made and one when it ends. The refused second
    // export must add none, and a change made on the job's thread would show as false.
    EXPECT_EQ(onGUIThread, (QList<bool>{true, true}));
}

// The same button is clicked twice, once with a job held at the gate and once when idle. The first
// click must cancel without a question and without opening the menu; the second must open the
// menu.
TEST_F(AppJobsTest, TheExportButtonStopsARunningExportAndOffersTheMenuOtherwise)
{
    VTTest::JobGate gate;
    VTAppDocument *document = openGallery(QStringLiteral("Trip.vistrel"));
    ASSERT_TRUE(document);
    VTDocumentWindow *window = document->window();
    window->resize(1100, 760);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QToolButton *button = window->exportButton();
    // The click is sent to the native window at the button's position in it, so it takes the route
    // of a real click, through Qt's own search for the widget under the pointer. A press-and-hold
    // menu or a covering widget would then show up as a failure.
    const auto clickButton = [&] {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(window, button->rect().center()));
    };
    QTemporaryDir destinations;
    const QUrl site = QUrl::fromLocalFile(destinations.filePath("Site"));

    ASSERT_TRUE(document->exportToURL(site, VTExportTargetWebSite));
    // Sharing ownership of the handler keeps it alive after the document has let go of it, so the
    // test can still wait on it once the export is cancelled.
    const std::shared_ptr<VTExportHandler> job = document->currentExportHandler();
    // Without this wait the click might come before the job had begun its work, and the test would
    // not show that an export under way can be stopped.
    ASSERT_TRUE(gate.waitUntilHeld(1)) << "the export is under way";
    ASSERT_TRUE(window->exportButtonShowsStop());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Cancel Export"));
    EXPECT_TRUE(button->isEnabled());
    {
        // Cancel Export asks nothing; a question would be answered and written down here.
        ScriptedMessageBoxes answers({});
        clickButton();
        EXPECT_TRUE(answers.seen().isEmpty()) << answers.seen().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(VTMenuBar::exportMenu()->isVisible()) << "the click opened the export menu instead of stopping";
    // The gate is still shut, so the job is expected to end through the cancellation and not by
    // running on to its last photo.
    ASSERT_TRUE(job->waitUntilFinished(QDeadlineTimer(60000)));
    // The job's own finish comes first and the document hears of it afterwards, which is why there
    // are two waits. The checks below read the document's state and need the second one.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isExporting(); }));
    EXPECT_FALSE(QFileInfo::exists(site.toLocalFile())) << "the export ran to its end";
    EXPECT_TRUE(document->lastExportLocation().isEmpty());
    EXPECT_FALSE(window->exportButtonShowsStop());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Export"));

    // Idle again, the same button offers the export targets.
    clickButton();
    QMenu *menu = VTMenuBar::exportMenu();
    ASSERT_TRUE(VTTest::waitUntil([&] { return menu->isVisible(); }));
    for (QAction *target : menu->actions())
        EXPECT_TRUE(target->isEnabled()) << target->text().toStdString();
    // An open popup menu holds the mouse and keyboard, so it must not outlive the test.
    menu->hide();
}

// Reproduces an awkward order of events: the first job is cancelled and finished, the second is
// started, and only then are the first job's pending messages delivered. The document has to tell
// the jobs apart and ignore the late message.
TEST_F(AppJobsTest, ACancelledJobsLateEndDoesNotEndTheJobThatFollowedIt)
{
    VTTest::JobGate gate;
    VTAppDocument *document = openGallery(QStringLiteral("Trip.vistrel"));
    ASSERT_TRUE(document);
    QTemporaryDir destinations;
    ASSERT_TRUE(document->exportToURL(QUrl::fromLocalFile(destinations.filePath("First")), VTExportTargetWebSite));
    const std::shared_ptr<VTExportHandler> first = document->currentExportHandler();
    // Cancel without asking, from the menu (enabled after the turn): the job winds down; its end
    // is still on its way.
    VTTest::spinEventLoopOnce();
    document->window()->commandAction(VTCommandCancelExport)->trigger();
    // This waits for the job alone. The call after it brings the document itself to the idle
    // state, without which the second export would be turned down as one too many.
    first->waitUntilFinished();
    document->cancelExportAndWait();
    EXPECT_FALSE(document->isExporting());

    ASSERT_TRUE(
        document->exportToURL(QUrl::fromLocalFile(destinations.filePath("Second")), VTExportTargetBrimlock));
    const std::shared_ptr<VTExportHandler> second = document->currentExportHandler();
    // The comparison means something because the first handler is still owned here: had it been
    // freed, the second could have been given the same address.
    ASSERT_NE(first, second);
    // The first job's failure arrives now and must leave the second alone.
    QCoreApplication::processEvents();
    // The second job is held at the gate and cannot have finished by itself, so an idle document
    // here would mean that the first job's end had been taken for the second's.
    EXPECT_TRUE(document->isExporting());
    EXPECT_EQ(document->currentExportHandler(), second);
    gate.open();
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isExporting(); }, 60000));
    EXPECT_EQ(document->lastExportLocation(), QUrl::fromLocalFile(destinations.filePath("Second")));
    // This target writes a package, so the flag is true here, while the web site export in the
    // first test leaves it false.
    EXPECT_TRUE(document->lastExportWasToPackage());
    EXPECT_FALSE(QFileInfo::exists(destinations.filePath("First")));
}

// Three dialogs are answered in turn: one choosing an existing folder, one naming a package and
// one cancelled. Each answer is queued before the command runs, because the command returns after
// the dialog has closed and the checks follow at once.
TEST_F(AppJobsTest, TheExportDialogTakesAnExistingFolderAsTheDestinationAndPackagesTheirType)
{
    VTAppDocument *document = openGallery(QStringLiteral("Small.vistrel"), 2);
    ASSERT_TRUE(document);
    QTemporaryDir parent;
    const QUrl site = oldSite(parent);
    // The remembered export folder decides where the dialog opens. Setting it to the parent of
    // Site lets the short name "Site" mean the existing folder.
    VTUserDefaults::standardUserDefaults().setObject(parent.path(), VTExportPathKey);

    QString message;
    answerNextFileDialog([&](QFileDialog *dialog) {
        message = dialog->findChild<QLabel *>(QStringLiteral("savePanelMessage"))->text();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export"));
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(parent.path()).absolutePath());
        // An existing folder is replaced only when the user says so.
        answerNextMessageBox(QMessageBox::Cancel);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("Site"));
        // QFileDialog makes its accept protected while QDialog's is public. The cast gives access,
        // and as the method is virtual the file dialog's own version still runs, with its check of
        // the name.
        static_cast<QDialog *>(dialog)->accept();
        EXPECT_TRUE(dialog->isVisible()) << "cancelling the replace question keeps the dialog open";
        // Replace is chosen by the text of the button, as it is not one of the standard buttons;
        // NoButton marks that no standard one is meant.
        answerNextMessageBox(QMessageBox::NoButton, QStringLiteral("Replace"));
        typeNameAndSave(dialog, QStringLiteral("Site"));
    });
    document->window()->commandAction(VTCommandExportToHTML)->trigger();
    EXPECT_EQ(message, QStringLiteral("Enter a name for the directory that will contain the exported files:"));
    ASSERT_TRUE(document->isExporting()) << "naming the existing folder chose it instead of opening it";
    // Comparing the whole URL shows that Site itself is the destination. Had the dialog stepped
    // into the folder, as file dialogs often do with a folder's name, the export would have gone
    // somewhere else or not started.
    EXPECT_EQ(document->currentExportHandler()->exportURL(), site);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isExporting(); }, 60000));
    EXPECT_TRUE(QFileInfo::exists(parent.filePath("Site/index.html")));

    // A package: only its own type, its extension added to the name typed.
    QStringList filters;
    answerNextFileDialog([&](QFileDialog *dialog) {
        filters = dialog->nameFilters();
        // The suffix turns the typed "Trip" into "Trip.vtExport", the file name checked once the
        // dialog has closed.
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("vtExport"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // An empty name never chooses the folder the dialog shows.
        name->clear();
        static_cast<QDialog *>(dialog)->accept();
        EXPECT_TRUE(dialog->isVisible());
        name->setText(QStringLiteral("Trip"));
        static_cast<QDialog *>(dialog)->accept();
    });
    document->exportTo(VTExportTargetBrimlock);
    EXPECT_EQ(filters, QStringList{QStringLiteral("vtExport (*.vtExport)")});
    ASSERT_TRUE(document->isExporting());
    EXPECT_EQ(document->currentExportHandler()->exportURL().fileName(), QStringLiteral("Trip.vtExport"));
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isExporting(); }, 60000));

    // Cancel leaves everything as it was.
    answerNextFileDialog([](QFileDialog *dialog) { dialog->reject(); });
    document->exportTo(VTExportTargetKestrix);
    EXPECT_FALSE(document->isExporting());
}

// A folder the job would refuse (it holds the gallery's photos or its document) is refused at
// once, before the dialog asks whether to replace it: the dialog says why and stays open.
TEST_F(AppJobsTest, AFolderHoldingTheGallerysFilesIsRefusedBeforeAnyReplaceQuestion)
{
    VTAppDocument *document = openGallery(QStringLiteral("Trip.vistrel"), 2);
    ASSERT_TRUE(document);
    struct Case {
        const char *situation;
        int command;
        QString destination;
        QString refusal;
    };
    // The refusal text is compared word for word, so the paths must be in the same clean form as
    // those in the message.
    const QString photosFolder = QDir::cleanPath(photos.path());
    const QString galleryFolder = QDir::cleanPath(folder.path());
    // The folder, the example file and the word for the job fill %1, %2 and %3 in a single call.
    // All three are replaced in one pass, so a percent sign inside a path is not taken for a
    // placeholder.
    const QString refused =
        QStringLiteral("The folder \u201c%1\u201d holds files of this gallery (such as \u201c%2\u201d), so the %3 "
                       "cannot replace it. Choose another folder.");
    const QList<Case> cases{
        {"export into the photos' folder", VTCommandExportToHTML, photosFolder,
         QStringLiteral("Export: ") + refused.arg(photosFolder, photos.photo(0), "export")},
        {"archive into the photos' folder", VTCommandSaveArchive, photosFolder,
         QStringLiteral("Save Archive: ") + refused.arg(photosFolder, photos.photo(0), "archive")},
        {"export into the gallery's folder", VTCommandExportToHTML, galleryFolder,
         QStringLiteral("Export: ") + refused.arg(galleryFolder, folder.filePath("Trip.vistrel"), "export")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.situation);
        const QStringList before = entriesOf(each.destination);
        bool dialogStayedOpen = false;
        QStringList seen;
        {
            // One answer is scripted, for the refusal. A replace question asked before or after it
            // would appear as a second entry in what was seen and fail the comparison.
            ScriptedMessageBoxes answers({QMessageBox::Ok});
            answerNextFileDialog([&](QFileDialog *dialog) {
                const QFileInfo destination(each.destination);
                // The destination is entered as a user would pick it, by its name in its parent
                // folder: for "/tmp/a/photos" the dialog is set to "/tmp/a" and "photos" is typed.
                dialog->setDirectory(destination.absolutePath());
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(destination.fileName());
                static_cast<QDialog *>(dialog)->accept();
                // Visibility has to be read before the reject on the next line, which closes the
                // dialog in either case. The reject is needed for the command to return.
                dialogStayedOpen = dialog->isVisible();
                dialog->reject();
            });
            document->window()->commandAction(each.command)->trigger();
            // Copied out because the scripted answers end with this block, while the comparison is
            // made after it.
            seen = answers.seen();
        }
        EXPECT_EQ(seen, QStringList{each.refusal}) << "refused at once, no replace question";
        EXPECT_TRUE(dialogStayedOpen);
        EXPECT_FALSE(document->isExporting() || document->isArchiving());
        EXPECT_EQ(entriesOf(each.destination), before);
    }
}

// The desktop the shared notification controller talks to, for one test: it shows what it is
// sent, or refuses every notification as a desktop without a notification service does.
class ScriptedDesktop : public VTNotificationBackend
{
public:
    bool refuses = false;
    QStringList shownTitles;
    bool isServerAvailable() override { return !refuses; }
    void post(const VTNotificationRequest &request) override
    {
        // The refusal is reported before post returns, carrying the request's identifier so that
        // the receiver can match it to the notification it sent. A refused title is not recorded,
        // so shownTitles lists just what was shown.
        if (refuses)
            emit notShown(request.identifier);
        else
            shownTitles.append(request.title);
    }
};

// Swaps the shared controller's backend and its authorization flag for the life of the object and
// puts both back on destruction. Since the controller outlives the test, a missed restore would
// change how later tests are told about their jobs; a scope object also restores them when an
// ASSERT returns early.
class ScopedDesktop
{
public:
    explicit ScopedDesktop(bool serviceFoundAtLaunch, bool refuses)
    {
        auto desktop = std::make_unique<ScriptedDesktop>();
        desktop->refuses = refuses;
        // The plain pointer is taken before ownership moves to the controller. It stays usable as
        // long as the controller keeps this backend, which is until the destructor swaps the saved
        // one in.
        m_desktop = desktop.get();
        VTNotificationController *controller = VTNotificationController::sharedInstance();
        // The old flag must be read before it is overwritten below, or the destructor would
        // restore the test's own value.
        m_wasGranted = controller->isAuthorizationGranted();
        m_saved = controller->replaceBackend(std::move(desktop));
        controller->setIsAuthorizationGranted(serviceFoundAtLaunch);
    }
    ~ScopedDesktop()
    {
        VTNotificationController *controller = VTNotificationController::sharedInstance();
        controller->replaceBackend(std::move(m_saved));
        controller->setIsAuthorizationGranted(m_wasGranted);
    }
    ScriptedDesktop &operator*() const { return *m_desktop; }

private:
    ScriptedDesktop *m_desktop;
    std::unique_ptr<VTNotificationBackend> m_saved;
    bool m_wasGranted = false;
};

// A failed job, or an export that left images out, is said in the window when no notification
// can show it; a notification that shows leaves the window alone.
TEST_F(AppJobsTest, WhatNoNotificationCanShowIsSaidInTheWindow)
{
    VTAppDocument *document = openGallery(QStringLiteral("Trip.vistrel"), 3);
    ASSERT_TRUE(document);
    // A folder cannot be made beneath a plain file, whatever rights the user running the tests
    // has. This fails more dependably than a folder with its write permission removed, which an
    // administrator could still write to.
    QFile notAFolder(folder.filePath("notes.txt"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const QString unwritable = folder.filePath("notes.txt/Site");
    QTemporaryDir sites;
    int exports = 0;
    struct Job {
        const char *name;
        std::function<bool()> start;
        QString title;
        QString textStart;
    };
    // Each job is a function, since it is started anew for each of the three desktops, nine runs
    // in all. For the texts the beginning is given, and what follows it is not compared.
    const QList<Job> jobs{
        {"failed export",
         [&] { return document->exportToURL(QUrl::fromLocalFile(unwritable), VTExportTargetWebSite); },
         QStringLiteral("Export Failed"), QStringLiteral("The folder \u201c%1\u201d could not be created").arg(unwritable)},
        {"failed archive", [&] { return document->saveArchiveToURL(QUrl::fromLocalFile(unwritable)); },
         QStringLiteral("Save Archive Failed"),
         QStringLiteral("The folder \u201c%1\u201d could not be created").arg(unwritable)},
        {"export that left a photo out",
         [&] {
             // The first run deletes the photo; in later runs the removal finds nothing and its
             // result is ignored. The counter gives these runs the destinations 1, 2 and 3, so
             // none meets a folder left by the one before.
             QFile::remove(photos.photo(1));
             return document->exportToURL(QUrl::fromLocalFile(sites.filePath(QString::number(++exports))),
                                          VTExportTargetWebSite);
         },
         QStringLiteral("Export Finished"), QStringLiteral("Export finished: 1 image was left out\n")},
    };
    struct Desktop {
        const char *name;
        bool serviceFoundAtLaunch;
        bool refuses;
    };
    // The first two differ in when the lack of a service is known: in the first the controller is
    // unauthorized from the start, in the second it is authorized and learns of the refusal from
    // notShown. Both must lead to the alert.
    const QList<Desktop> desktops{
        {"no notification service", false, true},
        {"a service that refuses the notification", true, true},
        {"a service that shows it", true, false},
    };
    for (const Job &job : jobs) {
        for (const Desktop &desktop : desktops) {
            SCOPED_TRACE(std::string(job.name) + ", " + desktop.name);
            // Created inside the loop so that each pair of job and desktop starts with an empty
            // list of titles, and the previous desktop is restored before the next is installed.
            ScopedDesktop shown(desktop.serviceFoundAtLaunch, desktop.refuses);
            ASSERT_TRUE(job.start());
            ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isExporting() && !document->isArchiving(); }, 60000));
            QPointer<QMessageBox> alert;
            // Either outcome ends the wait, and the checks below decide whether it was the right
            // one. A refusing desktop records no titles, so for it the wait can succeed through
            // the alert alone.
            const bool told = VTTest::waitUntil([&] {
                alert = document->window()->findChild<QMessageBox *>(QStringLiteral("jobNotShownAlert"));
                return alert || (*shown).shownTitles.contains(job.title);
            });
            ASSERT_TRUE(told) << "neither a notification nor an alert";
            if (!desktop.refuses) {
                EXPECT_FALSE(alert) << "an alert besides the notification";
                continue;
            }
            ASSERT_TRUE(alert);
            EXPECT_TRUE(alert->isVisible());
            EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
            EXPECT_EQ(alert->text(), job.title);
            EXPECT_TRUE(alert->informativeText().startsWith(job.textStart)) << alert->informativeText().toStdString();
            alert->button(QMessageBox::Ok)->click();
            // The alert must be deleted, not just hidden. One left under the window would be found
            // by name in the next round and taken for that round's alert. The QPointer becomes
            // null when it goes.
            EXPECT_TRUE(VTTest::waitUntil([&] { return alert.isNull(); }));
        }
    }
}

// One way of closing a window: the jobs running, the answers given in order, the questions
// expected in the same order, and whether the document closes. The last field has a default, so
// cases with an unchanged gallery leave it out.
struct CloseCase {
    const char *situation;
    bool exporting;
    bool archiving;
    QList<int> answers;
    QStringList questions;
    bool closes;
    bool edited = false;
};

// Each case opens its own gallery, holds its jobs at a fresh gate and closes the window. If
// closing was refused, the gate opens and the jobs must finish normally, which proves that an
// earlier Yes had not already cancelled one.
TEST_F(AppJobsTest, ClosingWhileJobsRunAsksAboutEachAndNoKeepsTheDocumentAndTheJob)
{
    const QString exportQuestion = QStringLiteral("Export in progress: Would you like to cancel the current export?");
    const QString archiveQuestion =
        QStringLiteral("Archive in progress: Would you like to cancel the current archive?");
    const QList<CloseCase> cases{
        {"export, No", true, false, {QMessageBox::No}, {exportQuestion}, false},
        {"export, Yes", true, false, {QMessageBox::Yes}, {exportQuestion}, true},
        {"archive, No", false, true, {QMessageBox::No}, {archiveQuestion}, false},
        {"archive, Yes", false, true, {QMessageBox::Yes}, {archiveQuestion}, true},
        {"both, Yes then No", true, true, {QMessageBox::Yes, QMessageBox::No}, {exportQuestion, archiveQuestion},
         false},
        {"both, Yes twice", true, true, {QMessageBox::Yes, QMessageBox::Yes}, {exportQuestion, archiveQuestion}, true},
        // A job is cancelled only once closing is certain: Cancel to the last question keeps it.
        {"export of a changed gallery, Yes then Cancel",
         true,
         false,
         {QMessageBox::Yes, QMessageBox::Cancel},
         {exportQuestion, QStringLiteral("Close7: Do you want to save the changes made to the document \u201cClose7\u201d? | "
                                         "Your changes will be lost if you don't save them.")},
         false,
         true},
    };
    // The number becomes part of the gallery's name, and the expected question of the changed
    // gallery names Close7. That case must therefore stay seventh, or its text has to change with
    // its place.
    int number = 0;
    for (const CloseCase &each : cases) {
        // The jobs are still running when the window closes, whatever the machine.
        VTTest::JobGate gate;
        VTAppDocument *document = openGallery(QStringLiteral("Close%1.vistrel").arg(++number));
        ASSERT_TRUE(document) << each.situation;
        if (each.edited) {
            document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Edited"));
            QCoreApplication::processEvents();
        }
        QTemporaryDir destinations;
        if (each.exporting) {
            ASSERT_TRUE(document->exportToURL(QUrl::fromLocalFile(destinations.filePath("Site")), 0));
        }
        if (each.archiving) {
            ASSERT_TRUE(document->saveArchiveToURL(QUrl::fromLocalFile(destinations.filePath("Archive"))));
        }
        // The number of jobs to wait for is the sum of the two flags, so 2 when both run. Each is
        // then past its start when the window closes.
        ASSERT_TRUE(gate.waitUntilHeld(int(each.exporting) + int(each.archiving))) << each.situation;
        bool closed = false;
        QObject::connect(document, &VTAppDocument::closed, [&] { closed = true; });
        {
            ScriptedMessageBoxes answers(each.answers);
            document->window()->close();
            EXPECT_EQ(answers.seen(), each.questions) << each.situation;
        }
        EXPECT_EQ(closed, each.closes) << each.situation;
        if (each.closes) {
            // A job that was cancelled must clear away its hidden working folder. Names starting
            // with a dot are the ones looked for; an empty folder passes.
            for (const QString &entry : entriesOf(destinations.path()))
                EXPECT_FALSE(entry.startsWith(QLatin1Char('.'))) << each.situation << ": hidden " << entry.toStdString();
        } else {
            EXPECT_TRUE(document->window()->isVisible()) << each.situation;
            gate.open();
            ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isExporting() && !document->isArchiving(); },
                                          60000));
            // The location is set by an export that reached its end, so it must be filled exactly
            // when this case exported. For "both, Yes then No" the two locations must both be
            // filled: the Yes about the export had no effect once the archive's question was
            // answered No.
            EXPECT_EQ(!document->lastExportLocation().isEmpty(), each.exporting)
                << each.situation << ": the export went on to its end";
            EXPECT_EQ(!document->lastArchiveLocation().isEmpty(), each.archiving)
                << each.situation << ": the archive went on to its end";
        }
        // Galleries that stayed open are removed before the next case, while the local variable
        // captured by the closed handler still exists.
        VTDocumentController::shared().discardAllDocuments();
    }
}

// Quits twice with an export and an archive held at the gate, answering No and then Yes. The gate
// is never opened, so what is on disk at the end comes from cancelled jobs, not from finished
// ones.
TEST_F(AppJobsTest, QuittingAsksOnceCancelsEveryJobKeepsTheOldFolderAndStillOffersToSave)
{
    // Both jobs are half-way, their hidden folders made, when the user quits.
    VTTest::JobGate gate;
    VTAppDocument *exporting = openGallery(QStringLiteral("Exporting.vistrel"));
    VTAppDocument *archiving = openGallery(QStringLiteral("Archiving.vistrel"));
    ASSERT_TRUE(exporting && archiving);
    exporting->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Edited"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(exporting->isDocumentEdited());
    QTemporaryDir parent;
    // The export is aimed at a folder that already exists, which makes it possible to check that a
    // cancelled replacement leaves the old contents in place.
    const QUrl site = oldSite(parent);
    ASSERT_TRUE(exporting->exportToURL(site, VTExportTargetWebSite));
    ASSERT_TRUE(archiving->saveArchiveToURL(QUrl::fromLocalFile(parent.filePath("Archive"))));
    ASSERT_TRUE(gate.waitUntilHeld(2));

    // "No": nothing closes, the jobs go on.
    {
        ScriptedMessageBoxes answers({QMessageBox::No});
        EXPECT_FALSE(VTApplication::terminate());
        EXPECT_EQ(answers.seen(), QStringList{QStringLiteral("Exports or archives in progress: Would you like to "
                                                             "cancel all ongoing export and archive operations?")});
    }
    EXPECT_EQ(VTDocumentController::shared().documents().size(), 2);
    EXPECT_TRUE(exporting->isExporting());
    EXPECT_TRUE(archiving->isArchiving());
    // A deadline of zero asks without waiting: false means the job has not finished. This looks at
    // the job itself, beyond the state the document reports.
    EXPECT_FALSE(exporting->currentExportHandler()->waitUntilFinished(QDeadlineTimer(0))) << "still running";

    // "Yes": one question for both jobs, none per document, then the unsaved changes.
    {
        // Yes answers the shared question about the jobs, Discard the one about the edited
        // gallery. The archiving gallery is unchanged and adds none, hence two in all.
        ScriptedMessageBoxes answers({QMessageBox::Yes, QMessageBox::Discard});
        EXPECT_TRUE(VTApplication::terminate());
        // An ASSERT, because the lines below index the first two entries and would run past the
        // end of a shorter list.
        ASSERT_EQ(answers.seen().size(), 2) << answers.seen().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(answers.seen().at(0).startsWith(QStringLiteral("Exports or archives in progress")));
        EXPECT_TRUE(answers.seen().at(1).contains(QStringLiteral("Do you want to save the changes")));
    }
    // The listing includes hidden entries, so a single name rules out a leftover working folder as
    // well as a finished archive.
    EXPECT_EQ(entriesOf(parent.path()), QStringList{QStringLiteral("Site")})
        << "no hidden folder, no archive, nothing set aside";
    EXPECT_EQ(entriesOf(site.toLocalFile()), QStringList{QStringLiteral("old.txt")}) << "the old export is kept";
}

// Quit by its keys: every question is asked before anything closes or any job is cancelled, so
// a Cancel late in the review leaves the application as it was.
TEST_F(AppJobsTest, QuitAsksEveryQuestionBeforeItClosesAWindowOrCancelsAJob)
{
    struct QuitCase {
        const char *situation;
        QList<bool> edited; // one gallery each
        int exporting;      // the gallery exporting while quitting, -1 for none
        QList<int> answers;
        QStringList askedAbout; // whose question each answer went to ("" for the jobs' question)
        bool quits;
    };
    // Galleries are named G1, G2 and so on by position, and unchanged ones are not asked about.
    // With {false, false, true} just G3 has a question; with an export running, the jobs' question
    // comes first and then the changed gallery's.
    const QList<QuitCase> cases{
        {"two unchanged and one changed, Cancel", {false, false, true}, -1, {QMessageBox::Cancel}, {"G3"}, false},
        {"two changed, Don't Save then Cancel",
         {true, false, true},
         -1,
         {QMessageBox::Discard, QMessageBox::Cancel},
         {"G1", "G3"},
         false},
        {"an export and a changed gallery, Yes then Cancel",
         {true, false},
         1,
         {QMessageBox::Yes, QMessageBox::Cancel},
         {"", "G1"},
         false},
        {"an export and a changed gallery, Yes then Don't Save",
         {true, false},
         1,
         {QMessageBox::Yes, QMessageBox::Discard},
         {"", "G1"},
         true},
    };
    for (const QuitCase &each : cases) {
        SCOPED_TRACE(each.situation);
        VTTest::JobGate gate; // the export runs until the questions are answered
        // A QPointer turns null when its document is deleted, so a gallery closed by mistake is
        // reported below instead of being reached through a dangling pointer.
        QList<QPointer<VTAppDocument>> documents;
        for (int i = 0; i < each.edited.size(); ++i) {
            VTAppDocument *document = openGallery(QStringLiteral("G%1.vistrel").arg(i + 1), 2);
            ASSERT_TRUE(document);
            if (each.edited.at(i))
                document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Edited"));
            documents.append(document);
        }
        QCoreApplication::processEvents();
        QTemporaryDir destinations;
        const QString site = destinations.filePath("Site");
        std::shared_ptr<VTExportHandler> job;
        if (each.exporting >= 0) {
            ASSERT_TRUE(documents.at(each.exporting)->exportToURL(QUrl::fromLocalFile(site), VTExportTargetWebSite));
            // Held here as well, so the job can still be questioned after quitting has removed its
            // document.
            job = documents.at(each.exporting)->currentExportHandler();
        }
        VTDocumentWindow *window = documents.first()->window();
        window->show();
        window->activateWindow();
        // Keyboard shortcuts belong to the active window, so the quit keys would do nothing if
        // they were sent before activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        QStringList askedAbout;
        {
            ScriptedMessageBoxes answers(each.answers);
            QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
            // Reduces each question to whom it concerned by taking the part before the first
            // colon: "G1: Do you want to save…" gives "G1". The jobs' question becomes an empty
            // string, which equals the "" written in the cases.
            for (const QString &question : answers.seen())
                askedAbout.append(question.startsWith(QStringLiteral("Exports or archives in progress"))
                                      ? QString()
                                      : question.section(QLatin1Char(':'), 0, 0));
        }
        EXPECT_EQ(askedAbout, each.askedAbout);

        if (each.quits) {
            EXPECT_TRUE(VTDocumentController::shared().documents().isEmpty());
            if (job) {
                // The zero deadline allows no further time, so the job must already have ended
                // when the quit returned.
                EXPECT_TRUE(job->waitUntilFinished(QDeadlineTimer(0))) << "quitting waited for the job";
                EXPECT_TRUE(entriesOf(destinations.path()).isEmpty()) << "the export was cancelled";
            }
        } else {
            for (int i = 0; i < documents.size(); ++i) {
                ASSERT_TRUE(documents.at(i)) << "gallery " << i + 1 << " was closed";
                EXPECT_TRUE(documents.at(i)->window()->isVisible()) << "gallery " << i + 1;
                // In the case answered Don't Save and then Cancel, G1 must still count as edited:
                // its answer was noted but not carried out, because the quit was called off.
                EXPECT_EQ(documents.at(i)->isDocumentEdited(), each.edited.at(i)) << "gallery " << i + 1;
            }
            if (job) {
                EXPECT_TRUE(documents.at(each.exporting)->isExporting());
                // Opening the gate lets the export run on. Reaching index.html proves that the Yes
                // to the jobs' question did not cancel it when the later Cancel stopped the quit.
                gate.open();
                ASSERT_TRUE(job->waitUntilFinished(QDeadlineTimer(60000)));
                ASSERT_TRUE(VTTest::waitUntil([&] { return !documents.at(each.exporting)->isExporting(); }));
                EXPECT_TRUE(QFileInfo::exists(site + "/index.html")) << "the export went on to its end";
            }
        }
        VTDocumentController::shared().discardAllDocuments();
    }
}

// Uses no gate, so the job runs freely and can end as soon as events are processed. What must be
// seen while it runs is therefore checked before the first wait.
TEST_F(AppJobsTest, SaveArchiveShowsItsProgressWindowUntilTheJobEnds)
{
    VTAppDocument *document = openGallery(QStringLiteral("Archive.vistrel"), 3);
    ASSERT_TRUE(document);
    QTemporaryDir parent;
    answerNextFileDialog([&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Archive"));
        typeNameAndSave(dialog, parent.filePath("Archive"));
    });
    document->window()->commandAction(VTCommandSaveArchive)->trigger();
    EXPECT_TRUE(document->isArchiving());
    // As the menus show it once the window catches up (a turn would let this small job end).
    document->window()->validateCommands();
    EXPECT_FALSE(document->window()->commandAction(VTCommandSaveArchive)->isEnabled());
    // The window goes away with the job, so it is watched through a QPointer, whose turning null
    // is the sign of that further down.
    QPointer<VTSaveArchiveWindowController> window = document->currentArchiveWindowController();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->documentDisplayName(), QStringLiteral("Archive"));
    EXPECT_EQ(window->archiveHandler(), document->currentArchiveHandler());
    QList<double> progress;
    // Connected before the first wait, since progress is delivered while events run. The signal
    // comes when the bar's value changes, and the handler then notes the progress the window
    // reports.
    QObject::connect(window->progressBar(), &QProgressBar::valueChanged, [&] { progress.append(window->progress()); });

    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isArchiving(); }, 60000));
    // The document's state and the window's removal are waited for separately, as the window may
    // be deleted a little after the archive has ended.
    EXPECT_TRUE(VTTest::waitUntil([&] { return window.isNull(); })) << "the window goes with the job";
    // Must stop the test when it fails, since taking the last element of an empty list is not
    // allowed.
    ASSERT_FALSE(progress.isEmpty()) << "the window heard the job's progress";
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_EQ(document->lastArchiveLocation(), QUrl::fromLocalFile(parent.filePath("Archive")));
    // The first Archive is the folder name typed in the dialog; the second is the gallery's own
    // file name, kept inside the archive.
    EXPECT_TRUE(QFileInfo::exists(parent.filePath("Archive/Archive.vistrel")));
    // What is remembered for the next dialog is the folder containing the archive, not the archive
    // itself.
    EXPECT_EQ(VTUserDefaults::standardUserDefaults().stringForKey(VTSaveArchivePathKey), parent.path());
}

} // namespace
