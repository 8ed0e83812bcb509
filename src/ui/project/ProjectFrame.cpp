/*
 * Shows a project as a tree and turns selections, clicks, drops and menu choices into command
 * codes for the hooks or into changes of the project index. Items carry their code and image in
 * data roles, and a panel is known by its place among the root's children, counted from 1. Changes
 * to the set or order of panels go to the index first, and the tree follows. Rebuilding runs under
 * Detached, so it sends nothing by itself; selectRootAsUser afterwards sends the project's command
 * on purpose. Since rebuilding deletes items, the last selection is kept as a NodeKey and looked
 * up when needed.
 */
#include "ui/project/ProjectFrame.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "model/Prompter.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/settings/GlobalTypes.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "ui/main/CommandCodes.h"
#include "ui/pictures/Pictures.h"

namespace q4726 {

namespace {

// The literals hold accented letters, as in "painéis", so they are read as UTF-8 before they are
// translated.
QString ct(const char* text) {
    return Translate(QString::fromUtf8(text));
}

// The tree's own changes send no commands: its signals and its selection model's are held, and it does not
// repaint until the change is done.
class Detached {
public:
    // The item model's own signals stay on, so the view still follows rows that come and go. The
    // earlier updatesEnabled state is kept, not assumed true: when one Detached lives inside
    // another, the inner one leaves painting off and the outer one turns it on again.
    explicit Detached(QTreeWidget* tree)
        : m_tree(tree), m_treeSignals(tree), m_selectionSignals(tree->selectionModel()),
          m_updates(tree->updatesEnabled()) {
        tree->setUpdatesEnabled(false);
    }
    ~Detached() { m_tree->setUpdatesEnabled(m_updates); }

private:
    QTreeWidget* m_tree;
    QSignalBlocker m_treeSignals;
    QSignalBlocker m_selectionSignals;
    bool m_updates;
};

void collapseAll(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        collapseAll(item->child(i));
    item->setExpanded(false);
}

// For steps started by a Qt signal or event, which an exception must not leave: Error and
// std::exception end in a message box, and the rest of the step is skipped. Other thrown types
// still pass through.
template <typename F>
void guardedStep(IPrompter* prompter, F&& step) {
    try {
        step();
    } catch (const Error& e) {
        askUser(prompter, TPromptKind::Error, QString(), e.message(), pbOk);
    } catch (const std::exception& e) {
        askUser(prompter, TPromptKind::Error, QString(), QString::fromLocal8Bit(e.what()), pbOk);
    }
}

// The panel position in a drag's data, or -1 when the type is missing or its text is no number.
// Callers accept only 1 and above, so a drag that itself carries -1 is refused in the same way.
int positionFromMime(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(TProjectTreeWidget::kMimeType)))
        return -1;
    bool ok = false;
    const int position = data->data(QString::fromLatin1(TProjectTreeWidget::kMimeType)).toInt(&ok);
    return ok ? position : -1;
}

} // namespace

// --- the tree control ------------------------------------------------------------------------------------

TProjectTreeWidget::TProjectTreeWidget(TFrameProject& frame, QWidget* parent)
    : QTreeWidget(parent), m_frame(frame) {}

QStringList TProjectTreeWidget::mimeTypes() const {
    return {QString::fromLatin1(kMimeType)};
}

// Only the first item counts when several are dragged. A part stands for its panel, so dragging a
// part of the second panel carries "2"; the project node and the project-wide items carry "-1",
// which no handler accepts.
QMimeData* TProjectTreeWidget::mimeData(const QList<QTreeWidgetItem*>& items) const {
    auto* data = new QMimeData;
    const int position = items.isEmpty() ? -1 : m_frame.panelPositionOf(m_frame.panelNodeOf(items.first()));
    data->setData(QString::fromLatin1(kMimeType), QByteArray::number(position));
    return data;
}

void TProjectTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (positionFromMime(event->mimeData()) >= 1) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Only the source is judged while dragging. The node under the pointer is not looked at until
// dropEvent, so the cursor also allows places where a drop does nothing.
void TProjectTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (positionFromMime(event->mimeData()) >= 1) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TProjectTreeWidget::dropEvent(QDropEvent* event) {
    // Never Qt's own move: a move would have the view remove the dragged rows after the rebuild.
    const int source = positionFromMime(event->mimeData());
    // A drop on a part counts for the panel above it. Empty space gives a null item, which passes
    // through both calls as null and then -1.
    const int target = m_frame.panelPositionOf(m_frame.panelNodeOf(itemAt(event->position().toPoint())));
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (source >= 1 && target >= 1 && source != target)
        guardedStep(m_frame.m_prompter, [&] { m_frame.SwapPanels(source, target); });
}

// A right press is swallowed so that it neither changes the selection nor starts a drag; popupAt
// selects the node on release, and only when a menu opens.
void TProjectTreeWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TProjectTreeWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
            m_frame.popupAt(item, event->globalPosition().toPoint());
            event->accept();
            return;
        }
    }
    QTreeWidget::mouseReleaseEvent(event);
}

// The key is consumed even when popupAt opens no menu for the node. The menu appears at the centre
// of the node's row, since there is no pointer position to use.
void TProjectTreeWidget::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && currentItem()) {
        m_frame.popupAt(currentItem(), viewport()->mapToGlobal(visualItemRect(currentItem()).center()));
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// --- the frame -------------------------------------------------------------------------------------------

TFrameProject::TFrameProject(std::function<TPropProject*()> project, IPrompter* prompter, QString dataRoot,
                             QWidget* parent)
    : QWidget(parent), m_project(std::move(project)), m_prompter(prompter), m_dataRoot(std::move(dataRoot)) {
    setObjectName(QStringLiteral("FrameProject"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlProjectDesc = new QLabel(ct(" Projecto"), this);
    pnlProjectDesc->setObjectName(QStringLiteral("pnlProjectDesc"));
    QFont bold = pnlProjectDesc->font();
    bold.setBold(true);
    pnlProjectDesc->setFont(bold);
    pnlProjectDesc->setFrameShape(QFrame::Panel);
    pnlProjectDesc->setFrameShadow(QFrame::Raised);
    layout->addWidget(pnlProjectDesc);

    m_tree = new TProjectTreeWidget(*this, this);
    m_tree->setObjectName(QStringLiteral("fcTVProject"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(27);
    m_tree->setRootIsDecorated(true);
    m_tree->setToolTip(ct("Clicar c/ bot. dir. no proj. p/ ad. painel"));
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setDefaultDropAction(Qt::CopyAction);
    // The tree opens its menu itself, from the right-button release and the menu keys, so Qt's
    // context menu event is left out of it.
    m_tree->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    m_tree->setPalette(palette);
    layout->addWidget(m_tree, 1);
    // The one top-level item is made here and reused by each LoadProjectTree, so root() has an
    // item to return before a project is loaded.
    auto* rootItem = new QTreeWidgetItem(m_tree);
    rootItem->setData(0, kNodeCodeRole, 0);
    rootItem->setData(0, kNodeImageRole, 0);

    // Selection by mouse, by keyboard or by unblocked code arrives here; Detached holds this
    // signal back.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        guardedStep(m_prompter, [&] { selectionChanged(current); });
    });
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { guardedStep(m_prompter, [&] { itemClicked(item); }); });
    // Opening a branch also makes it current, which sends its command through selectionChanged.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!m_building)
            m_tree->setCurrentItem(item);
    });

    m_popupMenu.setObjectName(QStringLiteral("PopupMenuAdd"));
    m_popupAddPanel.setObjectName(QStringLiteral("PopupAddPanel"));
    m_popupAddPanel.setTitle(ct("Ad. &painel"));
    m_addPanelItem = m_popupMenu.addMenu(&m_popupAddPanel);
    m_separator1 = m_popupMenu.addSeparator();
    PopUpSaveAsTemplate = m_popupMenu.addAction(ct("Guardar como &Modelo ..."));
    PopUpSaveAsTemplate->setObjectName(QStringLiteral("PopUpSaveAsTemplate"));
    PopUpCreateFromTemplate = m_popupMenu.addAction(ct("Criar &a partir modelo ..."));
    PopUpCreateFromTemplate->setObjectName(QStringLiteral("PopUpCreateFromTemplate"));
    m_separator2 = m_popupMenu.addSeparator();
    PopupDelete = m_popupMenu.addAction(ct("&Apagar"));
    PopupDelete->setObjectName(QStringLiteral("PopupDelete"));
    connect(PopUpSaveAsTemplate, &QAction::triggered, this,
            [this] { guardedStep(m_prompter, [this] { SaveAsTemplate(); }); });
    connect(PopUpCreateFromTemplate, &QAction::triggered, this,
            [this] { guardedStep(m_prompter, [this] { CreateFromTemplate(); }); });
    connect(PopupDelete, &QAction::triggered, this,
            [this] { guardedStep(m_prompter, [this] { DeleteSelectedPanel(); }); });
}

TFrameProject::~TFrameProject() = default;

// Only the root's icon changes at once. The other nodes take the edition's icons when addNode next
// makes them, so the edition belongs before LoadProjectTree.
void TFrameProject::setEdition(int edition) {
    m_edition = edition;
    root()->setIcon(0, navigatorIcon(m_edition, 0));
}

void TFrameProject::setTemplateActions(std::function<void()> saveAs, std::function<void()> createFrom,
                                       std::function<void()> remove) {
    m_saveTemplate = std::move(saveAs);
    m_createFromTemplate = std::move(createFrom);
    m_deleteTemplate = std::move(remove);
}

QTreeWidgetItem* TFrameProject::root() const {
    return m_tree->topLevelItem(0);
}

// A null item gives -1, so callers can compare codes without testing the pointer first.
int TFrameProject::codeOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kNodeCodeRole).toInt() : -1;
}

// Builds the node and, by recursion, everything below it. A negative image means no icon, but it
// is still stored in the image role.
QTreeWidgetItem* TFrameProject::addNode(QTreeWidgetItem* parent, const TTreeNode& node) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, node.caption);
    item->setData(0, kNodeCodeRole, node.code);
    item->setData(0, kNodeImageRole, node.image);
    if (node.image >= 0)
        item->setIcon(0, navigatorIcon(m_edition, node.image));
    for (const TTreeNode& child : node.children)
        addNode(item, child);
    return item;
}

// The node goes in as the root's last child, so callers must add panels in index order: the place
// in the tree is what panelPositionOf later counts.
void TFrameProject::addPanelNode(const QString& caption, int panelType, int position) {
    TTreeNode node{caption, cmd::kPanel, tree::panelImage(panelType), tree::panelChildren(panelType)};
    QTreeWidgetItem* item = addNode(root(), node);
    item->setData(0, kNodePositionRole, position);
    collapseAll(item);
}

// Climbs from the item until it stands directly below the root. The root has no parent, so for it,
// as for a project-wide item or null, the loop runs out and gives null.
QTreeWidgetItem* TFrameProject::panelNodeOf(QTreeWidgetItem* item) const {
    // The top-level child with the panel code: a part's code never makes it one.
    for (; item; item = item->parent()) {
        if (item->parent() == root() && codeOf(item) == cmd::kPanel)
            return item;
    }
    return nullptr;
}

// Where position 1 lies among the root's children. Without panels it is 3, the place just behind
// the three project-wide items.
int TFrameProject::firstPanelIndex() const {
    QTreeWidgetItem* top = root();
    for (int i = 0; i < top->childCount(); ++i) {
        if (tree::isPanelImage(top->child(i)->data(0, kNodeImageRole).toInt()) ||
            codeOf(top->child(i)) == cmd::kPanel)
            return i;
    }
    return 3;
}

// Counted from the node's present place, not from kNodePositionRole. With the first panel at child
// 3, a node at child 4 has position 4 - 3 + 1 = 2; a project-wide item at child 2 comes to 0 and
// gives -1.
int TFrameProject::panelPositionOf(QTreeWidgetItem* panelNode) const {
    if (!panelNode || panelNode->parent() != root())
        return -1;
    const int position = root()->indexOfChild(panelNode) - firstPanelIndex() + 1;
    return position >= 1 ? position : -1;
}

// The reverse of panelPositionOf: with the first panel at child 3, position 2 is child 3 + 2 - 1 =
// 4. Past the last panel child() returns null, which loops over the panels use as their end.
QTreeWidgetItem* TFrameProject::panelNodeAt(int position) const {
    if (position < 1)
        return nullptr;
    QTreeWidgetItem* item = root()->child(firstPanelIndex() + position - 1);
    return item && codeOf(item) == cmd::kPanel ? item : nullptr;
}

// Depth first, testing the top node itself before its children; where a code occurs twice, the
// first one met wins.
QTreeWidgetItem* TFrameProject::findInSubtree(QTreeWidgetItem* top, int code) const {
    if (!top)
        return nullptr;
    if (codeOf(top) == code)
        return top;
    for (int i = 0; i < top->childCount(); ++i) {
        if (QTreeWidgetItem* found = findInSubtree(top->child(i), code))
            return found;
    }
    return nullptr;
}

// The project and its project-wide items get panel 0, a node in the second panel gets panel 2, and
// null gets the default -1 that lookUp answers with null.
TFrameProject::NodeKey TFrameProject::keyOf(QTreeWidgetItem* item) const {
    if (!item)
        return {};
    QTreeWidgetItem* panel = panelNodeOf(item);
    return NodeKey{panel ? panelPositionOf(panel) : 0, codeOf(item)};
}

// For panel 0 only the root and its direct children are searched, and panel nodes are passed over
// because they are found by position.
QTreeWidgetItem* TFrameProject::lookUp(const NodeKey& key) const {
    if (key.panel < 0)
        return nullptr;
    if (key.panel >= 1) {
        // A part a rebuild removed leaves its panel as the last selection.
        QTreeWidgetItem* panel = panelNodeAt(key.panel);
        QTreeWidgetItem* found = findInSubtree(panel, key.code);
        return found ? found : panel;
    }
    QTreeWidgetItem* top = root();
    if (codeOf(top) == key.code)
        return top;
    for (int i = 0; i < top->childCount(); ++i) {
        if (codeOf(top->child(i)) == key.code && codeOf(top->child(i)) != cmd::kPanel)
            return top->child(i);
    }
    return nullptr;
}

QString TFrameProject::value(const QString& name) const {
    return m_hooks.valueQuery ? m_hooks.valueQuery(name) : QString();
}

void TFrameProject::send(int code, bool extend) {
    if (m_hooks.command)
        m_hooks.command(code, extend);
}

void TFrameProject::selectionChanged(QTreeWidgetItem* current) {
    if (m_building || !current)
        return;
    // Stored before anything is sent, so a command that asks for the current panel gets the new
    // one. The code is read into a local for a like reason: the second send does not depend on the
    // item still being there.
    m_lastSelected = keyOf(current);
    QTreeWidgetItem* panel = panelNodeOf(current);
    m_lastPanelCaption = panel ? panel->text(0) : QString();
    const bool marked = current->isSelected() && m_tree->selectedItems().size() > 1;
    const int code = codeOf(current);
    send(cmd::kBeforeNodeClick, false);
    send(code, marked);
}

// A click on a leaf sends its command even when the leaf is already current and no selection
// signal comes. A node with children is left to selectionChanged.
void TFrameProject::itemClicked(QTreeWidgetItem* item) {
    if (!item || item->childCount() > 0)
        return;
    send(cmd::kBeforeNodeClick, false);
    send(codeOf(item), false);
}

void TFrameProject::selectRootAsUser() {
    m_tree->clearSelection();
    m_tree->setCurrentItem(root());
    // When the root was already current, setCurrentItem raises no signal, so the command is sent
    // by hand. After LoadProjectTree, for instance, the root is current but m_lastSelected is {-1,
    // 0}. When the signal did come, m_lastSelected already names the root and nothing is sent
    // twice.
    if (keyOf(root()).code != m_lastSelected.code || m_lastSelected.panel != 0)
        selectionChanged(root());
}

// Rebuilds the tree from the index and returns whether the project fits the edition. It sends no
// command, even though the root ends up current; a caller that wants one must follow with
// selectRootAsUser or its like.
bool TFrameProject::LoadProjectTree(const QString& projectName) {
    bool compatible = true;
    {
        const Detached detached(m_tree);
        m_building = true;
        // Nothing kept from the old nodes survives the build.
        m_lastSelected = {};
        m_lastPanelCaption.clear();
        // Clears the flag on every way out, including an exception from the index, since a flag
        // left set would mute selectionChanged for good.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{m_building};
        while (m_tree->topLevelItemCount() > 1)
            delete m_tree->takeTopLevelItem(m_tree->topLevelItemCount() - 1);
        QTreeWidgetItem* top = root();
        qDeleteAll(top->takeChildren());
        top->setText(0, projectName);
        top->setData(0, kNodeCodeRole, cmd::kProject);
        top->setData(0, kNodeImageRole, 0);
        top->setIcon(0, navigatorIcon(m_edition, 0));
        for (const TTreeNode& item : tree::projectItems())
            addNode(top, item);
        top->setExpanded(true);

        TPropProject* index = project();
        // The project's channel is checked for editions 0 and 1 only; for others compatible stays
        // true until the panels are looked at.
        if (m_edition == 0 || m_edition == 1) {
            const QString work = index ? index->workFolder() : workFolderOf(m_dataRoot);
            compatible = tree::channelFitsEdition(
                m_edition, tree::readProjectChannel(pathIgnoringCase(work, QStringLiteral("Common.XML"))));
        }
        const int count = index ? index->PanelCount() : 0;
        // The first panel that does not fit still gets its node, and the loop ends after it. With
        // a channel that does not fit, no panel is added. Without an index the count is 0, so the
        // pointer is not used.
        for (int position = 1; position <= count && compatible; ++position) {
            QString name;
            QString typeName;
            index->GetPanelName(position, name);
            index->GetPanelTypeName(position, typeName);
            // An unknown type name leaves -1, which goes to typeFitsEdition and the node builder
            // like any other type instead of ending the load.
            int type = -1;
            try {
                type = int(TextToPanelType(typeName));
            } catch (const Error&) {
            }
            compatible = tree::typeFitsEdition(m_edition, type);
            addPanelNode(name, type, position);
        }
        m_tree->clearSelection();
        m_tree->setCurrentItem(top);
    }
    return compatible;
}

QString TFrameProject::AddPanel(int panelType) {
    TPropProject* index = project();
    if (!index || panelType < 0 || panelType > 23)
        return QString();
    // With a limit of 32, a project of 31 panels takes one more (31 > 31 is false) and one of 32
    // is refused.
    if (index->PanelCount() > tree::kMaxPanels - 1) {
        askUser(m_prompter, TPromptKind::Information, QString(), ct("Imp. adicionar mais de 32 painéis"),
                pbOk);
        return QString();
    }
    // Read before the index adds the panel, because the caption and the returned file stem both
    // come from this id.
    const int id = index->NextPanelId();
    const QString caption = tree::newPanelCaption(id);
    if (!index->AddPanel(caption, TPanelType(panelType))) {
        if (!index->LastFileError().isEmpty())
            askUser(m_prompter, TPromptKind::Error, QString(), index->LastFileError(), pbOk);
        return QString();
    }
    const Detached detached(m_tree);
    // PanelCount now includes the new panel, so it is the new node's position. Signals are held
    // and the current item stays as it was.
    addPanelNode(caption, panelType, index->PanelCount());
    return panelFileStem(id);
}

QString TFrameProject::CreatePanelFromTemplateFile(const QString& templatePath,
                                                   const std::function<void(const QString&, int)>& created) {
    TPropProject* index = project();
    if (!index)
        return QString();
    // Parsed, so a panel name holding "PanelType=" names no type; no type at all is another edition's.
    const int type = tree::panelTypeOfStored(tree::readPanelTypeOfFile(templatePath));
    // Judged before AddPanel, so a template that is refused leaves no entry and no file behind.
    if (type < 0 || !tree::typeFitsEdition(m_edition, type)) {
        askUser(m_prompter, TPromptKind::Information, QString(),
                ct("Este modelo é incompatível com a aplicação actual"), pbOk);
        return QString();
    }
    const QString stem = AddPanel(type);
    if (stem.isEmpty())
        return QString();
    FileFailure failure;
    // On failure the panel stays in the project with the file AddPanel gave it. Its stem is still
    // returned, but created is not called.
    if (!copyFileReplacing(templatePath, pathIgnoringCase(index->workFolder(), stem + QStringLiteral(".XML")),
                           &failure)) {
        askUser(m_prompter, TPromptKind::Error, QString(), failure.path + QLatin1Char(' ') + failure.reason,
                pbOk);
        return stem;
    }
    if (created)
        created(stem, type);
    return stem;
}

// The actions carry the panel type plus one, so that missing data, which reads as 0, adds nothing:
// tag 1 is type 0.
void TFrameProject::PopUpAddPanelClick(QAction* item) {
    const int tag = item ? item->data().toInt() : 0;
    if (tag > 0)
        AddPanel(tag - 1);
}

void TFrameProject::DeleteSelectedPanel() {
    TPropProject* index = project();
    QTreeWidgetItem* panel = panelNodeOf(m_tree->currentItem());
    if (!index || !panel)
        return;
    if (askUser(m_prompter, TPromptKind::Question, QString(), ct("De certeza que deseja apagar o painel?"),
                pbYes | pbNo) != pbYes)
        return;
    // Taken while the node is still in the tree, since it is counted from there and both the index
    // and the renumbering need it.
    const int position = panelPositionOf(panel);
    {
        const Detached detached(m_tree);
        // Sent while the index still holds the panel, so whoever handles it finds positions
        // unchanged.
        send(cmd::kBeforePanelDelete, false);
        const int before = index->PanelCount();
        // The index deletes and swaps by numbers from 0, while the tree and GetPanelName count
        // from 1: position 3 is deleted as 2.
        const bool deleted = index->DeletePanel(position - 1);
        // The count decides, not the return value: if the entry is gone although DeletePanel
        // reported a failure, the node has to go too, or later positions would be off by one.
        if (index->PanelCount() < before) {
            // Every node kept by position may now name another panel.
            m_lastSelected = {};
            m_lastPanelCaption.clear();
            delete panel;
            // The panels behind the deleted one have moved up. With position 2 of 4 deleted, the
            // former 3 and 4 are renumbered 2 and 3, and panelNodeAt(4) ends the loop.
            for (int p = position; QTreeWidgetItem* next = panelNodeAt(p); ++p)
                next->setData(0, kNodePositionRole, p);
        }
        if (!deleted && !index->LastFileError().isEmpty())
            askUser(m_prompter, TPromptKind::Error, QString(), index->LastFileError(), pbOk);
    }
    // Placed after the inner block because the signals must be free again for the project's
    // command to be sent.
    selectRootAsUser();
}

void TFrameProject::SwapPanels(int sourcePosition, int targetPosition) {
    TPropProject* index = project();
    if (!index || sourcePosition < 1 || targetPosition < 1 || sourcePosition == targetPosition)
        return;
    if (!index->SwapPanels(sourcePosition - 1, targetPosition - 1))
        return;
    // If the index cannot be saved, the same swap is done again, which puts the entries back as
    // the tree still shows them.
    if (!index->SaveIndex()) {
        index->SwapPanels(sourcePosition - 1, targetPosition - 1);
        askUser(m_prompter, TPromptKind::Error, QString(), index->LastFileError(), pbOk);
        return;
    }
    LoadProjectTree(root()->text(0));
    selectRootAsUser();
}

// Follows a selection made elsewhere, within the panel of the current node only. Signals are held,
// so the code is not sent back as a new command, and m_lastSelected keeps its value.
void TFrameProject::SelectNodeByCode(int code, bool extend) {
    const Detached detached(m_tree);
    QTreeWidgetItem* current = m_tree->currentItem();
    QTreeWidgetItem* panel = panelNodeOf(current);
    if (!panel)
        return;
    QTreeWidgetItem* remembered = extend ? current : nullptr;
    QTreeWidgetItem* found = findInSubtree(panel, code);
    if (!found)
        return;
    // Extending works between siblings only; a node under another parent replaces the selection
    // instead.
    if (remembered && remembered->parent() == found->parent()) {
        m_tree->setCurrentItem(found, 0, QItemSelectionModel::Select);
        remembered->setSelected(true);
    } else {
        m_tree->setCurrentItem(found, 0, QItemSelectionModel::ClearAndSelect);
    }
}

// Goes by the last selection that was sent, not by the tree's current item as GetCurrentPanelType
// does. After a rebuild or a delete the key is cleared and this gives -1.
int TFrameProject::GetCurrentPanelPosition() {
    return panelPositionOf(panelNodeOf(lastSelected()));
}

int TFrameProject::GetCurrentPanelID() {
    TPropProject* index = project();
    const int position = GetCurrentPanelPosition();
    if (!index || position < 1)
        return 0;
    QString id;
    index->GetPanelId(position, id);
    return parsePanelId(id);
}

// The result 0 covers no index, no panel and an unknown type name, but it is also the number of a
// valid type.
int TFrameProject::GetCurrentPanelType() {
    TPropProject* index = project();
    const int position = panelPositionOf(panelNodeOf(m_tree->currentItem()));
    if (!index || position < 1)
        return 0;
    QString typeName;
    index->GetPanelTypeName(position, typeName);
    try {
        return int(TextToPanelType(typeName));
    } catch (const Error&) {
        return 0;
    }
}

// Changes the node's text only; the index entry is not written here.
void TFrameProject::SetCurrentPanelCaption(const QString& text) {
    if (QTreeWidgetItem* panel = panelNodeOf(m_tree->currentItem()))
        panel->setText(0, text);
}

// The old children are deleted, so pointers to them end here; callers must hold a NodeKey across
// the call.
void TFrameProject::replaceChildren(QTreeWidgetItem* node, const std::vector<TTreeNode>& children) {
    qDeleteAll(node->takeChildren());
    for (const TTreeNode& child : children)
        addNode(node, child);
}

void TFrameProject::RefreshPanelChildren() {
    QTreeWidgetItem* panel = panelNodeOf(m_tree->currentItem());
    if (!panel)
        return;
    const NodeKey selected = keyOf(m_tree->currentItem());
    const int position = panelPositionOf(panel);
    // Deleting the current node makes Qt pick another, so the old one is looked up by key after
    // each replacement. If that part no longer exists, lookUp gives its panel.
    const auto reselect = [&] {
        if (QTreeWidgetItem* item = lookUp(selected))
            m_tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    };
    const Detached detached(m_tree);
    if (QTreeWidgetItem* outputs = findInSubtree(panel, cmd::kOutputs)) {
        replaceChildren(outputs, tree::refreshedOutputs(value(QStringLiteral("Num_Loop")),
                                                        value(QStringLiteral("Loop_Controller"))));
        reselect();
    }
    bool ok = false;
    const int loops = value(QStringLiteral("Num_Loop")).trimmed().toInt(&ok);
    // A loop count that is no number, or is 0 or less, leaves the loops branch as it is, though
    // the outputs above have been rebuilt.
    if (!ok || loops <= 0)
        return;
    if (QTreeWidgetItem* loopsNode = findInSubtree(panelNodeAt(position), cmd::kLoops)) {
        replaceChildren(loopsNode, tree::refreshedLoops(value(QStringLiteral("Num_Loop")),
                                                        value(QStringLiteral("Loop_Controller"))));
        reselect();
    }
}

// Also sets up the menu: the visibility set here is what popupAt then shows. Nodes with images 1
// to 4 have no menu. The root offers adding a panel and creating one from a template; other nodes
// offer saving as template and deleting.
QStringList TFrameProject::menuItemsFor(QTreeWidgetItem* item) {
    if (!item)
        return {};
    const int image = item->data(0, kNodeImageRole).toInt();
    if (image >= 1 && image <= 4)
        return {};
    const bool atRoot = item == root();
    m_addPanelItem->setVisible(atRoot);
    PopUpCreateFromTemplate->setVisible(atRoot);
    PopUpSaveAsTemplate->setVisible(!atRoot);
    PopupDelete->setVisible(!atRoot);
    m_separator1->setVisible(false);
    m_separator2->setVisible(false);
    QStringList texts;
    for (QAction* action : m_popupMenu.actions()) {
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    }
    return texts;
}

bool TFrameProject::popupAt(QTreeWidgetItem* item, const QPoint& globalPos) {
    if (menuItemsFor(item).isEmpty())
        return false;
    // The menu's actions work on the current item, so the node must be selected before the menu
    // opens. Signals are not held, so this also sends the node's command.
    m_tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    m_popupMenu.popup(globalPos);
    return true;
}

// An empty std::function throws when called, so each of the three template commands tests its own
// first.
void TFrameProject::SaveAsTemplate() {
    if (m_saveTemplate)
        m_saveTemplate();
}

void TFrameProject::CreateFromTemplate() {
    if (m_createFromTemplate)
        m_createFromTemplate();
}

// Not tied to the popup's delete entry, which runs DeleteSelectedPanel.
void TFrameProject::DeleteTemplate() {
    if (m_deleteTemplate)
        m_deleteTemplate();
}

} // namespace q4726
