/*
 * Tracks one undoable operation through two undo actions that call back into setTrackingType.
 * beginOperation must come before the steps and endOperation after them, because undo replays in
 * reverse and so meets EndMarker first.
 */
#include "model/VTUndoableOperationTracker.h"

#include "platform/VTException.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTUndoManager.h"

VTUndoableOperationTracker::VTUndoableOperationTracker()
{
    VTException::invalidInitializerException(QStringLiteral("init"), QStringLiteral("VTUndoableOperationTracker"))
        .raise();
}

VTUndoableOperationTracker::VTUndoableOperationTracker(const QString &notificationName, VTUndoManager *undoManager,
                                                       QObject *parent)
    : QObject(parent), m_notificationName(notificationName), m_undoManager(undoManager)
{
}

VTUndoableOperationTracker::~VTUndoableOperationTracker() = default;

void VTUndoableOperationTracker::registerMarker(qint64 type)
{
    // Once the undo manager is gone no marker is registered, but the flag and the notification
    // still work.
    if (m_undoManager)
        m_undoManager->registerUndo(this, [this, type] { setTrackingType(type); });
}

void VTUndoableOperationTracker::beginOperation()
{
    registerMarker(BeginMarker);
    m_operationInProgress = true;
}

void VTUndoableOperationTracker::endOperation()
{
    // Cleared before the notification, so that listeners already see the operation as finished.
    m_operationInProgress = false;
    registerMarker(EndMarker);
    generateNotification();
}

void VTUndoableOperationTracker::generateNotification()
{
    VTNotificationCenter::defaultCenter().post(m_notificationName, this);
}

void VTUndoableOperationTracker::setTrackingType(qint64 type)
{
    // Registering during an undo puts the marker on the redo stack, and during a redo back on the
    // undo stack.
    registerMarker(type);
    const bool undoing = m_undoManager && m_undoManager->isUndoing();
    const bool redoing = m_undoManager && m_undoManager->isRedoing();
    // Undo runs marker 1, the steps, then marker 0, which lands here; redo runs 0 first and lands
    // here at 1.
    if ((undoing && type == BeginMarker) || (redoing && type == EndMarker)) {
        // The replay has passed the last step of the operation.
        m_operationInProgress = false;
        generateNotification();
    } else if ((undoing && type == EndMarker) || (redoing && type == BeginMarker)) {
        // The replay is entering the operation.
        m_operationInProgress = true;
    }
}
