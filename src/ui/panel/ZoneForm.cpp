/*
 * Lays out the zone window and passes what the user does in it to TZoneController, which owns the
 * models and the selections of the two lists on the left. Buttons, double clicks and drops hand
 * over no rows of their own: their handlers call the controller, which works from those shared
 * selections. The constructor builds the widgets before it sets the zone, because SetZone touches
 * the combo box and the member view. Closing goes through done, which has pending changes written,
 * and the destructor removes the views ahead of the models they show.
 */
#include "ui/panel/ZoneForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "ui/panel/RowDropView.h"

namespace q4726 {

namespace {

// The literals are UTF-8 and some hold accented letters, so they must be decoded as UTF-8 before
// Translate gets them; read as Latin-1, "ó" would become two characters and the text would no
// longer match.
QString tx(const char* text) {
    return Translate(QString::fromUtf8(text));
}

// The delay editor: at most three digits.
class DelayDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the editor widget is replaced. Loading the cell's text into it and writing it back stay
    // with QStyledItemDelegate, which uses the line edit's text property.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("delayEditor"));
        // Three characters are just enough for kDelayMax, 999. A larger maximum needs this length
        // raised as well, or it could not be typed.
        edit->setMaxLength(3);
        // The validator belongs to the editor and goes with it, as a new editor is created for
        // each edit. With a lower bound of 0 a minus sign cannot be typed.
        edit->setValidator(new QIntValidator(0, TZoneController::kDelayMax, edit));
        return edit;
    }
};

// Sets up a read-only list selected by whole rows. setModel gives the view a selection model of
// its own, so a caller that wants the controller's selection has to set it after this returns.
QTableView* makeList(QWidget* parent, const QString& name, QAbstractItemModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

} // namespace

TZoneFormBase::TZoneFormBase(TPanel4726_2& panel, bool perChannel, int zoneIndex, IPrompter* prompter,
                             QWidget* parent)
    : QDialog(parent), m_controller(panel, perChannel, prompter) {
    setObjectName(perChannel ? QStringLiteral("FormZoneBRX") : QStringLiteral("FormZone"));
    build(perChannel);
    SetZone(zoneIndex);
}

// Runs once, from the constructor, while the controller still has zone 0. The signals are
// connected at the end, when the widgets they use exist.
void TZoneFormBase::build(bool perChannel) {
    setWindowTitle(tx("Zona"));
    resize(900, 560);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitter"));
    // Keeps either pane from being dragged down to no width, which would hide its lists.
    split->setChildrenCollapsible(false);

    auto* left = new QWidget(split);
    left->setObjectName(QStringLiteral("pnlInputSelector"));
    auto* leftLayout = new QVBoxLayout(left);
    m_dragLabel = new QLabel(perChannel ? tx("Agarrar e arrastar inputs e outputs disponíveis para zonas")
                                        : tx("Arraste e largue inputs e outputs disponíveis p/ zonas"),
                             left);
    m_dragLabel->setObjectName(QStringLiteral("lblDragAndDrop"));
    m_dragLabel->setWordWrap(true);
    leftLayout->addWidget(m_dragLabel);
    auto* filters = new QHBoxLayout;
    m_detectors = new QCheckBox(tx("Detector"), left);
    m_detectors->setObjectName(QStringLiteral("cbxInputDetector"));
    // Matches the controller, whose detector and module flags also start as true. A different
    // start here would show a filter state that the candidate list does not follow.
    m_detectors->setChecked(true);
    m_modules = new QCheckBox(tx("Módulo"), left);
    m_modules->setObjectName(QStringLiteral("cbxInputModule"));
    m_modules->setChecked(true);
    m_events = new QCheckBox(tx("Evento"), left);
    m_events->setObjectName(QStringLiteral("cbxInputEvent"));
    m_events->setVisible(false);
    filters->addWidget(m_detectors);
    filters->addWidget(m_modules);
    filters->addWidget(m_events);
    filters->addStretch();
    leftLayout->addLayout(filters);
    m_sources = makeList(left, QStringLiteral("lvSourceInputs"), &m_controller.candidates());
    // The view shares the controller's selection, so assignSelected can read the chosen rows
    // without being given them. It must be a selection over the same model that makeList has set.
    m_sources->setSelectionModel(&m_controller.candidateSelection());
    m_sources->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sources->setDragEnabled(true);
    m_sources->setDragDropMode(QAbstractItemView::DragOnly);
    leftLayout->addWidget(m_sources, 3);
    auto* addInput = makeButton(left, QStringLiteral("btnAddInput"), QStringLiteral(">"), tx("Ad. input"));
    leftLayout->addWidget(addInput, 0, Qt::AlignRight);
    m_outputGroups = makeList(left, QStringLiteral("lvOutputGroups"), &m_controller.outputGroups());
    m_outputGroups->setSelectionModel(&m_controller.outputGroupSelection());
    m_outputGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outputGroups->setDragEnabled(true);
    m_outputGroups->setDragDropMode(QAbstractItemView::DragOnly);
    leftLayout->addWidget(m_outputGroups, 2);
    // Starts with the first output group selected, so the add button has a group to work on before
    // the user has clicked in the list.
    m_controller.outputGroupSelection().select(m_controller.outputGroups().index(0, 0),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    auto* groupButtons = new QHBoxLayout;
    auto* addOutput =
        makeButton(left, QStringLiteral("btnAddOutput"), QStringLiteral("+"), tx("Adic. output"));
    auto* deleteOutput =
        makeButton(left, QStringLiteral("btnDeleteOutput"), QStringLiteral("-"), tx("Remover output"));
    groupButtons->addStretch();
    groupButtons->addWidget(addOutput);
    groupButtons->addWidget(deleteOutput);
    leftLayout->addLayout(groupButtons);

    auto* right = new QWidget(split);
    right->setObjectName(QStringLiteral("pnlInputRelations"));
    auto* rightLayout = new QVBoxLayout(right);
    auto* zoneRow = new QHBoxLayout;
    auto* zoneLabel = new QLabel(tx("Zona: "), right);
    zoneLabel->setObjectName(QStringLiteral("Label1"));
    m_zones = new QComboBox(right);
    m_zones->setObjectName(QStringLiteral("cbZoneSelection"));
    // Filling an empty combo box makes its first entry current, although no zone has been set yet.
    // The SetZone call after build puts this right, and for zone index 0 it clears the choice.
    m_zones->addItems(m_controller.zoneChoices());
    zoneLabel->setBuddy(m_zones);
    zoneRow->addWidget(zoneLabel);
    zoneRow->addWidget(m_zones);
    zoneRow->addStretch();
    rightLayout->addLayout(zoneRow);
    // The drop view is given the mime type of device rows and the object name of the candidates
    // model as it is at this moment; renaming the model later would not reach the view.
    m_members =
        new RowDropView(QString::fromLatin1(kDeviceRowsMime), m_controller.candidates().objectName(), right);
    m_members->setObjectName(QStringLiteral("lvDestinationInputs"));
    m_members->setModel(&m_controller.members());
    m_members->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_members->verticalHeader()->hide();
    m_members->horizontalHeader()->setStretchLastSection(true);
    m_members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rightLayout->addWidget(m_members, 3);
    m_actGroups = new RowDropView(QString::fromLatin1(kOutputGroupMime),
                                  m_controller.outputGroups().objectName(), right);
    m_actGroups->setObjectName(QStringLiteral("sgActGroups"));
    m_actGroups->setModel(&m_controller.actGroups());
    // The view keeps no selection of its own. The pressed handler below passes the row to the
    // controller, which holds the chosen groups by ID, and deleting works from that set.
    m_actGroups->setSelectionMode(QAbstractItemView::NoSelection);
    m_actGroups->verticalHeader()->hide();
    m_actGroups->horizontalHeader()->setStretchLastSection(true);
    m_actGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of a column delegate, so the grid is made its parent to have
    // it deleted.
    m_actGroups->setItemDelegateForColumn(TZoneController::agDelay, new DelayDelegate(m_actGroups));
    rightLayout->addWidget(m_actGroups, 2);
    split->addWidget(left);
    split->addWidget(right);

    auto* command = new QHBoxLayout;
    auto* help = new QPushButton(tx("Ajuda"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    auto* close = new QPushButton(tx("Fechar"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    command->addStretch();
    command->addWidget(help);
    command->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(command);

    // The clicked signal comes from the user's action only, so a setChecked in code would not
    // reach the controller.
    connect(m_detectors, &QCheckBox::clicked, this, [this](bool on) { m_controller.setDetectorsShown(on); });
    connect(m_modules, &QCheckBox::clicked, this, [this](bool on) { m_controller.setModulesShown(on); });
    connect(m_sources, &QAbstractItemView::doubleClicked, this, [this] { m_controller.assignSelected(); });
    connect(addInput, &QToolButton::clicked, this, [this] { m_controller.assignSelected(); });
    // Where the rows land does not matter: the drop does the same as the button and the double
    // click, taking the selected candidates.
    connect(m_members, &RowDropView::rowsDropped, this, [this] { m_controller.assignSelected(); });
    connect(addOutput, &QToolButton::clicked, this, [this] { m_controller.addSelectedOutputGroup(); });
    // A negative row adds nothing. Otherwise the row serves only as this test, since the group
    // added is the one selected in the output list.
    connect(m_actGroups, &RowDropView::rowsDropped, this, [this](int row) {
        if (row >= 0)
            m_controller.addSelectedOutputGroup();
    });
    connect(deleteOutput, &QToolButton::clicked, this, [this] { m_controller.deleteSelectedActGroups(); });
    // Edit triggers are off for this grid, so this call is what opens an editor, and only in the
    // delay column. The row is selected first, so the group being edited is also the controller's
    // chosen one.
    connect(m_actGroups, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        m_controller.selectActGroupRow(index.row());
        if (index.column() == TZoneController::agDelay)
            m_actGroups->edit(index);
    });
    // The entry at position 0 is zone index 1, hence the added one. The activated signal is sent
    // for a user's choice, not for setCurrentIndex, so SetZone does not call itself through it.
    connect(m_zones, &QComboBox::activated, this, [this](int position) { SetZone(position + 1); });
    connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// The controller goes first, because refreshMembersState asks it whether a zone is set. Index 3
// selects position 2 in the combo box; index 0 gives position -1, which leaves it without a
// choice.
void TZoneFormBase::SetZone(int index) {
    m_controller.setZone(index);
    const QSignalBlocker block(m_zones);
    m_zones->setCurrentIndex(index > 0 ? index - 1 : -1);
    refreshMembersState();
}

// Without a zone the member list is disabled and grey, so nothing can be dropped on it. The normal
// colour is taken from the form's palette, as the view's own may still hold the grey from an
// earlier call.
void TZoneFormBase::refreshMembersState() {
    const bool on = m_controller.membersEnabled();
    m_members->setEnabled(on);
    QPalette p = m_members->palette();
    p.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : QColor(0xC0, 0xC0, 0xC0));
    m_members->setPalette(p);
}

// Accepting and rejecting a dialog both end here, so pending changes go to the model on Escape as
// well as on the close button. They are applied before close empties the loop lists.
void TZoneFormBase::done(int result) {
    m_controller.applyPending();
    m_controller.close();
    QDialog::done(result);
}

// Members are destroyed before the QWidget base deletes its children, so without this the views
// would outlive the models in m_controller. Direct children are enough, since each deletes its own
// descendants.
TZoneFormBase::~TZoneFormBase() {
    // The views go before the controller whose models they show.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

} // namespace q4726
