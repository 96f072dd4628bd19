// The Save Archive progress window and the alert that lists missing files, driven as a user
// drives them; screenshots of both go to build/app-checks/ for a look.
#include "AppTestSupport.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTMissingFilesAlertController.h"
#include "app/window/VTSaveArchiveWindowController.h"
#include "model/VTDocumentData.h"
#include "platform/VTOperationQueue.h"
#include "support/TestSupport.h"
#include "themehost/export/VTSaveArchiveHandler.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace VTAppTest;

namespace {

// Drives the two pieces of user interface through their own widgets and checks what the
// controllers report back. The alert tests build a controller, inspect its table and buttons while
// no modal loop runs, then queue a click before each blocking runModal. The window tests first set
// progress directly, then join the window to a real archive handler on an opened gallery whose
// photo file has been deleted. In that job the handler's question callback is where the cancelling
// happens, so it must be set before archive() starts.
QString appChecksFolder()
{
    const QString checks = QStringLiteral(VISTREL_BUILD_DIR "/app-checks");
    // mkpath also succeeds when the folder is already there, so each caller can ask for it afresh.
    QDir().mkpath(checks);
    return checks;
}

// Clicks the alert's button titled `title` once its modal loop runs.
void clickWhenShown(QMessageBox *alert, const QString &title)
{
    // Must be queued before runModal, which returns only once a button is pressed; the zero timer
    // then fires inside the modal loop. With the alert as context, the click is dropped if the
    // alert is destroyed first. A title matching no button clicks nothing and leaves the loop
    // running.
    QTimer::singleShot(0, alert, [alert, title] {
        for (QAbstractButton *button : alert->buttons())
            if (button->text() == title)
                button->click();
    });
}

} // namespace

TEST(MissingFilesAlert, IsMadeOnlyWithMessageInformativeTextAndPaths)
{
    const QString text = QStringLiteral("text");
    const QStringList paths{QStringLiteral("/a.jpg")};
    // The optional keeps "no list" apart from "an empty list": the first must yield null, the
    // second a working alert.
    struct Case { const char *name; QString message; QString informative; std::optional<QStringList> paths; bool made; };
    const Case cases[] = {
        {"all given", text, text, paths, true},
        {"no paths (an empty list is given)", text, text, QStringList(), true},
        {"no message", QString(), text, paths, false},
        {"no informative text", text, QString(), paths, false},
        {"no path list", text, text, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VTMissingFilesAlertController::create(c.message, c.informative, c.paths, true) != nullptr, c.made);
    }
}

TEST(MissingFilesAlert, ListsThePathsInAColumnAsWideAsTheWidestAndAnswersByButton)
{
    const QStringList paths{QStringLiteral("/home/ann/Pictures/Trip/IMG_1.jpg"),
                            QStringLiteral("/home/ann/Pictures/Trip/a much longer folder name/IMG_1_1.jpg"),
                            QStringLiteral("/tmp/x.png")};
    auto alert = VTMissingFilesAlertController::create(QStringLiteral("Some image files cannot be found"),
                                                       QStringLiteral("They may have been moved or deleted."),
                                                       paths, true);
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->contentArray().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(alert->contentArray()[i].path(), paths[i]);
    const QFontMetricsF metrics(QApplication::font());
    EXPECT_FLOAT_EQ(alert->maxPathWidth(), float(metrics.horizontalAdvance(paths[1])));
    // The width is rounded up before 10 is added, so a widest path of 400.3 gives a column of 411
    // and its last pixel is not cut.
    EXPECT_EQ(alert->tableView()->columnWidth(0), int(std::ceil(alert->maxPathWidth())) + 10);
    EXPECT_EQ(alert->tableView()->item(1, 0)->text(), paths[1]);

    QStringList titles;
    for (QAbstractButton *button : alert->alert()->buttons())
        titles << button->text();
    EXPECT_EQ(titles.size(), 2);
    // Looked up by title, since the order of buttons() is not relied on.
    EXPECT_TRUE(titles.contains("OK") && titles.contains("Cancel"));

    // Shown without a modal loop for the screenshot, then hidden so that runModal starts from a
    // closed alert.
    alert->alert()->show();
    alert->alert()->adjustSize();
    ASSERT_TRUE(VTTest::waitUntil([&] { return alert->alert()->isVisible(); }));
    EXPECT_TRUE(alert->alert()->grab().toImage().save(appChecksFolder() + "/missing-files-alert.png"));
    alert->alert()->hide();

    clickWhenShown(alert->alert(), "Cancel");
    EXPECT_EQ(alert->runModal(), VTMissingFilesAlertController::SecondButtonReturn);
    // The same alert is run a second time, so its answer must follow the new click and not the
    // earlier Cancel.
    clickWhenShown(alert->alert(), "OK");
    EXPECT_EQ(alert->runModal(), VTMissingFilesAlertController::FirstButtonReturn);

    // Without Cancel there is one button, and no path makes a zero width.
    auto single = VTMissingFilesAlertController::create("m", "i", QStringList(), false);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->alert()->buttons().size(), 1);
    EXPECT_EQ(single->maxPathWidth(), 0.0f);
    clickWhenShown(single->alert(), "OK");
    EXPECT_EQ(single->runModal(), VTMissingFilesAlertController::FirstButtonReturn);
}

TEST(SaveArchiveWindow, ShowsTheNameAndProgressHeldBetweenZeroAndOne)
{
    VTSaveArchiveWindowController window;
    window.setDocumentDisplayName(QStringLiteral("Trip"));
    struct Case { double progress; double stored; int bar; };
    // The bar counts in thousandths: 0.25 stands at 250, while 1.5 is held to 1 and stands at
    // 1000. NaN compares false with every number, so it needs its own case; it must end as 0.
    const Case cases[] = {{0.25, 0.25, 250}, {1.0, 1.0, 1000}, {1.5, 1.0, 1000}, {-1, 0, 0}, {std::nan(""), 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progress);
        window.setProgress(c.progress);
        EXPECT_EQ(window.progress(), c.stored);
        EXPECT_EQ(window.progressBar()->value(), c.bar);
    }
    window.setProgress(0.6);
    window.showWindow();
    ASSERT_TRUE(VTTest::waitUntil([&] { return window.isVisible(); }));
    EXPECT_TRUE(window.grab().toImage().save(appChecksFolder() + "/save-archive-progress.png"));
}

class SaveArchiveWindowJob : public ::testing::Test
{
protected:
    // Runs before the members are destroyed, so the documents are discarded while their temporary
    // folder still exists.
    void TearDown() override { VTDocumentController::shared().discardAllDocuments(); }
    QTemporaryDir folder;
    PhotoFolder photos;
};

// Cancel in the window stops the job: it was waiting on the missing-images question, which the
// user answers OK after pressing Cancel; nothing is made at the destination.
TEST_F(SaveArchiveWindowJob, CancelStopsTheJobAndNothingIsMade)
{
    const QUrl url = makeGalleryFile(folder.filePath("Trip.vistrel"), photos, {"One", "Two"});
    VTAppDocument *document = VTDocumentController::shared().openDocument(url);
    ASSERT_TRUE(document);
    // Removed only after the gallery is open, so the document still lists an image whose file is
    // gone and the handler has to ask.
    ASSERT_TRUE(QFile::remove(photos.photo(1)));
    const QString destination = folder.filePath("Archive");
    auto handler = VTSaveArchiveHandler::create(document, *document->documentData(), QUrl::fromLocalFile(destination));

    VTSaveArchiveWindowController window;
    window.setArchiveHandler(handler);
    window.setDocumentDisplayName(handler->documentDisplayName());
    window.showWindow();
    int asked = 0;
    // Captures locals by reference, so the job has to finish before the test returns. Returning
    // true is the OK answer, which leaves the Cancel click as the reason the job stops.
    handler->setQuestion([&](const QString &, const QList<VTError> &) {
        ++asked;
        window.cancelButton()->click();
        return true;
    });
    handler->archive();
    ASSERT_TRUE(handler->archiveQueue().waitUntilAllOperationsAreFinished(QDeadlineTimer(30000)));
    // One turn of the event loop delivers what the finished job may have queued for the window.
    VTTest::spinEventLoopOnce();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window.cancelButton()->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(destination));
    // Hidden entries are listed too, so a temporary folder left beside the destination would fail
    // the test.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Trip.vistrel"});
}
