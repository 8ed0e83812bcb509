/*
 * Builds a group box with a message label above a progress bar from 0 to 100, which a long-running
 * operation updates through report.
 */
#include "ui/project/StatusBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"

namespace q4726 {

TStatusBox::TStatusBox(QWidget* parent) : QGroupBox(Translate(QStringLiteral("Status")), parent) {
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("StatusMessage"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
}

void TStatusBox::report(const QString& text, int percent) {
    m_label->setText(text);
    m_progress->setValue(percent);
    // Repaints happen here, while clicks and keys stay queued until later, so the user cannot
    // start another action mid-run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace q4726
