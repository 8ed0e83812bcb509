#pragma once

#include <QMenu>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "ui/main/MainViews.h"
#include "ui/project/ProjectTreeBuilder.h"

class QLabel;

namespace q4726 {

class IPrompter;
class TPropProject;
class TFrameProject;

// Roles of the tree's items: the command code, and for panel nodes their position at build time.
inline constexpr int kNodeCodeRole = Qt::UserRole;
inline constexpr int kNodeImageRole = Qt::UserRole + 1;
inline constexpr int kNodePositionRole = Qt::UserRole + 2;

// The tree control: Qt never moves items itself on a drop, the frame swaps the panels and rebuilds.
class TProjectTreeWidget : public QTreeWidget {
public:
    // The dragged node's panel position (from 1) travels in the drag's data under this type.
    static constexpr const char* kMimeType = "application/x-q4726-panel-position";

    explicit TProjectTreeWidget(TFrameProject& frame, QWidget* parent);

    // What a drag from the items carries.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

protected:
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The menu key and Shift+F10 open the popup over the current node, as the right button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFrameProject& m_frame;
};

// The project tree docked on the left: the project, its three project-wide items and one node per panel of
// the project index with the panel's parts. Selecting or clicking a node sends its code to the dispatcher.
class TFrameProject : public QWidget, public IProjectTreeView {
public:
    // project: the open project's index, asked each time (the main window makes it after the tree);
    // dataRoot: where Work and Template are.
    TFrameProject(std::function<TPropProject*()> project, IPrompter* prompter, QString dataRoot,
                  QWidget* parent = nullptr);
    ~TFrameProject() override;

    // --- IProjectTreeView ------------------------------------------------------------------------------
    QWidget* widget() override { return this; }
    void setHooks(const TViewHooks& hooks) override { m_hooks = hooks; }
    void setEdition(int edition) override;
    void SelectNodeByCode(int code, bool extend) override;
    int GetCurrentPanelPosition() override;
    void RefreshPanelChildren() override;
    QMenu* PopupAddPanel() override { return &m_popupAddPanel; }
    void PopUpAddPanelClick(QAction* item) override;
    void SaveAsTemplate() override;
    void CreateFromTemplate() override;
    void DeleteTemplate() override;
    bool LoadProjectTree(const QString& projectName) override;
    void SetCurrentPanelCaption(const QString& text) override;
    int GetCurrentPanelID() override;

    // The template dialogs' roads (their own form); without them the commands do nothing.
    void setTemplateActions(std::function<void()> saveAs, std::function<void()> createFrom,
                            std::function<void()> remove);

    // Adds a panel of the type unless the project has 32: its index entry, its file and its node (not
    // selected). The new file's stem ("PANELnn"), empty when nothing was added.
    QString AddPanel(int panelType);
    // A new panel from a template file (the template dialog's choice): the file's panel type, read as XML,
    // must be the edition's; the panel is added as AddPanel adds one, the template copied over its new file,
    // and created is told the stem and type. The stem, empty when nothing was added (the user was told why).
    QString
    CreatePanelFromTemplateFile(const QString& templatePath,
                                const std::function<void(const QString& stem, int type)>& created = {});
    // Asks, then deletes the panel above the selected node from the index, its files and the tree; the
    // shown panel is closed with it.
    void DeleteSelectedPanel();
    // The panel type of the selected panel from the index, or 0 with no panel node above the selection.
    int GetCurrentPanelType();

    QTreeWidget* treeControl() const { return m_tree; }
    QMenu* popupMenu() { return &m_popupMenu; }
    // What the popup holds over a node: the texts of the visible items; empty when no menu opens.
    QStringList menuItemsFor(QTreeWidgetItem* item);
    // The right-button release over a node: selects it and opens the menu; false when no menu opens.
    bool popupAt(QTreeWidgetItem* item, const QPoint& globalPos);

    // The panel node above a node (the node itself when it is one), or null.
    QTreeWidgetItem* panelNodeOf(QTreeWidgetItem* item) const;
    // The 1-based position of a panel node among the panel nodes, or -1.
    int panelPositionOf(QTreeWidgetItem* panelNode) const;
    // The panel node at a 1-based position, or null.
    QTreeWidgetItem* panelNodeAt(int position) const;
    static int codeOf(const QTreeWidgetItem* item);

    // A drop of the panel at sourcePosition onto the panel at targetPosition: the two swap their places in
    // the index, which is saved, and the tree is rebuilt.
    void SwapPanels(int sourcePosition, int targetPosition);

private:
    // A node kept by what identifies it, never by pointer: the panel's position (0 outside the panels) and
    // its code. Looked up again when needed, cleared on every rebuild.
    struct NodeKey {
        int panel = -1; // -1: none
        int code = 0;
    };

    TPropProject* project() const { return m_project ? m_project() : nullptr; }
    QTreeWidgetItem* root() const;
    int firstPanelIndex() const;
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const TTreeNode& node);
    void addPanelNode(const QString& caption, int panelType, int position);
    QTreeWidgetItem* findInSubtree(QTreeWidgetItem* top, int code) const;
    NodeKey keyOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* lookUp(const NodeKey& key) const;
    QTreeWidgetItem* lastSelected() const { return lookUp(m_lastSelected); }
    void send(int code, bool extend);
    void selectionChanged(QTreeWidgetItem* current);
    void itemClicked(QTreeWidgetItem* item);
    void replaceChildren(QTreeWidgetItem* node, const std::vector<TTreeNode>& children);
    // After a delete or a reorder the panel nodes are no longer where the shown panel was: the project is
    // selected as a user would, so the shown panel is closed and no edit reaches another index entry.
    void selectRootAsUser();
    QString value(const QString& name) const;

    std::function<TPropProject*()> m_project;
    IPrompter* m_prompter;
    QString m_dataRoot;
    int m_edition = 1;
    TViewHooks m_hooks;
    std::function<void()> m_saveTemplate;
    std::function<void()> m_createFromTemplate;
    std::function<void()> m_deleteTemplate;

    QLabel* pnlProjectDesc = nullptr;
    TProjectTreeWidget* m_tree = nullptr;
    QMenu m_popupMenu;
    QMenu m_popupAddPanel;
    QAction* m_addPanelItem = nullptr;
    QAction* m_separator1 = nullptr;
    QAction* PopUpSaveAsTemplate = nullptr;
    QAction* PopUpCreateFromTemplate = nullptr;
    QAction* m_separator2 = nullptr;
    QAction* PopupDelete = nullptr;

    NodeKey m_lastSelected;
    QString m_lastPanelCaption;
    bool m_building = false;

    friend class TProjectTreeWidget;
};

} // namespace q4726
