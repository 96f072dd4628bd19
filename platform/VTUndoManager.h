#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class VTDeferredCall;

// A document's undo history, built on "register the inverse" rather than "push a command":
// whoever changes the model registers, right after the change, how to take it back. Undoing runs
// those inverses, and the setters they call register their own inverses in turn, which become the
// redo step. So one setter serves doing, undoing and redoing alike.
//
// - A step (group) is everything registered between the outermost beginUndoGrouping() and its
//   endUndoGrouping(). With groupsByEvent() on (the default), the first registration made while no
//   group is open opens one that closes by itself at the end of the current event-loop turn, so
//   all the changes one user action makes undo together. Empty groups are not kept.
// - undo() runs the newest undo step's inverses newest first; what they register becomes one redo
//   step with the same action name. redo() is the mirror image. A registration made outside
//   undo/redo clears the redo history.
// - Targets are identified by pointer (removeAllActions(target)). A target given as shared_ptr is
//   kept alive while the history holds it; a target given as a plain QObject pointer is watched,
//   and its inverses are dropped when it is destroyed.
//
// GUI thread only: the model is changed on the GUI thread, and the end-of-turn grouping needs
// that thread's event loop.
class VTUndoManager : public QObject
{
    Q_OBJECT

public:
    explicit VTUndoManager(QObject *parent = nullptr);
    ~VTUndoManager() override;

    // Registers `inverse`, to be run on undo (or on redo, while undoing), for `target`.
    void registerUndo(QObject *target, std::function<void()> inverse);
    void registerUndo(std::shared_ptr<QObject> target, std::function<void()> inverse);

    // Registers setting the property `key` of `target` back to `oldValue`. The property's setter
    // then runs as any other change would, and registers the opposite step itself.
    void registerUndoSetValue(QObject *target, const QString &key, const QVariant &oldValue);
    void registerUndoSetValue(std::shared_ptr<QObject> target, const QString &key, const QVariant &oldValue);

    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent);
    // Nested groups are allowed; only the outermost one becomes an undo step.
    void beginUndoGrouping();
    void endUndoGrouping();
    // Open groups, the automatic one of the current turn included.
    int groupingLevel() const { return m_groupingLevel; }
    // Ends every open group now, this turn's automatic one included (which then is not closed
    // again at the turn's end), so that what follows is a step of its own: an edit that spans
    // many turns (a slider drag) opens its own group right after. Nothing during undo or redo.
    void closeAllGroups();

    // Counted: registration is on again only after as many enables as there were disables.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disableCount == 0; }

    bool canUndo() const;
    bool canRedo() const;
    // Closes the open group first when it is the only one; does nothing while nested groups are
    // open or while an undo or redo is running.
    void undo();
    void redo();
    bool isUndoing() const { return m_replay == Replay::Undoing; }
    bool isRedoing() const { return m_replay == Replay::Redoing; }

    // Names the step being built (the open group), or the newest undo step when no group is open.
    // Ignored while registration is disabled, where there is no step of this change to name.
    void setActionName(const QString &actionName);
    QString undoActionName() const;
    QString redoActionName() const;
    // The name the step being built has so far, however deeply its groups nest; empty while no
    // group is open.
    QString openStepActionName() const { return m_groupingLevel > 0 ? m_openGroup.actionName : QString(); }
    // "Undo <name>" / "Redo <name>", or plain "Undo" / "Redo" for an unnamed step.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;
    static QString undoMenuTitleForUndoActionName(const QString &actionName);
    static QString redoMenuTitleForUndoActionName(const QString &actionName);

    // Forgets every step (open groups stay open but lose their contents; registration stays as
    // enabled or disabled as it was, so callers' enable/disable pairs keep balancing).
    void removeAllActions();
    // Forgets every inverse registered for `target`; steps left empty disappear.
    void removeAllActions(const QObject *target);

signals:
    // The undo or redo history, its names, or what undo()/redo() would do has changed.
    void changed();
    // A new step has begun (its first inverse was registered outside undo and redo), a step was
    // undone, a step was redone. Together they tell how far the history is from a saved state.
    void done();
    void undone();
    void redone();

private:
    struct Action {
        const QObject *target = nullptr;
        QPointer<QObject> watched;           // for targets given as plain pointers
        std::shared_ptr<QObject> owner;      // for targets given as shared_ptr
        std::function<void()> inverse;
    };
    struct Group {
        std::vector<Action> actions;
        QString actionName;
    };
    enum class Replay { None, Undoing, Redoing };

    void addAction(Action action);
    void closeAutomaticGroup();
    void closeOutermostGroup();
    void replay(std::vector<Group> &from, std::vector<Group> &to, Replay mode);
    void watch(QObject *target);
    void targetDestroyed(QObject *target);
    static void setValueForKey(QObject *target, const QString &key, const QVariant &value);

    std::vector<Group> m_undoStack; // newest last
    std::vector<Group> m_redoStack; // newest last
    Group m_openGroup;
    int m_groupingLevel = 0;
    int m_disableCount = 0;
    bool m_groupsByEvent = true;
    bool m_automaticGroupPending = false;
    Replay m_replay = Replay::None;
    VTDeferredCall *m_endOfTurn;
};
