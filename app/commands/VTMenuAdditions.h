#pragma once

class QAction;
class QMenu;
class QMenuBar;

// The item with a command tag (QAction::data()). With `inSubmenus`, the submenus are searched
// first, depth first in item order, and the menu's own items only when no submenu has one, so an
// item deep in a submenu wins over one of the same tag higher up.
QAction *VTItemWithTag(const QMenu *menu, int tag, bool inSubmenus);
QAction *VTItemWithTag(const QMenuBar *menuBar, int tag, bool inSubmenus);
