/*
 * Builds a dialog that moves outputs from a list of candidates on the left into the chosen output
 * group on the right. Both lists show models held by the controller, and a double click, the arrow
 * button and a drop all end in the same assignSelected call, which works on the shared candidate
 * selection. The combo box picks the group and SetGroup sets it from code. Closing passes through
 * done, where the controller can refuse.
 */
#include "ui/panel/OutputGroupForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "ui/panel/RowDropView.h"

namespace q4726 {

namespace {

// The captions hold accented letters, so the bytes are decoded as UTF-8 before they reach
// Translate.
QString tx(const char* text) {
    return Translate(QString::fromUtf8(text));
}

// Rows are selected whole and cells cannot be edited, which leaves the double click on the
// candidates free to mean "assign" instead of opening an editor.
void setUpList(QTableView* view, const QString& name) {
    view->setObjectName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

TOutputGroupFormBase::TOutputGroupFormBase(TPanel4726_2& panel, bool perChannel, int mode, int group,
                                           IPrompter* prompter, QWidget* parent)
    : QDialog(parent), m_controller(panel, perChannel, prompter) {
    setObjectName(perChannel ? QStringLiteral("FormOutputGroupBRX") : QStringLiteral("FormOutputGroup"));
    // The widgets must exist before SetGroup runs, because it writes through m_groups, which is
    // null until build has created the combo box.
    build();
    SetGroup(mode, group);
}

void TOutputGroupFormBase::build() {
    setWindowTitle(tx("Grupo output:"));
    resize(900, 560);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);

    auto* left = new QWidget(split);
    left->setObjectName(QStringLiteral("pnlInputSelector"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* dragLabel = new QLabel(tx("Arrastar e largar outputs disponíveis  p/ zonas output"), left);
    dragLabel->setObjectName(QStringLiteral("lblDragAndDrop"));
    dragLabel->setWordWrap(true);
    leftLayout->addWidget(dragLabel);
    m_sources = new QTableView(left);
    setUpList(m_sources, QStringLiteral("lvSourceInputs"));
    m_sources->setModel(&m_controller.candidates());
    // This has to follow setModel, which installs a new selection model of its own. Sharing the
    // controller's selection is what lets assignSelected work without being told the rows.
    m_sources->setSelectionModel(&m_controller.candidateSelection());
    m_sources->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sources->setDragEnabled(true);
    m_sources->setDragDropMode(QAbstractItemView::DragOnly);
    leftLayout->addWidget(m_sources, 3);
    auto* addInput = new QToolButton(left);
    addInput->setObjectName(QStringLiteral("btnAddInput"));
    addInput->setText(QStringLiteral(">"));
    addInput->setToolTip(tx("Adic. output"));
    leftLayout->addWidget(addInput, 0, Qt::AlignRight);
    // The lower outputs lists are kept, disabled and empty.
    auto* outputsBox = new QGroupBox(tx("Outputs"), left);
    outputsBox->setObjectName(QStringLiteral("pnlOutputs"));
    outputsBox->setEnabled(false);
    auto* outputsLayout = new QHBoxLayout(outputsBox);
    auto* module = new QCheckBox(tx("Módulo"), outputsBox);
    module->setObjectName(QStringLiteral("cbxOutputModule"));
    auto* nac = new QCheckBox(tx("NAC"), outputsBox);
    nac->setObjectName(QStringLiteral("cbxOutputNAC"));
    auto* sourceOutputs = new QTableView(outputsBox);
    setUpList(sourceOutputs, QStringLiteral("lvSourceOutputs"));
    outputsLayout->addWidget(module);
    outputsLayout->addWidget(nac);
    outputsLayout->addWidget(sourceOutputs, 1);
    leftLayout->addWidget(outputsBox, 1);

    auto* right = new QWidget(split);
    right->setObjectName(QStringLiteral("pnlInputRelations"));
    auto* rightLayout = new QVBoxLayout(right);
    auto* groupRow = new QHBoxLayout;
    auto* groupLabel = new QLabel(tx("Grupo output:"), right);
    groupLabel->setObjectName(QStringLiteral("lblOutputGroup"));
    m_groups = new QComboBox(right);
    m_groups->setObjectName(QStringLiteral("cbOutputGroup"));
    m_groups->addItems(TOutputGroupController::groupChoices());
    groupLabel->setBuddy(m_groups);
    groupRow->addWidget(groupLabel);
    groupRow->addWidget(m_groups);
    groupRow->addStretch();
    rightLayout->addLayout(groupRow);
    // The view gets the MIME type and the name of the candidates model as they are now; renaming
    // that model later would not reach it.
    m_members =
        new RowDropView(QString::fromLatin1(kDeviceRowsMime), m_controller.candidates().objectName(), right);
    setUpList(m_members, QStringLiteral("lvDestinationInputs"));
    m_members->setModel(&m_controller.members());
    rightLayout->addWidget(m_members, 3);
    auto* destinationOutputs = new QTableView(right);
    setUpList(destinationOutputs, QStringLiteral("lvDestinationOutputs"));
    destinationOutputs->setEnabled(false);
    rightLayout->addWidget(destinationOutputs, 1);
    split->addWidget(left);
    split->addWidget(right);

    auto* command = new QHBoxLayout;
    auto* help = new QPushButton(tx("Ajuda"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    auto* close = new QPushButton(tx("Fechar"), this);
    close->setObjectName(QStringLiteral("btbnClose"));
    command->addStretch();
    command->addWidget(help);
    command->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(command);

    connect(m_sources, &QAbstractItemView::doubleClicked, this, [this] { m_controller.assignSelected(); });
    connect(addInput, &QToolButton::clicked, this, [this] { m_controller.assignSelected(); });
    // The dropped data is not looked at here. A drag starts from the selected candidates, so
    // assigning the selection moves the rows that were dragged.
    connect(m_members, &RowDropView::rowsDropped, this, [this] { m_controller.assignSelected(); });
    // activated is emitted for the user's choice only, so the setCurrentIndex call in SetGroup
    // does not come back here as a new choice.
    connect(m_groups, &QComboBox::activated, this,
            [this](int position) { m_controller.chooseEntry(position); });
    connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// choiceIndex is read last, once the controller holds both the new mode and the new group.
void TOutputGroupFormBase::SetGroup(int mode, int group) {
    m_controller.setMode(mode);
    m_controller.setGroup(group);
    const QSignalBlocker block(m_groups);
    m_groups->setCurrentIndex(m_controller.choiceIndex());
}

// Both accept and reject end here, so a false from the controller stops the close button, the
// Escape key and the window's own close box alike.
void TOutputGroupFormBase::done(int result) {
    if (!m_controller.close())
        return;
    QDialog::done(result);
}

// m_controller is destroyed right after this body, while QWidget would delete its children only
// later, in the base destructor. Deleting the direct children takes the nested views with them.
TOutputGroupFormBase::~TOutputGroupFormBase() {
    // The views go before the controller whose models they show.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

} // namespace q4726
