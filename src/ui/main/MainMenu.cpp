/*
 * Builds the menu bar's five menus in the constructor and afterwards switches the visibility and
 * enabled state of their items. Command items are made by add, which stores a predicate telling
 * whether the item's command can run and connects an action that goes to the TMainController.
 * settleParts turns the predicates into a mark on each item, and applyState reads the mark through
 * isBuilt, so settleParts has to run first for the mark to count. The lists of ruled items are
 * filled at the end of the constructor, once every item in them exists.
 */
#include "ui/main/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "model/text/ResStrings.h"
#include "ui/main/CommandCodes.h"
#include "ui/main/MainController.h"

namespace q4726 {

namespace {

// Names of dynamic properties on a QAction. The first holds the command code; the second holds the
// answer of the built predicate and is absent until settleParts has run.
const char* const kCodeProperty = "q4726Code";
const char* const kBuiltProperty = "q4726Built";

// The object name goes on the menu's own action as well as on the menu, because item() compares
// the names of actions and does not look at the name of a QMenu.
QMenu* addMenu(QMenuBar* bar, const char* objectName, const char* caption) {
    QMenu* menu = bar->addMenu(Translate(QString::fromUtf8(caption)));
    menu->setObjectName(QString::fromLatin1(objectName));
    menu->menuAction()->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

} // namespace

TMainMenu::TMainMenu(QMenuBar* bar, TMainController& main) : m_bar(bar) {
    // The closures below copy this pointer and are kept by the actions and by m_built, so the
    // controller has to outlive both the triggering of items and settleParts.
    TMainController* m = &main;
    const auto code = [m](int c) { return [m, c] { m->ExecuteCommand(nullptr, c, false); }; };
    // Returns a closure instead of an answer: canRun is asked when settleParts calls it, not while
    // the menu is being built.
    const auto has = [m](int c) { return std::function<bool()>([m, c] { return m->canRun(c); }); };
    // For items that call the controller directly and so have no command code to ask canRun about.
    const std::function<bool()> panels = [m] { return m->panels() != nullptr; };
    const std::function<bool()> always = [] { return true; };

    mnuProject = addMenu(bar, "mnuProject", "&Projecto");
    add(mnuProject, "mnuProjectNew", "&Novo", cmd::kNewProject, has(cmd::kNewProject),
        code(cmd::kNewProject));
    add(mnuProject, "mnuProjectOpen", "&Abrir", cmd::kOpenProject, has(cmd::kOpenProject),
        code(cmd::kOpenProject));
    add(mnuProject, "mnuProjectDelete", "&Apagar", cmd::kDeleteProject, has(cmd::kDeleteProject),
        code(cmd::kDeleteProject));
    // The only separator with an object name and a place in a ruled list; applyState hides it
    // together with the save items.
    firstSeparator = mnuProject->addSeparator();
    firstSeparator->setObjectName(QStringLiteral("N1"));
    QAction* save = add(mnuProject, "MnuProjectSave", "&Grava", cmd::kSaveProject, has(cmd::kSaveProject),
                        code(cmd::kSaveProject));
    QAction* saveAs = add(mnuProject, "mnuProjectSaveAs", "G&rava como", cmd::kSaveProjectAs,
                          has(cmd::kSaveProjectAs), code(cmd::kSaveProjectAs));
    mnuProject->addSeparator();
    QAction* saveTemplate = add(mnuProject, "mnuSaveAsTemplate", "Gr&ava como modelo", cmd::kSaveAsTemplate,
                                has(cmd::kSaveAsTemplate), code(cmd::kSaveAsTemplate));
    // In none of the ruled lists, so applyState does not bring it back, and settleParts cannot
    // enable it because it combines its answer with the present state.
    saveTemplate->setVisible(false);
    saveTemplate->setEnabled(false);
    QAction* fromTemplate =
        add(mnuProject, "mnuCreateFromTemplate", "Criar &a partir modelo", cmd::kCreateFromTemplate,
            has(cmd::kCreateFromTemplate), code(cmd::kCreateFromTemplate));
    fromTemplate->setVisible(false);
    add(mnuProject, "mnuDeleteTemplate", "A&pagar modelo", cmd::kDeleteTemplate, has(cmd::kDeleteTemplate),
        code(cmd::kDeleteTemplate));
    mnuProject->addSeparator();
    add(mnuProject, "mnuImport", "&Importa", cmd::kImportArchive, has(cmd::kImportArchive),
        code(cmd::kImportArchive));
    add(mnuProject, "mnuExport", "&Exporta", cmd::kExportArchive, has(cmd::kExportArchive),
        code(cmd::kExportArchive));
    mnuProject->addSeparator();
    QAction* readUsb = add(mnuProject, "mnuReadFromUSB", "&Ler de USB", cmd::kReadFromUsb,
                           has(cmd::kReadFromUsb), code(cmd::kReadFromUsb));
    QAction* writeUsb = add(mnuProject, "mnuWriteToUSB", "&Escreve p/ USB", cmd::kWriteToUsb,
                            has(cmd::kWriteToUsb), code(cmd::kWriteToUsb));
    mnuProject->addSeparator();
    QAction* close = add(mnuProject, "mnuProjectClose", "&Fechar", cmd::kCloseProject,
                         has(cmd::kCloseProject), code(cmd::kCloseProject));
    mnuProject->addSeparator();
    add(mnuProject, "MnuProjectExit", "&Sair", 0, always, [m] { m->menuExit(); });

    // Filled with the edition's add-panel items once the tree is there.
    mnuConfig = addMenu(bar, "mnuConfig", "C&onfigurar");

    mnuCommunication = addMenu(bar, "mnuCommunication", "&Comunicação");
    // Collected so that the five items follow the same panel-shown rule as the panel reports,
    // although one of them goes through the dispatcher and the other four call the controller
    // directly.
    const QList<QAction*> comm = {
        add(mnuCommunication, "mnuWritetopanel", "Esc. p/ painel", 0, panels, [m] { m->menuWriteToPanel(); }),
        add(mnuCommunication, "mnuReadfrompanel", "Ler de painel", 0, panels,
            [m] { m->menuReadFromPanel(); }),
        add(mnuCommunication, "mnuSynchronizetime", "Sincronizar hora", cmd::kSetTime, has(cmd::kSetTime),
            code(cmd::kSetTime)),
        add(mnuCommunication, "mnuChangepanelpassword", "Alterar password painel", 0, panels,
            [m] { m->menuChangePassword(); }),
        add(mnuCommunication, "mnuChangeIPaddress", "Alterar endereço IP", 0, panels,
            [m] { m->menuChangeIPAddress(); }),
    };

    mnuReports = addMenu(bar, "mnuReports", "&Relat.");
    // The report number is bound into the action only. The items using this are added with code 0,
    // so codeOf answers 0 for them.
    const auto fetch = [m](int operation) { return [m, operation] { m->menuAskOrFetchReport(operation); }; };
    QAction* reportProject = add(mnuReports, "mnuReportProject", "Projecto", cmd::kReportProject,
                                 has(cmd::kReportProject), code(cmd::kReportProject));
    QAction* reportCommon = add(mnuReports, "mnuReportCommon", "Comum", cmd::kReportCommon,
                                has(cmd::kReportCommon), code(cmd::kReportCommon));
    const QList<QAction*> panelReports = {
        add(mnuReports, "mnuReportAttention", "Atenção", 0, panels, fetch(cmd::kReportAttention)),
        add(mnuReports, "mnuReportPanelConfiguration", "Configuração", cmd::kReportPanelConfiguration,
            has(cmd::kReportPanelConfiguration), code(cmd::kReportPanelConfiguration)),
        add(mnuReports, "mnuReportCurrentEvents", "Eventos Actuais", 0, panels,
            fetch(cmd::kReportCurrentEvents)),
        add(mnuReports, "mnuReportHistoryLog", "Historial", 0, panels, fetch(cmd::kReportHistoryLog)),
        add(mnuReports, "mnuReportPointStatus", "Estado ponto", 0, panels, fetch(cmd::kReportPointStatus)),
        add(mnuReports, "mnuReportZoneStatus", "Estado zona", 0, panels, fetch(cmd::kReportZoneStatus)),
    };

    mnuHelp = addMenu(bar, "mnuHelp", "A&juda");
    add(mnuHelp, "mnuHelpTopics", "Tópicos Ajuda", cmd::kHelpTopics, has(cmd::kHelpTopics),
        code(cmd::kHelpTopics));
    mnuHelp->addSeparator();
    add(mnuHelp, "mnuAbout", "Acerca", cmd::kAbout, has(cmd::kAbout), code(cmd::kAbout));

    // A whole menu is hidden through its menuAction, which lets it stand in the same list as plain
    // items.
    m_projectOpenVisible = {firstSeparator, save, saveAs, close, readUsb, writeUsb, mnuConfig->menuAction()};
    m_projectOpenEnabled = {reportProject, reportCommon};
    m_panelShownEnabled = panelReports + comm;
}

QAction* TMainMenu::add(QMenu* menu, const char* objectName, const char* caption, int code,
                        std::function<bool()> built, std::function<void()> action) {
    QAction* item = menu->addAction(Translate(QString::fromUtf8(caption)));
    item->setObjectName(QString::fromLatin1(objectName));
    item->setProperty(kCodeProperty, code);
    m_built.append({item, std::move(built)});
    // The item is sender and context at once, so the connection ends with the item. The checked
    // flag that triggered sends is dropped.
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] { action(); });
    return item;
}

// Looks at the bar's actions and one level below them, in bar order; the first match wins and
// deeper submenus are not searched. Names are compared with case: "MnuProjectSave" is found,
// "mnuProjectSave" gives null.
QAction* TMainMenu::item(const QString& objectName) const {
    for (QAction* top : m_bar->actions()) {
        if (top->objectName() == objectName)
            return top;
        if (QMenu* menu = top->menu()) {
            for (QAction* entry : menu->actions()) {
                if (entry->objectName() == objectName)
                    return entry;
            }
        }
    }
    return nullptr;
}

int TMainMenu::codeOf(const QAction* item) {
    return item ? item->property(kCodeProperty).toInt() : 0;
}

bool TMainMenu::isBuilt(const QAction* item) {
    // Separators, menus and the copied add-panel items carry no mark; they are not held back.
    const QVariant built = item ? item->property(kBuiltProperty) : QVariant();
    // No mark counts as built, so before settleParts has run every item answers true.
    return !built.isValid() || built.toBool();
}

void TMainMenu::settleParts() {
    for (const auto& [entry, built] : m_built) {
        entry->setProperty(kBuiltProperty, built());
        // An item that is already disabled stays so. The predicate is called twice for each entry
        // and must therefore have no side effects.
        entry->setEnabled(entry->isEnabled() && built());
    }
}

void TMainMenu::setRuled(const QList<QAction*>& items, bool on, bool visibility) {
    for (QAction* entry : items) {
        // Visibility ignores the built mark, while enabling needs the rule and the mark together:
        // with on true and a mark of false the item is shown as disabled.
        if (visibility)
            entry->setVisible(on);
        else
            entry->setEnabled(on && isBuilt(entry));
    }
}

// The two flags are applied independently; panelShown enables its items without looking at
// projectOpen, so the caller has to pass a consistent pair.
void TMainMenu::applyState(bool projectOpen, bool panelShown) {
    setRuled(m_projectOpenVisible, projectOpen, true);
    setRuled(m_projectOpenEnabled, projectOpen, false);
    setRuled(m_panelShownEnabled, panelShown, false);
}

void TMainMenu::setCommMenuEnabled(bool enabled) {
    // This action is in none of the ruled lists, so a later applyState does not undo the setting.
    mnuCommunication->menuAction()->setEnabled(enabled);
}

} // namespace q4726
