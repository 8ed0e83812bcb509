/*
 * Lets the user pick one of the volumes the caller passes in. Each list entry shows a readable
 * text and carries the drive's root path as its data, and selection by code and reading the choice
 * both go through that data. The form does not check the choice; whoever runs it decides whether
 * the drive will do.
 */
#include "ui/usb/FormSelectUSBD.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"

namespace q4726 {

TFormSelectUSBD::TFormSelectUSBD(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSelectUSBD"));
    setWindowTitle(Translate(QStringLiteral("Selec. letra unidade USBD")));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DriveComboBox1"));
    m_label->setBuddy(m_drives);
    m_ok = new QPushButton(Translate(QStringLiteral("&OK")), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(Translate(QStringLiteral("&Anular")), this);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_drives);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSelectUSBD::setLabelText(const QString& text) {
    m_label->setText(text);
}

void TFormSelectUSBD::setDrives(const QList<Drive>& drives) {
    m_drives->clear();
    for (const Drive& drive : drives) {
        QString text = QDir::toNativeSeparators(drive.rootPath);
        if (!drive.label.isEmpty())
            text += QStringLiteral(" [%1]").arg(drive.label);
        m_drives->addItem(text, drive.rootPath);
    }
    // A stick is the likely choice.
    for (int i = 0; i < drives.size(); ++i) {
        // The first removable drive wins; with none, the combo box keeps its own default choice.
        if (drives[i].removable) {
            m_drives->setCurrentIndex(i);
            break;
        }
    }
}

QString TFormSelectUSBD::selectedRoot() const {
    return m_drives->currentData().toString();
}

void TFormSelectUSBD::selectRoot(const QString& root) {
    // A root that is not in the list leaves the current choice alone.
    const int index = m_drives->findData(root);
    if (index >= 0)
        m_drives->setCurrentIndex(index);
}

} // namespace q4726
