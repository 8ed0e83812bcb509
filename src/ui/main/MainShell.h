#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace q4726 {

// The two pages that live in the client area from their command to the next command.
enum class TEmbeddedForm { UserManager, Holidays };

// What the main window's logic asks of the window itself: its status bar, the placement and visibility of
// the hosted views, the embedded pages and the menu.
class IMainShell {
public:
    virtual ~IMainShell() = default;

    virtual void setStatusText(const QString& text) = 0;
    // The tree's dock and the client area together.
    virtual void setProjectViewsVisible(bool visible) = 0;
    virtual void setPanelViewVisible(bool visible) = 0;
    virtual void setInspectorVisible(bool visible) = 0;
    // Left edge at the panel view's width plus 10 pixels, top at the panel view's top; then shown.
    virtual void placeInspectorBesidePanelView() = 0;
    // At the client area's top-left corner; then shown.
    virtual void placeInspectorProjectWide() = 0;

    // Creates the page with the client area as its parent (create may answer null), styles and shows it.
    virtual void showEmbeddedForm(TEmbeddedForm form,
                                  const std::function<QWidget*(QWidget* parent)>& create) = 0;
    virtual bool hasEmbeddedForm(TEmbeddedForm form) const = 0;
    // Releases both pages if they exist; errors are swallowed.
    virtual void releaseEmbeddedForms() = 0;

    // The menu rules: what a project being open and a panel being shown make visible and enabled.
    virtual void applyMenuState(bool projectOpen, bool panelShown) = 0;
    // The "&Comunicação" menu itself (not its items).
    virtual void setCommMenuEnabled(bool enabled) = 0;

    // Closes the main window, which asks first.
    virtual void closeWindow() = 0;
};

} // namespace q4726
