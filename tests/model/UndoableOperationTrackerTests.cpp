/*
 * Checks that a tracker gathers several undoable steps into one notification, whether they are
 * done, undone or redone. The steps and the observer write into one shared log, so the order of
 * its entries shows both that each step ran inside the operation and that the post came after
 * them.
 */
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTException.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTUndoManager.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

namespace {

// One undoable step inside the operation: it writes down whether the operation was in progress
// each time it runs, and registers itself again so that it can be redone.
struct Step {
    Step(VTUndoManager *undo, VTUndoableOperationTracker *tracker, QStringList *log)
        : undo(undo), tracker(tracker), log(log) {}

    VTUndoManager *undo;
    VTUndoableOperationTracker *tracker;
    QStringList *log;
    QObject target;

    void run()
    {
        *log << (tracker->operationInProgress() ? QStringLiteral("step in progress") : QStringLiteral("step idle"));
        // The lambda captures this, so a Step must stay alive and in place for as long as the undo
        // manager may call it.
        undo->registerUndo(&target, [this] { run(); });
    }
};

} // namespace

TEST(VTUndoableOperationTracker, PostsOncePerDoUndoAndRedoAfterAllItsSteps)
{
    VTUndoManager undo;
    VTUndoableOperationTracker tracker(VTThemeChangedNotification, &undo);
    QStringList log;
    const VTObserverToken token = VTNotificationCenter::defaultCenter().addObserver(
        VTThemeChangedNotification, &tracker, [&](const VTNotification &n) {
            EXPECT_TRUE(n.userInfo().isEmpty());
            log << QStringLiteral("posted");
        });
    Step first(&undo, &tracker, &log);
    Step second(&undo, &tracker, &log);

    tracker.beginOperation();
    first.run();
    second.run();
    tracker.endOperation();
    undo.setActionName(QStringLiteral("Change Theme"));
    EXPECT_FALSE(tracker.operationInProgress());
    // Comparing the whole list catches a post per step, which would give four entries instead of
    // three, as well as a post made too early.
    EXPECT_EQ(log, QStringList({"step in progress", "step in progress", "posted"}));

    log.clear();
    undo.undo();
    EXPECT_EQ(log, QStringList({"step in progress", "step in progress", "posted"}));
    EXPECT_FALSE(tracker.operationInProgress());
    // The steps set no name when they run, so this one has to come over from the undone action.
    EXPECT_EQ(undo.redoActionName(), "Change Theme");

    log.clear();
    undo.redo();
    EXPECT_EQ(log, QStringList({"step in progress", "step in progress", "posted"}));
    EXPECT_FALSE(tracker.operationInProgress());

    // A second undo works only if the redo registered the operation again.
    log.clear();
    undo.undo();
    EXPECT_EQ(log, QStringList({"step in progress", "step in progress", "posted"}));
}

TEST(VTUndoableOperationTracker, PlainInitializerIsRefused)
{
    try {
        VTUndoableOperationTracker tracker;
        // Reached only when the constructor returns instead of throwing.
        FAIL() << "made a tracker without a name or undo manager";
    } catch (const VTException &exception) {
        EXPECT_EQ(exception.name(), VTInternalInconsistencyException);
        EXPECT_EQ(exception.reason(), "init not a valid initializer for class VTUndoableOperationTracker");
    }
}
