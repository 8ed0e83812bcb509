#pragma once

#include <QDialog>

#include "ui/panel/OutputGroupController.h"

class QComboBox;
class QTableView;

namespace q4726 {

class IPrompter;
class RowDropView;
class TPanel4726_2;

// The output-group form over its controller; TFormOutputGroup and TFormOutputGroupBRX choose the rows.
class TOutputGroupFormBase : public QDialog {
    Q_OBJECT
public:
    ~TOutputGroupFormBase() override;

    static constexpr int kHelpContext = 30;

    TOutputGroupController& controller() { return m_controller; }
    // mode: TOutputGroupController::Mode; group 1 to 50 in the programmable mode, else 0.
    void SetGroup(int mode, int group);

signals:
    void helpRequested(int context);

protected:
    TOutputGroupFormBase(TPanel4726_2& panel, bool perChannel, int mode, int group, IPrompter* prompter,
                         QWidget* parent);
    // Stays open, with the changes pending, when they cannot be written.
    void done(int result) override;

private:
    void build();

    TOutputGroupController m_controller;
    QTableView* m_sources = nullptr;
    QComboBox* m_groups = nullptr;
    RowDropView* m_members = nullptr;
};

// The output-group form of the first brand. mode 0 with group 1..50, mode 1 "Sirene" or 2 "Bombeiros" with 0.
class TFormOutputGroup : public TOutputGroupFormBase {
    Q_OBJECT
public:
    TFormOutputGroup(TPanel4726_2& panel, int mode, int group, IPrompter* prompter = nullptr,
                     QWidget* parent = nullptr)
        : TOutputGroupFormBase(panel, false, mode, group, prompter, parent) {}
};

// The output-group form of the second brand: one row per module output channel.
class TFormOutputGroupBRX : public TOutputGroupFormBase {
    Q_OBJECT
public:
    TFormOutputGroupBRX(TPanel4726_2& panel, int mode, int group, IPrompter* prompter = nullptr,
                        QWidget* parent = nullptr)
        : TOutputGroupFormBase(panel, true, mode, group, prompter, parent) {}
};

} // namespace q4726
