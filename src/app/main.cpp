// The program: one instance per user and data folder, the edition by the name it was started under, the main
// window and the event loop.
//
// Options (none is needed):
//   --messages=stderr   every message box becomes a line on standard error and every question takes its
//                       default answer; nothing else changes.
#include <QApplication>
#include <QStandardPaths>
#include <cstdio>

#include "app/SingleInstance.h"
#include "app/TextPrompter.h"
#include "comm/windows/ChangeIPAddressForm.h"
#include "comm/windows/ChangePasswordForm.h"
#include "model/Prompter.h"
#include "model/ReportLauncher.h"
#include "model/project/DefaultPasswords.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/text/Global.h"
#include "model/text/ResStrings.h"
#include "platform/Files.h"
#include "reports/ReportFactory.h"
#include "ui/main/MessageBoxPrompter.h"
#include "ui/main/ProgramParts.h"
#include "ui/main/Q4726Form.h"

using namespace q4726;

namespace {

int run(QApplication& app, const QString& startedAs) {
    bool messagesToStderr = false;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument == QLatin1String("--messages=stderr"))
            messagesToStderr = true;
    }

    resStrings().start(TResStrings::systemStart(startedAs));
    const TProgramPaths paths = programPathsOf(startedAs);

    TTextPrompter textPrompter(stderr);
    TMessageBoxPrompter boxPrompter;
    setPrompter(messagesToStderr ? static_cast<IPrompter*>(&textPrompter) : &boxPrompter);

    TSingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                             GetExeVersion(), paths.dataRoot);
    if (!instance.acquire()) {
        prompter()->error(
            Translate(QStringLiteral("Utilitário de Configuração: Erro")),
            Translate(QStringLiteral("A aplicação em execução - impossível iniciar outra instância!")));
        return 0;
    }
    defaultPasswords() =
        DefaultPasswords::fromIniFile(pathIgnoringCase(paths.dataRoot, QStringLiteral("Passwords.ini")));

    // What a save or a write cut off by a crash left behind is settled before anything reads the folders.
    recoverAllInterruptedSaves(paths.dataRoot);
    removeStaleTemporaryFiles(workFolderOf(paths.dataRoot));
    removeStaleTemporaryFiles(paths.dataRoot);

    TForm4726 window(paths, programParts());
    boxPrompter.setParentWindow(&window);
    // The panel reports print what the shown panel holds, pending posts included.
    ReportFactory reports;
    reports.installPanelConfigurationReport([&window] { return window.controller().panelData(); });
    setReportFactory(&reports);
    TFormChangePassword passwordDialog(&window);
    TFormChangeIPAddress ipAddressDialog(&window);
    window.controller().setCommDialogs(&passwordDialog, &ipAddressDialog);
    window.show();
    const int result = app.exec();
    setReportFactory(nullptr);
    instance.release();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Names the per-user data folder used when the program's own folder cannot be written.
    QCoreApplication::setApplicationName(QStringLiteral("q4726"));
    try {
        run(app, QString::fromLocal8Bit(argv[0]));
    } catch (...) {
        // An error that escapes start-up or the event loop ends the program without a word.
    }
    return 0;
}
