#pragma once

#include <functional>

class QAction;
class QMenu;

namespace q4726 {

// A menu item's click handler. Kept with the action so that copies of a menu carry it along.
using MenuClickHandler = std::function<void(QAction* item)>;

void setMenuItemClick(QAction* item, MenuClickHandler handler);
MenuClickHandler menuItemClick(const QAction* item);

// Removes every item of target, then copies every item of source into it in order, with its texts, icon,
// check state, short-cut, tag (data), name, visibility and click handler; sub-menus are copied recursively.
// The copies are new actions, so their check state stays their own.
void CloneMenuItems(QMenu* target, const QMenu* source);

// Sets the click handler of every item without sub-items, at any depth below menu.
void SetMenuItemsClick(QMenu* menu, const MenuClickHandler& handler);

} // namespace q4726
