/*
 * Builds the main window and acts as the shell that the main controller drives. The constructor
 * lays out the panes, then has the controller create its services and views in a fixed order,
 * placing each view's widget as it appears. Afterwards control runs both ways: key, show and close
 * events go to the controller, and the controller calls back to set the status text, switch views
 * and embed pages. The tree, panel view and inspector may be missing, so their pointers are tested
 * before use.
 */
#include "ui/main/Q4726Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "ui/MenuHelpers.h"
#include "ui/StyleComponents.h"
#include "ui/main/MainMenu.h"
#include "ui/main/dmImageAndMenu.h"

namespace q4726 {

namespace {

constexpr int kProjectWidth = 180;
constexpr int kSplitterWidth = 5;
// The panel view's distance from the client area's left edge.
constexpr int kPanelViewLeft = 10;

// Submenus stay enabled so that they can still be opened and read; the items inside them are
// disabled by the recursion.
void disableLeaves(QMenu* menu) {
    for (QAction* item : menu->actions()) {
        if (item->menu())
            disableLeaves(item->menu());
        else if (!item->isSeparator())
            item->setEnabled(false);
    }
}

} // namespace

TForm4726::TForm4726(const TProgramPaths& paths, const TMainParts& parts, IPrompter* prompter,
                     QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(Translate(QStringLiteral("Utilitário de Configuração 4726-2")));
    // Must come before the controller is made: the controller receives this window as its shell,
    // and the shell methods use the status label, the panes and the client layout created here.
    buildLayout();
    m_controller = std::make_unique<TMainController>(paths, *this, prompter);
    m_menu = std::make_unique<TMainMenu>(menuBar(), *m_controller);
    TMainController& main = *m_controller;

    main.settleEditionAndHelp();       // 1-3
    main.createUsersAndStatusWindow(); // 4
    main.createFolders();              // 5
    main.createDataModules();          // 6
    // Has to exist before addBrandMenus, which takes the brand's panel menu from it.
    m_imageAndMenu = std::make_unique<Tdm_ImageAndMenu>();
    main.writeSupportFiles();    // 7
    main.createSessionManager(); // 8
    main.createFileTransfer(this);
    main.createTree(parts, pnlProject); // 9
    if (IProjectTreeView* tree = main.tree()) {
        StyleComponents(tree->widget());
        pnlProject->layout()->addWidget(tree->widget());
    }
    // The roads and forms are there before the menus are settled.
    main.createServices(parts, this);
    addBrandMenus();                        // 10
    main.createPanelView(parts, pnlClient); // 11
    if (IPanelView* view = main.panelView()) {
        StyleComponents(view->widget());
        m_clientLayout->insertWidget(0, view->widget(), 0, Qt::AlignTop | Qt::AlignLeft);
        view->widget()->setVisible(true);
    }
    main.createInspector(parts, pnlClient); // 12
    if (IInspectorView* inspector = main.inspector()) {
        // The client layout reads panel view, inspector, stretch. Without a panel view the
        // inspector moves up to index 0, which keeps it ahead of the stretch.
        m_clientLayout->insertWidget(main.panelView() ? 1 : 0, inspector->widget(), 0,
                                     Qt::AlignTop | Qt::AlignLeft);
        inspector->widget()->hide();
    }
    main.createProjectAndCommon(); // 13
    main.installIdleHandler();     // 14
    main.chooseLanguagePrefix();   // 15

    m_menu->settleParts();
    // Key preview: the window sees the keys of its own widgets before they do.
    qApp->installEventFilter(this);
    setWindowState(Qt::WindowMaximized);
}

TForm4726::~TForm4726() {
    // Removed first, so that no key press reaches the controller while it shuts down. The members
    // are still alive in this body, which shutDown relies on when it detaches the views.
    qApp->removeEventFilter(this);
    // FormDestroy: the pages released, the session freed, the views detached before the window goes.
    m_controller->shutDown();
}

void TForm4726::buildLayout() {
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(kSplitterWidth);
    Splitter->setChildrenCollapsible(false);
    pnlProject = new QWidget(Splitter);
    pnlProject->setObjectName(QStringLiteral("pnlProject"));
    auto* projectLayout = new QVBoxLayout(pnlProject);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    pnlClient = new QWidget(Splitter);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    m_clientLayout = new QHBoxLayout(pnlClient);
    m_clientLayout->setContentsMargins(kPanelViewLeft, 0, 0, 0);
    m_clientLayout->setSpacing(0);
    // This trailing stretch takes up the free width and keeps the views to the left. It must
    // remain the last item, because showEmbeddedForm inserts its page just before it.
    m_clientLayout->addStretch(1);
    Splitter->addWidget(pnlProject);
    Splitter->addWidget(pnlClient);
    // With factors 0 and 1, widening the window widens the client area while the project pane
    // keeps its width.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({kProjectWidth, 1000});
    setCentralWidget(Splitter);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusText"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(m_status, 1);
}

// Fills the tree's popup from the brand menu and then the configuration menu from that popup.
// CloneMenuItems takes the target first and the source second.
void TForm4726::addBrandMenus() {
    QMenu& brand = m_imageAndMenu->addPanelMenu(m_controller->edition());
    IProjectTreeView* tree = m_controller->tree();
    if (!tree) {
        // No tree to add a panel to: the items are shown, but none of them pretends to work.
        CloneMenuItems(m_menu->mnuConfig, &brand);
        disableLeaves(m_menu->mnuConfig);
        return;
    }
    QMenu* popup = tree->PopupAddPanel();
    CloneMenuItems(popup, &brand);
    TMainController* main = m_controller.get();
    // The click handler is set on the popup before its items are cloned into the configuration
    // menu. It captures raw pointers, so the controller and the tree must outlive the menu items.
    SetMenuItemsClick(popup, [main, tree](QAction* item) {
        main->guardedCall([tree, item] { tree->PopUpAddPanelClick(item); });
    });
    CloneMenuItems(m_menu->mnuConfig, popup);
}

void TForm4726::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window is shown, but the start-up work belongs to the
    // first. The flag is set before FormShow, so a show event arising during it cannot start it
    // again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm4726::FormShow() {
    StyleComponents(this);
    m_controller->ShowProjectViews(false);
    if (IPanelView* view = m_controller->panelView())
        view->HidePage(1);
    m_controller->started();
}

void TForm4726::closeEvent(QCloseEvent* event) {
    if (m_controller->confirmClose())
        event->accept();
    else
        event->ignore();
}

bool TForm4726::eventFilter(QObject* watched, QEvent* event) {
    // A key press can also be delivered to objects that are not widgets, such as the native window
    // object, and for those the cast below would be invalid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Only the key's first receiver, and only inside this window: a dialog's keys are the dialog's.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget != first || widget->window() != this)
        return false;
    // True ends the delivery here and the focused widget never sees the key; false lets it through
    // as usual.
    return m_controller->FormKeyDown(static_cast<QKeyEvent*>(event));
}

QString TForm4726::statusText() const {
    return m_status->text();
}

// Null means that no such page was embedded or that it has since been deleted, as the slots are
// guarded pointers.
QWidget* TForm4726::embeddedForm(TEmbeddedForm form) const {
    return form == TEmbeddedForm::UserManager ? m_userManager.data() : m_holidays.data();
}

// --- IMainShell ------------------------------------------------------------------------------------------

void TForm4726::setStatusText(const QString& text) {
    m_status->setText(text);
}

void TForm4726::setProjectViewsVisible(bool visible) {
    pnlProject->setVisible(visible);
    pnlClient->setVisible(visible);
}

void TForm4726::setPanelViewVisible(bool visible) {
    if (IPanelView* view = m_controller->panelView())
        view->widget()->setVisible(visible);
}

void TForm4726::setInspectorVisible(bool visible) {
    if (IInspectorView* inspector = m_controller->inspector())
        inspector->widget()->setVisible(visible);
}

// This does not show the panel view itself. After placeInspectorProjectWide has hidden it,
// setPanelViewVisible(true) is needed as well.
void TForm4726::placeInspectorBesidePanelView() {
    // The panel view keeps its place 10 pixels in; the inspector starts where the panel view ends.
    m_clientLayout->setContentsMargins(kPanelViewLeft, 0, 0, 0);
    setInspectorVisible(true);
}

void TForm4726::placeInspectorProjectWide() {
    setPanelViewVisible(false);
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    setInspectorVisible(true);
}

// The slot is simply overwritten, so an earlier page of the same kind should be released first;
// hasEmbeddedForm tells whether there is one. If create returns null, layout and slot stay
// unchanged.
void TForm4726::showEmbeddedForm(TEmbeddedForm form, const std::function<QWidget*(QWidget* parent)>& create) {
    QWidget* page = create(pnlClient);
    if (!page)
        return;
    StyleComponents(page);
    // With panel view, inspector and stretch present the count is 3, so the page goes to index 2
    // and the stretch moves to 3.
    m_clientLayout->insertWidget(m_clientLayout->count() - 1, page, 1);
    page->show();
    (form == TEmbeddedForm::UserManager ? m_userManager : m_holidays) = page;
}

bool TForm4726::hasEmbeddedForm(TEmbeddedForm form) const {
    return embeddedForm(form) != nullptr;
}

void TForm4726::releaseEmbeddedForms() {
    for (QPointer<QWidget>* page : {&m_userManager, &m_holidays}) {
        if (QWidget* widget = page->data()) {
            *page = nullptr;
            try {
                delete widget;
            } catch (...) {
                // A page that fails to go is forgotten all the same.
            }
        }
    }
}

void TForm4726::applyMenuState(bool projectOpen, bool panelShown) {
    m_menu->applyState(projectOpen, panelShown);
}

void TForm4726::setCommMenuEnabled(bool enabled) {
    m_menu->setCommMenuEnabled(enabled);
}

// Goes through closeEvent, so confirmClose can still keep the window open.
void TForm4726::closeWindow() {
    close();
}

} // namespace q4726
