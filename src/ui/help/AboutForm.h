#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace q4726 {

// The version as the about box shows it: the first three fields of "a.b.c.d" as two digits each (a missing
// field counts 0, 100 or more counts 99), then a trailing ".00" field or ".0" of the second field dropped and
// a leading "0" dropped: 1.0.17.0 gives 1.00.17, 1.2.0.0 gives 1.02, 1.10.0.0 gives 1.1 and 1.0.0.0
// gives 1.0.
QString formatAboutVersion(const QString& fileVersion);
// The program's name as the about box shows it: the file name with its first ".exe" (any case) removed.
QString aboutProgramName(const QString& programPath);

// The about box: product, program name, version and edition, and OK.
class TAboutBox : public QDialog {
public:
    // An empty version keeps the label's design text.
    TAboutBox(const QString& programPath, const QString& fileVersion, QWidget* parent = nullptr);

    QLabel* ProductName = nullptr;
    QLabel* ProgramName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Edition = nullptr;
    QPushButton* OKButton = nullptr;
};

// Shows the about box of the running program modally.
void ShowAbout(QWidget* parent);

} // namespace q4726
