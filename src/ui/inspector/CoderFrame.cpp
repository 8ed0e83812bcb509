/*
 * Edits a four-part coder as one row of integer fields and keeps the zero-tail rule across them.
 * Attach() binds each field to its own setting and takes over the exit handling, so a focus change
 * reaches fieldExit() through the event filter. That commits the four fields, then checks them
 * together; a failure reverts fields and sends the focus back. m_pending carries the failed
 * field's number between these steps and suppresses repeated checks meanwhile.
 */
#include "ui/inspector/CoderFrame.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "model/text/ResStrings.h"
#include "ui/inspector/PropertyRowsModel.h"

namespace q4726 {

TPropFrameCoder::TPropFrameCoder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrameCoder"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0) {
            auto* dash = new QLabel(QStringLiteral("<b>-</b>"), this);
            dash->setObjectName(QStringLiteral("lblDash%1").arg(i));
            layout->addWidget(dash);
        }
        auto* field = new TPropIntegerEditor(this);
        field->setObjectName(QStringLiteral("Field%1").arg(i + 1));
        field->setMinimumWidth(25);
        const int number = int(i) + 1;
        // Row moves and writes are passed on with the frame as sender, so the host deals with one
        // editor and not with its four fields.
        field->OnPrevRow = [this](QWidget*) {
            if (OnPrevRow)
                OnPrevRow(this);
        };
        field->OnNextRow = [this](QWidget*) {
            if (OnNextRow)
                OnNextRow(this);
        };
        field->OnPrevField = [this, number](QWidget*) { moveField(number, -1); };
        field->OnNextField = [this, number](QWidget*) { moveField(number, +1); };
        field->OnWritten = [this](QWidget*) {
            if (OnWritten)
                OnWritten(this);
        };
        field->installEventFilter(this);
        // QLineEdit emits textEdited for the user's edits but not for setText(), so the "0" filled
        // in by CheckZeroTail() does not start another check.
        connect(field, &QLineEdit::textEdited, this, [this] { fieldChanged(); });
        layout->addWidget(field, 1);
        Fields[i] = field;
    }
    setFocusProxy(Fields[0]);
}

void TPropFrameCoder::Attach(TPropBase* object, const QString&) {
    m_target = object;
    m_pending = 0;
    const QStringList names = coderNames();
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (object) {
            Fields[i]->Attach(object, names.at(int(i)));
            // The frame runs the fields' exit steps itself.
            Fields[i]->SetCommitOnExit(false);
        } else {
            Fields[i]->SetTarget(nullptr);
        }
    }
    m_changesOn = object != nullptr;
}

void TPropFrameCoder::AttachList(const PropObjects& objects, const QString& propName) {
    // Only the first object is bound, and an empty list leaves the present binding as it is.
    if (!objects.isEmpty())
        Attach(objects.first(), propName);
}

void TPropFrameCoder::Detach() {
    Attach(nullptr);
}

void TPropFrameCoder::CommitEdit() {
    for (TPropIntegerEditor* field : Fields)
        field->CommitEdit();
}

void TPropFrameCoder::CancelEdit() {
    for (TPropIntegerEditor* field : Fields)
        field->CancelEdit();
}

void TPropFrameCoder::moveField(int from, int step) {
    // Field numbers run from 1 to 4 and wrap: from 1 with step -1 gives (0 - 1 + 4) % 4 = 3, the
    // index of field 4. The added 4 keeps the left side of % from going negative.
    const int to = (from - 1 + step + 4) % 4;
    Fields[size_t(to)]->setFocus(Qt::TabFocusReason);
}

bool TPropFrameCoder::CheckZeroTail(bool showMessages) {
    if (m_pending != 0)
        return true;
    std::array<QString, 4> values;
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (Fields[i]->text().isEmpty())
            Fields[i]->setText(QStringLiteral("0"));
        values[i] = Fields[i]->text();
    }
    const CoderCheck check = checkCoderZeroTail(values);
    if (check.passes)
        return true;
    if (showMessages) {
        if (OnError)
            OnError(this,
                    Translate(QStringLiteral("Zero é inválido se um número à direita é maior do que zero!")));
        Fields[size_t(check.offendingField - 1)]->Revert();
    }
    // For 12-0-5-0 the 5 in field 3 is the offender and is reverted above when messages are shown,
    // while the pending mark goes to field 2, the first zero.
    m_pending = check.zeroField;
    return false;
}

void TPropFrameCoder::revertPending() {
    if (m_pending < 1 || m_pending > 4)
        return;
    TPropIntegerEditor* field = Fields[size_t(m_pending - 1)];
    field->Revert();
    // Moving the focus can make another field lose it and run fieldExit() again; m_pending is
    // still set then, so that nested check passes without a second message.
    if (field->isVisible())
        field->setFocus(Qt::OtherFocusReason);
}

void TPropFrameCoder::fieldExit() {
    if (!m_target)
        return;
    for (TPropIntegerEditor* field : Fields)
        field->CommitEdit();
    if (CheckZeroTail(true))
        m_pending = 0;
    else
        revertPending();
    // After the first exit, typing is no longer checked live until the next Attach(); exits still
    // are.
    m_changesOn = false;
}

void TPropFrameCoder::fieldChanged() {
    if (!m_changesOn || !m_target)
        return;
    // CheckZeroTail() would turn an empty field into "0", so the check waits while the user has
    // one cleared for retyping.
    for (const TPropIntegerEditor* field : Fields) {
        if (field->text().isEmpty())
            return;
    }
    if (!CheckZeroTail(true))
        revertPending();
}

bool TPropFrameCoder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // Opening a popup or switching to another window does not count as leaving the field.
        if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
            fieldExit();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (size_t i = 0; i < Fields.size(); ++i) {
                if (Fields[i] == watched)
                    moveField(int(i) + 1, +1);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace q4726
