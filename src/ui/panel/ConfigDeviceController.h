#pragma once

#include <QObject>
#include <QStringList>
#include <bitset>
#include <functional>
#include <utility>
#include <vector>

#include "ui/panel/RowModels.h"

namespace q4726 {

class IPrompter;
class TPanel4726_2;
class TPropDevice;

// What the device configuration form does, without widgets: the address grids of one loop, their
// selections, adding, moving, deleting, copying and pasting devices, the loop class and the status line.
// Edition 0 has one grid for every device (addresses 1..128); edition 1 a detector grid (1..125) and a
// module grid (128..252). Every user action writes the panel file once.
class TConfigDeviceController : public QObject {
    Q_OBJECT
public:
    enum Grid { gDetectors = 1, gModules = 2 };
    enum Column { cAddress, cType, cDescription };
    static constexpr int kChannelPages = 9;

    // A copied device: what it is and its settings as text, never the object itself.
    struct Snapshot {
        bool detector = true;
        int type = 0;
        std::vector<std::pair<QString, QString>> settings;
    };

    TConfigDeviceController(TPanel4726_2& panel, int loop, int edition, IPrompter* prompter = nullptr,
                            QObject* parent = nullptr);
    ~TConfigDeviceController() override;

    TPanel4726_2& panel() const { return m_panel; }
    int loop() const { return m_loop; }
    int edition() const { return m_edition; }

    // The opening checks and the loop class written back in its normal form; false, with the user told,
    // when the form cannot work on this loop.
    bool open();
    // The device objects no longer call back into the form.
    void close();

    // --- grids ---------------------------------------------------------------------------------------------
    int currentGrid() const { return m_grid; }
    // Edition 1 only; the grid is filled the first time it is shown.
    void setCurrentGrid(int grid);
    bool isFilled(int grid) const { return m_filled[grid - 1]; }
    int gridCount() const { return m_edition == 1 ? 2 : 1; }
    TextTableModel& gridModel(int grid) { return *m_models[grid - 1]; }
    TextTableModel& currentModel() { return gridModel(m_grid); }
    int firstAddress(int grid) const;
    int lastAddress(int grid) const;
    int firstAddress() const { return firstAddress(m_grid); }
    int lastAddress() const { return lastAddress(m_grid); }
    int rowOfAddress(int address) const { return address - firstAddress(); }
    int addressOfRow(int row) const { return row + firstAddress(); }
    // The device of the current grid at the address (edition 1: of the grid's kind); null when none.
    TPropDevice* deviceAt(int address);
    void fillGrid();
    // The description column's setting of a device (edition 0: of the channel whose page is shown).
    QString descriptionSetting(TPropDevice* device) const;

    // --- model lists ------------------------------------------------------------------------------------
    // The captions of edition 0's one list (detectors then modules), or of edition 1's detector or module
    // list.
    QStringList modelCaptions(bool modules) const;
    // Edition 0: whether the entry of the single list is a module.
    bool isModuleEntry(int listIndex) const;
    int pointsOfModel(int listIndex) const;
    int maxQuantity() const { return lastAddress() - firstAddress() + 1; }

    // --- adding, moving, deleting ------------------------------------------------------------------------
    // The run start..start+count-1 lies in the grid and holds no device except those of own; tells the user
    // about the first occupied address.
    bool checkFreeRange(int start, int count, const std::vector<int>& own = {});
    // quantity x points devices of one model from start; listIndex is the entry of the model list of the
    // kind (edition 0: of the single list).
    bool addDevices(int start, int listIndex, bool module, int quantity);
    // The add button: the messages when no model or row is chosen or the row is taken, then addDevices.
    bool addAtCurrent(int listIndex, bool module, int quantity);
    // The addresses of the device's block: the device itself, or for a four-point module the consecutive
    // modules of its type and block that exist.
    std::vector<int> blockOf(int address);
    int blockStart(int address);
    // Moves the device (or its block) at from to to; nothing changes when it cannot be made.
    bool moveDevice(int from, int to);
    // The address button: asks for the new address within the grid's range.
    bool changeAddressOfCurrent();
    void deleteSelection();

    // --- clipboard ----------------------------------------------------------------------------------------
    void copySelection();
    const std::vector<Snapshot>& clipboard() const { return m_clipboard; }
    bool pasteDevices(int start);
    bool pasteAtCurrent() { return m_current > 0 && pasteDevices(m_current); }
    Snapshot snapshotOf(TPropDevice* device);
    // Writes the settings into target: the type and operating modes first, since a mode resets the zone.
    static void applySnapshot(const Snapshot& snapshot, TPropDevice* target);

    // --- selection ----------------------------------------------------------------------------------------
    bool isSelected(int address) const {
        return address >= 0 && address < 512 && m_selection[m_grid - 1][size_t(address)];
    }
    std::vector<int> selectedAddresses() const;
    void clearSelection();
    // A cell chosen by mouse or keyboard; ctrl keeps the selection.
    void selectCell(int address, bool ctrl);
    // A mouse press on a row.
    void pressRow(int address, bool ctrl, bool shift);
    void selectAll();
    // Any key released: the Shift anchor goes.
    void keysReleased() { m_anchor = 0; }
    int anchor() const { return m_anchor; }
    int currentAddress() const { return m_current; }
    void setCurrentAddress(int address) { m_current = address; }
    TPropDevice* currentDevice() const { return m_device; }

    // --- loop class and status ----------------------------------------------------------------------------
    int loopClass() const { return m_loopClass; }
    void setLoopClass(int index);
    QStringList statusTexts();

    // --- property pages (edition 0) -----------------------------------------------------------------------
    static const QStringList& channelPages();
    // Page numbers 1..9 of the device's channels, in channel order.
    std::vector<int> pagesOf(TPropDevice* device);
    void setActivePage(int page) { m_page = page; }
    int activePage() const { return m_page; }
    // The settings of the active channel page shown, the others hidden; edition 1 its fixed set.
    void setupProperties(TPropDevice* device);

    // A message from an inspector, shown once the inspector's own event has finished; the latest wins.
    void postDeferredMessage(const QString& text);
    QString deferredMessage() const { return m_deferred; }

    // How the form asks for a number (the address); tests answer it.
    std::function<bool(int minimum, int maximum, int& value)> AskNumber;

signals:
    // Put the device into the inspectors (null: empty them).
    void showDevice(TPropDevice* device);
    void editorsHidden();
    void statusChanged();

private:
    void tell(const QString& text);
    void markSelection();
    void select(int address);
    void showBlockOf(int address);
    void installHandlers(TPropDevice* device);
    void addOne(bool detector, int address, int type);
    template <typename F>
    bool batch(F&& step);

    TPanel4726_2& m_panel;
    int m_loop;
    int m_edition;
    IPrompter* m_prompter;
    int m_grid = gDetectors;
    bool m_filled[2] = {false, false};
    std::unique_ptr<TextTableModel> m_models[2];
    std::bitset<512> m_selection[2];
    int m_anchor = 0;
    int m_current = 0;
    TPropDevice* m_device = nullptr;
    std::vector<Snapshot> m_clipboard;
    bool m_clipboardDetectors = true;
    int m_loopClass = 0;
    int m_page = 0;
    QString m_deferred;
    bool m_deferredPending = false;
    bool m_validating = false;
};

} // namespace q4726
