/*
 * Edits a dotted address as four integer fields side by side, each bound to its own setting. The
 * fields check and write themselves; the frame hands their row moves and writes on with itself as
 * sender, so the host deals with one editor. Once the focus has left all four, frameExit() judges
 * the address as a whole.
 */
#include "ui/inspector/IPFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "model/text/ResStrings.h"
#include "ui/inspector/PropertyRowsModel.h"

namespace q4726 {

TPropFrameIP::TPropFrameIP(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrameIP"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (size_t i = 0; i < Octets.size(); ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setObjectName(QStringLiteral("ShapeBlackDot%1").arg(i));
            layout->addWidget(dot);
        }
        auto* octet = new TPropIntegerEditor(this);
        octet->setObjectName(QStringLiteral("Octet%1").arg(i + 1));
        octet->setMinimumWidth(25);
        // The frame's handler is looked up at the moment of the call, so the host may set or
        // replace it after construction.
        octet->OnPrevRow = [this](QWidget*) {
            if (OnPrevRow)
                OnPrevRow(this);
        };
        octet->OnNextRow = [this](QWidget*) {
            if (OnNextRow)
                OnNextRow(this);
        };
        octet->OnWritten = [this](QWidget*) {
            if (OnWritten)
                OnWritten(this);
        };
        layout->addWidget(octet, 1);
        Octets[i] = octet;
    }
    setFocusProxy(Octets[0]);
    // The application's signal is used because a field's focus loss is not delivered to its parent
    // widget.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Leaving the frame, not moving between its fields nor leaving the window.
        if (old && now && isAncestorOf(old) && !isAncestorOf(now))
            frameExit();
    });
}

void TPropFrameIP::Attach(TPropBase* object, const QString& rowName) {
    m_target = object;
    // One name per field is needed: the loop reads entries 0 to 3.
    m_names = octetNames(rowName);
    for (size_t i = 0; i < Octets.size(); ++i) {
        if (object)
            Octets[i]->Attach(object, m_names.at(int(i)));
        else
            Octets[i]->SetTarget(nullptr);
    }
}

void TPropFrameIP::AttachList(const PropObjects& objects, const QString& rowName) {
    if (!objects.isEmpty())
        Attach(objects.first(), rowName);
}

void TPropFrameIP::Detach() {
    m_target = nullptr;
    for (TPropIntegerEditor* octet : Octets)
        octet->SetTarget(nullptr);
}

void TPropFrameIP::CommitEdit() {
    for (TPropIntegerEditor* octet : Octets)
        octet->CommitEdit();
}

void TPropFrameIP::CancelEdit() {
    for (TPropIntegerEditor* octet : Octets)
        octet->CancelEdit();
}

QStringList TPropFrameIP::octetTexts() const {
    QStringList texts;
    for (const TPropIntegerEditor* octet : Octets)
        texts.append(octet->text());
    return texts;
}

void TPropFrameIP::focusFirst() {
    if (Octets[0]->isVisible())
        Octets[0]->setFocus(Qt::OtherFocusReason);
}

void TPropFrameIP::frameExit() {
    if (!Check || !m_target || Check(octetTexts()))
        return;
    if (OnError)
        OnError(this, Translate(QStringLiteral("Subnet Mask Inválida")));
    for (TPropIntegerEditor* octet : Octets)
        octet->Revert();
    focusFirst();
}

} // namespace q4726
