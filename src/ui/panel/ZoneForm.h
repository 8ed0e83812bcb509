#pragma once

#include <QDialog>

#include "ui/panel/ZoneController.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;
class QToolButton;
class QPushButton;

namespace q4726 {

class IPrompter;
class RowDropView;
class TPanel4726_2;

// The zone form over its controller; TFormZone and TFormZoneBRX choose the rows.
class TZoneFormBase : public QDialog {
    Q_OBJECT
public:
    ~TZoneFormBase() override;

    static constexpr int kHelpContext = 40;

    TZoneController& controller() { return m_controller; }

    // The zone index chosen (1 .. GetMaxZones; 0 for none).
    void SetZone(int index);

signals:
    // The help button: the edition's help file at this context.
    void helpRequested(int context);

protected:
    TZoneFormBase(TPanel4726_2& panel, bool perChannel, int zoneIndex, IPrompter* prompter, QWidget* parent);
    void done(int result) override;

private:
    void build(bool perChannel);
    void refreshMembersState();

    TZoneController m_controller;
    QLabel* m_dragLabel = nullptr;
    QCheckBox* m_detectors = nullptr;
    QCheckBox* m_modules = nullptr;
    QCheckBox* m_events = nullptr;
    QTableView* m_sources = nullptr;
    QTableView* m_outputGroups = nullptr;
    QComboBox* m_zones = nullptr;
    RowDropView* m_members = nullptr;
    RowDropView* m_actGroups = nullptr;
};

// The zone form of the first brand: one zone per device. Opens on the zone index of the panel (0: none).
class TFormZone : public TZoneFormBase {
    Q_OBJECT
public:
    TFormZone(TPanel4726_2& panel, int zoneIndex, IPrompter* prompter = nullptr, QWidget* parent = nullptr)
        : TZoneFormBase(panel, false, zoneIndex, prompter, parent) {}
};

// The zone form of the second brand: one zone per device channel.
class TFormZoneBRX : public TZoneFormBase {
    Q_OBJECT
public:
    TFormZoneBRX(TPanel4726_2& panel, int zoneIndex, IPrompter* prompter = nullptr, QWidget* parent = nullptr)
        : TZoneFormBase(panel, true, zoneIndex, prompter, parent) {}
};

} // namespace q4726
