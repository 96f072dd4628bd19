#include "app/commands/VTMenuBar.h"

#include "app/VTAppDelegate.h"
#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTUndoManager.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

VTAppDocument *documentOf(QMainWindow *window)
{
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(window);
    return documentWindow ? documentWindow->document() : nullptr;
}

VTCommandState commandState(VTAppDocument *document)
{
    VTCommandState state;
    state.automaticallyChecksForUpdates = VTAppDelegate::automaticallyChecksForUpdates();
    if (!document)
        return state;
    state.hasDocument = true;
    state.hasFile = !document->fileURL().isEmpty();
    state.edited = document->isDocumentEdited();
    state.visiblePanel = document->visibleDocumentPanel();
    if (VTUndoManager *undo = document->undoManager()) {
        state.canUndo = undo->canUndo();
        state.canRedo = undo->canRedo();
        state.undoTitle = undo->undoMenuItemTitle();
        state.redoTitle = undo->redoMenuItemTitle();
    }
    return state;
}

void fillOpenRecent(QMenu *menu)
{
    menu->clear();
    VTDocumentController &controller = VTDocumentController::shared();
    for (const QString &path : controller.recentDocumentPaths()) {
        QAction *item = menu->addAction(QFileInfo(path).fileName());
        item->setToolTip(path);
        QObject::connect(item, &QAction::triggered, menu,
                         [path] { VTDocumentController::shared().openDocument(QUrl::fromLocalFile(path)); });
    }
    menu->addSeparator();
    QAction *clear = menu->addAction(VTLocalizedString(QStringLiteral("menu.clearRecent"), QStringLiteral("Clear Menu")));
    clear->setEnabled(!controller.recentDocumentPaths().isEmpty());
    QObject::connect(clear, &QAction::triggered, menu, [] { VTDocumentController::shared().clearRecentDocuments(); });
}

} // namespace

void VTMenuBar::install(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    QHash<int, QMenu *> menus;
    QList<QPair<const VTCommand *, QAction *>> items;
    for (const VTCommand &command : VTCommandTable()) {
        QMenu *&menu = menus[int(command.menu)];
        if (!menu)
            menu = bar->addMenu(VTMenuTitle(command.menu));
        if (command.separatorBefore)
            menu->addSeparator();
        if (command.tag == VTCommandOpenRecent) {
            QMenu *recent = menu->addMenu(VTCommandTitle(command));
            QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] { fillOpenRecent(recent); });
            fillOpenRecent(recent);
            continue;
        }
        QAction *action = menu->addAction(VTCommandTitle(command));
        action->setData(command.tag);
        action->setShortcut(command.shortcut);
        action->setCheckable(command.checkable);
        if (command.tag == VTCommandAbout)
            action->setMenuRole(QAction::AboutRole);
        else if (command.tag == VTCommandQuit)
            action->setMenuRole(QAction::QuitRole);
        const int tag = command.tag;
        QPointer<QMainWindow> owner(window);
        QObject::connect(action, &QAction::triggered, window, [owner, tag] {
            if (owner)
                perform(tag, documentOf(owner));
        });
        items.append({&command, action});
    }

    // Validation: titles, enabled and check states follow the document.
    const auto validate = [window, items] {
        const VTCommandState state = commandState(documentOf(window));
        for (const auto &[command, action] : items) {
            action->setEnabled(VTCommandEnabled(command->tag, state));
            action->setText(VTCommandTitleInState(*command, state));
            if (command->checkable)
                action->setChecked(VTCommandChecked(command->tag, state));
        }
    };
    for (QMenu *menu : std::as_const(menus))
        QObject::connect(menu, &QMenu::aboutToShow, window, validate);
    if (VTAppDocument *document = documentOf(window)) {
        if (VTUndoManager *undo = document->undoManager())
            QObject::connect(undo, &VTUndoManager::changed, window, validate);
        QObject::connect(document, &VTAppDocument::editedChanged, window, validate);
        QObject::connect(document, &VTAppDocument::displayNameChanged, window, validate);
        QObject::connect(document, &VTAppDocument::documentPanelChanged, window, validate);
    }
    validate();
}

void VTMenuBar::perform(int tag, VTAppDocument *document)
{
    VTDocumentController &controller = VTDocumentController::shared();
    if (!VTCommandEnabled(tag, commandState(document)))
        return;
    switch (tag) {
    case VTCommandNew:
        controller.newDocument();
        return;
    case VTCommandOpen:
        controller.openDocumentWithDialog(document ? document->window() : nullptr);
        return;
    case VTCommandQuit:
        if (controller.closeAllDocuments())
            QApplication::quit();
        return;
    case VTCommandAbout:
    case VTCommandCheckForUpdates:
    case VTCommandAutomaticallyCheckForUpdates:
    case VTCommandSupportAndCommunity:
    case VTCommandInstallBrimlockAction:
        VTAppDelegate::performHelpCommand(tag, document ? document->window() : nullptr);
        return;
    default:
        break;
    }
    if (!document)
        return;
    switch (tag) {
    case VTCommandClose:
        if (document->window())
            document->window()->close();
        break;
    case VTCommandSave:
        document->save();
        break;
    case VTCommandSaveAs:
        document->saveAs();
        break;
    case VTCommandRevert:
        document->revertToSaved();
        break;
    case VTCommandUndo:
        document->undoManager()->undo();
        break;
    case VTCommandRedo:
        document->undoManager()->redo();
        break;
    case VTCommandShowThumbnails:
    case VTCommandShowList:
    case VTCommandShowPreview:
        document->showDocumentPanel(tag);
        break;
    default:
        break;
    }
}
