/*
 * Shows one object's settings as rows of a two-column table and lays an editor widget over the
 * value cell of the current row. The row state lives in InspectorController: clicks and keys go to
 * it, and its signals come back through syncGrid(). The editors are built once and kept in
 * m_editors; placeEditor() binds, positions and focuses the one the row needs. An edit is
 * committed when its editor loses the focus, so the methods that move the row hide the old editor
 * before they change it.
 */
#include "ui/inspector/ObjectInspectorForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Prompter.h"
#include "model/text/ResStrings.h"
#include "ui/help/WebHelpForm.h"
#include "ui/inspector/Beep.h"
#include "ui/inspector/CoderFrame.h"
#include "ui/inspector/IPFrame.h"
#include "ui/inspector/PropEditor.h"

namespace q4726 {

namespace {

constexpr int kRowHeight = 20;
constexpr int kButtonWidth = 20;
constexpr QRgb kHighlight = qRgb(255, 0, 0);

// Paints the rows and turns a press on a check-box value into a toggle.
class InspectorDelegate : public QStyledItemDelegate {
public:
    InspectorDelegate(InspectorController& controller, QObject* parent)
        : QStyledItemDelegate(parent), m_controller(controller) {}

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // The toggle happens on the press, not on the release. A read-only row gets EditorId::None
        // from editorAt(), so its box cannot be toggled here. Returning false reports the event as
        // not consumed.
        if (event->type() == QEvent::MouseButtonPress && index.column() == PropertyRowsModel::ValueColumn &&
            m_controller.editorAt(index.row()) == EditorId::CheckBox) {
            m_controller.toggleCheck(index.row());
            return false;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The current row stays marked while an editor has the focus.
        if (option->state & QStyle::State_Selected)
            option->state |= QStyle::State_Active;
    }

private:
    InspectorController& m_controller;
};

} // namespace

TFormObjectInspector::TFormObjectInspector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormObjectInspector"));
    setWindowTitle(Translate(QStringLiteral("Propriedades")));
    setMinimumSize(200, 300);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("PnlObjectInspector"));
    m_top->setFixedHeight(41);
    m_objectCombo = new QComboBox(m_top);
    m_objectCombo->setObjectName(QStringLiteral("cbObjectDesc"));
    auto* topLayout = new QHBoxLayout(m_top);
    topLayout->setContentsMargins(4, 4, 4, 4);
    topLayout->addWidget(m_objectCombo);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DrawGridProp"));
    m_grid->setModel(m_controller.model());
    m_grid->setItemDelegate(new InspectorDelegate(m_controller, m_grid));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view opens no editors of its own; placeEditor() puts the inspector's widgets over the
    // cell instead.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    // Tab leaves the table instead of walking through its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->setBackgroundRole(QPalette::Button);
    // Both are watched: key presses go to the table, which holds the focus, while the resize that
    // matters for the columns is the viewport's.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    // A child of the viewport, like the editors, so the cell rectangles from visualRect() can be
    // used as its geometry without conversion.
    m_button = new QToolButton(m_grid->viewport());
    m_button->setObjectName(QStringLiteral("ButtonInvoke"));
    m_button->setText(QStringLiteral("..."));
    QFont bold = m_button->font();
    bold.setBold(true);
    m_button->setFont(bold);
    // A click on the button takes the focus, so the editor sees its focus loss before
    // buttonClicked() runs.
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, [this] { buttonClicked(); });

    m_helpHeader = new QWidget(this);
    m_helpHeader->setObjectName(QStringLiteral("pnlHelpDesc"));
    auto* advisor = new QLabel(Translate(QStringLiteral("Ajuda")), m_helpHeader);
    advisor->setObjectName(QStringLiteral("lblAdvisor"));
    auto* minimize = new QToolButton(m_helpHeader);
    minimize->setObjectName(QStringLiteral("sbMinimize"));
    minimize->setToolTip(Translate(QStringLiteral("Minimizar")));
    minimize->setArrowType(Qt::DownArrow);
    minimize->setAutoRaise(true);
    auto* maxRestore = new QToolButton(m_helpHeader);
    maxRestore->setObjectName(QStringLiteral("sbMaxRestore"));
    maxRestore->setToolTip(Translate(QStringLiteral("Maximizar")));
    maxRestore->setArrowType(Qt::UpArrow);
    maxRestore->setAutoRaise(true);
    auto* headerLayout = new QHBoxLayout(m_helpHeader);
    headerLayout->setContentsMargins(4, 0, 0, 0);
    headerLayout->addWidget(advisor, 1);
    headerLayout->addWidget(minimize);
    headerLayout->addWidget(maxRestore);

    m_helpPanel = new QWidget(this);
    m_helpPanel->setObjectName(QStringLiteral("pnlHelp"));
    m_help = new TFormWebHelp(m_helpPanel);
    m_statusLine = new QStatusBar(m_helpPanel);
    m_statusLine->setObjectName(QStringLiteral("StatusBar"));
    m_statusLine->hide();
    auto* helpLayout = new QVBoxLayout(m_helpPanel);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    helpLayout->setSpacing(0);
    helpLayout->addWidget(m_helpHeader);
    helpLayout->addWidget(m_help, 1);
    helpLayout->addWidget(m_statusLine);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("SplitterHelp"));
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_helpPanel);
    m_splitter->setChildrenCollapsible(false);
    m_helpPanel->setMinimumHeight(50);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { positionEditor(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_top);
    layout->addWidget(m_splitter, 1);

    connect(minimize, &QToolButton::clicked, this, [this] {
        const QList<int> sizes = m_splitter->sizes();
        // The help pane shrinks to its minimum and the table gets the rest: sizes of 300 and 200
        // with a minimum of 50 become 450 and 50.
        m_splitter->setSizes(
            {sizes.value(0) + sizes.value(1) - m_helpPanel->minimumHeight(), m_helpPanel->minimumHeight()});
    });
    connect(maxRestore, &QToolButton::clicked, this, [this] {
        const int total = m_splitter->height();
        // The second half takes the odd pixel: 401 is split into 200 and 201. The splitter scales
        // the pair to the space its handle leaves.
        m_splitter->setSizes({total / 2, total - total / 2});
    });

    // Moves the help pane between the panel and a window of its own. Changing the parent hides a
    // widget, so both branches show it again. Index 1 puts a docked pane back between the header
    // and the status line; a floating one stays a child of the form and is destroyed with it.
    m_help->OnDocking = [this](TFormWebHelp* pane, bool docked) {
        if (docked) {
            pane->setParent(m_helpPanel);
            static_cast<QVBoxLayout*>(m_helpPanel->layout())->insertWidget(1, pane, 1);
            pane->show();
        } else {
            pane->setParent(this, Qt::Tool | Qt::WindowStaysOnTopHint);
            pane->show();
        }
    };

    m_controller.OnHelpAddress = [this](const QString& address) { ShowHelpText(address); };
    connect(&m_controller, &InspectorController::currentRowChanged, this, [this](int row) { syncGrid(row); });
    connect(&m_controller, &InspectorController::rowsRecounted, this, [this] {
        // Asked before placeEditor(), which hides the editors and so takes the focus away. An
        // editor the user was typing in gets the focus back after the recount; otherwise the focus
        // stays where it is.
        const bool focus = editorHasFocus();
        syncGrid(m_controller.currentRow());
        placeEditor(focus);
    });
    // Only a choice made in the table counts here. While syncGrid() moves the selection m_syncing
    // is set; without that test each move made by the program would place an editor and pull the
    // focus into it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncing && current.isValid())
                    gridRowChosen(current.row());
            });
    // The editor is a widget on top of the viewport, not part of the cell, so its place is worked
    // out again whenever the rows scroll.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { positionEditor(); });
    // A click on the current row goes into its editor as a click on another row does.
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == m_controller.currentRow() && !editorHasFocus())
            placeEditor(true);
    });

    // Comes last because the editors are created as children of the table's viewport.
    createEditors();
}

TFormObjectInspector::~TFormObjectInspector() {
    restoreHighlights();
    // No editor writes anything while the window goes.
    for (auto& [id, editor] : m_editors)
        editor->Detach();
}

void TFormObjectInspector::createEditors() {
    QWidget* host = m_grid->viewport();
    // Registers one editor under its id, hidden until placeEditor() needs it. After a write the
    // model is told that values changed, so the rows show what is stored now.
    auto add = [this](EditorId id, TPropEditor* editor, const char* name) {
        editor->widget()->setObjectName(QString::fromLatin1(name));
        editor->widget()->hide();
        editor->OnWritten = [this](QWidget*) { m_controller.model()->valuesChanged(); };
        m_editors[id] = editor;
    };
    add(EditorId::Integer, new TPropIntegerEditor(host), "PropIntegerEditor");
    add(EditorId::String, new TPropStringEditor(host), "PropStringEditor");
    auto* enumeration = new TPropEnumEditor(host);
    enumeration->OnTranslate = [](const QString& caption) { return Translate(caption); };
    add(EditorId::Enumeration, enumeration, "PropEnumEditor");
    add(EditorId::Name, new TPropNameEditor(host), "PropNameEditor");
    add(EditorId::Memo, new TPropMemoEditor(host), "PropMemoEditor");
    add(EditorId::Password, new TPropNumericPasswordEditor(host), "PropNumericPasswordEditor");
    add(EditorId::Time, new TPropTimePicker(host), "PropTimePicker");
    auto* address = new TPropFrameIP(host);
    add(EditorId::Address, address, "PropFrameIP");
    // The same frame class as for a plain address; only this instance has a Check, so the other
    // accepts any combination of four octets.
    auto* mask = new TPropFrameIP(host);
    mask->Check = [](const QStringList& octets) { return isSubnetMask(octets); };
    mask->OnError = [this](QWidget*, const QString& text) { reportError(text); };
    add(EditorId::SubnetMask, mask, "PropFrameSubnetMask");
    add(EditorId::Telephone, new TPropPhoneEditor(host), "PropPhoneEditor");
    add(EditorId::DialString, new TPropModemPhoneEditor(host), "PropModemPhoneEditor");
    // One class serves both ids; the flag decides whether 'Z' is let in besides the hexadecimal
    // digits.
    add(EditorId::Hex, new TPropHexEditor(false, host), "PropHexEditor");
    add(EditorId::HexZ, new TPropHexEditor(true, host), "PropHexZEditor");
    add(EditorId::Date, new TPropDatePicker(host), "PropDatePicker");
    auto* coder = new TPropFrameCoder(host);
    coder->OnError = [this](QWidget*, const QString& text) { reportError(text); };
    add(EditorId::Coder, coder, "PropFrameCoder");
    add(EditorId::Digits, new TPropCIDEditor(host), "PropCIDEditor");
    add(EditorId::CentredString, new TPropCentredStringEditor(host), "PropCentredStringEditor");
    add(EditorId::DaylightSaving, new TPropDaylightSavingEditor(host), "PropDaylightSavingEditor");
    add(EditorId::SerialNumber, new TPropSerialNumberEditor(host), "PropSerialNumberEditor");
    // Every failed check of a text editor reaches the owner's error handler.
    for (auto& [id, editor] : m_editors) {
        // Editors of other classes are passed over; the subnet mask and coder frames got their
        // handlers where they were created.
        if (auto* text = dynamic_cast<TPropBaseEditor*>(editor))
            text->OnError = [this](QWidget*, const QString& message) { reportError(message); };
    }
}

// Gives null for an id without a widget: None and CheckBox have no entry in m_editors.
TPropEditor* TFormObjectInspector::editor(EditorId id) const {
    const auto it = m_editors.find(id);
    return it == m_editors.end() ? nullptr : it->second;
}

void TFormObjectInspector::WireEditors() {
    for (auto& [id, editor] : m_editors) {
        // The two address frames get their row handlers in placeEditor(), each time they are
        // placed.
        if (id == EditorId::Address || id == EditorId::SubnetMask)
            continue;
        editor->OnPrevRow = [this](QWidget*) { MoveUp(); };
        editor->OnNextRow = [this](QWidget*) { MoveDown(); };
    }
}

void TFormObjectInspector::SetErrorHandler(ErrorHandler handler) {
    m_errorHandler = std::move(handler);
}

void TFormObjectInspector::reportError(const QString& message) {
    // A host's handler is called at once, while the editor's event is still being handled.
    if (m_errorHandler) {
        m_errorHandler(message);
        return;
    }
    // Without a host's handler the message still waits until the editor's event has finished.
    QMetaObject::invokeMethod(
        this,
        [message] {
            // The prompter is fetched when the queued call runs, not when the error occurs;
            // without one the message is not shown.
            if (IPrompter* p = prompter())
                p->error(Translate(QStringLiteral("Utilitário de Configuração: Erro")), message);
        },
        Qt::QueuedConnection);
}

// --- showing an object -------------------------------------------------------------------------------------

void TFormObjectInspector::SetObject(TPropBase* object) {
    // Read first, because hiding the editors below can move the focus out of the inspector.
    const bool focus = focusInside();
    // Hidden before they are detached, so a focused editor loses the focus while it is still bound
    // to the old object. The other way round, its commit would find no object to write to.
    hideEditors();
    // All editors are detached, not only the placed one: hiding keeps the binding, so an editor
    // used for an earlier row still points to the old object.
    for (auto& [id, editor] : m_editors)
        editor->Detach();
    restoreHighlights();
    m_objectCombo->clear();
    m_controller.SetObject(object);
    // The controller is asked instead of using the argument, since it drops an object without
    // visible settings; the combo box then stays empty.
    if (TPropBase* shown = m_controller.shownObject()) {
        QString caption = shown->Name();
        // Underscores become spaces before the lookup, so the translation is searched for under
        // the spaced caption.
        caption.replace(QLatin1Char('_'), QLatin1Char(' '));
        m_objectCombo->addItem(Translate(caption));
        m_objectCombo->setCurrentIndex(0);
    }
    syncGrid(m_controller.currentRow());
    m_grid->verticalScrollBar()->setValue(0);
    placeEditor(focus);
}

void TFormObjectInspector::HighlightPanel(QWidget* control) {
    if (!control)
        return;
    // The look is saved before anything is painted red; restoreHighlights() works from this entry.
    m_highlights.push_back({control, control->palette(), control->autoFillBackground()});
    QPalette red = control->palette();
    // Three roles are set because widgets differ in the one they use for their background: plain
    // panels, buttons and text fields each take another.
    red.setColor(QPalette::Window, QColor(kHighlight));
    red.setColor(QPalette::Button, QColor(kHighlight));
    red.setColor(QPalette::Base, QColor(kHighlight));
    control->setPalette(red);
    // Without this a plain child widget would not fill its own area and the red would not be seen.
    control->setAutoFillBackground(true);
}

// Applies the saved entries and empties the list, so a second call does nothing. An entry whose
// control is null is passed over.
void TFormObjectInspector::restoreHighlights() {
    for (const TControlObj& h : m_highlights) {
        if (!h.control)
            continue;
        h.control->setPalette(h.palette);
        h.control->setAutoFillBackground(h.autoFill);
    }
    m_highlights.clear();
}

void TFormObjectInspector::RefreshRows() {
    // The recount is done now, so the one waiting in the idle task is dropped. With no layout
    // change pending the controller's RefreshRows() does nothing.
    m_controller.idleTask().cancel();
    m_controller.RefreshRows();
}

// --- commits -----------------------------------------------------------------------------------------------

void TFormObjectInspector::CommitEdits() {
    for (auto& [id, editor] : m_editors) {
        // Hidden editors can still be bound to a setting of an earlier row; the visibility test
        // keeps them from writing it.
        if (!editor->IsTextEditor() || !editor->widget()->isVisible())
            continue;
        // An exception from one editor stops here, so the loop goes on and the caller sees none.
        try {
            editor->CommitEdit();
        } catch (...) {
        }
    }
}

void TFormObjectInspector::CancelEdits() {
    for (auto& [id, editor] : m_editors) {
        // Chooses the editors as CommitEdits() does, so only an entry on screen is taken back.
        if (!editor->IsTextEditor() || !editor->widget()->isVisible())
            continue;
        try {
            editor->CancelEdit();
        } catch (...) {
        }
    }
}

// --- editors -----------------------------------------------------------------------------------------------

void TFormObjectInspector::hideEditors() {
    // Every editor is hidden, but none is detached. The placed one is forgotten only after that,
    // so a focus loss caused by the hiding still finds m_placed set.
    for (auto& [id, editor] : m_editors)
        editor->widget()->hide();
    m_button->hide();
    // With no placed editor, positionEditor() returns at once, and a later scroll or resize cannot
    // bring the old one back.
    m_placed = nullptr;
    m_placedId = EditorId::None;
}

void TFormObjectInspector::SetEditorsVisible(bool visible) {
    if (!visible) {
        releaseEditorFocus();
        hideEditors();
        return;
    }
    // Showing the editors again places the current row's one but leaves the focus where it is.
    placeEditor(false);
}

bool TFormObjectInspector::focusInside() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

bool TFormObjectInspector::editorHasFocus() const {
    QWidget* focus = QApplication::focusWidget();
    // Descendants count too: in an address frame the focus is in one of the octet fields, not in
    // the frame itself.
    return m_placed && focus && (focus == m_placed->widget() || m_placed->widget()->isAncestorOf(focus));
}

void TFormObjectInspector::releaseEditorFocus() {
    // Leaving the editor is its commit point: the focus goes to the rows before the editor is hidden.
    if (editorHasFocus() || (m_button->hasFocus()))
        m_grid->setFocus(Qt::OtherFocusReason);
}

// Puts the current row's editor in place: hides the old one, looks up the new one by id, prepares
// and binds it, sets its geometry and then gives it the focus if asked to. It returns early when
// there is nothing to place, and then no editor is left showing.
void TFormObjectInspector::placeEditor(bool focus) {
    hideEditors();
    const int row = m_controller.currentRow();
    TPropBase* object = m_controller.shownObject();
    const EditorId id = m_controller.editorAt(row);
    // A check box needs no widget: it is toggled in its cell by the delegate or by the space key
    // in eventFilter().
    if (!object || id == EditorId::None || id == EditorId::CheckBox)
        return;
    TPropEditor* e = editor(id);
    if (!e)
        return;
    const QString name = m_controller.model()->nameAt(row);
    if (auto* text = dynamic_cast<TPropBaseEditor*>(e)) {
        // These two take their character set from the setting, so it is renewed at each placement;
        // one editor serves many settings, and the set of the previous one must not remain.
        if (id == EditorId::String || id == EditorId::CentredString)
            object->GetAllowedChars(name, text->AllowedChars);
    }
    if (auto* nameEditor = dynamic_cast<TPropNameEditor*>(e)) {
        // Copied at each placement, so a handler the host sets later takes effect the next time a
        // name is edited.
        nameEditor->OnRename = RenameHandler;
    }
    if (id == EditorId::Address || id == EditorId::SubnetMask) {
        e->OnPrevRow = [this](QWidget*) { MoveUp(); };
        e->OnNextRow = [this](QWidget*) { MoveDown(); };
    }
    e->AttachList(m_controller.selection(), name);
    // Set before positionEditor(), which does nothing without a placed editor and reads the id to
    // decide on the button.
    m_placed = e;
    m_placedId = id;
    positionEditor();
    bool allowed = focus;
    // What the hook leaves in allowed decides whether the editor may take the focus.
    if (FocusHook)
        FocusHook(allowed);
    // The telephone mask is placed without the focus.
    if (allowed && id != EditorId::Telephone && e->widget()->isVisible()) {
        // Only a passing stop: the focus goes on to the editor in the next step.
        if (m_button->isVisible())
            m_button->setFocus(Qt::OtherFocusReason);
        // A frame chooses the field itself, so an address is always entered at its first octet.
        if (auto* frame = dynamic_cast<TPropFrameIP*>(e))
            frame->focusFirst();
        else
            e->widget()->setFocus(Qt::OtherFocusReason);
        // With everything selected, the first typed character replaces the old value. Password and
        // memo fields keep their text unselected.
        if (auto* line = dynamic_cast<QLineEdit*>(e->widget()))
            if (id != EditorId::Password && id != EditorId::Memo)
                line->selectAll();
    }
}

void TFormObjectInspector::positionEditor() {
    if (!m_placed)
        return;
    const QModelIndex index =
        m_controller.model()->index(m_controller.currentRow(), PropertyRowsModel::ValueColumn);
    QRect cell = m_grid->visualRect(index);
    QWidget* w = m_placed->widget();
    // The row is scrolled out of view. The widgets are hidden but m_placed stays, so the next
    // scroll or resize that shows the row brings the editor back with its binding.
    if (!cell.isValid() || !m_grid->viewport()->rect().intersects(cell)) {
        w->hide();
        m_button->hide();
        return;
    }
    const bool button = editorHasButton(m_placedId);
    if (button) {
        m_button->setText(m_placedId == EditorId::CentredString ? QStringLiteral("C")
                                                                : QStringLiteral("..."));
        // The button covers the last 20 pixels and the editor the rest. A cell from x 100 to 299
        // is 200 wide: the button starts at 299 - 20 + 1 = 280 and the editor keeps 180, ending at
        // 279.
        m_button->setGeometry(cell.right() - kButtonWidth + 1, cell.top(), kButtonWidth, cell.height());
        m_button->show();
        m_button->raise();
        cell.setWidth(cell.width() - kButtonWidth);
    }
    w->setGeometry(cell);
    w->show();
    w->raise();
}

void TFormObjectInspector::buttonClicked() {
    // The casts rely on createEditors(), which registers exactly these classes under these ids. A
    // change of class there must be followed here.
    if (m_placedId == EditorId::Memo)
        static_cast<TPropMemoEditor*>(m_placed)->OpenMemo();
    else if (m_placedId == EditorId::CentredString)
        static_cast<TPropCentredStringEditor*>(m_placed)->Centre();
}

// --- rows --------------------------------------------------------------------------------------------------

void TFormObjectInspector::syncGrid(int row) {
    // Marks the selection change as the program's own, so the handler of the table's
    // currentRowChanged ignores it. It must be reset on every way out, or clicks on rows would
    // have no effect any more.
    m_syncing = true;
    if (m_controller.rowCount() > 0) {
        const QModelIndex index = m_controller.model()->index(row, PropertyRowsModel::CaptionColumn);
        m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_grid->scrollTo(index);
    } else {
        // Without rows there is no index to select, so the old selection is dropped.
        m_grid->selectionModel()->clear();
    }
    m_syncing = false;
}

void TFormObjectInspector::gridRowChosen(int row) {
    // Hidden before the controller moves, so the old editor loses its focus while its own row is
    // still the current one.
    hideEditors();
    m_controller.setCurrentRow(row);
    placeEditor(true);
}

void TFormObjectInspector::SetCurrentRow(int row) {
    releaseEditorFocus();
    hideEditors();
    m_controller.setCurrentRow(row);
    // The row is read back because the controller clamps it. The call is needed even when nothing
    // changed, since the controller then sends no signal and the table may show another selection.
    syncGrid(m_controller.currentRow());
    placeEditor(false);
}

void TFormObjectInspector::MoveUp() {
    // Commits the old row's entry before the row changes. If that write alters the visible
    // settings, the recount is only armed for the idle moment, so the row numbers hold still
    // during the move.
    releaseEditorFocus();
    hideEditors();
    if (!m_controller.moveUp()) {
        beep();
        return;
    }
    placeEditor(true);
}

void TFormObjectInspector::MoveDown() {
    releaseEditorFocus();
    hideEditors();
    if (!m_controller.moveDown())
        beep();
    // At the last row this places the same row's editor again, with the focus, after the beep.
    placeEditor(true);
}

// Returns true when the key was used here and false when it is left to others. Keys with Ctrl or
// Alt are left alone, as are all keys while the focus is outside the inspector.
bool TFormObjectInspector::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (!focusInside() || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The id guards the cast: createEditors() registers a TPropEnumEditor under Enumeration.
    auto* enumeration =
        m_placedId == EditorId::Enumeration ? static_cast<TPropEnumEditor*>(m_placed) : nullptr;
    const bool enumFocused = enumeration && enumeration->hasFocus();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With the list open the arrows belong to it, so the row stays.
        if (enumFocused && enumeration->isListOpen())
            return true;
        if (key == Qt::Key_Up)
            MoveUp();
        else
            MoveDown();
        return true;
    case Qt::Key_Space:
        // Space opens or closes the list of a focused enumeration; in other editors it remains an
        // ordinary character.
        if (!enumFocused)
            return false;
        if (enumeration->isListOpen())
            enumeration->hidePopup();
        else
            enumeration->showPopup();
        return true;
    default:
        return false;
    }
}

bool TFormObjectInspector::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_grid || watched == m_grid->viewport()) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // The arrows are swallowed whatever FormKeyDown() answers, so the table never moves its
        // selection by itself and rows change only through MoveUp() and MoveDown().
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            FormKeyDown(key->key(), key->modifiers());
            return true;
        }
        // A check-box row has no editor that could take the key, so it is toggled from the table.
        if (plain && key->key() == Qt::Key_Space &&
            m_controller.editorAt(m_controller.currentRow()) == EditorId::CheckBox) {
            m_controller.toggleCheck(m_controller.currentRow());
            return true;
        }
        // Enter or F2 on the rows goes into the current row's editor.
        if (plain &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F2)) {
            placeEditor(true);
            return true;
        }
    }
    // Queued, so that the table has finished its own resize before the column width is set and the
    // cell rectangle is read for the editor.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this,
            [this] {
                layoutColumns();
                positionEditor();
            },
            Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TFormObjectInspector::layoutColumns() {
    const int width = m_grid->viewport()->width();
    // The caption takes 45 percent but leaves the value 100 pixels, and never gets less than 50. A
    // width of 400 gives 180, 160 gives 60 and 120 gives 50. The value column stretches over the
    // rest.
    const int caption = std::max(50, std::min(width - 100, width * 45 / 100));
    m_grid->setColumnWidth(PropertyRowsModel::CaptionColumn, caption);
}

void TFormObjectInspector::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutColumns();
    positionEditor();
}

void TFormObjectInspector::closeEvent(QCloseEvent* event) {
    // The inspector lives as long as its host; closing it is refused.
    event->ignore();
}

// --- help --------------------------------------------------------------------------------------------------

void TFormObjectInspector::ShowHelpText(const QString& address) {
    m_help->ShowPage(address);
    m_statusLine->showMessage(address);
}

void TFormObjectInspector::ShowHelpPane(bool show) {
    m_helpPanel->setVisible(show);
}

void TFormObjectInspector::ShowObjectCombo(bool show) {
    m_top->setVisible(show);
}

void TFormObjectInspector::HideObjectCombo() {
    m_top->hide();
    // The combo box is hidden as well as its panel, so a later ShowObjectCombo(true) shows the
    // panel without it.
    m_objectCombo->hide();
}

void TFormObjectInspector::Rebuild() {
    if (!isVisible())
        return;
    // Read before the window is hidden, then set again afterwards. SetCurrentRow() places the
    // editor anew, without the focus.
    const int row = CurrentRow();
    hide();
    show();
    SetCurrentRow(row);
}

} // namespace q4726
