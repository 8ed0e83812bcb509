#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "ui/main/MainController.h"
#include "ui/main/MainShell.h"
#include "ui/main/MainViews.h"
#include "ui/main/ProgramPaths.h"

class QHBoxLayout;
class QLabel;
class QSplitter;

namespace q4726 {

class IPrompter;
class TMainMenu;
class Tdm_ImageAndMenu;

// The main window: the tree's dock on the left, a 5-pixel splitter, the client area with the panel view,
// the inspector and the embedded pages, the main menu and a status bar with one text. Its logic is the
// controller's; the window creates it, runs the creation steps in order and hands it its events.
class TForm4726 : public QMainWindow, public IMainShell {
public:
    // paths: where the program was started from and keeps its data; parts: the views and roads it hosts;
    // prompter: who asks (the program's prompter when null).
    explicit TForm4726(const TProgramPaths& paths, const TMainParts& parts = {},
                       IPrompter* prompter = nullptr, QWidget* parent = nullptr);
    ~TForm4726() override;

    TMainController& controller() { return *m_controller; }
    TMainMenu& mainMenu() { return *m_menu; }
    QString statusText() const;
    QWidget* embeddedForm(TEmbeddedForm form) const;

    QWidget* pnlProject = nullptr;
    QWidget* pnlClient = nullptr;
    QSplitter* Splitter = nullptr;

    // IMainShell.
    void setStatusText(const QString& text) override;
    void setProjectViewsVisible(bool visible) override;
    void setPanelViewVisible(bool visible) override;
    void setInspectorVisible(bool visible) override;
    void placeInspectorBesidePanelView() override;
    void placeInspectorProjectWide() override;
    void showEmbeddedForm(TEmbeddedForm form,
                          const std::function<QWidget*(QWidget* parent)>& create) override;
    bool hasEmbeddedForm(TEmbeddedForm form) const override;
    void releaseEmbeddedForms() override;
    void applyMenuState(bool projectOpen, bool panelShown) override;
    void setCommMenuEnabled(bool enabled) override;
    void closeWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void addBrandMenus();
    void FormShow();

    std::unique_ptr<TMainController> m_controller;
    std::unique_ptr<Tdm_ImageAndMenu> m_imageAndMenu;
    std::unique_ptr<TMainMenu> m_menu;
    QHBoxLayout* m_clientLayout = nullptr;
    QLabel* m_status = nullptr;
    QPointer<QWidget> m_userManager;
    QPointer<QWidget> m_holidays;
    bool m_shown = false;
};

} // namespace q4726
