#pragma once

#include <QWidget>
#include <array>

#include "ui/inspector/PropEditor.h"

namespace q4726 {

// Four numeric fields joined by '-', bound to Coder1 to Coder4. Leaving any field writes all four, then the
// zero-tail rule is checked: a coder is a run of non-zero values followed only by zeros.
class TPropFrameCoder : public QWidget, public TPropEditor {
public:
    explicit TPropFrameCoder(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void Attach(TPropBase* object, const QString& propName = QString()) override;
    void AttachList(const PropObjects& objects, const QString& propName) override;
    void Detach() override;
    void CommitEdit() override;
    void CancelEdit() override;
    bool IsTextEditor() const override { return true; }

    TPropBase* Target() const { return m_target.data(); }
    // The field a failed check points at (1 to 4), 0 when none is pending.
    int pendingField() const { return m_pending; }
    // The zero-tail check; empty fields become "0". With a failure pending it passes without looking.
    bool CheckZeroTail(bool showMessages);

    EditorErrorEvent OnError;
    std::array<TPropIntegerEditor*, 4> Fields{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldExit();
    void fieldChanged();
    void moveField(int from, int step);
    void revertPending();

    QPointer<TPropBase> m_target;
    int m_pending = 0;
    bool m_changesOn = false;
};

} // namespace q4726
