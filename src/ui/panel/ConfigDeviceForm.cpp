/*
 * Builds the device configuration dialog and turns mouse, keyboard and drag events into calls on
 * its controller, which holds the devices, the selection and the grid models. The grid views know
 * only rows and emit signals; the form converts a row to an address through the controller before
 * acting. The controller answers with signals that fill the inspectors, hide the in-place editors
 * and refresh the status line. One pair of in-place editors floats over whichever grid is current,
 * so an edit has to be committed and detached before the cell, page or device under it changes.
 * Handlers mostly run inside guarded(), and inspectors let go of their devices before the
 * controller closes.
 */
#include "ui/panel/ConfigDeviceForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/devices/GenericDeviceComponent.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "ui/help/NumericForm.h"
#include "ui/inspector/ObjectInspectorForm.h"
#include "ui/inspector/PropEditor.h"

namespace q4726 {

namespace {

// The literals hold accented letters in UTF-8, so they are decoded as such before the lookup.
QString tx(const char* text) {
    return Translate(QString::fromUtf8(text));
}

// Only the caption is translated; the object name stays fixed for lookups. Buttons in a QDialog
// are auto-default unless told otherwise, and Enter would then press one of them instead of
// serving the grid.
QPushButton* makeButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(tx(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Exceptions never cross the event loop.
template <typename F>
void guarded(F&& step) {
    // A throw abandons the rest of the step, but what it had already done stays, and the caller
    // carries on as if it had finished. Only std::exception and its descendants are swallowed.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// The quantity field: digits only, at most three; a number beyond a limit becomes that limit as it is typed,
// and a field left empty becomes 1.
class QuantitySpin : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // With a range of 1..128, typing "200" turns into "128" and "0" into "1", while a fourth digit
    // is refused before any limiting takes place. Empty text is Intermediate, so the user can
    // clear the field and type anew.
    QValidator::State validate(QString& input, int& pos) const override {
        if (input.isEmpty())
            return QValidator::Intermediate;
        if (input.size() > 3)
            return QValidator::Invalid;
        // isDigit() also holds for the digits of other scripts, which lie above '9'; the second
        // test leaves only 0 to 9.
        for (QChar c : input)
            if (!c.isDigit() || c.unicode() > '9')
                return QValidator::Invalid;
        // Three digits at most reach this point, so the conversion cannot overflow.
        const int value = input.toInt();
        if (value > maximum() || value < minimum()) {
            input = QString::number(std::clamp(value, minimum(), maximum()));
            // The replaced text may have another length, so the cursor is put at its end.
            pos = int(input.size());
        }
        return QValidator::Acceptable;
    }
    // Qt calls this when editing ends on text that is not Acceptable; of the texts that can remain
    // in the field, that is the empty one.
    void fixup(QString& input) const override {
        if (input.isEmpty())
            input = QStringLiteral("1");
    }
};

} // namespace

// --- model list --------------------------------------------------------------------------------------------

QStringList DeviceModelList::mimeTypes() const {
    // Only the private format is announced, so a drop target that does not know it has nothing to
    // take.
    return {QString::fromLatin1(kDeviceModelMime)};
}

// The payload is the list's name and the row of the first item, such as "lvModules:4"; the grid's
// dropEvent uses the part after the colon. A null result means that no drag starts.
QMimeData* DeviceModelList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDeviceModelMime),
                  (objectName() + QLatin1Char(':') + QString::number(row(items.first()))).toUtf8());
    // Ownership passes to the caller.
    return mime;
}

// --- grid view ---------------------------------------------------------------------------------------------

DeviceGridView::DeviceGridView(QWidget* parent) : QTableView(parent) {
    // Dropping is handled by the overridden drag and drop events below, not by the model.
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    // The selection is the controller's, painted by the model.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Cells are edited by the form's own editors laid over the grid, so the view must not open
    // delegates.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
}

// Looks along the left edge, so the answer does not depend on the column pointed at. The y is in
// viewport coordinates; -1 means the point is below the last row.
int DeviceGridView::rowAt(int y) const {
    const QModelIndex at = indexAt(QPoint(1, y));
    return at.isValid() ? at.row() : -1;
}

// The base class is not called, so the view's own selecting and dragging never begin. Any button
// on a row emits rowPressed, but only the left one leaves a row in m_pressRow from which a drag
// can start.
void DeviceGridView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex at = indexAt(pos);
    m_pressPos = pos;
    m_pressRow = event->button() == Qt::LeftButton ? rowAt(pos.y()) : -1;
    if (at.isValid()) {
        // Current index and focus are set before the signal: the receiver may open an editor and
        // focus it, and a later setFocus() here would take the focus away again.
        setCurrentIndex(at);
        setFocus(Qt::MouseFocusReason);
        emit rowPressed(at.row(), at.column(), event->modifiers());
    }
    event->accept();
}

void DeviceGridView::mouseMoveEvent(QMouseEvent* event) {
    // Only a move beyond the drag distance starts a drag, so that a click stays a click.
    if (m_pressRow < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = m_pressRow;
    // Cleared before exec(), which runs its own event loop and may swallow the button release;
    // otherwise a later move could start a second drag from the same row.
    m_pressRow = -1;
    auto* mime = new QMimeData;
    // The payload names the grid and the row, such as "sgDetectors:11"; accepts() compares the
    // name and dropEvent reads the row.
    mime->setData(QString::fromLatin1(kDeviceRowsMime),
                  (objectName() + QLatin1Char(':') + QString::number(row)).toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The result is not needed: the target grid emits rowMoved on the drop, and the view removes
    // no row itself.
    drag->exec(Qt::MoveAction);
}

void DeviceGridView::mouseReleaseEvent(QMouseEvent* event) {
    m_pressRow = -1;
    event->accept();
}

// The receiver answers through the bool reference, which works only with a direct connection,
// where the slot has run before emit returns. Keys it does not use keep the table's normal
// behaviour.
void DeviceGridView::keyPressEvent(QKeyEvent* event) {
    bool used = false;
    emit keyPressed(event, used);
    if (used)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

// Without the focus the wheel event is passed on to the parent, so turning the wheel over a grid
// does not scroll it by accident.
void DeviceGridView::wheelEvent(QWheelEvent* event) {
    if (hasFocus())
        QTableView::wheelEvent(event);
    else
        event->ignore();
}

// A model drag is welcome whatever list it names. For rows, "sgDetectors:11" is accepted only by
// the grid called sgDetectors, because the same row number stands for another address in the other
// grid.
bool DeviceGridView::accepts(const QMimeData* mime) const {
    if (!mime)
        return false;
    if (mime->hasFormat(QString::fromLatin1(kDeviceModelMime)))
        return true;
    // Rows move only within their own grid; the drag names its grid, a synthetic drop has no source.
    return mime->hasFormat(QString::fromLatin1(kDeviceRowsMime)) &&
           QString::fromUtf8(mime->data(QString::fromLatin1(kDeviceRowsMime)))
                   .section(QLatin1Char(':'), 0, 0) == objectName();
}

void DeviceGridView::dragEnterEvent(QDragEnterEvent* event) {
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Qt asks again on each move, so the test of dragEnterEvent is repeated here. Without the base
// class there is no automatic scrolling near the edges.
void DeviceGridView::dragMoveEvent(QDragMoveEvent* event) {
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base class is left out so that the model never sees the drop; it becomes a signal and the
// form decides what happens.
void DeviceGridView::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!accepts(mime)) {
        event->ignore();
        return;
    }
    // Accepted before the row is known, so a drop below the last row counts as taken but changes
    // nothing.
    event->acceptProposedAction();
    const int row = rowAt(event->position().toPoint().y());
    if (row < 0)
        return;
    // The model format is tried first and ends the handling, so mime data carrying both formats is
    // treated as a model.
    if (mime->hasFormat(QString::fromLatin1(kDeviceModelMime))) {
        const QString text = QString::fromUtf8(mime->data(QString::fromLatin1(kDeviceModelMime)));
        bool number = false;
        // Text without a colon or with something other than a number after it leaves the flag
        // false, and nothing is emitted. The range of the index is not checked here; the receiver
        // has to cope with an index that has no item.
        const int index = text.section(QLatin1Char(':'), 1, 1).toInt(&number);
        if (number)
            emit modelDropped(row, index);
        return;
    }
    const QString text = QString::fromUtf8(mime->data(QString::fromLatin1(kDeviceRowsMime)));
    bool number = false;
    const int from = text.section(QLatin1Char(':'), 1, 1).toInt(&number);
    if (number)
        emit rowMoved(from, row);
}

// In a viewport 480 wide the type gets 160 and the address 30, unless four digits in the current
// font need more. The last section stretches over what remains.
void DeviceGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // A sixteenth for the address, a third for the type; the description takes the rest.
    const int w = viewport()->width();
    setColumnWidth(TConfigDeviceController::cAddress,
                   std::max(fontMetrics().horizontalAdvance(QStringLiteral("2520")), w / 16));
    setColumnWidth(TConfigDeviceController::cType, w / 3);
}

// The in-place editors are children of the form, not of the viewport, so they would stay where
// they are while the rows move; the form hides them on this signal.
void DeviceGridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    emit scrolled();
}

// --- form --------------------------------------------------------------------------------------------------

TFormConfigDevice::TFormConfigDevice(TPanel4726_2& panel, int loop, int edition, IPrompter* prompter,
                                     QWidget* parent)
    : QDialog(parent), m_controller(panel, loop, edition, prompter) {
    setObjectName(QStringLiteral("FormConfigDevice"));
    // The widgets and connections must exist before open(), so that whatever the controller
    // signals while opening reaches the form.
    build();
    m_usable = m_controller.open();
    if (m_usable) {
        // The button only reflects the class that open() determined, so the group stays silent
        // while it is set.
        const QSignalBlocker block(m_loopClass);
        m_loopClass->button(m_controller.loopClass())->setChecked(true);
    }
    updateStatus();
}

TFormConfigDevice::~TFormConfigDevice() {
    // The inspectors drop their device while the controller still exists. The step is guarded
    // because an exception must not leave a destructor.
    guarded([this] {
        for (TFormObjectInspector* inspector : m_inspectors)
            inspector->SetObject(nullptr);
    });
    // Also covers a form that is destroyed without having gone through done().
    m_controller.close();
    // The views go before the controller whose models they show.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Takes a grid number of 1 or 2 and fills the matching slot, g - 1, of m_grids, m_lists and
// m_quantities. The page has no parent yet; addTab() gives it one.
QWidget* TFormConfigDevice::buildGridPage(int g) {
    const bool brx = m_controller.edition() == 0;
    auto* page = new QWidget;
    page->setObjectName(g == 1 ? QStringLiteral("tsDetectors") : QStringLiteral("tsModules"));
    auto* layout = new QHBoxLayout(page);
    auto* view = new DeviceGridView(page);
    view->setObjectName(g == 1 ? QStringLiteral("sgDetectors") : QStringLiteral("sgModules"));
    // The view does not own the model. It belongs to the controller, which is why the destructor
    // deletes the views early.
    view->setModel(&m_controller.gridModel(g));
    m_grids[g - 1] = view;
    layout->addWidget(view, 4);

    auto* side = new QVBoxLayout;
    auto* list = new DeviceModelList(page);
    list->setObjectName(g == 1 ? QStringLiteral("lvDetectors") : QStringLiteral("lvModules"));
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    const QIcon detectorIcon = style()->standardIcon(QStyle::SP_DialogYesButton);
    const QIcon moduleIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QStringList captions = m_controller.modelCaptions(g == 2);
    // Items are added in caption order, so a list row can be passed to the controller as the index
    // of the model.
    for (int i = 0; i < captions.size(); ++i) {
        // Edition 0 mixes detectors and modules in one list, so each entry is asked for its kind;
        // in edition 1 the page decides it.
        const bool module = brx ? m_controller.isModuleEntry(i) : g == 2;
        auto* item = new QListWidgetItem(module ? moduleIcon : detectorIcon, captions.at(i), list);
        // The kind is kept with the item and read back when a device is added by button or by
        // drop.
        item->setData(Qt::UserRole, module);
    }
    m_lists[g - 1] = list;
    side->addWidget(list, 1);
    auto* quantityRow = new QHBoxLayout;
    auto* quantityLabel = new QLabel(tx("Quantidade"), page);
    auto* spin = new QuantitySpin(page);
    spin->setObjectName(g == 1 ? QStringLiteral("edGrid1Quantity") : QStringLiteral("edGrid2Quantity"));
    // The limit is the number of addresses in the grid: 128 - 1 + 1 = 128 in edition 0, and 252 -
    // 128 + 1 = 125 for the modules of edition 1.
    spin->setRange(1, m_controller.lastAddress(g) - m_controller.firstAddress(g) + 1);
    spin->setValue(1);
    quantityLabel->setBuddy(spin);
    m_quantities[g - 1] = spin;
    quantityRow->addWidget(quantityLabel);
    quantityRow->addWidget(spin);
    side->addLayout(quantityRow);
    layout->addLayout(side, 1);

    connect(view, &DeviceGridView::rowPressed, this, &TFormConfigDevice::pressed);
    connect(view, &DeviceGridView::keyPressed, this,
            [this](QKeyEvent* event, bool& used) { used = gridKey(event); });
    connect(view, &DeviceGridView::scrolled, this, &TFormConfigDevice::hideEditors);
    connect(view, &DeviceGridView::modelDropped, this, [this, list](int row, int index) {
        guarded([&] {
            // Rows count from the grid's first address: in a grid that begins at 128, row 11 is
            // address 139.
            const int start = m_controller.addressOfRow(row);
            // item() returns null for an index outside the list, so it is tested before its data
            // is read; such an index goes on as a non-module.
            const bool module = list->item(index) && list->item(index)->data(Qt::UserRole).toBool();
            const int quantityValue = m_quantities[m_controller.currentGrid() - 1]->value();
            if (m_controller.addDevices(start, index, module, quantityValue)) {
                currentGrid()->setCurrentIndex(
                    m_controller.gridModel(m_controller.currentGrid()).index(row, 1));
                // Reached only when the devices were added; after a refusal the current cell and
                // address stay as they were.
                m_controller.setCurrentAddress(start);
            }
        });
    });
    connect(view, &DeviceGridView::rowMoved, this, [this](int from, int to) {
        guarded([&] {
            const int a = m_controller.addressOfRow(from);
            const int b = m_controller.addressOfRow(to);
            // Dropping a row on itself is not a move, so the controller is not called.
            if (a == b)
                return;
            const bool moved = m_controller.moveDevice(a, b);
            // After a refused move the current cell goes back to the row the drag came from.
            const int row = moved ? to : from;
            m_controller.setCurrentAddress(m_controller.addressOfRow(row));
            currentGrid()->setCurrentIndex(m_controller.currentModel().index(row, 1));
        });
    });
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Commits a pending edit even when no help page follows.
        hideEditors();
        // Edition 0 shows model pages only on a channel page, in that page's inspector.
        if (m_controller.edition() == 0 && m_propertyTabs->currentIndex() <= 0)
            return;
        TFormObjectInspector* inspector = activeInspector();
        if (!inspector)
            return;
        // Spaces in the caption become underscores: "A B" leads to the page "Device_Model_A_B.HTM"
        // under the help base.
        const QString address = m_helpBase + QStringLiteral("Device\\Device_Model_") +
                                item->text().replace(QLatin1Char(' '), QLatin1Char('_')) +
                                QStringLiteral(".HTM");
        guarded([&] { inspector->ShowHelpText(address); });
        // Emitted even when the inspector threw while showing the text.
        emit modelHelpShown(address);
    });
    return page;
}

void TFormConfigDevice::build() {
    const bool brx = m_controller.edition() == 0;
    setWindowTitle(tx("Configuração de dispositivos"));
    resize(980, 620);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter"));
    split->setChildrenCollapsible(false);

    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    auto* top = new QHBoxLayout;
    auto* loopLabel = new QLabel(tx("Loop #") + QString::number(m_controller.loop()), left);
    loopLabel->setObjectName(QStringLiteral("lblLoop"));
    top->addWidget(loopLabel);
    auto* classBox = new QGroupBox(tx("Classe"), left);
    classBox->setObjectName(QStringLiteral("rgLoopClass"));
    auto* classLayout = new QHBoxLayout(classBox);
    m_loopClass = new QButtonGroup(this);
    auto* classA = new QRadioButton(tx("Classe A"), classBox);
    classA->setObjectName(QStringLiteral("rbClassA"));
    auto* classB = new QRadioButton(tx("Classe B"), classBox);
    classB->setObjectName(QStringLiteral("rbClassB"));
    // The button ids are the class indexes of the controller: idClicked passes them straight on,
    // and the constructor finds the button by them.
    m_loopClass->addButton(classA, 0);
    m_loopClass->addButton(classB, 1);
    classLayout->addWidget(classA);
    classLayout->addWidget(classB);
    top->addWidget(classBox);
    top->addStretch();
    leftLayout->addLayout(top);

    m_gridTabs = new QTabWidget(left);
    m_gridTabs->setObjectName(QStringLiteral("pcDeviceConfig"));
    m_gridTabs->setTabPosition(brx ? QTabWidget::North : QTabWidget::South);
    m_gridTabs->addTab(buildGridPage(1), brx ? tx("Disp. ") : tx("Detector"));
    m_gridTabs->addTab(buildGridPage(2), tx("Módulo"));
    // The second page is built in edition 0 too and merely hidden, so both slots of the grid, list
    // and quantity arrays are filled in either edition.
    if (brx)
        m_gridTabs->setTabVisible(1, false);
    leftLayout->addWidget(m_gridTabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = makeButton(left, "BitBtnAddDevice", "&Adic. disp");
    auto* address = makeButton(left, "btbnChangeDevAddr", "A&lterar endereço");
    auto* remove = makeButton(left, "btbnDeleteOneDevice", "A&pagar selecção");
    auto* copy = makeButton(left, "btbnCopy", "C&opia");
    auto* paste = makeButton(left, "btbnPaste", "&Colar");
    auto* all = makeButton(left, "btbnSelectAll", "&Selec. todos");
    for (QPushButton* b : {add, address, remove, copy, paste, all})
        buttons->addWidget(b);
    leftLayout->addLayout(buttons);

    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_propertyTabs = new QTabWidget(right);
    m_propertyTabs->setObjectName(QStringLiteral("pcProperty"));
    // The general page comes first and the channel pages follow in order, so a tab index equals
    // the page number that pagesOf() returns.
    QStringList pages{tx("Propriedades")};
    pages << TConfigDeviceController::channelPages();
    // Edition 0 needs an inspector per page; edition 1 shows everything in the first one and keeps
    // the other pages empty and hidden.
    const int inspectors = brx ? int(pages.size()) : 1;
    for (int p = 0; p < pages.size(); ++p) {
        auto* page = new QWidget;
        page->setObjectName(p == 0 ? QStringLiteral("tsProperties") : QStringLiteral("ts") + pages.at(p));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        if (p < inspectors) {
            auto* inspector = new TFormObjectInspector(page);
            inspector->setObjectName(QStringLiteral("inspector%1").arg(p));
            inspector->WireEditors();
            inspector->ShowObjectCombo(false);
            inspector->SetErrorHandler(
                [this](const QString& text) { m_controller.postDeferredMessage(text); });
            pageLayout->addWidget(inspector);
            // Appended in page order, so the position in m_inspectors is also the tab index.
            m_inspectors.push_back(inspector);
        }
        m_propertyTabs->addTab(page, pages.at(p));
        // Channel pages appear only once a device that has them is shown.
        m_propertyTabs->setTabVisible(p, p == 0);
    }
    rightLayout->addWidget(m_propertyTabs);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("fcStatusBar"));
    statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(statusBar);
        m_status[i]->setObjectName(QStringLiteral("status%1").arg(i));
        statusBar->addWidget(m_status[i], 1);
    }
    auto* command = new QHBoxLayout;
    auto* help = makeButton(this, "btbnHelp", "A&juda");
    auto* close = makeButton(this, "btbnClose", "&Fechar");
    command->addStretch();
    command->addWidget(help);
    command->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(command);
    layout->addWidget(statusBar);

    // The editors belong to the form and not to a grid, so one pair serves both grids; their
    // geometry is therefore in form coordinates.
    m_typeEditor = new TPropEnumEditor(this);
    m_typeEditor->setObjectName(QStringLiteral("gridTypeEditor"));
    m_typeEditor->hide();
    m_textEditor = new TPropStringEditor(this);
    m_textEditor->setObjectName(QStringLiteral("gridTextEditor"));
    // Keeps the field out of the Tab chain; placeEditor gives it the focus explicitly.
    m_textEditor->setFocusPolicy(Qt::ClickFocus);
    m_textEditor->hide();
    // Lets eventFilter see Enter before the editor does.
    m_textEditor->installEventFilter(this);
    for (TPropEditor* editor :
         {static_cast<TPropEditor*>(m_typeEditor), static_cast<TPropEditor*>(m_textEditor)}) {
        // A step to another row keeps the column, and moveToRow refuses a row outside the grid, so
        // the first and last rows need no test here. The current grid is looked up at call time
        // because the editor is shared.
        editor->OnPrevRow = [this](QWidget*) {
            moveToRow(currentGrid()->currentIndex().row() - 1, m_column);
        };
        editor->OnNextRow = [this](QWidget*) {
            moveToRow(currentGrid()->currentIndex().row() + 1, m_column);
        };
        editor->OnPrevField = [this](QWidget*) { prevField(); };
        editor->OnNextField = [this](QWidget*) { nextField(); };
    }

    // Connected after all widgets are filled: adding the first tab already changes the current
    // index, and the handler must not run on a half-built form.
    connect(&m_controller, &TConfigDeviceController::showDevice, this, &TFormConfigDevice::showDevice);
    connect(&m_controller, &TConfigDeviceController::editorsHidden, this, &TFormConfigDevice::hideEditors);
    connect(&m_controller, &TConfigDeviceController::statusChanged, this, &TFormConfigDevice::updateStatus);
    // idClicked comes from a user's click only, not from setChecked().
    connect(m_loopClass, &QButtonGroup::idClicked, this,
            [this](int id) { guarded([&] { m_controller.setLoopClass(id); }); });
    // Tab indexes start at 0 and grid numbers at 1.
    connect(m_gridTabs, &QTabWidget::currentChanged, this,
            [this](int index) { guarded([&] { m_controller.setCurrentGrid(index + 1); }); });
    connect(m_propertyTabs, &QTabWidget::currentChanged, this, &TFormConfigDevice::propertyPageChanged);
    connect(add, &QPushButton::clicked, this, &TFormConfigDevice::addDevice);
    connect(address, &QPushButton::clicked, this, &TFormConfigDevice::changeAddress);
    connect(remove, &QPushButton::clicked, this,
            [this] { guarded([&] { m_controller.deleteSelection(); }); });
    connect(copy, &QPushButton::clicked, this, [this] { guarded([&] { m_controller.copySelection(); }); });
    connect(paste, &QPushButton::clicked, this, [this] { guarded([&] { m_controller.pasteAtCurrent(); }); });
    connect(all, &QPushButton::clicked, this, [this] { guarded([&] { m_controller.selectAll(); }); });
    connect(help, &QPushButton::clicked, this, [this] {
        emit helpRequested(m_controller.currentGrid() == TConfigDeviceController::gModules ? kHelpModules
                                                                                           : kHelpDetectors);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Called by the controller when it needs a new address; the result tells whether a number was
    // given, and value carries it in both directions.
    m_controller.AskNumber = [this](int minimum, int maximum, int& value) {
        DeviceGridView* view = currentGrid();
        const QModelIndex current = view->currentIndex();
        const QRect cell = view->visualRect(current);
        // Under the cell, or over it when the cell below cannot be seen.
        const QModelIndex below = current.siblingAtRow(current.row() + 1);
        // On the last row there is no cell below, so the index is invalid. A partly visible cell
        // counts as not visible.
        const bool belowInView =
            below.isValid() && view->viewport()->rect().contains(view->visualRect(below));
        // For a cell with its top at 300 and a height of 20, the window goes to y 319 below it or
        // to y 280 above it, before mapping to the screen.
        const QPoint at = view->viewport()->mapToGlobal(
            belowInView ? cell.bottomLeft() : cell.topLeft() - QPoint(0, cell.height()));
        // The vertical position is passed before the horizontal one.
        return ShowNumericForm(at.y(), at.x(), tx("Endereço"), minimum, maximum, value, this);
    };
}

// Null when no page is current, so callers have to test the result.
TFormObjectInspector* TFormConfigDevice::activeInspector() const {
    if (m_inspectors.empty())
        return nullptr;
    if (m_controller.edition() != 0)
        return m_inspectors.front();
    const int page = m_propertyTabs->currentIndex();
    return page >= 0 && page < int(m_inspectors.size()) ? m_inspectors.at(size_t(page)) : nullptr;
}

// Touches only the inspector of the visible page; a channel page is rebuilt anyway when the user
// turns to it.
void TFormConfigDevice::RefreshInspector() {
    guarded([this] {
        if (TFormObjectInspector* inspector = activeInspector())
            inspector->RefreshRows();
    });
}

// Empty labels are left out, so an entry's position does not tell which label it came from: with
// only the first and third filled, the list has two entries.
QStringList TFormConfigDevice::statusTexts() const {
    QStringList texts;
    for (QLabel* label : m_status)
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

void TFormConfigDevice::updateStatus() {
    const QStringList texts = m_controller.statusTexts();
    // value() yields an empty string beyond the end of the list, which clears a label left over
    // from before.
    for (int i = 0; i < 3; ++i)
        m_status[i]->setText(texts.value(i));
}

// Null empties the inspectors. The order inside matters: visible pages first, then the active
// page, then the settings shown, and only then the device in the inspectors, which read those
// settings.
void TFormConfigDevice::showDevice(TPropDevice* device) {
    guarded([&] {
        // Showing, hiding and choosing tabs would otherwise run propertyPageChanged in the middle
        // of the switch.
        const QSignalBlocker block(m_propertyTabs);
        if (m_controller.edition() != 0) {
            if (device)
                m_controller.setupProperties(device);
            m_inspectors.front()->SetObject(device);
            return;
        }
        // Frees every channel inspector from the previous device, including those for channels the
        // new one lacks.
        for (size_t p = 1; p < m_inspectors.size(); ++p)
            m_inspectors[p]->SetObject(nullptr);
        if (!device) {
            m_inspectors.front()->SetObject(nullptr);
            for (int p = 0; p < m_propertyTabs->count(); ++p)
                m_propertyTabs->setTabVisible(p, p == 0);
            m_controller.setActivePage(0);
            return;
        }
        const std::vector<int> pages = m_controller.pagesOf(device);
        // Tabs outside the device's pages are hidden, and the general page is no exception.
        for (int p = 0; p < m_propertyTabs->count(); ++p)
            m_propertyTabs->setTabVisible(p, std::find(pages.begin(), pages.end(), p) != pages.end());
        // Read after the visibility changed, because hiding the current tab makes the tab widget
        // pick another. The page is kept if the device has it: from page 3, a device with pages 2
        // and 3 stays on 3, one with pages 1 and 2 goes to 1.
        int active = m_propertyTabs->currentIndex();
        if (std::find(pages.begin(), pages.end(), active) == pages.end())
            active = pages.empty() ? 0 : pages.front();
        m_propertyTabs->setCurrentIndex(active);
        // With the tab signals blocked nothing else tells the controller, and setupProperties
        // depends on the active page.
        m_controller.setActivePage(active);
        m_controller.setupProperties(device);
        for (int p : pages)
            m_inspectors[size_t(p)]->SetObject(device);
    });
}

// Runs when the user changes the tab. In edition 0 the settings shown and the description column
// follow the channel page, so both are renewed; for an empty address only the page number is
// recorded.
void TFormConfigDevice::propertyPageChanged(int page) {
    guarded([&] {
        m_controller.setActivePage(page);
        hideEditors();
        TPropDevice* device = m_controller.deviceAt(m_controller.currentAddress());
        if (!device || m_controller.edition() != 0 || page < 1)
            return;
        m_controller.setupProperties(device);
        // The set of visible settings has just changed, so refreshing the existing rows would not
        // be enough.
        if (TFormObjectInspector* inspector = activeInspector())
            inspector->Rebuild();
        // descriptionSetting() now names the setting of the new channel, so the cell still shows
        // the text of the previous one until it is rewritten.
        m_controller.currentModel().setCell(m_controller.rowOfAddress(m_controller.currentAddress()),
                                            TConfigDeviceController::cDescription,
                                            device->GetPropText(m_controller.descriptionSetting(device)));
    });
}

// Commits what is being typed, then detaches both editors so that neither keeps a device that may
// be moved or deleted next. A hidden editor is not committed, only detached, so repeated calls
// write nothing.
void TFormConfigDevice::hideEditors() {
    for (TPropEditor* editor :
         {static_cast<TPropEditor*>(m_typeEditor), static_cast<TPropEditor*>(m_textEditor)}) {
        if (editor->widget()->isVisible()) {
            editor->CommitEdit();
            editor->widget()->hide();
        }
        editor->Detach();
    }
}

// Works from the controller's current address, which must be set beforehand. An address without a
// device, the address column and a read-only setting get no editor.
void TFormConfigDevice::placeEditor(int column) {
    TPropDevice* device = m_controller.deviceAt(m_controller.currentAddress());
    if (!device ||
        (column != TConfigDeviceController::cType && column != TConfigDeviceController::cDescription))
        return;
    DeviceGridView* view = currentGrid();
    const QModelIndex index =
        m_controller.currentModel().index(m_controller.rowOfAddress(m_controller.currentAddress()), column);
    QRect cell = view->visualRect(index);
    // The cell is mapped from the viewport to the form and inset to clear the grid lines: a cell
    // at (100, 200) with a height of 20 gives an editor at (102, 201) with a height of 21.
    cell.moveTopLeft(view->viewport()->mapTo(this, cell.topLeft()) + QPoint(2, 1));
    cell.setHeight(cell.height() + 1);
    QWidget* editor = nullptr;
    if (column == TConfigDeviceController::cType) {
        if (device->IsReadOnly(QStringLiteral("Device_Type")))
            return;
        m_typeEditor->Attach(device, QStringLiteral("Device_Type"));
        editor = m_typeEditor;
    } else {
        const QString setting = m_controller.descriptionSetting(device);
        if (device->IsReadOnly(setting))
            return;
        // The permitted characters are set before the editor is attached, so they apply from the
        // first key.
        device->GetAllowedChars(setting, m_textEditor->AllowedChars);
        m_textEditor->Attach(device, setting);
        editor = m_textEditor;
    }
    editor->setGeometry(cell);
    editor->show();
    // The editor is a sibling of the splitter that holds the grid and has to lie above it.
    editor->raise();
    editor->setFocus();
}

void TFormConfigDevice::pressed(int row, int column, Qt::KeyboardModifiers modifiers) {
    guarded([&] {
        m_column = column;
        const int address = m_controller.addressOfRow(row);
        // The press goes to the controller first, because placeEditor relies on its current
        // address. With Ctrl or Shift the press only changes the selection, and no editor opens.
        m_controller.pressRow(address, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
        if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
            placeEditor(column);
    });
}

// Returns false and changes nothing when the row is outside the grid, so an open editor stays open
// too. On success the editors are closed and the grid has the focus; a caller that wants an editor
// opens it afterwards.
bool TFormConfigDevice::moveToRow(int row, int column) {
    const int rows = m_controller.currentModel().rowCount();
    if (row < 0 || row >= rows)
        return false;
    DeviceGridView* view = currentGrid();
    // The address column cannot be edited, so a step made from column 0 lands in column 1.
    m_column = std::clamp(column, 1, 2);
    const QModelIndex index = m_controller.currentModel().index(row, m_column);
    view->setCurrentIndex(index);
    view->scrollTo(index);
    hideEditors();
    // Without Ctrl, so the previous selection is not kept.
    m_controller.selectCell(m_controller.addressOfRow(row), false);
    view->setFocus();
    return true;
}

// A field step selects a cell as a click does, so its in-place editor opens; a row step keeps the grid's
// keys.
void TFormConfigDevice::nextField() {
    // From row 5, column 1 leads to column 2 of the same row, and column 2 to column 1 of row 6.
    // On the last row a step from column 2 goes nowhere and opens no editor.
    const int row = currentGrid()->currentIndex().row();
    if (m_column >= 2 ? moveToRow(row + 1, 1) : moveToRow(row, m_column + 1))
        placeEditor(m_column);
}

void TFormConfigDevice::prevField() {
    // The mirror of nextField: from row 5, column 2 leads to column 1, and column 1 to column 2 of
    // row 4. In row 0 the step stops at column 1.
    const int row = currentGrid()->currentIndex().row();
    if (m_column <= 1 ? moveToRow(row - 1, 2) : moveToRow(row, m_column - 1))
        placeEditor(m_column);
}

bool TFormConfigDevice::gridKey(QKeyEvent* event) {
    // Starts as true, so a key whose action throws still counts as used and does not reach the
    // table as well.
    bool used = true;
    guarded([&] {
        const int row = currentGrid()->currentIndex().row();
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter goes down only from the description column. Elsewhere it does nothing but is
            // still used up.
            if (m_column == 2 && row + 1 < m_controller.currentModel().rowCount())
                moveToRow(row + 1, m_column);
            break;
        case Qt::Key_Tab:
            nextField();
            break;
        case Qt::Key_Backtab:
            prevField();
            break;
        case Qt::Key_Left:
            prevField();
            break;
        case Qt::Key_Right:
            nextField();
            break;
        case Qt::Key_Up:
            // moveToRow returns early at the first row, so the pending edit is committed here
            // regardless; the same holds for Down at the last row.
            hideEditors();
            moveToRow(row - 1, m_column);
            break;
        case Qt::Key_Down:
            hideEditors();
            moveToRow(row + 1, m_column);
            break;
        case Qt::Key_Delete:
            m_controller.deleteSelection();
            break;
        case Qt::Key_C:
            // A plain letter without Ctrl is left to the table view's own keyboard search.
            if (ctrl)
                m_controller.copySelection();
            else
                used = false;
            break;
        case Qt::Key_V:
            if (ctrl)
                m_controller.pasteAtCurrent();
            else
                used = false;
            break;
        default:
            used = false;
        }
    });
    return used;
}

bool TFormConfigDevice::eventFilter(QObject* watched, QEvent* event) {
    // The form previews the editor's keys: Enter in the description column writes and goes down a row.
    if (watched == m_textEditor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] {
                const int row = currentGrid()->currentIndex().row();
                // Done here because on the last row moveToRow is not called; Enter then just
                // writes the text and leaves the focus on the grid.
                hideEditors();
                currentGrid()->setFocus();
                if (row + 1 < m_controller.currentModel().rowCount())
                    moveToRow(row + 1, m_column);
            });
            // The key ends here, so neither the editor nor the dialog acts on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormConfigDevice::keyReleaseEvent(QKeyEvent* event) {
    // Releasing any other key, such as an arrow during a Shift selection, leaves the anchor in
    // place.
    if (event->key() == Qt::Key_Shift)
        m_controller.keysReleased();
    QDialog::keyReleaseEvent(event);
}

// A list can have a current item that is not selected; that counts as no choice and gives -1.
int TFormConfigDevice::currentListIndex() const {
    QListWidget* list = m_lists[m_controller.currentGrid() - 1];
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

void TFormConfigDevice::addDevice() {
    guarded([this] {
        const int index = currentListIndex();
        QListWidget* list = m_lists[m_controller.currentGrid() - 1];
        // The index is tested first, since item(-1) would be null. A missing choice is still
        // passed on, because addAtCurrent tells the user about it.
        const bool module = index >= 0 && list->item(index)->data(Qt::UserRole).toBool();
        m_controller.addAtCurrent(index, module, m_quantities[m_controller.currentGrid() - 1]->value());
    });
}

void TFormConfigDevice::changeAddress() {
    guarded([this] {
        // The address is read after the call, so the cell follows the device to its new row.
        if (m_controller.changeAddressOfCurrent())
            currentGrid()->setCurrentIndex(m_controller.currentModel().index(
                m_controller.rowOfAddress(m_controller.currentAddress()), 1));
    });
}

// Accepting, Escape and closing the window all end here, so each of them commits a pending edit.
// That has to happen before the controller closes.
void TFormConfigDevice::done(int result) {
    hideEditors();
    m_controller.close();
    QDialog::done(result);
}

} // namespace q4726
