/*
 * Builds the about box and prepares the program name and version it shows. ShowAbout() supplies
 * the program path and the version fixed at build time, and the constructor runs them through
 * aboutProgramName() and formatAboutVersion(). The edition is read from programValues() during
 * construction, so a later change does not reach an open box.
 */
#include "ui/help/AboutForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "model/ProgramValues.h"
#include "model/text/ResStrings.h"

namespace q4726 {

QString formatAboutVersion(const QString& fileVersion) {
    const QStringList fields = fileVersion.split(QLatin1Char('.'));
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < fields.size(); ++i) {
        bool ok = false;
        const int v = fields.at(i).trimmed().toInt(&ok);
        // A field that is not a number counts as 0. The clamp keeps each field at two digits, so
        // the text is eight characters long and the fixed positions tested below hold.
        parts[i] = ok ? std::clamp(v, 0, 99) : 0;
    }
    QString text = QString::asprintf("%02d.%02d.%02d", parts[0], parts[1], parts[2]);
    if (text.indexOf(QLatin1String("0.00")) == 4)
        text.truncate(4);
    if (text.indexOf(QLatin1String(".00")) == 5)
        text.truncate(5);
    // One zero goes at most, so a first field of 0 keeps a digit: 00.05 becomes 0.05.
    if (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    return text;
}

QString aboutProgramName(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    // The match may lie anywhere in the name, not just at its end: tool.exe.bak becomes tool.bak.
    const qsizetype exe = name.indexOf(QLatin1String(".exe"), 0, Qt::CaseInsensitive);
    if (exe >= 0)
        name.remove(exe, 4);
    return name;
}

TAboutBox::TAboutBox(const QString& programPath, const QString& fileVersion, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(Translate(QStringLiteral("Acerca")));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    ProductName = new QLabel(Translate(QStringLiteral("Utilitário de Configuração 4726-2")), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    ProgramName =
        new QLabel(Translate(QStringLiteral("Nome Programa: ")) + aboutProgramName(programPath), this);
    ProgramName->setObjectName(QStringLiteral("ProgramName"));
    Version = new QLabel(Translate(QStringLiteral("Versão: ")), this);
    Version->setObjectName(QStringLiteral("Version"));
    if (!fileVersion.isEmpty())
        Version->setText(Translate(QStringLiteral("Versão: ")) + formatAboutVersion(fileVersion));
    Edition =
        new QLabel(Translate(QStringLiteral("Edição: ")) +
                       (programValues().edition == 0 ? QStringLiteral("Brenlox") : QStringLiteral("Dalvor")),
                   this);
    Edition->setObjectName(QStringLiteral("Edition"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The button belongs to the button box; OKButton only points at it and must not be deleted
    // separately.
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setText(Translate(QStringLiteral("OK")));
    OKButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    for (QLabel* label : {ProductName, ProgramName, Version, Edition})
        texts->addWidget(label);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The dialog follows the layout's size hint, so longer translated texts widen it, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ShowAbout(QWidget* parent) {
    // value() with a fallback copes with an empty argument list, where indexing would fail. The
    // box lives on the stack, which works because exec() returns only once it is closed.
    TAboutBox box(QCoreApplication::arguments().value(0, QCoreApplication::applicationFilePath()),
                  QStringLiteral(Q4726_FILE_VERSION), parent);
    box.exec();
}

} // namespace q4726
