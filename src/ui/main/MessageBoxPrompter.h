#pragma once

#include <QMessageBox>
#include <QPointer>

#include "model/Prompter.h"

class QWidget;

namespace q4726 {

// The program's prompter: every question is a modal QMessageBox over the parent window (the main window once
// it exists). An empty caption gives the application's name.
class TMessageBoxPrompter : public IPrompter {
public:
    explicit TMessageBoxPrompter(QWidget* parentWindow = nullptr) : m_parent(parentWindow) {}

    void setParentWindow(QWidget* parentWindow) { m_parent = parentWindow; }
    QWidget* parentWindow() const { return m_parent.data(); }

    TPromptButton ask(TPromptKind kind, const QString& caption, const QString& text,
                      uint32_t buttons) override;

    static QMessageBox::Icon iconOf(TPromptKind kind);
    // An empty set offers OK alone, as a message without a choice.
    static QMessageBox::StandardButtons buttonsOf(uint32_t buttons);
    // pbNone for a button that has no prompt button.
    static TPromptButton promptButtonOf(QMessageBox::StandardButton button);
    // The program builds its texts with CR (or CR LF) as the line break; the box shows LF.
    static QString displayText(const QString& text);

private:
    QPointer<QWidget> m_parent;
};

} // namespace q4726
