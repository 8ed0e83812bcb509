/*
 * Attaches click handlers to menu actions and copies whole menus with them. A handler lives in a
 * ClickBinding child of its action, and setMenuItemClick, menuItemClick and copyItem find it there
 * through bindingOf. CloneMenuItems and SetMenuItemsClick walk the sub-menus recursively.
 */
#include "ui/MenuHelpers.h"

#include <QAction>
#include <QMenu>

namespace q4726 {

namespace {

// Holds an action's click handler as its child, so that it lives and dies with the action.
class ClickBinding : public QObject {
public:
    // The member is written this->handler in the lambda because the constructor parameter of the
    // same name, already moved from, hides it. With the binding as the connection's context,
    // deleting the binding also ends the connection.
    ClickBinding(QAction* item, MenuClickHandler handler) : QObject(item), handler(std::move(handler)) {
        setObjectName(QStringLiteral("q4726_click"));
        connect(item, &QAction::triggered, this, [this, item] {
            if (this->handler)
                this->handler(item);
        });
    }
    MenuClickHandler handler;
};

// The class has no Q_OBJECT of its own, so the object name is what tells the binding from the
// action's other children.
ClickBinding* bindingOf(const QAction* item) {
    return item->findChild<ClickBinding*>(QStringLiteral("q4726_click"), Qt::FindDirectChildrenOnly);
}

void copyItem(QAction* copy, const QAction* source) {
    copy->setObjectName(source->objectName());
    copy->setText(source->text());
    copy->setIconText(source->iconText());
    copy->setIcon(source->icon());
    copy->setToolTip(source->toolTip());
    copy->setStatusTip(source->statusTip());
    copy->setWhatsThis(source->whatsThis());
    copy->setCheckable(source->isCheckable());
    copy->setChecked(source->isChecked());
    copy->setEnabled(source->isEnabled());
    copy->setVisible(source->isVisible());
    copy->setSeparator(source->isSeparator());
    copy->setShortcuts(source->shortcuts());
    copy->setData(source->data());
    copy->setFont(source->font());
    copy->setMenuRole(source->menuRole());
    // The copy gets its own binding, so the handler receives the copied action and not the source
    // when the copy is clicked.
    if (ClickBinding* binding = bindingOf(source))
        setMenuItemClick(copy, binding->handler);
}

} // namespace

void setMenuItemClick(QAction* item, MenuClickHandler handler) {
    if (!item)
        return;
    // The old binding goes first; otherwise both handlers would run on a click and bindingOf could
    // find the wrong one.
    if (ClickBinding* old = bindingOf(item))
        delete old;
    new ClickBinding(item, std::move(handler));
}

MenuClickHandler menuItemClick(const QAction* item) {
    ClickBinding* binding = item ? bindingOf(item) : nullptr;
    return binding ? binding->handler : MenuClickHandler();
}

void CloneMenuItems(QMenu* target, const QMenu* source) {
    if (!target)
        return;
    // Deletes the items the menu owns.
    target->clear();
    if (!source)
        return;
    for (QAction* item : source->actions()) {
        if (QMenu* sub = item->menu()) {
            // addMenu creates the sub-menu's action with just a title; copyItem then fills in the
            // rest, including any handler.
            QMenu* subCopy = target->addMenu(sub->title());
            copyItem(subCopy->menuAction(), item);
            CloneMenuItems(subCopy, sub);
        } else {
            // Parented to target, so that a later clear() deletes it.
            auto* copy = new QAction(target);
            copyItem(copy, item);
            target->addAction(copy);
        }
    }
}

void SetMenuItemsClick(QMenu* menu, const MenuClickHandler& handler) {
    if (!menu)
        return;
    // Items that open a sub-menu and separators keep whatever handler they had.
    for (QAction* item : menu->actions()) {
        if (QMenu* sub = item->menu())
            SetMenuItemsClick(sub, handler);
        else if (!item->isSeparator())
            setMenuItemClick(item, handler);
    }
}

} // namespace q4726
