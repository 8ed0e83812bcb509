#pragma once

#include <QItemSelectionModel>
#include <QObject>

#include "ui/panel/LoopDeviceLists.h"
#include "ui/panel/RowModels.h"

namespace q4726 {

class IPrompter;
class TPanel4726_2;

// What the output-group forms do, without widgets: the candidates and members of one output group and the
// pass that puts candidates into it. perChannel lists one row per module output channel (the second brand).
class TOutputGroupController : public QObject {
    Q_OBJECT
public:
    enum Mode { mProgrammable = 0, mSounder = 1, mFireBrigade = 2 };

    TOutputGroupController(TPanel4726_2& panel, bool perChannel, IPrompter* prompter = nullptr,
                           QObject* parent = nullptr);

    bool perChannel() const { return m_perChannel; }
    TPanel4726_2& panel() const { return m_panel; }

    // Mode first, then the group: 1 to 50 with mProgrammable, 0 with the two fixed groups.
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void setGroup(int group);
    int group() const { return m_group; }
    // "Sirene", "Bombeiros", then the programmable groups 1 to 50; the entry of the current group.
    static QStringList groupChoices();
    int choiceIndex() const;
    void chooseEntry(int position);

    // The numbers (1 to 18) of the panel outputs that take part, in the order they are listed.
    QList<int> PanelOutputNumber();

    DeviceRowModel& candidates() { return m_candidates; }
    DeviceRowModel& members() { return m_members; }
    QItemSelectionModel& candidateSelection() { return m_candidateSelection; }
    void fillCandidates();
    void fillMembers();
    int assignSelected();

    // Writes the changes still pending in the panel file; false, with the user told, when they could not be
    // written: the form then stays open with them.
    bool applyPending();
    bool close();

private:
    bool matchesOutput(int number);
    bool matchesModule(TPropDevice* device);
    bool matchesChannel(TPropDevice* device, const QString& channel);
    QStringList rowCells(const DeviceRow& row) const;
    DeviceRow outputRow(int number) const;
    int currentGroup(const DeviceRow& row) const;
    bool needsConfirmation(const DeviceRow& row) const;
    QString question(const DeviceRow& row, int group) const;
    void release(const DeviceRow& row);
    bool take(const DeviceRow& row);

    TPanel4726_2& m_panel;
    bool m_perChannel;
    IPrompter* m_prompter;
    int m_mode = mProgrammable;
    int m_group = 0;
    LoopDeviceLists m_loops;
    DeviceRowModel m_candidates;
    DeviceRowModel m_members;
    QItemSelectionModel m_candidateSelection{&m_candidates};
};

QStringList outputGroupRowHeaders(bool perChannel);

} // namespace q4726
