// The command dispatcher: the code table and the menu handlers that act directly.
#include <QDate>

#include "comm/uQ4726SessionManager.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropAuxiliaryOutput.h"
#include "model/groups/PropBanner.h"
#include "model/groups/PropBuzzer.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropPanelInput.h"
#include "model/groups/PropPanelOutput.h"
#include "model/groups/PropRegionSetting.h"
#include "model/groups/PropRegionalModule.h"
#include "model/groups/PropSerialPort.h"
#include "model/groups/PropTCPIP.h"
#include "model/groups/PropUSB.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneIndicator.h"
#include "model/panel/Panel4726_2.h"
#include "model/project/CommonComponent.h"
#include "model/project/ProjectIndex.h"
#include "model/settings/PropertyComponent.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "ui/main/CommandCodes.h"
#include "ui/main/MainController.h"

namespace q4726 {

namespace {

// Both ends belong to the range, so a block of codes is given by its first and last member:
// between(code, 1021, 1022) accepts exactly those two.
bool between(int code, int first, int last) {
    return code >= first && code <= last;
}

// The test is purely numeric and relies on the session's state codes lying together from
// kCommEnabled to kCaptionConnect. A code placed inside that span skips ExecuteCommand, and with
// it the release of embedded pages and the tree selection.
bool isSessionProgress(int code) {
    return between(code, cmd::kCommEnabled, cmd::kCaptionConnect);
}

} // namespace

// The sender is ignored, and extend matters only to the tree's selection. After shutDown the call
// returns at once, so a late event neither runs a code nor marks idle work.
void TMainController::ExecuteCommand(QObject*, int code, bool extend) {
    if (m_shutDown)
        return;
    // The three steps share one guard: if committing the edits or selecting the node throws, the
    // code itself does not run. The commit comes first because the command may close the panel and
    // free the object being edited.
    guarded([&] {
        ReleaseEmbeddedForms();
        if (m_tree)
            m_tree->SelectNodeByCode(code, extend);
        runCommand(code);
    });
    // Also after an error: the menus show what the command left behind.
    guarded([this] { RefreshMenus(); });
    // Stands outside both guards, so idle work is marked even when the command failed.
    markIdleWork();
}

void TMainController::sessionProgress(int code) {
    if (m_shutDown)
        return;
    // The session's state reports change only the communication controls. They arrive whenever the panel
    // answers, so they leave the embedded pages and the tree's selection as the user left them.
    if (isSessionProgress(code)) {
        // Two separate guards, so an error in the report does not keep the menus from being
        // updated. Idle work is not marked on this path.
        guarded([&] { runCommand(code); });
        guarded([this] { RefreshMenus(); });
        return;
    }
    // A code outside the progress range is treated like a user's command, with all of the
    // dispatcher's steps.
    ExecuteCommand(m_session.get(), code, false);
}

void TMainController::RefreshMenus() {
    // A project not yet created counts as not opened. The second flag looks at the model and not
    // at m_shownPanelId, so resetting the id alone does not change the menus.
    m_shell.applyMenuState(m_project && m_project->projectOpened(), m_shownPanel != nullptr);
}

void TMainController::ReleaseEmbeddedForms() {
    // An error while the shell lets go of a page is dropped here so that the inspector's edits are
    // still committed. CommitEdits is outside the try: its error reaches the caller's guard.
    try {
        m_shell.releaseEmbeddedForms();
    } catch (...) {
    }
    if (m_inspector)
        m_inspector->CommitEdits();
}

// --- helpers shared by the codes -------------------------------------------------------------------------

void TMainController::clearStatus() {
    m_shell.setStatusText(QStringLiteral(" "));
}

// The object is dropped before the inspector is hidden. Codes that go on to close the panel call
// this first, so that the inspector no longer refers to a model about to be freed.
void TMainController::showNothingAndHideInspector() {
    inspect(nullptr);
    m_shell.setInspectorVisible(false);
}

void TMainController::hidePanelViewAndInspector() {
    m_shell.setPanelViewVisible(false);
    showNothingAndHideInspector();
}

// The id is cleared after the close, so the next load cannot take the freed panel for one that is
// still shown.
void TMainController::closePanelAndForget() {
    ClosePanel();
    m_shownPanelId = 0;
}

// After false there is no shown panel, so callers must return before touching m_shownPanel. After
// true the model may be a new one, and pointers taken earlier must not be used.
bool TMainController::load() {
    return ShowSelectedPanel();
}

// Pages 0 and 1 exclude each other: edition 0 ends with page 1 shown and page 0 hidden, any other
// edition with the reverse. In both branches the page is made visible before it is selected.
void TMainController::ShowBrandPicture() {
    if (!m_panelView)
        return;
    if (m_edition == 0) {
        m_panelView->SetPageVisible(1, true);
        m_panelView->ShowPage(1);
        m_panelView->HidePage(0);
    } else {
        m_panelView->HidePage(1);
        m_panelView->SetPageVisible(0, true);
        m_panelView->ShowPage(0);
    }
}

// For nodes with a page but no single object to edit. The inspector is emptied and hidden even
// when there is no panel view.
void TMainController::ShowPageEmpty(int tab) {
    if (m_panelView)
        m_panelView->ShowPage(tab);
    showNothingAndHideInspector();
}

// Turns the object combo on each time. Code that wants it off, such as the zone commands, must
// switch it off after this call.
void TMainController::PlaceInspector() {
    if (m_inspector)
        m_inspector->ShowObjectCombo(true);
    m_shell.placeInspectorBesidePanelView();
}

// The common path of nodes that stand for one part of the panel: page, object, highlighted
// control, then placement. The panel must be loaded already, since the object comes from its
// model.
void TMainController::ShowPartInInspector(int tab, int code, TPropBase* object) {
    if (m_panelView)
        m_panelView->ShowPage(tab);
    if (m_inspector) {
        inspect(object);
        // Without a panel view there is no control to mark, so the inspector gets null.
        m_inspector->HighlightPanel(m_panelView ? m_panelView->ControlForCode(code) : nullptr);
    }
    PlaceInspector();
}

// Used for objects owned by m_common. They outlive the shown panel, which is why kRegional can
// inspect its object first and close the panel afterwards.
void TMainController::placeProjectWide(TPropBase* object) {
    inspect(object);
    m_shell.placeInspectorProjectWide();
}

void TMainController::showHolidayPage() {
    if (!m_forms || !m_common)
        return;
    QList<QDate> dates;
    // Holidays are numbered from 1 up to and including the count. Each one has its own try, so an
    // unreadable entry costs only that date and not the rest of the list.
    for (int i = 1; i <= m_common->HolidayCount(); ++i) {
        try {
            dates.append(m_common->GetHoliday(i));
        } catch (const Error&) {
            // A stored text that is no date is left out of the calendar.
        }
    }
    // Plain pointers are taken so that the lambdas below can copy them. The callbacks are used
    // after this function has returned, so m_common and m_forms must outlive the embedded form.
    TCommonBase* common = m_common.get();
    IMainForms* forms = m_forms.get();
    m_shell.showEmbeddedForm(TEmbeddedForm::Holidays, [=](QWidget* parent) {
        return forms->CreateHolidayForm(
            parent, *common, dates, [common](const QDate& date) { common->AddHoliday(date); },
            [common](const QDate& date) { common->DeleteHoliday(date); });
    });
}

// Works on the panel already shown and loads none. Without one, or with an edition other than 0
// and 1, nothing opens. The dispatcher passes mode 0 for codes 4001 to 4051, 1 for 4100 and 2 for
// 4200.
void TMainController::ShowOutputGroupDialog(int index, int mode) {
    if (m_forms && m_shownPanel && (m_edition == 0 || m_edition == 1))
        m_forms->ShowOutputGroupDialog(m_edition, *m_shownPanel, index, mode);
}

// Has no edition test of its own; the edition is handed on to the form. The caller loads the panel
// first, so that position and model belong together.
void TMainController::ConfigureLoop(int position, int loop) {
    if (m_forms && m_shownPanel)
        m_forms->ConfigureLoop(m_edition, *m_shownPanel, position, loop);
}

// The parts are joined without separators, so programFolder must end with its own. With the
// language prefix "EN_US_" the address ends in "EN_US_", the topic prefix and "Q4726NACs.HTM".
QString TMainController::inputsHelpAddress() const {
    return QStringLiteral("its:") + m_paths.programFolder + m_languagePrefix + m_helpTopicPrefix +
           QStringLiteral("Q4726") + QStringLiteral("NACs") + QStringLiteral(".HTM");
}

// --- the code table --------------------------------------------------------------------------------------

void TMainController::runCommand(int code) {
    // Taken before any load, so it is meant only for the codes that act on the panel already
    // shown. A case that calls load() must read m_shownPanel again, because loading can replace
    // the model and leave this pointer dangling.
    TPanel4726_2* shown = m_shownPanel.get();
    switch (code) {
    case cmd::kProject:
        clearStatus();
        m_shell.setPanelViewVisible(false);
        showNothingAndHideInspector();
        closePanelAndForget();
        return;
    case cmd::kContact:
        clearStatus();
        // The panel goes first here; the contact inspected afterwards belongs to m_common and is
        // not affected.
        closePanelAndForget();
        m_shell.setPanelViewVisible(false);
        if (m_common)
            placeProjectWide(m_common->Contact());
        return;
    case cmd::kUsers:
        clearStatus();
        showNothingAndHideInspector();
        closePanelAndForget();
        m_shell.setPanelViewVisible(false);
        if (m_forms) {
            IMainForms* forms = m_forms.get();
            m_shell.showEmbeddedForm(TEmbeddedForm::UserManager,
                                     [forms](QWidget* parent) { return forms->CreateUserManager(parent); });
        }
        return;
    case cmd::kHolidays:
        clearStatus();
        m_shell.setInspectorVisible(false);
        m_shell.setPanelViewVisible(false);
        showHolidayPage();
        // Only the remembered id is reset. ClosePanel is not called, so the model and its session
        // stay.
        m_shownPanelId = 0;
        return;
    case cmd::kRegional:
        clearStatus();
        m_shell.setPanelViewVisible(false);
        if (m_common)
            placeProjectWide(m_common->RegionSetting());
        closePanelAndForget();
        return;
    case cmd::kPanel:
        if (!load())
            return;
        // Read before the settings go to the inspector, so rememberedInitialZone() gives the value
        // the panel had when its node was opened, not one edited since.
        m_initialZone =
            settingTextToInt(m_shownPanel->panelSettings()->GetPropText(QStringLiteral("Initial_Zone")));
        ShowBrandPicture();
        inspect(m_shownPanel->panelSettings());
        PlaceInspector();
        return;
    case cmd::kPanelContact:
        if (!load())
            return;
        ShowBrandPicture();
        inspect(m_shownPanel->contact());
        PlaceInspector();
        return;
    case cmd::kBanner:
        if (!load())
            return;
        // The banner's two lines are copied from the model into the view before the picture page
        // comes up.
        if (m_panelView) {
            m_panelView->SetBannerLine(1, m_shownPanel->banner()->GetPropText(QStringLiteral("Line_1")));
            m_panelView->SetBannerLine(2, m_shownPanel->banner()->GetPropText(QStringLiteral("Line_2")));
        }
        ShowBrandPicture();
        inspect(m_shownPanel->banner());
        PlaceInspector();
        return;
    case cmd::kInputs:
        if (!load())
            return;
        ShowPageEmpty(6);
        if (m_inspector)
            m_inspector->ShowHelpText(inputsHelpAddress());
        return;
    case cmd::kOutputs:
        if (!load())
            return;
        if (m_tree)
            m_tree->RefreshPanelChildren();
        if (m_panelView) {
            m_panelView->ShowPage(5);
            m_panelView->RefreshAll();
        }
        showNothingAndHideInspector();
        if (m_inspector)
            m_inspector->ShowHelpText(inputsHelpAddress());
        return;
    case cmd::kAuxiliaryOutput:
        if (load())
            ShowPartInInspector(5, code, m_shownPanel->auxiliaryOutput());
        return;
    case cmd::kBuzzer:
        if (load())
            ShowPartInInspector(5, code, m_shownPanel->buzzer());
        return;
    case 1060:
    case 1061:
        if (!load())
            return;
        // Codes 1060 and 1061 fill the module checks from the panel before showing page 2; 1062
        // and 1063 show the same page without refilling it.
        if (m_panelView)
            m_panelView->LoadModuleChecks();
        ShowPageEmpty(2);
        return;
    case 1062:
    case 1063:
        if (load())
            ShowPageEmpty(2);
        return;
    case 1064:
        if (load())
            ShowPartInInspector(2, code, m_shownPanel->zoneIndicator());
        return;
    case 1065:
        if (load())
            ShowPartInInspector(2, code, m_shownPanel->regionalModule());
        return;
    case 1070:
        if (load())
            ShowPageEmpty(9);
        return;
    case 1071:
        if (load())
            ShowPartInInspector(9, code, m_shownPanel->tcpIp());
        return;
    case 1072:
        if (load())
            ShowPartInInspector(9, code, m_shownPanel->usb());
        return;
    case cmd::kLoops:
        if (!load())
            return;
        if (m_tree)
            m_tree->RefreshPanelChildren();
        // Only hides the inspector; the object it holds is not dropped, unlike with
        // showNothingAndHideInspector.
        m_shell.setInspectorVisible(false);
        if (m_panelView) {
            m_panelView->RefreshAll();
            m_panelView->ShowPage(3);
        }
        return;
    case cmd::kZones:
        if (!load())
            return;
        if (m_panelView) {
            m_panelView->FillZoneList();
            m_panelView->ShowPage(4);
        }
        // Zone 1 is inspected as the starting selection of the freshly filled list.
        inspect(m_shownPanel->GetZone(1));
        PlaceInspector();
        // Must follow PlaceInspector, which has just turned the combo on.
        if (m_inspector)
            m_inspector->ShowObjectCombo(false);
        return;
    case cmd::kOutputGroups:
        if (!load())
            return;
        m_shell.setInspectorVisible(false);
        if (m_panelView) {
            m_panelView->FillOutputGroupList();
            m_panelView->ShowPage(7);
        }
        return;
    // Codes 4100 and 4200 lie outside the 4001 to 4051 block: both pass index 0 and differ only in
    // the mode, 1 or 2.
    case 4100:
        ShowOutputGroupDialog(0, 1);
        return;
    case 4200:
        ShowOutputGroupDialog(0, 2);
        return;
    case cmd::kConnect:
        if (m_panels)
            m_panels->ToggleConnection();
        return;
    case cmd::kReadConfig:
        if (m_panels)
            m_panels->ReadFromPanel();
        return;
    case cmd::kWriteConfig:
        if (m_panels)
            m_panels->WriteToPanel();
        return;
    case cmd::kSetTime:
        if (m_panels)
            m_panels->SyncPanelTime();
        return;
    case cmd::kNewPassword:
        if (m_panels)
            m_panels->SendNewPassword();
        return;
    case cmd::kNewIPAddress:
        if (m_panels)
            m_panels->SendNewIPAddress();
        return;
    case cmd::kNetworkPanels:
    case cmd::kRepeatedPanels:
        if (!load())
            return;
        m_shell.setInspectorVisible(false);
        if (m_panelView)
            m_panelView->ShowPage(code == cmd::kNetworkPanels ? 10 : 11);
        return;
    case cmd::kBeforePanelDelete:
        // The tree deletes the panel's files next: the panel is closed as by the project node, its session
        // ended, before the data module lets go of the file.
        clearStatus();
        m_shell.setPanelViewVisible(false);
        showNothingAndHideInspector();
        closePanelAndForget();
        // The data module is used without a null test, so createDataModules must have run before
        // this code can arrive.
        m_panelData->SetActive(false);
        return;
    case cmd::kAllNodesConfigured:
        // Acts only on a panel that is already shown; with none, the code does nothing and loads
        // nothing.
        if (shown)
            shown->SetAllNodesConfigured();
        return;
    case cmd::kNoNodesConfigured:
        if (shown)
            shown->ClearConfiguredNodes();
        return;
    case cmd::kBeforeNodeClick:
        // The edits are committed while the inspector still has their object; once
        // inspect(nullptr) has run there is nothing left to write them to.
        if (m_inspector)
            m_inspector->CommitEdits();
        inspect(nullptr);
        return;
    case cmd::kCommEnabled:
        EnableCommControls(true);
        return;
    case cmd::kCommDisabled:
        EnableCommControls(false);
        return;
    case cmd::kCommReset:
        ResetCommState();
        return;
    case cmd::kMethodEnabled:
    case cmd::kMethodDisabled:
        // Touches button 3 alone; the other communication controls keep their state.
        if (m_panelView)
            m_panelView->EnableCommButton(3, code == cmd::kMethodEnabled);
        return;
    case cmd::kCaptionDisconnect:
    case cmd::kCaptionConnect:
        // Both caption codes also disable the controls, which stay so until a kCommEnabled
        // arrives. The caption names the action the button offers next, and its Portuguese text is
        // the key given to Translate.
        EnableCommControls(false);
        if (m_panelView)
            m_panelView->SetButtonCaption(0, Translate(code == cmd::kCaptionDisconnect
                                                           ? QStringLiteral("Desligar")
                                                           : QStringLiteral("Ligar")));
        return;
    case cmd::kNewProject:
        if (m_projects)
            m_projects->NewProject();
        return;
    case cmd::kOpenProject:
        if (m_projects)
            m_projects->OpenProject();
        return;
    case cmd::kDeleteProject:
        if (m_projects)
            m_projects->DeleteProject();
        return;
    case cmd::kSaveProject:
        // A version that could not be saved stays as it was; the user is told instead of being left to think
        // it was saved.
        if (m_project && !m_project->SaveFromWork())
            throw Error(m_project->LastFileError());
        return;
    case cmd::kSaveProjectAs:
        if (m_projects)
            m_projects->SaveProjectAs();
        return;
    case cmd::kSaveAsTemplate:
        if (m_tree)
            m_tree->SaveAsTemplate();
        return;
    case cmd::kCreateFromTemplate:
        if (m_tree)
            m_tree->CreateFromTemplate();
        return;
    case cmd::kDeleteTemplate:
        if (m_tree)
            m_tree->DeleteTemplate();
        return;
    case cmd::kImportArchive:
        if (m_projects)
            m_projects->ImportArchive();
        return;
    case cmd::kExportArchive:
        if (m_projects)
            m_projects->ExportArchive();
        return;
    case cmd::kReadFromUsb:
        if (m_projects)
            m_projects->ReadFromUsb();
        return;
    case cmd::kWriteToUsb:
        if (m_projects)
            m_projects->WriteToUsb();
        return;
    case cmd::kCloseProject:
        if (m_projects)
            m_projects->CloseProject(true);
        RefreshMenus();
        return;
    case cmd::kCloseProjectAndExit:
        if (m_projects)
            m_projects->CloseProject(true);
        // Reached only if closing the project did not throw; after an error the window stays open
        // and the guard shows the message.
        m_shell.closeWindow();
        return;
    case cmd::kDayNight:
        if (load())
            ShowPageEmpty(8);
        return;
    case cmd::kHelpTopics:
        OpenHelp();
        return;
    case cmd::kAbout:
        if (m_forms)
            m_forms->ShowAbout();
        return;
    default:
        break;
    }

    if (between(code, 1021, 1022)) {
        // The ranges are tried only after the exact cases above, and a code that fits none has no
        // effect. Inputs count from 1: code 1021 gives input 1, code 1022 input 2.
        if (load())
            ShowPartInInspector(6, code, m_shownPanel->GetPanelInput(code - 1020));
    } else if (between(code, 1031, 1048)) {
        // Outputs count from 1 as well: code 1031 gives output 1 and code 1048 output 18.
        if (load())
            ShowPartInInspector(5, code, m_shownPanel->GetPanelOutput(code - 1030));
    } else if (between(code, 1066, 1068)) {
        // Serial ports count from 0, unlike inputs and outputs: code 1066 gives port 0 and code
        // 1068 port 2.
        if (load())
            ShowPartInInspector(2, code, m_shownPanel->GetSerialPort(code - 1066));
    } else if (between(code, 1081, 1084)) {
        // Every panel node has loop children: the loop's own panel is loaded first, so that the loop opened
        // is that panel's and never the one shown before.
        if (load())
            ConfigureLoop(m_shownPosition, code - cmd::kLoops);
    } else if (between(code, cmd::kZoneFirst, cmd::kZoneFirst + cmd::kZoneLast)) {
        // Zone codes do not load a panel; they pick a zone of the one on show. The distance from
        // kZoneFirst is the zone number, so kZoneFirst + 5 inspects zone 5.
        if (!shown)
            return;
        inspect(shown->GetZone(code - cmd::kZoneFirst));
        PlaceInspector();
        if (m_inspector)
            m_inspector->ShowObjectCombo(false);
    } else if (between(code, cmd::kZoneDialog, cmd::kZoneDialog + cmd::kZoneLast)) {
        // The zone dialog exists for editions 0 and 1 only, the same condition as for the output
        // group dialog.
        if (m_forms && shown && (m_edition == 0 || m_edition == 1))
            m_forms->ShowZoneDialog(m_edition, *shown, code - cmd::kZoneDialog);
    } else if (between(code, 4001, 4051)) {
        // The index counts from 0: code 4001 gives 0 and code 4051 gives 50.
        ShowOutputGroupDialog(code - 4001, 0);
    } else if (between(code, cmd::kDayNight + 1, cmd::kDayNight + 8)) {
        if (!load())
            return;
        // Days run from 1 to 8, so kDayNight + 3 is day 3. The number equal to kHolidayDay has an
        // object of its own; the others come from GetDayNight.
        const int day = code - cmd::kDayNight;
        ShowPartInInspector(8, code,
                            day == TPanel4726_2::kHolidayDay ? m_shownPanel->holiday()
                                                             : m_shownPanel->GetDayNight(day));
    } else if (between(code, cmd::kReportProject, cmd::kReportZoneStatus)) {
        // The report gets the whole code, not an offset into the range.
        if (m_panels)
            m_panels->ShowReport(code);
    }
}

// Repeats the null tests of runCommand by group of codes, so a caller can ask beforehand. True
// means only that the part exists: it does not promise a loaded panel, and a code unknown here
// also gives true. A new code that depends on an optional part needs its entry here too.
bool TMainController::canRun(int code) const {
    switch (code) {
    // Answered ahead of the project range below, because saving goes through m_project and does
    // not need m_projects.
    case cmd::kSaveProject:
        return true;
    // The template commands are carried out by the tree, so they too must be decided before the
    // range test on m_projects.
    case cmd::kSaveAsTemplate:
    case cmd::kCreateFromTemplate:
    case cmd::kDeleteTemplate:
        return m_tree != nullptr;
    case cmd::kHelpTopics:
        return m_help != nullptr;
    case cmd::kAbout:
        return m_forms != nullptr;
    default:
        break;
    }
    if (between(code, cmd::kNewProject, cmd::kCloseProjectAndExit))
        return m_projects != nullptr;
    if (between(code, cmd::kConnect, cmd::kNewIPAddress) ||
        between(code, cmd::kReportProject, cmd::kReportZoneStatus))
        return m_panels != nullptr;
    return true;
}

// --- menu handlers that act directly ---------------------------------------------------------------------

void TMainController::menuWriteToPanel() {
    // Takes the same road as kWriteConfig but keeps only the error guard: no tree selection, no
    // release of pages and no menu update.
    guarded([this] {
        if (m_panels)
            m_panels->WriteToPanel();
    });
}

void TMainController::menuReadFromPanel() {
    guarded([this] {
        if (m_panels)
            m_panels->ReadFromPanel();
    });
}

void TMainController::menuChangePassword() {
    // Opens the dialog only; sending the new password is a command of its own, kNewPassword.
    guarded([this] {
        if (m_panels)
            m_panels->ShowPasswordDialog();
    });
}

void TMainController::menuChangeIPAddress() {
    // Opens the dialog only; the new address is sent by kNewIPAddress.
    guarded([this] {
        if (m_panels)
            m_panels->ShowIPAddressDialog();
    });
}

void TMainController::menuAskOrFetchReport(int operation) {
    // Capturing by reference is enough, since the guard runs the step before this function
    // returns.
    guarded([&] {
        if (m_panels)
            m_panels->AskOrFetchReport(operation);
    });
}

void TMainController::menuExit() {
    // One guard covers both steps: if closing the project throws, the error is shown and the
    // window is not closed.
    guarded([this] {
        if (m_projects)
            m_projects->CloseProject(true);
        m_shell.closeWindow();
    });
}

} // namespace q4726
