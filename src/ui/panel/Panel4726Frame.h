#pragma once

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/main/MainViews.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QTabWidget;

namespace q4726 {

// A picture, a part's panel or a label of the panel view: it tells when the mouse goes down on it (with the
// keys held) and when it was clicked.
class TClickable : public QLabel {
    Q_OBJECT
public:
    explicit TClickable(QWidget* parent = nullptr);
    // A part's panel is sized by what it holds, not by its (empty) text.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pressed(Qt::KeyboardModifiers modifiers);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A node button of the panel network pages: on is a blue rectangle with a white bold caption, off a rounded
// button-face one. The state is kept here, never read back from the colour.
class TNodeButton : public QPushButton {
public:
    TNodeButton(int node, QWidget* parent);
    int node() const { return m_node; }
    bool isOn() const { return m_on; }
    void paintState(bool on);
    void paintEnabled(bool enabled);

private:
    int m_node;
    bool m_on = false;
};

// The panel view in the main window's client area: the shown panel as pictures on the tabs 0 to 11, whose
// indexes never change (tabs are hidden, never removed). It holds no panel data: what it shows it reads by
// name through the hooks, and a click sends its code to the dispatcher.
class TFramePanel4726 : public QWidget, public IPanelView {
    Q_OBJECT
public:
    // edition 0 places the tabs at the top, any other at the bottom.
    explicit TFramePanel4726(int edition, QWidget* parent = nullptr);
    ~TFramePanel4726() override;

    // --- IPanelView ------------------------------------------------------------------------------------
    QWidget* widget() override { return this; }
    void setHooks(const TViewHooks& hooks) override { m_hooks = hooks; }
    void ShowPage(int page) override;
    void SetPageVisible(int page, bool visible) override;
    void HidePage(int page) override;
    QWidget* ControlForCode(int code) override;
    void RefreshAll() override;
    void LoadModuleChecks() override;
    void FillZoneList() override;
    void FillOutputGroupList() override;
    void SetBannerLine(int line, const QString& text) override;
    void SetButtonCaption(int button, const QString& caption) override;
    void EnableCommButton(int button, bool enabled) override;

    void ShowPart(int code, bool visible) override;
    void RefreshBanner();
    void RefreshOutputs();
    void RefreshNetworkButtons();
    void RefreshRepeatedButtons();
    // Where the help button's context number goes.
    void setHelpHandler(std::function<void(int context)> handler) { m_help = std::move(handler); }

    QTabWidget* pages() const { return pc4726; }
    TNodeButton* nodeButton(bool repeated, int node) const;

    int GetMaxZones() const;
    int GetInitialZone() const;
    bool GetLoopController() const;
    int GetNumLoop() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QString value(const QString& name) const;
    void setValue(const QString& name, const QString& text);
    void send(int code, bool extend = false);
    void pageChanged(int page);
    void choosePair();
    void paintModulePanels(QWidget* red);
    void refreshNodes(bool repeated);
    void nodeClicked(bool repeated, TNodeButton* button);
    void switchNode(bool repeated, TNodeButton* button, bool on, bool write);
    void allNodes(bool repeated, bool on);
    void keepInsideParent();
    // Builders of the pages.
    QWidget* page(const char* name, const char* caption);
    TClickable* picture(const char* name, const QString& drawing, QSize size, QWidget* parent);
    TClickable* partPanel(const char* name, const QString& caption, const char* pictureName,
                          const QString& drawing, QSize size, QWidget* parent,
                          TClickable** pictureOut = nullptr);
    void pressSends(TClickable* control, int code);
    void buildFronts();
    void buildModules();
    void buildDevices();
    void buildZones();
    void buildOutputs();
    void buildInputs();
    void buildOutputGroups();
    void buildDays();
    void buildCommunication();
    QWidget* buildNodes(bool repeated);
    void outputGroupChosen(int row);

    int m_edition;
    TViewHooks m_hooks;
    std::function<void(int)> m_help;
    bool m_byProgram = false;
    bool m_dragging = false;
    QPoint m_dragStart;
    bool m_keeping = false;

    QTabWidget* pc4726 = nullptr;
    TClickable* imgDalvorFB = nullptr;
    TClickable* imgDalvorWithoutFB = nullptr;
    TClickable* ImgPanelBrenlox = nullptr;
    TClickable* ImgPanelBrenloxWithoutFB = nullptr;
    std::array<TClickable*, 2> m_dalvorBanner{};
    std::array<TClickable*, 2> m_brenloxBanner{};
    std::array<TClickable*, 2>* m_pair = &m_dalvorBanner;
    QCheckBox* cbLoopController = nullptr;
    QCheckBox* cbNetworkManager = nullptr;
    QWidget* pnlLoopController = nullptr;
    QWidget* pnlNetworkManager = nullptr;
    QWidget* pnlRelayCard = nullptr;
    QWidget* pnlZoneIndicator = nullptr;
    std::array<QPushButton*, 4> m_configLoop{};
    QListWidget* lbZone = nullptr;
    QListWidget* lbOutputGroup = nullptr;
    std::array<QGroupBox*, 4> m_loopGroups{};
    QGroupBox* gbRelays = nullptr;
    std::array<QPushButton*, 3> m_commButtons{};
    QGroupBox* rgConnectionMethod = nullptr;
    std::array<std::array<TNodeButton*, 32>, 2> m_nodes{};
    std::array<std::array<TNodeButton*, 2>, 2> m_legends{};
    QHash<int, QWidget*> m_controls;
};

} // namespace q4726
