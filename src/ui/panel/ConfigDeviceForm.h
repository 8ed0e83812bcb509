#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <vector>

#include "ui/panel/ConfigDeviceController.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace q4726 {

class IPrompter;
class TFormObjectInspector;
class TPanel4726_2;
class TPropEnumEditor;
class TPropStringEditor;

// The MIME type of a model list entry dragged onto a grid; the data is "<list name>:<entry index>".
inline constexpr char kDeviceModelMime[] = "application/x-q4726-device-model";

// A model list whose entries are dragged as kDeviceModelMime.
class DeviceModelList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

// A device grid: presses with their modifiers, drags of a device row once the mouse moved far enough, and
// drops of model entries and of its own rows, each found by the row under (1, y).
class DeviceGridView : public QTableView {
    Q_OBJECT
public:
    explicit DeviceGridView(QWidget* parent = nullptr);
    // The data row under (1, y); -1 for none.
    int rowAt(int y) const;

signals:
    void rowPressed(int row, int column, Qt::KeyboardModifiers modifiers);
    void modelDropped(int row, int listIndex);
    void rowMoved(int fromRow, int toRow);
    void keyPressed(QKeyEvent* event, bool& used);
    void scrolled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool accepts(const QMimeData* mime) const;

    QPoint m_pressPos;
    int m_pressRow = -1;
};

// The device configuration form of one loop, for either edition, over its controller.
class TFormConfigDevice : public QDialog {
    Q_OBJECT
public:
    TFormConfigDevice(TPanel4726_2& panel, int loop, int edition, IPrompter* prompter = nullptr,
                      QWidget* parent = nullptr);
    ~TFormConfigDevice() override;

    static constexpr int kHelpDetectors = 10;
    static constexpr int kHelpModules = 20;

    TConfigDeviceController& controller() { return m_controller; }
    // False when the loop or edition cannot be edited (the user was told); exec() must not run then.
    bool isUsable() const { return m_usable; }

    DeviceGridView* grid(int grid) const { return m_grids[grid - 1]; }
    DeviceGridView* currentGrid() const { return m_grids[m_controller.currentGrid() - 1]; }
    QListWidget* modelList(int grid) const { return m_lists[grid - 1]; }
    QSpinBox* quantity(int grid) const { return m_quantities[grid - 1]; }
    QTabWidget* gridTabs() const { return m_gridTabs; }
    QTabWidget* propertyTabs() const { return m_propertyTabs; }
    TFormObjectInspector* inspector(int page) const { return m_inspectors.at(size_t(page)); }
    int inspectorCount() const { return int(m_inspectors.size()); }
    TFormObjectInspector* activeInspector() const;
    QStringList statusTexts() const;
    TPropEnumEditor* typeEditor() const { return m_typeEditor; }
    TPropStringEditor* textEditor() const { return m_textEditor; }

    // The idle refresh of the active inspector's rows; errors are ignored.
    void RefreshInspector();

    // What a model's help topic is appended to: "its:", the program folder, the language and help prefixes.
    void setHelpBase(const QString& base) { m_helpBase = base; }

    // The form's buttons.
    void addDevice();
    void changeAddress();

signals:
    void helpRequested(int context);
    // A model list entry was clicked: the help page of that model, shown in the active inspector's pane.
    void modelHelpShown(const QString& address);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void build();
    QWidget* buildGridPage(int grid);
    void showDevice(TPropDevice* device);
    void updateStatus();
    void hideEditors();
    void placeEditor(int column);
    void pressed(int row, int column, Qt::KeyboardModifiers modifiers);
    bool gridKey(QKeyEvent* event);
    bool moveToRow(int row, int column);
    void nextField();
    void prevField();
    int currentListIndex() const;
    void propertyPageChanged(int page);

    TConfigDeviceController m_controller;
    bool m_usable = false;
    QTabWidget* m_gridTabs = nullptr;
    QTabWidget* m_propertyTabs = nullptr;
    DeviceGridView* m_grids[2] = {nullptr, nullptr};
    DeviceModelList* m_lists[2] = {nullptr, nullptr};
    QSpinBox* m_quantities[2] = {nullptr, nullptr};
    std::vector<TFormObjectInspector*> m_inspectors;
    QLabel* m_status[3] = {nullptr, nullptr, nullptr};
    QButtonGroup* m_loopClass = nullptr;
    TPropEnumEditor* m_typeEditor = nullptr;
    TPropStringEditor* m_textEditor = nullptr;
    QString m_helpBase;
    int m_column = 1;
    bool m_settingPages = false;
};

} // namespace q4726
