/*
 * Builds the menus from the command table and keeps their items in step with a command state that
 * is gathered afresh for each validation. Each window carries a registry pairing table entries
 * with actions, which validation walks to set enabling, title and check mark. The export menu is
 * shared by the whole process and has a registry and a target document of its own. Triggered items
 * of both kinds end in the same dispatcher, which checks the state again before it acts.
 */
#include "app/commands/VTMenuBar.h"

#include "browser/VTItemView.h"

#include "app/VTAppDelegate.h"
#include "app/VTApplication.h"
#include "app/commands/VTCommandTable.h"
#include "app/commands/VTEditCommandRouting.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTFieldEditorTextView.h"
#include "browser/VTItemView.h"
#include "platform/VTLocalizedString.h"
#include "themehost/contract/VTExportInformation.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Null for a null window and for a main window of another kind; callers take that as having only
// the application's commands.
VTAppDocument *documentOf(QMainWindow *window)
{
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(window);
    return documentWindow ? documentWindow->document() : nullptr;
}

void fillHelpCommandState(VTCommandState &state);

// The state of a window without a document: only the application's commands.
VTCommandState applicationState()
{
    VTCommandState state;
    state.automaticallyChecksForUpdates = VTAppDelegate::automaticallyChecksForUpdates();
    state.continuousSpellChecking = VTFieldEditorTextView::isContinuousSpellCheckingEnabled();
    fillHelpCommandState(state);
    return state;
}

void fillHelpCommandState(VTCommandState &state)
{
    // An empty reason means that the command is available.
    state.hasSupportAddress = VTAppDelegate::helpCommandUnavailableReason(VTCommandSupportAndCommunity).isEmpty();
    state.hasBrimlockAction = VTAppDelegate::helpCommandUnavailableReason(VTCommandInstallBrimlockAction).isEmpty();
}

VTCommandState commandState(VTAppDocument *document)
{
    if (!document)
        return applicationState();
    VTCommandState state = document->commandState();
    // The document's own state comes first; the edit and help fields are then written over it,
    // because they depend on the focus and the application rather than on the document.
    VTEditCommandRouting::fillCommandState(state, document);
    fillHelpCommandState(state);
    return state;
}

// A window's items and the commands they stand for.
class CommandItems : public QObject
{
public:
    // Validation finds the registry by this name among the window's direct children, so the name
    // must stay the same in both places. As a child of the window it is deleted with it.
    explicit CommandItems(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("VTCommandItems")); }
    // The pointers lead into the list that VTCommandTable() returns by reference, so its entries
    // must stay in place as long as a window has a menu bar.
    QList<QPair<const VTCommand *, QAction *>> items;
};

void fillOpenRecent(QMenu *menu)
{
    // Clearing also deletes the actions the menu owns, and their connections with them, so
    // refilling at each opening does not pile up items.
    menu->clear();
    VTDocumentController &controller = VTDocumentController::shared();
    for (const QString &path : controller.recentDocumentPaths()) {
        QAction *item = menu->addAction(QFileInfo(path).fileName());
        item->setToolTip(path);
        // The path is captured by value, since the list it comes from is gone by the time the item
        // is chosen.
        QObject::connect(item, &QAction::triggered, menu,
                         [path] { VTDocumentController::shared().openDocument(QUrl::fromLocalFile(path)); });
    }
    menu->addSeparator();
    QAction *clear = menu->addAction(VTLocalizedString(QStringLiteral("menu.clearRecent"), QStringLiteral("Clear Menu")));
    clear->setEnabled(!controller.recentDocumentPaths().isEmpty());
    QObject::connect(clear, &QAction::triggered, menu, [] { VTDocumentController::shared().clearRecentDocuments(); });
}

void validateItems(const QList<QPair<const VTCommand *, QAction *>> &items, const VTCommandState &state)
{
    for (const auto &[command, action] : items) {
        action->setEnabled(VTCommandEnabled(command->tag, state));
        action->setText(VTCommandTitleInState(*command, state));
        if (command->checkable)
            action->setChecked(VTCommandChecked(command->tag, state));
    }
}

// A guarded pointer: it turns null when the document is destroyed, and the export items then act
// as they would without a document.
QPointer<VTAppDocument> &exportMenuTarget()
{
    static QPointer<VTAppDocument> target;
    return target;
}

QList<QPair<const VTCommand *, QAction *>> &exportMenuItems()
{
    static QList<QPair<const VTCommand *, QAction *>> items;
    return items;
}

} // namespace

// Meant to run once per window: a second call would add every menu again and a second registry of
// the same name.
void VTMenuBar::install(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    auto *registry = new CommandItems(window);
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(window);
    QHash<int, QMenu *> menus;
    QHash<int, QMenu *> submenus;
    for (const VTCommand &command : VTCommandTable()) {
        // The first command of a menu creates it, so the menus stand in the order in which the
        // table first names them. The reference stays valid for this turn of the loop because
        // nothing else is inserted into this hash.
        QMenu *&menu = menus[int(command.menu)];
        if (!menu)
            menu = bar->addMenu(VTMenuTitle(command.menu));
        // A parent the loop has not reached yet is not in the hash, and the item would land in the
        // top menu instead. That is why parents must precede their children in the table.
        QMenu *into = command.submenuOf ? submenus.value(command.submenuOf, menu) : menu;
        if (command.separatorBefore)
            into->addSeparator();
        // This submenu gets neither a tag nor a registry entry, so validation leaves it alone; it
        // refills itself from the recent documents whenever it opens.
        if (command.tag == VTCommandOpenRecent) {
            QMenu *recent = into->addMenu(VTCommandTitle(command));
            QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] { fillOpenRecent(recent); });
            fillOpenRecent(recent);
            continue;
        }
        QAction *action;
        if (VTCommandHasSubmenu(command.tag)) {
            QMenu *submenu = into->addMenu(VTCommandTitle(command));
            submenus.insert(command.tag, submenu);
            // The submenu's own action is registered like any other, so its title and enabling
            // follow the state, but choosing it runs no command.
            action = submenu->menuAction();
        } else {
            action = into->addAction(VTCommandTitle(command));
            const int tag = command.tag;
            QPointer<QMainWindow> owner(window);
            // The document is looked up when the item fires, not when the menu is built.
            QObject::connect(action, &QAction::triggered, window, [owner, tag] {
                if (owner)
                    perform(tag, documentOf(owner));
            });
        }
        action->setData(command.tag);
        // The first key of the list is the primary one, so the regular shortcut has to come before
        // the alternative.
        if (command.alternativeShortcut.isEmpty())
            action->setShortcut(command.shortcut);
        else
            action->setShortcuts({command.shortcut, command.alternativeShortcut});
        action->setCheckable(command.checkable);
        // A Help item this build cannot carry out says why while it is greyed out.
        if (command.menu == VTMenu::Help) {
            // The reason is asked once, at installation. Menus do not show the tool tips of their
            // actions by default, hence the switch on the menu.
            action->setToolTip(VTAppDelegate::helpCommandUnavailableReason(command.tag));
            into->setToolTipsVisible(true);
        }
        // On macOS these roles move the items into the application menu, whatever their localised
        // titles say.
        if (command.tag == VTCommandAbout)
            action->setMenuRole(QAction::AboutRole);
        else if (command.tag == VTCommandQuit)
            action->setMenuRole(QAction::QuitRole);
        // The loop variable is a reference, so this is the address of the table's entry and not of
        // a copy.
        registry->items.append({&command, action});
        if (documentWindow)
            documentWindow->registerCommandAction(command.tag, action);
    }

    // Menus validate again as they open. Held as a plain widget: the focus moves while the window
    // is being destroyed, when it is no longer a QMainWindow, and then there is nothing to validate.
    QPointer<QWidget> owner(window);
    const auto onShow = [owner] {
        if (auto *mainWindow = qobject_cast<QMainWindow *>(owner.data()))
            validate(mainWindow);
    };
    for (QMenu *menu : std::as_const(menus))
        QObject::connect(menu, &QMenu::aboutToShow, window, onShow);
    for (QMenu *menu : std::as_const(submenus))
        QObject::connect(menu, &QMenu::aboutToShow, window, onShow);
    // The Edit commands follow the clipboard and the focus, which the document does not see; a
    // shortcut of a disabled item goes to the focused widget instead. A document window
    // validates once after the turn, however many of these changes the turn brought.
    const auto onOutsideChange = [owner] {
        if (auto *documentWindow = qobject_cast<VTDocumentWindow *>(owner.data()))
            documentWindow->setNeedsCommandValidation();
        else if (auto *mainWindow = qobject_cast<QMainWindow *>(owner.data()))
            validate(mainWindow);
    };
    // The clipboard and the application outlive the window; with the window as context the
    // connections end with it.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, window, onOutsideChange);
    QObject::connect(qApp, &QApplication::focusChanged, window, onOutsideChange);
    // Shortcuts work before any menu has been opened, so the items need their state right away.
    validate(window);
}

void VTMenuBar::validate(QMainWindow *window)
{
    auto *registry = window ? window->findChild<CommandItems *>(QStringLiteral("VTCommandItems"),
                                                                Qt::FindDirectChildrenOnly)
                            : nullptr;
    if (registry)
        validateItems(registry->items, commandState(documentOf(window)));
    // The shared export menu may be showing this window's document, so its items are refreshed as
    // well. The null test matters: without it a window without a document would match an empty
    // target.
    if (VTAppDocument *document = documentOf(window); document && document == exportMenuTarget())
        validateItems(exportMenuItems(), document->commandState());
}

QMenu *VTMenuBar::exportMenu()
{
    static QPointer<QMenu> menu;
    if (menu)
        return menu;
    menu = new QMenu();
    menu->setObjectName(QStringLiteral("exportMenu"));
    // When an earlier menu has been deleted, these entries still point to its actions, so they go
    // before the new ones are added.
    exportMenuItems().clear();
    for (const VTCommand &command : VTCommandTable()) {
        if (command.submenuOf != VTCommandExportMenu)
            continue;
        // The same commands as the File menu's Export items, without their shortcuts, which the
        // menu bar keeps.
        QAction *action = menu->addAction(VTCommandTitle(command));
        action->setData(command.tag);
        const int tag = command.tag;
        // The target is read at the moment of choosing, which lets one menu serve whichever
        // document it was last shown for.
        QObject::connect(action, &QAction::triggered, menu, [tag] { perform(tag, exportMenuTarget()); });
        exportMenuItems().append({&command, action});
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [] {
        if (VTAppDocument *document = exportMenuTarget())
            validateItems(exportMenuItems(), document->commandState());
    });
    // The menu has no parent to delete it, and a widget must not outlive the application object.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, menu, &QObject::deleteLater);
    return menu;
}

VTAppDocument *VTMenuBar::exportMenuDocument()
{
    return exportMenuTarget();
}

void VTMenuBar::popUpExportMenu(VTAppDocument *document, QWidget *anchor)
{
    QMenu *menu = exportMenu();
    // Set before the popup, because the handler for the opening menu validates for this target.
    // Without an anchor the menu is only retargeted and validated, not shown.
    exportMenuTarget() = document;
    if (document)
        validateItems(exportMenuItems(), document->commandState());
    // The point is the anchor's lower left corner: for a button 28 pixels high it is (0, 28),
    // mapped to the screen.
    if (anchor)
        menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// Works in stages: the check against a fresh state, the application's commands, the handover of
// typed text, the edit commands, and last the document's own. A new command belongs in the stage
// whose preconditions it needs.
void VTMenuBar::perform(int tag, VTAppDocument *document)
{
    VTDocumentController &controller = VTDocumentController::shared();
    // The state is gathered anew, since an item or shortcut can fire after the last validation has
    // gone stale. A disabled command is dropped silently.
    if (!VTCommandEnabled(tag, commandState(document)))
        return;
    // These commands work without a document, so they come before the null test; the dialogs then
    // simply get no parent window.
    switch (tag) {
    case VTCommandNew:
        controller.newDocument();
        return;
    case VTCommandOpen:
        controller.openDocumentWithDialog(document ? document->window() : nullptr);
        return;
    case VTCommandQuit:
        VTApplication::terminate();
        return;
    case VTCommandCheckSpellingWhileTyping:
        VTFieldEditorTextView::setContinuousSpellCheckingEnabled(
            !VTFieldEditorTextView::isContinuousSpellCheckingEnabled());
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
    // The text still in its field first: a refused one (a number out of range) stops the
    // command, the field saying why.
    if (VTCommandCommitsEditing(tag) && !document->commitEditing())
        return;
    // The routing looks at the focus again and, for Cut and Copy that go to photos, hands over
    // typed text itself.
    if (VTEditCommandRouting::isEditCommand(tag)) {
        VTEditCommandRouting::perform(tag, document);
        return;
    }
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
    // The command tag itself says which panel to show.
    case VTCommandShowList:
    case VTCommandShowPreview:
        document->showDocumentPanel(tag);
        break;
    case VTCommandShowNextView:
        document->showNextDocumentPanel();
        break;
    case VTCommandShowThemes:
        document->showThemes();
        break;
    case VTCommandShowSettings:
        document->showSettings();
        break;
    case VTCommandImportImages:
        document->importImages();
        break;
    case VTCommandExportToHTML:
        document->exportTo(VTExportTargetWebSite);
        break;
    case VTCommandExportToBrimlock:
        document->exportTo(VTExportTargetBrimlock);
        break;
    case VTCommandExportToKestrix:
        document->exportTo(VTExportTargetKestrix);
        break;
    case VTCommandShowLastExport:
        document->showLastExportLocation();
        break;
    case VTCommandCancelExport:
        document->cancelCurrentExportByAskingUser(false);
        break;
    case VTCommandSaveArchive:
        document->saveArchive();
        break;
    // The tag is passed on to tell the document which text to fill and from which source.
    case VTCommandTitleFromFileName:
    case VTCommandTitleFromMetadata:
    case VTCommandDescriptionFromMetadata:
        document->importItemSettings(tag);
        break;
    case VTCommandShowInFileManager:
        if (VTItemView *view = document->visibleItemView())
            view->showSelectedItemsInFileManager();
        break;
    default:
        // Grid commands are recognised by the table's own test, so a new one needs no case here.
        // Any other tag is ignored.
        if (VTCommandIsThumbnailGridCommand(tag))
            document->performThumbnailGridCommand(tag);
        break;
    }
}
