/*
 * Runs the dialogs that move project data in and out of the program and passes the answers to the
 * code that does the copying. The USB commands pick a drive and hand its root to the
 * TUsbController, the template commands work through a TTemplateStore made for the call, and the
 * archive forms get callbacks for the questions they raise. USB copying and the saving or use of a
 * template run inside the main controller's guardedCall, because they report failure by throwing.
 * Function members such as execDialog, addPanel and isRemovable replace the built-in step when
 * they are set.
 */
#include "ui/project/TransferRoads.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>

#include "model/ProgramValues.h"
#include "model/Prompter.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/RemovableDrives.h"
#include "ui/StyleComponents.h"
#include "ui/main/MainController.h"
#include "ui/project/FormExport.h"
#include "ui/project/FormImport.h"
#include "ui/project/FormPanel.h"
#include "ui/project/TemplateStore.h"
#include "ui/usb/FormSelectUSBD.h"

namespace q4726 {

namespace {

// Translates the whole text, so it suits fixed messages. A message that carries a name or an error
// reason translates its fixed parts itself and goes straight to askUser.
void tell(IPrompter* prompter, TPromptKind kind, const QString& text) {
    askUser(prompter, kind, QString(), Translate(text), pbOk);
}

} // namespace

TTransferRoads::TTransferRoads(TMainController& main, QWidget* window)
    : m_main(main), m_window(window), m_drives(std::make_unique<RemovableDriveService>()),
      m_usb(std::make_unique<TUsbController>(main)) {}

// Defined here, where RemovableDriveService is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
TTransferRoads::~TTransferRoads() = default;

TUsbHooks& TTransferRoads::usbHooks() {
    return m_usb->hooks();
}

// The styling is applied before the hook is tried, so a dialog answered through execDialog is in
// the same state as one the user sees.
int TTransferRoads::exec(QDialog& dialog) {
    StyleComponents(&dialog);
    return execDialog ? execDialog(dialog) : dialog.exec();
}

// --- archives
// ---------------------------------------------------------------------------------------------------

void TTransferRoads::ImportArchive() {
    TFormImport form(m_main.paths().dataRoot, m_main.prompter(), m_window);
    // The name goes in as the proposal and comes out as the entry. On Cancel the result is false
    // and the name is left as it was.
    form.controller().askName = [this](QString& name) {
        if (askProjectName)
            return askProjectName(name);
        bool ok = false;
        const QString entered =
            QInputDialog::getText(m_window, Translate(QStringLiteral("Nome projecto")),
                                  Translate(QStringLiteral("Nome projecto")), QLineEdit::Normal, name, &ok);
        if (ok)
            name = entered.trimmed();
        return ok;
    };
    exec(form);
}

void TTransferRoads::ExportArchive() {
    TFormExport form(m_main.paths().dataRoot, m_main.prompter(), m_window);
    form.setCurrentProject(programValues().projectName);
    // The result tells the export whether to go on. Without a Yes it is true and the project goes
    // out as last saved; after a Yes it is true only if the save worked.
    form.controller().saveQuery = [this] {
        const QString question =
            Translate(QStringLiteral("Está a exportar o projecto actualmente aberto.")) + QLatin1Char('\n') +
            Translate(QStringLiteral("As alterações não farão parte da exportação até guardar o projecto.")) +
            QLatin1Char('\n') + Translate(QStringLiteral("Guardar projecto?"));
        if (askUser(m_main.prompter(), TPromptKind::Question, QString(), question, pbYes | pbNo) != pbYes)
            return true;
        // No open project counts as a failed save; the message then ends without a reason.
        TPropProject* project = m_main.project();
        if (project && project->SaveFromWork())
            return true;
        // Exporting the old state after a failed save would pass for the state the user just saved.
        askUser(m_main.prompter(), TPromptKind::Error, QString(),
                Translate(QStringLiteral("Impossível guardar o projecto: ")) +
                    (project ? project->LastFileError() : QString()),
                pbOk);
        return false;
    };
    exec(form);
}

// --- the USB drive
// --------------------------------------------------------------------------------------------------

std::optional<QString> TTransferRoads::chooseDrive(bool read) {
    TFormSelectUSBD form(m_window);
    form.setWindowTitle(
        Translate(read ? QStringLiteral("Ler da unidade USB") : QStringLiteral("Escrever para USB")));
    form.setLabelText(
        Translate(read ? QStringLiteral("Seleccione a unidade da qual efectuar a leitura e prima OK.")
                       : QStringLiteral("Seleccione a unid. para a qual deseja escrever e prima OK.")));
    // The list is filled once, before the loop, so a stick plugged in while the dialog is up
    // appears only when the command is started again.
    form.setDrives(m_drives->drives());
    for (;;) {
        if (exec(form) != QDialog::Accepted)
            return std::nullopt;
        const QString root = form.selectedRoot();
        // Stays false when the drive service does not know the root, so an unknown volume is
        // refused like a fixed disk. An empty choice gets the same message, and the form comes
        // back until a removable drive is chosen or the user cancels.
        bool removable = false;
        if (isRemovable) {
            removable = isRemovable(root);
        } else if (const std::optional<Drive> drive = m_drives->driveOf(root)) {
            removable = drive->removable;
        }
        if (!root.isEmpty() && removable)
            return root;
        tell(m_main.prompter(), TPromptKind::Information,
             QStringLiteral(
                 "A unidade seleccionada não é um dispositivo amovível (USB). Seleccione outra unidade."));
    }
}

void TTransferRoads::ReadFromUsb() {
    TPropProject* project = m_main.project();
    // Checked before the drive dialog opens, so nobody picks a drive for a project that cannot
    // take the files.
    if (!project || !project->document())
        return;
    const std::optional<QString> drive = chooseDrive(true);
    if (drive)
        m_main.guardedCall([&] { m_usb->ReadFromDrive(*drive); });
}

void TTransferRoads::WriteToUsb() {
    TPropProject* project = m_main.project();
    if (!project || !project->document())
        return;
    const std::optional<QString> drive = chooseDrive(false);
    if (drive)
        m_main.guardedCall([&] { m_usb->WriteToDrive(*drive); });
}

// --- templates
// ------------------------------------------------------------------------------------------------------

void TTransferRoads::SaveAsTemplate() {
    if (!m_main.shownPanel())
        return;
    const TTemplateStore store(m_main.paths().dataRoot);
    TFormPanel form(store, m_main.prompter(), m_window);
    form.SetMode(TFormPanel::SaveAsMode);
    if (exec(form) != QDialog::Accepted)
        return;
    const QString name = form.templateName();
    // The replaced template goes only once the new copy is whole, so No and a failed copy both keep it.
    if (store.exists(name) &&
        askUser(m_main.prompter(), TPromptKind::Question, QString(),
                Translate(QStringLiteral("Substituir modelo existente ")) + name + QStringLiteral("?"),
                pbYes | pbNo) != pbYes)
        return;
    m_main.guardedCall([&] { SaveTemplateFile(name); });
}

void TTransferRoads::SaveTemplateFile(const QString& name) {
    TPanel4726_2* shown = m_main.shownPanel();
    // Checked again because this step is public and can be called without SaveAsTemplate.
    if (!shown)
        return;
    // Has to come before the copy: the template is taken from the panel's file in Work, not from
    // the model in memory.
    shown->PrepareTemplateSave();
    const QString work = workFolderOf(m_main.paths().dataRoot);
    const QString source =
        pathIgnoringCase(work, panelFileStem(m_main.shownPanelId()) + QStringLiteral(".XML"));
    QString error;
    // The store reports failure by result and message; the throw turns that into what guardedCall
    // deals with.
    if (!TTemplateStore(m_main.paths().dataRoot).save(name, source, &error))
        throw Error(error);
}

void TTransferRoads::CreateFromTemplate() {
    TPropProject* project = m_main.project();
    if (!project || !project->document())
        return;
    const TTemplateStore store(m_main.paths().dataRoot);
    TFormPanel form(store, m_main.prompter(), m_window);
    form.SetMode(TFormPanel::CreateMode);
    if (exec(form) != QDialog::Accepted)
        return;
    const QString name = form.selectedName();
    if (name.isEmpty())
        return;
    const std::optional<TPanelType> type = store.panelType(name);
    // A template with no known type and one of another edition get the same message. Both this and
    // the panel count are checked before anything is added to the project.
    if (!type || !panelTypeOfEdition(*type, m_main.edition())) {
        tell(m_main.prompter(), TPromptKind::Information,
             QStringLiteral("Este modelo é incompatível com a aplicação actual"));
        return;
    }
    // With 31 panels this lets the 32nd through; with 32 it refuses.
    if (project->PanelCount() > 31) {
        tell(m_main.prompter(), TPromptKind::Information,
             QStringLiteral("Imp. adicionar mais de 32 painéis"));
        return;
    }
    m_main.guardedCall([&] {
        QString stem;
        if (addPanel) {
            stem = addPanel(*type);
        } else {
            // Identifier 0 means that none could be given and ends in the error below, as a failed
            // AddPanel does. Identifier 3 gives the caption PAINEL03.
            const int id = project->NextPanelId();
            if (id != 0 && project->AddPanel(Translate(QStringLiteral("PAINEL")) +
                                                 QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0')),
                                             *type))
                stem = panelFileStem(id);
            else
                throw Error(project->LastFileError());
        }
        // An addPanel hook returns an empty stem when no panel was added, and the command then
        // ends without a message.
        if (stem.isEmpty())
            return;
        const QString target =
            pathIgnoringCase(workFolderOf(m_main.paths().dataRoot), stem + QStringLiteral(".XML"));
        QString error;
        // A failed copy leaves the new panel with a new panel's content.
        const bool copied = store.copyTo(name, target, &error);
        if (copied)
            LoadPanelFromTemplate(stem, *type);
        // Called after a failed copy too, since the panel is in the project by then. The error is
        // thrown last so that the tree already shows that panel.
        if (projectChanged)
            projectChanged();
        if (!copied)
            throw Error(error);
    });
}

bool TTransferRoads::LoadPanelFromTemplate(const QString& stem, TPanelType type) {
    // Skips the five letters before the number: Panel07 leaves 07, which is identifier 7.
    const int id = parsePanelId(stem.mid(5));
    bool loaded = false;
    {
        // The temporary model lives only in this block. It has to be gone before the shown panel
        // is reloaded below, because loading it moved the panel data that the models share to the
        // new panel's file.
        std::unique_ptr<TPanel4726_2> panel = m_main.LoadPanel(type, stem);
        if (panel) {
            loaded = true;
            // The template carries the identifier of the panel it was saved from.
            panel->panelSettings()->SetPropText(QStringLiteral("Panel_ID"), QString::number(id));
        }
    }
    ReloadShownPanelFile(m_main);
    return loaded;
}

void TTransferRoads::DeleteTemplate() {
    const TTemplateStore store(m_main.paths().dataRoot);
    TFormPanel form(store, m_main.prompter(), m_window);
    form.SetMode(TFormPanel::DeleteMode);
    // The result is not used: nothing is left to do here once the form closes.
    exec(form);
}

} // namespace q4726
