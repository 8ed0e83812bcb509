#pragma once

#include <QWidget>
#include <array>

#include "ui/inspector/PropEditor.h"

class QLabel;

namespace q4726 {

// A dotted address edited as four octet fields in one row, bound to four settings (the row "IP1" edits IP1 to
// IP4). Each octet is checked and written by itself when its field loses the focus; an optional check of the
// whole address runs when the focus leaves the frame.
class TPropFrameIP : public QWidget, public TPropEditor {
public:
    explicit TPropFrameIP(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    // Binds the four octets to the settings the row names.
    void Attach(TPropBase* object, const QString& rowName) override;
    void AttachList(const PropObjects& objects, const QString& rowName) override;
    void Detach() override;
    void CommitEdit() override;
    void CancelEdit() override;
    bool IsTextEditor() const override { return true; }

    TPropBase* Target() const { return m_target.data(); }
    const QStringList& names() const { return m_names; }
    QStringList octetTexts() const;
    void focusFirst();

    // The check of all four octets when the focus leaves the frame; none by default. A failure shows
    // "Subnet Mask Inválida", reverts every octet and gives the first field the focus.
    std::function<bool(const QStringList& octets)> Check;
    EditorErrorEvent OnError;

    std::array<TPropIntegerEditor*, 4> Octets{};

private:
    void frameExit();

    QPointer<TPropBase> m_target;
    QStringList m_names;
};

} // namespace q4726
