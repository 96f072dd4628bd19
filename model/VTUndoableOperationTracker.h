#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class VTUndoManager;

// The one operation a document tracks: a theme change.
inline const QString VTThemeChangedNotification = QStringLiteral("VTThemeChangedNotification");

// Brackets a run of undoable steps that make one user action (a theme change: the theme, its
// settings, re-fitted images) with a marker at each end, so that listeners can hold back while
// the steps run and react once: the notification is posted when the operation has been done,
// and again each time it has been completely undone or redone. operationInProgress() is true
// between the markers, also while an undo or redo replays the steps.
//
// The caller names the undo action; the markers add no name of their own.
class VTUndoableOperationTracker : public QObject
{
    Q_OBJECT

public:
    // A tracker needs a notification name and an undo manager: throws the invalid-initializer
    // exception.
    VTUndoableOperationTracker();
    VTUndoableOperationTracker(const QString &notificationName, VTUndoManager *undoManager,
                               QObject *parent = nullptr);
    ~VTUndoableOperationTracker() override;

    bool operationInProgress() const { return m_operationInProgress; }
    QString notificationName() const { return m_notificationName; }
    VTUndoManager *undoManager() const { return m_undoManager.data(); }

    void beginOperation();
    void endOperation();
    // Posts the notification (object: this tracker, no user info) on the default centre.
    void generateNotification();

    enum TrackingType : qint64 {
        BeginMarker = 0,
        EndMarker = 1,
    };
    // Runs a marker: registers itself again, so the marker survives every undo and redo, then
    // follows the replay into or out of the operation.
    void setTrackingType(qint64 type);

private:
    void registerMarker(qint64 type);

    QString m_notificationName;
    QPointer<VTUndoManager> m_undoManager;
    bool m_operationInProgress = false;
};
