#include "platform/VTUndoManager.h"

#include "platform/VTDeferredCall.h"

#include <QMetaProperty>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The Edit menu's titles, kept together so that they can be localised in one place.
// "%@" stands for the action name.
struct MenuTitleFormats {
    QString undoNamed = QStringLiteral("Undo %@");
    QString redoNamed = QStringLiteral("Redo %@");
    QString undoPlain = QStringLiteral("Undo");
    QString redoPlain = QStringLiteral("Redo");
};

const MenuTitleFormats &menuTitleFormats()
{
    static const MenuTitleFormats formats;
    return formats;
}

QString menuTitle(const QString &named, const QString &plain, const QString &actionName)
{
    if (actionName.isEmpty())
        return plain;
    QString title = named;
    return title.replace(QLatin1String("%@"), actionName);
}

} // namespace

VTUndoManager::VTUndoManager(QObject *parent)
    : QObject(parent)
    , m_endOfTurn(new VTDeferredCall([this] { closeAutomaticGroup(); }, this))
{
}

VTUndoManager::~VTUndoManager()
{
    // A step may own a target (a theme document) whose objects other steps watch: destroying it
    // calls removeAllActions() on this manager. The histories are emptied first and their steps
    // destroyed after, so that call finds whole, empty histories instead of ones being torn down.
    std::vector<Group> undo = std::exchange(m_undoStack, {});
    std::vector<Group> redo = std::exchange(m_redoStack, {});
    std::vector<Action> open = std::exchange(m_openGroup.actions, {});
}

// Registering

void VTUndoManager::registerUndo(QObject *target, std::function<void()> inverse)
{
    Action action;
    action.target = target;
    action.watched = target;
    action.inverse = std::move(inverse);
    addAction(std::move(action));
}

void VTUndoManager::registerUndo(std::shared_ptr<QObject> target, std::function<void()> inverse)
{
    Action action;
    action.target = target.get();
    action.owner = std::move(target);
    action.inverse = std::move(inverse);
    addAction(std::move(action));
}

void VTUndoManager::registerUndoSetValue(QObject *target, const QString &key, const QVariant &oldValue)
{
    registerUndo(target, [target, key, oldValue] { setValueForKey(target, key, oldValue); });
}

void VTUndoManager::registerUndoSetValue(std::shared_ptr<QObject> target, const QString &key,
                                         const QVariant &oldValue)
{
    QObject *object = target.get();
    registerUndo(std::move(target), [object, key, oldValue] { setValueForKey(object, key, oldValue); });
}

void VTUndoManager::setValueForKey(QObject *target, const QString &key, const QVariant &value)
{
    // Written through the meta-object rather than QObject::setProperty, which would quietly
    // create a dynamic property for a misspelt key and leave the model unchanged.
    const QMetaObject *metaObject = target->metaObject();
    const int index = metaObject->indexOfProperty(key.toUtf8().constData());
    const QMetaProperty property = index >= 0 ? metaObject->property(index) : QMetaProperty();
    if (!property.isValid() || !property.isWritable()) {
        qWarning("VTUndoManager: %s has no writable property \"%s\"; the step is skipped",
                 metaObject->className(), qPrintable(key));
        return;
    }
    if (!property.write(target, value))
        qWarning("VTUndoManager: could not set \"%s\" of %s to a %s", qPrintable(key), metaObject->className(),
                 value.typeName());
}

void VTUndoManager::addAction(Action action)
{
    // The history belongs to the GUI thread. A change made on a job's thread (a theme touching
    // its settings during an export) is not the user's and must not race the user's history.
    if (QThread::currentThread() != thread()) {
        qWarning("VTUndoManager: ignoring an undo registration from another thread");
        return;
    }
    if (!isUndoRegistrationEnabled() || !action.inverse)
        return;

    // A change of the user's own (not a replayed one) makes the redo history meaningless.
    // Discarded steps are destroyed last, once our state is whole again: dropping the last
    // owner of a target runs its destructor, which may call back into this manager.
    std::vector<Group> discarded;
    if (m_replay == Replay::None)
        discarded.swap(m_redoStack);

    if (action.watched)
        watch(action.watched.data());

    if (m_groupingLevel == 0) {
        if (!m_groupsByEvent) {
            // Without automatic grouping the caller should have opened a group; keep the inverse
            // as a step of its own rather than lose it.
            Group group;
            group.actions.push_back(std::move(action));
            m_undoStack.push_back(std::move(group));
            emit changed();
            if (m_replay == Replay::None)
                emit done();
            return;
        }
        beginUndoGrouping();
        m_automaticGroupPending = true;
        m_endOfTurn->schedule();
    }
    const bool startsStep = m_replay == Replay::None && m_openGroup.actions.empty();
    m_openGroup.actions.push_back(std::move(action));
    emit changed();
    if (startsStep)
        emit done();
}

void VTUndoManager::watch(QObject *target)
{
    connect(target, &QObject::destroyed, this, &VTUndoManager::targetDestroyed, Qt::UniqueConnection);
}

void VTUndoManager::targetDestroyed(QObject *target)
{
    removeAllActions(target);
}

// Grouping

void VTUndoManager::setGroupsByEvent(bool groupsByEvent)
{
    m_groupsByEvent = groupsByEvent;
}

void VTUndoManager::beginUndoGrouping()
{
    ++m_groupingLevel;
}

void VTUndoManager::endUndoGrouping()
{
    if (m_groupingLevel == 0) {
        qWarning("VTUndoManager: endUndoGrouping without a matching beginUndoGrouping");
        return;
    }
    if (m_replay != Replay::None && m_groupingLevel == 1) {
        // The group an undo or redo collects into is not the caller's to close.
        qWarning("VTUndoManager: endUndoGrouping without a matching beginUndoGrouping during undo or redo");
        return;
    }
    --m_groupingLevel;
    if (m_groupingLevel == 0) {
        Group group = std::move(m_openGroup);
        m_openGroup = Group();
        if (!group.actions.empty())
            m_undoStack.push_back(std::move(group));
        emit changed();
    } else if (m_groupingLevel == 1 && m_automaticGroupPending && m_replay == Replay::None) {
        // Groups nested inside this turn's automatic group kept it open past the turn's end;
        // close it at the end of this turn instead.
        m_endOfTurn->schedule();
    }
}

void VTUndoManager::closeAutomaticGroup()
{
    if (!m_automaticGroupPending)
        return;
    if (m_replay != Replay::None) {
        // A nested event loop inside an undo or redo: wait for it to finish.
        m_endOfTurn->schedule();
        return;
    }
    if (m_groupingLevel > 1)
        return; // still inside explicit groups; endUndoGrouping() brings us back here
    m_automaticGroupPending = false;
    if (m_groupingLevel == 1)
        endUndoGrouping();
}

void VTUndoManager::closeAllGroups()
{
    if (m_replay != Replay::None)
        return;
    while (m_groupingLevel > 1)
        endUndoGrouping();
    if (m_groupingLevel == 1)
        closeOutermostGroup();
}

void VTUndoManager::closeOutermostGroup()
{
    m_automaticGroupPending = false;
    m_endOfTurn->cancel();
    endUndoGrouping();
}

// Registration switch

void VTUndoManager::disableUndoRegistration()
{
    ++m_disableCount;
}

void VTUndoManager::enableUndoRegistration()
{
    if (m_disableCount == 0) {
        qWarning("VTUndoManager: enableUndoRegistration without a matching disableUndoRegistration");
        return;
    }
    --m_disableCount;
}

// Undo and redo

bool VTUndoManager::canUndo() const
{
    if (m_replay != Replay::None || m_groupingLevel > 1)
        return false;
    return !m_undoStack.empty() || (m_groupingLevel == 1 && !m_openGroup.actions.empty());
}

bool VTUndoManager::canRedo() const
{
    if (m_replay != Replay::None || m_groupingLevel > 1)
        return false;
    // An open group with contents means a new change, which has cleared the redo history.
    return !m_redoStack.empty() && (m_groupingLevel == 0 || m_openGroup.actions.empty());
}

void VTUndoManager::undo()
{
    if (m_replay != Replay::None || m_groupingLevel > 1) {
        qWarning("VTUndoManager: undo ignored during undo, redo or inside nested groups");
        return;
    }
    if (m_groupingLevel == 1)
        closeOutermostGroup();
    if (!m_undoStack.empty())
        replay(m_undoStack, m_redoStack, Replay::Undoing);
}

void VTUndoManager::redo()
{
    if (m_replay != Replay::None || m_groupingLevel > 1) {
        qWarning("VTUndoManager: redo ignored during undo, redo or inside nested groups");
        return;
    }
    if (m_groupingLevel == 1)
        closeOutermostGroup();
    if (!m_redoStack.empty())
        replay(m_redoStack, m_undoStack, Replay::Redoing);
}

void VTUndoManager::replay(std::vector<Group> &from, std::vector<Group> &to, Replay mode)
{
    const Group step = std::move(from.back());
    from.pop_back();

    // Everything the inverses register is collected into one group for the opposite history.
    m_replay = mode;
    m_openGroup = Group();
    m_groupingLevel = 1;

    for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it) {
        const bool targetGone = it->target && !it->owner && !it->watched;
        if (!targetGone)
            it->inverse();
    }

    if (m_groupingLevel != 1)
        qWarning("VTUndoManager: an undo step left %d group(s) open", m_groupingLevel - 1);
    Group opposite = std::move(m_openGroup);
    m_openGroup = Group();
    m_groupingLevel = 0;
    m_replay = Replay::None;

    // The opposite step is the same user action, whatever the replayed setters named themselves.
    if (!step.actionName.isEmpty())
        opposite.actionName = step.actionName;
    if (!opposite.actions.empty())
        to.push_back(std::move(opposite));
    emit changed();
    if (mode == Replay::Undoing)
        emit undone();
    else
        emit redone();
}

// Action names

void VTUndoManager::setActionName(const QString &actionName)
{
    if (QThread::currentThread() != thread() || !isUndoRegistrationEnabled())
        return;
    if (m_groupingLevel > 0)
        m_openGroup.actionName = actionName;
    else if (!m_undoStack.empty())
        m_undoStack.back().actionName = actionName;
    else
        return;
    emit changed();
}

QString VTUndoManager::undoActionName() const
{
    if (m_replay == Replay::None && m_groupingLevel == 1 && !m_openGroup.actions.empty())
        return m_openGroup.actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back().actionName;
}

QString VTUndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().actionName;
}

QString VTUndoManager::undoMenuItemTitle() const
{
    return undoMenuTitleForUndoActionName(undoActionName());
}

QString VTUndoManager::redoMenuItemTitle() const
{
    return redoMenuTitleForUndoActionName(redoActionName());
}

QString VTUndoManager::undoMenuTitleForUndoActionName(const QString &actionName)
{
    const MenuTitleFormats &formats = menuTitleFormats();
    return menuTitle(formats.undoNamed, formats.undoPlain, actionName);
}

QString VTUndoManager::redoMenuTitleForUndoActionName(const QString &actionName)
{
    const MenuTitleFormats &formats = menuTitleFormats();
    return menuTitle(formats.redoNamed, formats.redoPlain, actionName);
}

// Removing

void VTUndoManager::removeAllActions()
{
    // Destroyed after the histories are empty; see addAction().
    std::vector<Group> discarded;
    discarded.swap(m_undoStack);
    std::vector<Group> discardedRedo;
    discardedRedo.swap(m_redoStack);
    std::vector<Action> discardedOpen;
    discardedOpen.swap(m_openGroup.actions);
    emit changed();
}

void VTUndoManager::removeAllActions(const QObject *target)
{
    if (!target)
        return;
    // Destroyed after the histories are consistent; see addAction().
    std::vector<Action> removed;
    const auto dropTarget = [&](Group &group) {
        const auto kept = std::stable_partition(group.actions.begin(), group.actions.end(),
                                                [target](const Action &action) { return action.target != target; });
        std::move(kept, group.actions.end(), std::back_inserter(removed));
        group.actions.erase(kept, group.actions.end());
    };
    const auto dropFromStack = [&](std::vector<Group> &stack) {
        for (Group &group : stack)
            dropTarget(group);
        stack.erase(std::remove_if(stack.begin(), stack.end(),
                                   [](const Group &group) { return group.actions.empty(); }),
                    stack.end());
    };
    dropFromStack(m_undoStack);
    dropFromStack(m_redoStack);
    dropTarget(m_openGroup);
    if (!removed.empty())
        emit changed();
}
