/*
 * Finds a menu action by its command tag, walking the submenus recursively; a null menu or menu
 * bar finds nothing.
 */
#include "app/commands/VTMenuAdditions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction *itemWithTag(const QList<QAction *> &items, int tag, bool inSubmenus)
{
    if (inSubmenus) {
        for (QAction *item : items) {
            if (QMenu *submenu = item->menu()) {
                if (QAction *found = itemWithTag(submenu->actions(), tag, true))
                    return found;
            }
        }
    }
    for (QAction *item : items) {
        // Data that was never set would read as 0 through toInt(), so the validity test keeps
        // untagged items from matching tag 0.
        if (!item->isSeparator() && item->data().isValid() && item->data().toInt() == tag)
            return item;
    }
    return nullptr;
}

} // namespace

QAction *VTItemWithTag(const QMenu *menu, int tag, bool inSubmenus)
{
    return menu ? itemWithTag(menu->actions(), tag, inSubmenus) : nullptr;
}

QAction *VTItemWithTag(const QMenuBar *menuBar, int tag, bool inSubmenus)
{
    return menuBar ? itemWithTag(menuBar->actions(), tag, inSubmenus) : nullptr;
}
