// An exception that escapes an event handler ends that action, not the program: the user is
// told, and the document, its undo history and its recovery copy stay.

#include "AppTestSupport.h"

#include "app/VTApplication.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTException.h"
#include "platform/VTIndexSet.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// A control of the window whose handlers raise the way a programming error does.
class FaultyControl : public QWidget
{
public:
    // Strong focus lets the control take the keyboard focus by setFocus or by a click, and the
    // fixed size gives a simulated click an area to hit, as no layout sizes it.
    explicit FaultyControl(QWidget *parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        resize(40, 40);
    }

protected:
    void keyPressEvent(QKeyEvent *) override { raise("keyPressEvent"); }
    void mousePressEvent(QMouseEvent *) override { raise("mousePressEvent"); }

public:
    // Static, so that a timer or a queued call can raise without going through one of the
    // control's handlers. The place ends up in the text the tests compare: keyPressEvent gives
    // "fault in keyPressEvent", after the exception's name and a colon.
    static void raise(const char *where)
    {
        VTException(VTInternalInconsistencyException, QStringLiteral("fault in %1").arg(QLatin1String(where))).raise();
    }
};

// One way to bring about the fault. It may happen while act runs or later, when the event loop
// gets to it, so the test waits for the alert after calling act.
struct GuardCase
{
    const char *name;
    std::function<void(FaultyControl *control)> act;
    QString expected;
};

class EventGuardTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes the window and the document first; the observer is installed
        // after that, for the test's own faults.
        DocumentWindowTest::SetUp();
        // What the guard tells the test programs is heard here instead of failing the test.
        VTApplication::setContainedExceptionObserver([this](const QString &text) { contained.append(text); });
    }
    // The observer holds a pointer to this fixture, so it is replaced before the fixture goes
    // away. From then on an escaped exception fails the running test again. The autosave interval
    // is shared by the whole program and is put back as well.
    void TearDown() override
    {
        VTApplication::setContainedExceptionObserver(failRunningTest);
        VTAppDocument::setAutosaveInterval(savedInterval);
        DocumentWindowTest::TearDown();
    }

    QStringList contained;
    PhotoFolder photos;
    // Read when the fixture is constructed, before a test can change the interval.
    const int savedInterval = VTAppDocument::autosaveInterval();
};

TEST_F(EventGuardTest, AnExceptionInAHandlerEndsTheActionAndKeepsTheDocumentItsUndoAndItsRecoveryCopy)
{
    // The key and the click raise while the event is being delivered; the timer and the queued
    // call raise later, from the event loop itself, with no call of the test around them.
    const GuardCase cases[] = {
        {"a key press", [](FaultyControl *control) { QTest::keyClick(control, Qt::Key_A); },
         "NSInternalInconsistencyException: fault in keyPressEvent"},
        {"a click", [](FaultyControl *control) { QTest::mouseClick(control, Qt::LeftButton); },
         "NSInternalInconsistencyException: fault in mousePressEvent"},
        {"a timer",
         [](FaultyControl *control) { QTimer::singleShot(0, control, [] { FaultyControl::raise("a timer"); }); },
         "NSInternalInconsistencyException: fault in a timer"},
        {"a queued call",
         [](FaultyControl *control) {
             QMetaObject::invokeMethod(control, [] { FaultyControl::raise("a queued call"); }, Qt::QueuedConnection);
         },
         "NSInternalInconsistencyException: fault in a queued call"},
    };

    // A short interval, so that the change below soon gets its recovery copy.
    VTAppDocument::setAutosaveInterval(50);
    const auto collection = document->documentData()->imageCollection();
    // This one insertion makes the document edited, gives it an undo step and causes a recovery
    // copy: the three things that must outlast every fault below.
    collection->insertImages({VTImage::createWithFilePath(photos.photo(0), QStringLiteral("Kept"))},
                             VTIndexSet::range(0, 1));
    // Writing the recovery copy can take seconds on a machine busy with the whole suite.
    ASSERT_TRUE(VTTest::waitUntil([&] { return QFile::exists(document->recoveryPath()); }, 30000));
    // The path is kept so that the checks after each fault look for this very file.
    const QString recoveryCopy = document->recoveryPath();
    const QString undoTitle = document->undoManager()->undoMenuItemTitle();
    ASSERT_TRUE(document->undoManager()->canUndo());

    auto *control = new FaultyControl(window);
    control->show();
    for (const GuardCase &guardCase : cases) {
        SCOPED_TRACE(guardCase.name);
        // Emptied for each case, so that the joined text below equals the expected one only if
        // exactly one exception was reported.
        contained.clear();
        control->setFocus();
        guardCase.act(control);
        ASSERT_TRUE(VTTest::waitUntil([&] { return VTApplication::containedExceptionAlert(); }));
        EXPECT_EQ(contained.join('|').toStdString(), guardCase.expected.toStdString());
        QMessageBox *alert = VTApplication::containedExceptionAlert();
        EXPECT_EQ(alert->text().toStdString(), "The last action could not be completed");
        EXPECT_EQ(alert->detailedText().toStdString(), guardCase.expected.toStdString())
            << "the alert keeps the text for a report";
        // The alert has to be closed and gone before the next case, whose wait would otherwise be
        // met by this one.
        alert->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(VTTest::waitUntil([&] { return !VTApplication::containedExceptionAlert(); }));

        EXPECT_EQ(VTDocumentController::shared().documents(), QList<VTAppDocument *>{document});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(collection->imageCount(), 1u);
        EXPECT_EQ(document->undoManager()->undoMenuItemTitle(), undoTitle);
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_TRUE(QFile::exists(recoveryCopy));
    }

    // The history still works after all that.
    document->undoManager()->undo();
    // The undo step is not just listed but still works: it takes the one photo out again.
    EXPECT_EQ(collection->imageCount(), 0u);
}

TEST_F(EventGuardTest, ABurstOfFailuresIsOneAlert)
{
    auto *control = new FaultyControl(window);
    control->show();
    control->setFocus();
    // Nothing answers an alert between the keys, so the later faults arrive while the first is
    // still to be dealt with.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(control, Qt::Key_A);
    ASSERT_TRUE(VTTest::waitUntil([&] { return VTApplication::containedExceptionAlert(); }));
    VTTest::spinEventLoopOnce();
    EXPECT_EQ(contained.size(), 5) << "each one is logged";
    // The alerts are children of the window, so a second one would be found here even if it were
    // hidden behind the first.
    EXPECT_EQ(window->findChildren<QMessageBox *>().size(), 1);
    VTApplication::containedExceptionAlert()->button(QMessageBox::Ok)->click();
}

} // namespace
