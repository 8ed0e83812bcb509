#pragma once

#include <QGroupBox>

class QLabel;
class QProgressBar;

namespace q4726 {

// The "Status" group of the archive dialogs: the item being handled and its percentage.
class TStatusBox : public QGroupBox {
public:
    explicit TStatusBox(QWidget* parent);

    // Shows a step and lets the window paint, so that a long run stays visible.
    void report(const QString& text, int percent);

    QLabel* label() const { return m_label; }
    QProgressBar* progressBar() const { return m_progress; }

private:
    QLabel* m_label;
    QProgressBar* m_progress;
};

} // namespace q4726
