/*
 * Links the shown panel's model with the main window, the communication session and the reports.
 * The shown panel, its id and the session belong to TMainController and are asked for anew in each
 * method. PanelLoaded hooks the model's events, which then update the tree, the panel view, the
 * project index and the panel's files. Transfers start in methods such as ReadFromPanel and end in
 * a Done callback; because another panel may be shown by then, the callbacks that change a panel
 * compare its id with the operation's first.
 */
#include "ui/main/PanelController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <optional>

#include "comm/PanelFiles.h"
#include "comm/SessionPanel.h"
#include "comm/uQ4726Communication.h"
#include "comm/uQ4726SessionManager.h"
#include "comm/windows/ChangeIPAddressForm.h"
#include "comm/windows/ChangePasswordForm.h"
#include "comm/windows/CommStatusForm.h"
#include "comm/windows/TFTPClientForm.h"
#include "model/ProgramValues.h"
#include "model/Prompter.h"
#include "model/devices/GenericDeviceComponent.h"
#include "model/files/PanelTypeOfFile.h"
#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropBanner.h"
#include "model/groups/PropExpansionModules.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropRegionSetting.h"
#include "model/groups/PropRegionalModule.h"
#include "model/groups/PropTCPIP.h"
#include "model/groups/PropZoneIndicator.h"
#include "model/panel/Panel4726_2.h"
#include "model/project/CommonComponent.h"
#include "model/project/ProjectIndex.h"
#include "model/text/Global.h"
#include "model/text/ResStrings.h"
#include "platform/BatchScope.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/RowStore.h"
#include "reports/ReportFactory.h"
#include "ui/main/MainController.h"

namespace q4726 {

namespace {

// The hourglass over a walk of every device; the previous cursor comes back also after an error.
class BusyCursor {
public:
    // Without a QGuiApplication there is no cursor to override, and both ends do nothing. The
    // result is stored so that the destructor restores exactly when the constructor has set a
    // cursor.
    BusyCursor() : m_gui(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_gui)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (m_gui)
            QGuiApplication::restoreOverrideCursor();
    }
    // Qt keeps override cursors on a stack, so a copy would restore twice for one set and take
    // away a cursor that belongs to someone else.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_gui;
};

// The literals are UTF-8 and hold accented letters, which a Latin-1 conversion would garble.
QString tr(const char* text) {
    return Translate(QString::fromUtf8(text));
}

QString messageOf(const std::exception& e) {
    // An Error hands over its text as a QString; for other exceptions what() is read as UTF-8.
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// Used for copying in both directions between the common contact and the panel's contact. Both
// objects have to accept each name, because a refused write throws and ends the copy.
const char* const kContactNames[] = {"Contact_Name", "Company", "Address", "City", "State",
                                     "Postal_Code",  "Country", "Phone",   "Fax",  "E_Mail_Address"};

// Positions in the value table.
constexpr int kNetworkFirst = 0;
// These constants are indexes into panelValueNames and must change together with it. Three blocks
// of 32 names fill positions 0 to 95 and the single names follow from 96. Repeated_Panel_5, for
// example, stands at 32 + 4 = 36.
constexpr int kRepeatedFirst = 32;
constexpr int kExistsFirst = 64;
constexpr int kPanelId = 96;
constexpr int kLine1 = 97;
constexpr int kLine2 = 98;
// Position 100, Output_Modules, has no constant of its own: SetPanelValue covers it with the range
// from here to kNetworkManager, and GetPanelValue with its default case.
constexpr int kLoopController = 99;
constexpr int kNetworkManager = 101;
constexpr int kRelayCard = 102;
constexpr int kZoneIndicator = 103;
constexpr int kRegional = 104;
constexpr int kNumPanelOutput = 105;
constexpr int kPanelRepeater = 106;
constexpr int kNumLoop = 107;
constexpr int kMaxZones = 108;
constexpr int kInitialZone = 109;

// The report code of a read operation's file and the texts of a missing stored file, by code.
struct ReportEntry {
    int code;
    const char* extension;
    TPanelReport report;
    const char* missing;
};

// Codes 13001 and 13002 have no row, as they do not belong to a panel: ShowReport handles them
// before it looks here, and AskOrFetchReport ignores them.
const ReportEntry kPanelReports[] = {
    {13003, ".ATR", TPanelReport::Attention, "Imp. localiz. relatório atenção para fich. %s"},
    {13004, ".XML", TPanelReport::PanelConfiguration,
     "Imp. localiz. relatório configuração do painel p/ fich. %s"},
    {13005, ".CUR", TPanelReport::CurrentEvent, "Imp. localiz. relatório de eventos actuais p/ fich. %s"},
    {13006, ".HIS", TPanelReport::HistoryLog, "Imp. localiz. relatório histórico p/ fich. %s"},
    {13007, ".STA", TPanelReport::PointStatus, "Imp. localiz. relatório de estado ponto p/ fich. %s"},
    {13008, ".ZON", TPanelReport::ZoneStatus, "Imp. localiz. relatório de estado zona p/ fich. %s"},
};

const ReportEntry* panelReportOf(int code) {
    for (const ReportEntry& entry : kPanelReports) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

QString withPlaceholder(const char* text, const QString& value) {
    // The text is translated with its placeholder still in it, so that the lookup sees the
    // constant text, and the value goes in untranslated.
    return tr(text).replace(QStringLiteral("%s"), value);
}

// Writes a setting by name; a refused write raises the object's error with the name.
void setByName(TPropBase* object, const QString& name, const QString& value) {
    // A missing object is an error here, while copySetting passes over it in silence.
    if (!object)
        throw Error(tr("Imp. definir prop. ") + name);
    bool stored = false;
    try {
        stored = object->SetPropText(name, value);
    } catch (const Error& e) {
        // Only an Error gets the setting's name added; other exceptions pass through unchanged.
        throw Error(e.message() + QLatin1Char(' ') + tr("Imp. definir prop. ") + name);
    }
    if (!stored)
        throw Error(object->LastError() + QLatin1Char(' ') + tr("Imp. definir prop. ") + name);
}

QString getByName(TPropBase* object, const QString& name) {
    if (!object)
        throw Error(tr("Imp. ler prop. ") + name);
    return object->GetPropText(name);
}

void copySetting(TPropBase* from, TPropBase* to, const QString& name) {
    // Either side may be missing, and then nothing is copied. With both present, a refused write
    // still throws from setByName.
    if (from && to)
        setByName(to, name, from->GetPropText(name));
}

// The end of an XML declaration at the start of the bytes (after a byte-order mark and blanks), or -1.
qsizetype declarationEnd(const QByteArray& bytes, qsizetype& start) {
    // start is a result too: it is left at the first byte after the mark and the blanks even when
    // the answer is -1, and withDeclaration cuts the bytes there.
    start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    // "<?xml-stylesheet" and the like are processing instructions, not the declaration.
    if (bytes.mid(start, 5) != "<?xml" || start + 5 >= bytes.size())
        return -1;
    const char next = bytes[start + 5];
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n')
        return -1;
    // The result lies just past the closing mark. For <?xml version="1.0"?> at the start of the
    // file the mark is found at 19 and the answer is 21. A declaration that is never closed gives
    // -1 and is treated as content.
    const qsizetype end = bytes.indexOf("?>", start + 5);
    return end < 0 ? -1 : end + 2;
}

QByteArray readAll(const QString& path) {
    FileFailure failure;
    // Tested before opening, so that a missing file or a folder is reported with the reason found
    // here, or with the bare path when there is none.
    if (!isRegularFile(path, &failure))
        throw Error(failure.reason.isEmpty() ? path : failure.reason);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    QByteArray bytes = file.readAll();
    // readAll has no error result of its own; without this test a read that broke off would pass
    // as a shorter file.
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString());
    return bytes;
}

QString languageDeclaration(TPanel4726_2& panel) {
    QString declaration;
    const QString language = panel.panelSettings()->GetPropText(QStringLiteral("Language"));
    // The Language setting is a text, so it is first turned into its position in the enumeration.
    // If the declaration comes back empty, withDeclaration leaves the file's bytes as they are.
    XmlHeaderForLanguage(enumInfo<TCurrentLanguage>().indexOf(language), declaration);
    return declaration;
}

} // namespace

const QStringList& TPanelController::panelValueNames() {
    // Built on the first call and shared from then on. The order is a contract with the position
    // constants: a name inserted in the middle would shift all later ones and send reads and
    // writes to the wrong object.
    static const QStringList names = [] {
        QStringList list;
        for (int n = 1; n <= 32; ++n)
            list << QStringLiteral("Network_Panel_%1").arg(n);
        for (int n = 1; n <= 32; ++n)
            list << QStringLiteral("Repeated_Panel_%1").arg(n);
        for (int n = 1; n <= 32; ++n)
            list << QStringLiteral("Panel_Exists_%1").arg(n);
        list << QStringLiteral("Panel_ID") << QStringLiteral("Line_1") << QStringLiteral("Line_2")
             << QStringLiteral("Loop_Controller") << QStringLiteral("Output_Modules")
             << QStringLiteral("Network_Manager") << QStringLiteral("Relay_Card")
             << QStringLiteral("Zone_Indicator") << QStringLiteral("Regional")
             << QStringLiteral("Num_Panel_Output") << QStringLiteral("Panel_Repeater")
             << QStringLiteral("Num_Loop") << QStringLiteral("Max_Zones") << QStringLiteral("Initial_Zone");
        return list;
    }();
    return names;
}

TPanelController::TPanelController(TMainController& main, QObject* owner) : QObject(owner), m_main(main) {
    // Both report calls are function members and can be replaced after construction; ShowReport
    // tests them for being empty before it calls them.
    ProjectReport = [](const QString& projectFile, const QString& work) {
        ReportFactory().showProjectReport(projectFile, work);
    };
    CommonReport = [](const QString& projectName, const QString& path) {
        ReportFactory().showCommonReport(projectName, path);
    };
}

TPanelController::~TPanelController() = default;

QString TPanelController::workFolder() const {
    return workFolderOf(m_main.paths().dataRoot);
}

QString TPanelController::communicationFolder() const {
    return pathIgnoringCase(QDir(m_main.paths().dataRoot).path(), QStringLiteral("Communication"));
}

// Without a prompter the text is dropped and the caller goes on.
void TPanelController::inform(const QString& text) {
    if (IPrompter* p = m_main.prompter())
        p->inform(QString(), text);
}

void TPanelController::guarded(const std::function<void()>& step) {
    m_main.guardedCall(step);
}

bool TPanelController::reported(const std::function<bool()>& step) {
    // The object that raised the event swallows what its handler throws: the message is shown once the
    // editor has finished.
    try {
        return step();
    } catch (const std::exception& e) {
        m_main.PostMessageText(this, messageOf(e));
    }
    // A failed step also answers true. Only a false from the step itself would reach the caller as
    // false, and the two handlers wrapped here return true on each of their paths.
    return true;
}

bool TPanelController::isShown(const TPanel4726_2& panel) const {
    // Compared by address: events also come from a model that is loaded but not shown, and such a
    // model must not touch the tree or the panel view.
    return m_main.shownPanel() == &panel;
}

int TPanelController::positionOfPanelId(int panelId) const {
    TPropProject* project = m_main.project();
    if (!project)
        return 0;
    // Positions in the index count from 1, which leaves 0 free to mean that the id was not found
    // or that no project is there. Ids are compared as numbers, after parsing.
    for (int i = 1; i <= project->PanelCount(); ++i) {
        QString id;
        project->GetPanelId(i, id);
        if (parsePanelId(id) == panelId)
            return i;
    }
    return 0;
}

// --- loading ---------------------------------------------------------------------------------------------

void TPanelController::PanelLoaded(TPanel4726_2& panel) {
    // The help page after a load is left as it is: the topic the load would build is empty.
    TPanel4726_2* model = &panel;
    // The handlers keep the model's address and this controller's, so both must live as long as
    // the settings objects can raise events. They are assigned, not added: calling this again for
    // the same model replaces them.
    if (TPropPanel4726_2* settings = panel.panelSettings()) {
        settings->OnValidate = [this, model](TPropBase*, const QString& name) {
            return reported([&] { return PanelPropertyChanged(*model, name); });
        };
        settings->OnEditing = [this, model](TPropBase*, const QString& name, const QString& text) {
            BannerChanged(*model, name, text);
        };
        settings->OnEditDone = [this, model](TPropBase*, const QString& name) {
            PanelIDChanged(*model, name);
        };
    }
    if (TProp4726Banner* banner = panel.banner()) {
        banner->OnEditing = [this, model](TPropBase*, const QString& name, const QString& text) {
            BannerChanged(*model, name, text);
        };
    }
    // Only the validating events go through reported, because they start work that can throw, such
    // as shifting zones or adding loops.
    if (TPropExpansionModules* modules = panel.expansionModules()) {
        modules->OnValidate = [this, model](TPropBase*, const QString& name) {
            return reported([&] { return ModulesChanged(*model, name); });
        };
    }
}

void TPanelController::ConfigurePanelPicture(TPanelType type) {
    IPanelView* view = m_main.panelView();
    if (!view)
        return;
    // All tabs that a type can hide are shown first. The branches below hide some of them, and
    // without this step the tabs hidden for the previous panel type would stay hidden.
    for (int tab : {8, 6, 5, 2, 9, 3, 4, 7, 10, 11})
        view->SetPageVisible(tab, true);
    const int t = int(type);
    // The four ranges do not overlap, so at most one of the front parts 1 to 4 is shown. Types 9
    // to 11 and 21 to 23 show none of them.
    view->ShowPart(3, t >= 0 && t <= 2);
    view->ShowPart(4, t >= 3 && t <= 8);
    view->ShowPart(1, t >= 12 && t <= 14);
    view->ShowPart(2, t >= 15 && t <= 20);
    if (t < 0 || t > 23)
        return;
    // Within the range 0 to 23 the remainder chooses the equipment. Type 13 gets front part 1 from
    // the range 12 to 14, and 13 % 3 = 1 shows parts 5, 11, 12 and 8. Type 14 has the same front,
    // but its remainder 2 hides parts 5 and 8 and five of the tabs.
    switch (t % 3) {
    case 0:
        for (int part : {5, 12, 7})
            view->ShowPart(part, false);
        view->ShowPart(8, true);
        break;
    case 1:
        for (int part : {5, 11, 12, 8})
            view->ShowPart(part, true);
        break;
    default:
        view->ShowPart(5, false);
        view->ShowPart(8, false);
        for (int tab : {8, 10, 3, 4, 7})
            view->HidePage(tab);
        break;
    }
}

// --- model events ----------------------------------------------------------------------------------------

bool TPanelController::PanelPropertyChanged(TPanel4726_2& panel, const QString& name) {
    TPropPanel4726_2* settings = panel.panelSettings();
    if (name == QLatin1String("Panel_Name")) {
        IProjectTreeView* tree = m_main.tree();
        TPropProject* project = m_main.project();
        // The tree captions the panel node above its selection, and the selection may already be
        // on another panel. Unless both positions agree, neither the caption nor the index is
        // changed, or another panel would receive this name.
        if (!isShown(panel) || !tree || tree->GetCurrentPanelPosition() != m_main.shownPanelPosition())
            return true;
        const QString newName = settings->GetPropText(name);
        tree->SetCurrentPanelCaption(newName);
        if (project) {
            project->SetPanelName(m_main.shownPanelPosition(), newName);
            // The index is saved at once. If that fails the user is told, and the new name stays
            // in the model and in the index in memory.
            if (!project->SaveIndex())
                inform(project->LastFileError());
        }
    } else if (name == QLatin1String("Language")) {
        // The file is written again in the new code page, with character references for what it lacks,
        // so that its texts keep their meaning.
        const QString codePage = currentLanguageCodePage(TCurrentLanguage(
            enumInfo<TCurrentLanguage>().indexOf(settings->GetPropText(QStringLiteral("Language")))));
        RowStore& store = panel.data().panelStore();
        // compare gives 0 for equal names, so the file is written only when the encoding differs
        // by more than case. A closed store or an unknown code page leaves it alone.
        if (!codePage.isEmpty() && store.isOpen() &&
            codePage.compare(store.encoding(), Qt::CaseInsensitive)) {
            store.setEncoding(codePage);
            store.applyUpdates();
        }
    } else if (name == QLatin1String("Initial_Zone")) {
        const int zone = settingTextToInt(settings->GetPropText(name));
        // The remembered zone is the one the devices are numbered for at present, and the
        // difference is the shift. Going from 1 to 101 gives +100, so a device in zone 5 moves to
        // 105; entering the same value again shifts nothing.
        const int remembered = m_main.rememberedInitialZone();
        if (zone != remembered) {
            const BusyCursor busy;
            ShiftDeviceZones(panel, m_main.edition(), zone - remembered);
            // Remembered only after the shift went through. If it throws, the old value stays the
            // base for the next difference.
            m_main.setRememberedInitialZone(zone);
        }
    }
    return true;
}

namespace {

// The zone field of the current row shifted when it holds a zone above 0; true when it changed.
bool shiftZoneField(Dataset& rows, int delta) {
    bool ok = false;
    const int zone = rows.field(QStringLiteral("Zone")).trimmed().toInt(&ok);
    // Empty or non-numeric text fails the conversion and is skipped like zone 0, since such a row
    // belongs to no zone that could move. With delta -10, zone 12 becomes 2.
    if (!ok || zone <= 0)
        return false;
    rows.edit();
    rows.setField(QStringLiteral("Zone"), QString::number(zone + delta));
    rows.post();
    return true;
}

// The channel rows of the device under the cursor whose channel carries a zone setting: every channel but a
// module's outputs (O1, O2, ...).
void shiftChannelRows(Dataset& channels, int delta, bool skipOutputs) {
    for (channels.first(); !channels.eof(); channels.next()) {
        // Only module channels are filtered, by the first letter of their Id and without regard to
        // case; a detector's channels are all shifted.
        if (skipOutputs &&
            channels.field(QStringLiteral("Id")).startsWith(QLatin1Char('O'), Qt::CaseInsensitive))
            continue;
        shiftZoneField(channels, delta);
    }
}

} // namespace

void TPanelController::ShiftDeviceZones(TPanel4726_2& panel, int edition, int delta, ShiftWalk walk) {
    // Optional because ObjectsEditByEdit lets each write stand by itself, while the other walks
    // gather their writes in one scope. commit is reached only when the whole walk succeeded; an
    // exception leaves the scope without it.
    std::optional<BatchScope> batch;
    if (walk != ShiftWalk::ObjectsEditByEdit)
        batch.emplace(panel.data().panelStore());
    if (walk == ShiftWalk::Rows) {
        // The rows hold what the device objects' zone settings read and write; walking them needs no lookup
        // per device.
        TdmPanel4726_2& data = panel.data();
        Dataset& loops = data.dsLoops();
        for (loops.first(); !loops.eof(); loops.next()) {
            // Edition 0 keeps zones on the channels, so the walk goes one level deeper there;
            // otherwise the zone is a field of the detector or module row itself. The inner walks
            // start again with first() after each outer step, because their rows depend on the
            // outer cursor.
            if (edition == 0) {
                Dataset& devices = data.dsDevice();
                for (devices.first(); !devices.eof(); devices.next()) {
                    shiftChannelRows(data.dsChannelDet(), delta, false);
                    shiftChannelRows(data.dsChannelMod(), delta, true);
                }
                continue;
            }
            for (Dataset* devices : {&data.dsDetector(), &data.dsModule()}) {
                for (devices->first(); !devices->eof(); devices->next())
                    shiftZoneField(*devices, delta);
            }
        }
        // The edited rows have to be applied before the batch is committed, so that the commit
        // covers them.
        data.panelStore().applyUpdates();
        batch->commit();
        return;
    }
    const auto shift = [delta](TPropDevice* device, const QString& setting) {
        if (!device)
            return;
        if (!device->HasSetting(setting))
            return; // an output channel has no zone
        // The same rule as in the row walk: a zone of 0 stays 0. A refused write throws and ends
        // the whole walk.
        const int zone = settingTextToInt(device->GetPropText(setting));
        if (zone > 0)
            setByName(device, setting, QString::number(zone + delta));
    };
    // Every loop the file has: inside PANEL's own change its loop count reads as it was last read, not as
    // the file holds it.
    for (int loop = 1; loop <= 4; ++loop) {
        if (!panel.LoopExists(loop))
            continue;
        for (int n = 1; n <= panel.GetDetectorCount(loop); ++n) {
            TPropDevice* detector = panel.GetDetectorByIndex(loop, n);
            // The setting's name depends on the edition: a detector of edition 0 is read under its
            // channel C1.
            shift(detector, edition == 0 ? QStringLiteral("C1_Zone") : QStringLiteral("Zone"));
        }
        for (int n = 1; n <= panel.GetModuleCount(loop); ++n) {
            TPropDevice* module = panel.GetModuleByIndex(loop, n);
            if (!module)
                continue;
            if (edition != 0) {
                shift(module, QStringLiteral("Zone"));
                continue;
            }
            // The name is put together for each channel, so O1 gives O1_Zone. Outputs have no such
            // setting and are turned away by HasSetting inside shift.
            for (int c = 1; c <= module->GetChannelCount(); ++c)
                shift(module, module->GetChannelName(c) + QStringLiteral("_Zone"));
        }
    }
    if (batch)
        batch->commit();
}

bool TPanelController::BannerChanged(TPanel4726_2& panel, const QString& name, const QString& text) {
    if (name == QLatin1String("Panel_Name")) {
        IProjectTreeView* tree = m_main.tree();
        // Takes the text from the event and not from the model, since this runs while the name is
        // being typed. Nothing is stored here; PanelPropertyChanged writes the index later. The
        // positions are compared for the same reason as there.
        if (isShown(panel) && tree && tree->GetCurrentPanelPosition() == m_main.shownPanelPosition())
            tree->SetCurrentPanelCaption(text);
    } else if (name == QLatin1String("Line_1") || name == QLatin1String("Line_2")) {
        if (IPanelView* view = m_main.panelView(); view && isShown(panel))
            view->SetBannerLine(name == QLatin1String("Line_1") ? 1 : 2, text);
    }
    return true;
}

bool TPanelController::ModulesChanged(TPanel4726_2& panel, const QString& name) {
    if (name != QLatin1String("Loop_Controller"))
        return true;
    if (isShown(panel)) {
        if (IProjectTreeView* tree = m_main.tree())
            tree->RefreshPanelChildren();
        if (IPanelView* view = m_main.panelView())
            view->LoadModuleChecks();
    }
    const bool present = panel.expansionModules()->GetPropText(name) == QLatin1String("Yes");
    const BusyCursor busy;
    // Loops 3 and 4 and the loop count belong together: with "Yes" both loops are added and the
    // count becomes nl4, with anything else both are deleted and it becomes nl2. One batch keeps
    // the rows and the count from parting when a step throws.
    BatchScope batch(panel.data().panelStore());
    if (present) {
        panel.AddLoop(3);
        panel.AddLoop(4);
    } else {
        panel.DeleteLoop(3);
        panel.DeleteLoop(4);
    }
    setByName(panel.panelSettings(), QStringLiteral("Number_Of_Loops"),
              present ? QStringLiteral("nl4") : QStringLiteral("nl2"));
    batch.commit();
    return true;
}

void TPanelController::PanelIDChanged(TPanel4726_2& panel, const QString& name) {
    if (name != QLatin1String("Panel_ID") || !isShown(panel))
        return;
    TPropPanel4726_2* settings = panel.panelSettings();
    TPropProject* project = m_main.project();
    const int position = m_main.shownPanelPosition();
    const int shownId = m_main.shownPanelId();
    const int newId = parsePanelId(settings->GetPropText(name));
    // Writes the number the files and the index still carry back into the setting; each refusal
    // below ends with it, so that model, index and file names agree again.
    const auto restoreId = [&] { setByName(settings, name, QString::number(shownId)); };
    if (!project || newId == 0)
        return;
    if (project->IsPanelIdUsed(newId, position)) {
        // Posted instead of shown at once, because the editor that raised the event is still at
        // work.
        m_main.PostMessageText(this, tr("ID Painel Duplicado") + QLatin1Char(' ') + QString::number(newId));
        // The editor that raised this may have moved on to another row: the old value goes back directly.
        restoreId();
        return;
    }
    if (newId == shownId)
        return;
    // The files are renamed first, so that the index never names a file that is not there.
    if (!panel.RenamePanel(panelFileStem(shownId), panelFileStem(newId))) {
        restoreId();
        return;
    }
    // Kept as text, so that an undo puts back exactly what the index held.
    QString oldIdText;
    project->GetPanelId(position, oldIdText);
    if (!project->SetPanelId(position, QString::number(newId)) || !project->SaveIndex()) {
        // The reason is fetched before the undo, as the next call on the project could replace it.
        // Then the index entry, the file names and the setting go back in turn: after a failed
        // change from 7 to 12, all three say 7 again.
        const QString reason = project->LastFileError();
        project->SetPanelId(position, oldIdText);
        panel.RenamePanel(panelFileStem(newId), panelFileStem(shownId));
        restoreId();
        if (!reason.isEmpty())
            inform(reason);
        return;
    }
    // Moved on only after files and index have changed. Reports build their file names from this
    // id, and finished transfers are matched against it.
    m_main.setShownPanelId(newId);
    if (IProjectTreeView* tree = m_main.tree())
        tree->SetCurrentPanelCaption(panelFileStem(newId));
}

// --- values by name --------------------------------------------------------------------------------------

QString TPanelController::GetPanelValue(const QString& name) {
    TPanel4726_2* panel = m_main.shownPanel();
    if (!panel)
        return QString();
    const int position = int(panelValueNames().indexOf(name));
    // An unknown name gives -1, which is below kRepeatedFirst and would otherwise pass as node 0
    // of the first block.
    if (position < 0)
        return QString();
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); };
    if (position < kRepeatedFirst)
        return yesNo(panel->IsNodeConfigured(position - kNetworkFirst + 1));
    if (position < kExistsFirst)
        return yesNo(panel->IsNodeRepeated(position - kRepeatedFirst + 1));
    // This block asks the project's index and not the panel, and answers "No" without a project.
    // Panel_Exists_3 stands at 66, and 66 - 64 + 1 leads back to id 3.
    if (position < kPanelId) {
        TPropProject* project = m_main.project();
        return yesNo(project && project->IsPanelIdUsed(position - kExistsFirst + 1, -1));
    }
    switch (position) {
    case kPanelId:
    case kInitialZone:
        return getByName(panel->panelSettings(), name);
    case kLine1:
    case kLine2:
        return getByName(panel->banner(), name);
    case kZoneIndicator:
        return getByName(panel->zoneIndicator(), name);
    case kRegional:
        return getByName(panel->regionalModule(), name);
    case kNumPanelOutput:
        // The output, loop and zone counts are computed by the panel, not read from a setting of
        // that name.
        return QString::number(panel->GetNumPanelOutputs());
    case kPanelRepeater:
        return getByName(panel->panelSettings(), name);
    case kNumLoop:
        return QString::number(panel->GetNumberOfLoops());
    case kMaxZones:
        return QString::number(panel->GetMaxZones());
    default: // the expansion modules, Relay_Card among them
        return getByName(panel->expansionModules(), name);
    }
}

void TPanelController::SetPanelValue(const QString& name, const QString& value) {
    TPanel4726_2* panel = m_main.shownPanel();
    if (!panel)
        return;
    const int position = int(panelValueNames().indexOf(name));
    if (position < 0)
        return;
    // Only the exact text "Yes" switches a node on; any other value counts as off.
    const bool yes = value == QLatin1String("Yes");
    if (position < kRepeatedFirst) {
        const int node = position - kNetworkFirst + 1;
        if (yes) {
            // The missing card brings a warning and nothing more: the node is configured all the
            // same.
            if (panel->expansionModules()->GetPropText(QStringLiteral("Network_Manager")) ==
                QLatin1String("No")) {
                if (IPrompter* p = m_main.prompter())
                    p->ask(TPromptKind::Warning, QString(), tr("Placa de rede não instalada!"), pbOk);
            }
            panel->AddConfiguredNode(node);
        } else {
            panel->RemoveConfiguredNode(node);
            // Together with the next block this keeps one rule: a repeated node is also a
            // configured one. Taking the configuration away therefore ends the repeating, and
            // switching the repeating on also configures the node.
            panel->RemoveRepeatedNode(node);
        }
        return;
    }
    if (position < kExistsFirst) {
        const int node = position - kRepeatedFirst + 1;
        if (yes) {
            panel->AddRepeatedNode(node);
            panel->AddConfiguredNode(node);
        } else {
            // Only the repeating ends; the node stays configured.
            panel->RemoveRepeatedNode(node);
        }
        return;
    }
    // Names without a branch here are left unwritten: Panel_Exists_1 to Panel_Exists_32, Panel_ID,
    // the two lines, and everything from Num_Panel_Output on.
    if ((position >= kLoopController && position <= kNetworkManager) || position == kRelayCard) {
        setByName(panel->expansionModules(), name, value);
    } else if (position == kZoneIndicator) {
        setByName(panel->zoneIndicator(), name, value);
        // Reads the setting back instead of testing the argument, so that the value the object
        // really holds decides whether the inspector is hidden.
        if (panel->zoneIndicator()->GetPropText(name).compare(QLatin1String("ZONE_NONE"),
                                                              Qt::CaseInsensitive) == 0)
            m_main.setInspectorVisible(false);
    } else if (position == kRegional) {
        setByName(panel->regionalModule(), name, value);
    }
}

// --- common data -----------------------------------------------------------------------------------------

void TPanelController::CopyCommonToPanel(TPanel4726_2& panel) {
    TCommonBase* common = m_main.common();
    if (!common)
        return;
    // One batch for the region, the contact, the holidays and the users. When a write is refused
    // the exception leaves before commit.
    BatchScope batch(panel.data().panelStore());
    copySetting(common->RegionSetting(), panel.regionSetting(), QStringLiteral("Regional_Mode"));
    for (const char* name : kContactNames)
        copySetting(common->Contact(), panel.contact(), QString::fromLatin1(name));
    // Holidays and users are replaced as whole lists: clearing first keeps the panel's earlier
    // entries from mixing with the common ones.
    panel.ClearHolidays();
    panel.CopyHolidays();
    panel.ClearUsers();
    panel.CopyUsers();
    batch.commit();
}

void TPanelController::CopyPanelToCommon(TPanel4726_2& panel) {
    TCommonBase* common = m_main.common();
    if (!common)
        return;
    // The mirror of CopyCommonToPanel: the panel's data wins, and the common holidays and users
    // are replaced as whole lists.
    copySetting(panel.regionSetting(), common->RegionSetting(), QStringLiteral("Regional_Mode"));
    for (const char* name : kContactNames)
        copySetting(panel.contact(), common->Contact(), QString::fromLatin1(name));
    common->ClearHolidays();
    common->CopyHolidaysFromPanel();
    common->ClearUsers();
    common->CopyUsersFromPanel();
    if (TdmCommon* data = m_main.commonData(); data && data->isActive()) {
        // Closed and opened again only if it was active. A failed close skips the opening, and
        // either failure throws with the data set's own reason.
        if (!data->SetActive(false) || !data->SetActive(true))
            throw Error(data->lastError());
    }
}

// --- files -----------------------------------------------------------------------------------------------

QByteArray TPanelController::withDeclaration(const QByteArray& bytes, const QByteArray& declaration) {
    if (declaration.isEmpty())
        return bytes;
    qsizetype start = 0;
    const qsizetype end = declarationEnd(bytes, start);
    // start leaves out a byte-order mark and leading blanks, because XML allows nothing before the
    // declaration. Two blanks and <A/> thus become the declaration, a CR LF and <A/>.
    if (end < 0)
        return declaration + "\r\n" + bytes.mid(start);
    // A byte-order mark would contradict a declared single-byte code page: it goes with the old declaration.
    return declaration + bytes.mid(end);
}

void TPanelController::RewriteXmlDeclaration(const QString& file, const QString& declaration) {
    const QByteArray bytes = readAll(file);
    // Only the declaration is exchanged; the bytes after it are not converted to the code page it
    // names. A file that already carries this declaration comes out equal and is not written
    // again.
    const QByteArray rewritten = withDeclaration(bytes, declaration.toLatin1());
    if (rewritten == bytes)
        return;
    FileFailure failure;
    if (!WriteTextFile(file, rewritten, &failure))
        throw Error(failure.reason);
}

void TPanelController::RewriteDeclarationForPanel(const QString& file) {
    TPanel4726_2* panel = m_main.shownPanel();
    if (!panel)
        return;
    RewriteXmlDeclaration(file, languageDeclaration(*panel));
}

// --- communication ---------------------------------------------------------------------------------------

void TPanelController::hideCommWindows(bool tftpToo) {
    if (TCommStatusForm* status = GetCommStatusForm())
        status->hide();
    // Asked for after file transfers, by TransferDone and WriteDone; the other callbacks leave the
    // TFTP window as it is.
    if (tftpToo) {
        if (TfrmTFTPClient* tftp = m_main.tftpWindow())
            tftp->hide();
    }
}

void TPanelController::ToggleConnection() {
    TQ4726SessionManager* session = m_main.session();
    if (!session)
        return;
    // One command serves all four states. Only Open and Closed start anything; while a connect or
    // disconnect is under way the user is asked to wait, so a second click cannot start another
    // one. In Closed nothing happens unless a session panel is shown.
    switch (session->State()) {
    case TSessionState::Connecting:
        inform(tr("Tentativa de ligação. Aguarde..."));
        break;
    case TSessionState::Open:
        session->Disconnect([this] { DisconnectDone(); });
        break;
    case TSessionState::Closing:
        inform(tr("A tentar desligar. Aguarde..."));
        break;
    case TSessionState::Closed:
        if (TSessionPanel* panel = m_main.shownSessionPanel())
            session->Connect(panel, [this] { ConnectDone(); });
        break;
    }
}

void TPanelController::WriteToPanel() {
    TPanel4726_2* panel = m_main.shownPanel();
    TQ4726SessionManager* session = m_main.session();
    if (!panel || !session)
        return;
    // Done before the transfer, so that the configuration written carries the current region,
    // contact, holidays and users. If the copying throws, nothing is sent.
    CopyCommonToPanel(*panel);
    session->WriteToPanel(kOperationWriteConfig,
                          [this](const TSessionOperation& operation) { WriteDone(operation); });
}

void TPanelController::ReadFromPanel() {
    startRead(kOperationReadConfig);
}

void TPanelController::startRead(int operation) {
    TQ4726SessionManager* session = m_main.session();
    if (!m_main.shownPanel() || !session)
        return;
    // Configuration and report reads share this path. The operation code comes back in the
    // finished operation, and TransferDone chooses the receiver by it.
    session->ReadFromPanel(operation, [this](const TSessionOperation& done) { TransferDone(done); });
}

void TPanelController::SyncPanelTime() {
    if (TQ4726SessionManager* session = m_main.session(); session && m_main.shownPanel())
        session->SyncPanelTime([this](const TSessionOperation& operation) { SyncTimeDone(operation); });
}

void TPanelController::SendNewPassword() {
    // The new password is not handed over here; once the change is done, PasswordChanged takes it
    // from the transport.
    if (TQ4726SessionManager* session = m_main.session(); session && m_main.shownPanel())
        session->ChangePanelPassword(
            [this](const TSessionOperation& operation) { PasswordChanged(operation); });
}

void TPanelController::SendNewIPAddress() {
    if (TQ4726SessionManager* session = m_main.session(); session && m_main.shownPanel())
        session->ChangePanelIPAddress(
            [this](const TSessionOperation& operation) { IPAddressChanged(operation); });
}

void TPanelController::ShowPasswordDialog() {
    TFormChangePassword* dialog = m_main.passwordDialog();
    TPanel4726_2* panel = m_main.shownPanel();
    if (!dialog || !panel)
        return;
    dialog->setInitialText(panel->panelSettings()->GetPropText(QStringLiteral("Password")));
    dialog->show();
}

void TPanelController::ShowIPAddressDialog() {
    TFormChangeIPAddress* dialog = m_main.ipAddressDialog();
    TPanel4726_2* panel = m_main.shownPanel();
    if (!dialog || !panel)
        return;
    int ip[4] = {};
    // The settings count from 1 and the array from 0, so IP1 goes to ip[0].
    for (int i = 0; i < 4; ++i)
        ip[i] = settingTextToInt(panel->tcpIp()->GetPropText(QStringLiteral("IP%1").arg(i + 1)));
    dialog->setInitialText(InitialIPAddressText(ip[0], ip[1], ip[2], ip[3]));
    dialog->show();
}

void TPanelController::TransferDone(const TSessionOperation& operation) {
    // The windows go first, before the confirmation or an error message of the steps below can
    // appear over them.
    hideCommWindows(true);
    guarded([&] {
        if (operation.code == kOperationReadConfig)
            receiveConfiguration(operation);
        else if (isReportOperation(operation.code))
            receiveReportFile(operation);
    });
}

void TPanelController::receiveReportFile(const TSessionOperation& operation) {
    // The operation's own file entry goes before the lookup by code; with neither there is nothing
    // to copy. This method stores the file in the work folder and opens no report.
    const TPanelFile* file = operation.file ? operation.file : panelFileOfOperation(operation.code);
    if (!file)
        return;
    // The stem is the one the read was asked for, whatever panel is shown now.
    const QString work = workFolder();
    const QString targetName = panelStem(operation.panelId) + file->extension();
    const QString target = pathIgnoringCase(work, targetName);
    const QString source = pathIgnoringCase(communicationFolder(), file->name());
    const QString copyError = tr("Erro cópia de fich.: ") +
                              QDir::toNativeSeparators(work + QLatin1Char('/')) +
                              QFileInfo(target).fileName();
    try {
        // The language comes from the settings of the shown panel, so the declaration is rewritten
        // only if that is still the panel that was read. Otherwise the file is copied as it was
        // received.
        if (TPanel4726_2* shown = m_main.shownPanel(); shown && m_main.shownPanelId() == operation.panelId)
            RewriteXmlDeclaration(source, languageDeclaration(*shown));
    } catch (const std::exception& e) {
        throw Error(messageOf(e) + QStringLiteral("  ") + copyError);
    }
    FileFailure failure;
    // Tested here as well, because the step above reads the source only when the panel is still
    // shown.
    if (!isRegularFile(source, &failure))
        throw Error(failure.reason + QStringLiteral("  ") + copyError);
    if (!copyFileReplacing(source, target, &failure))
        throw Error(copyError);
}

void TPanelController::receiveConfiguration(const TSessionOperation& operation) {
    IPrompter* p = m_main.prompter();
    // Without a prompter nobody can agree, so the existing file stays.
    if (!p || !p->confirm(QString(), tr("Pretende substituir o ficheiro de painel existente?")))
        return;
    const QString work = workFolder();
    const QString stem = panelStem(operation.panelId);
    const QString target = pathIgnoringCase(work, stem + QStringLiteral(".XML"));
    const QString copyError = tr("Erro cópia de fich.: ") +
                              QDir::toNativeSeparators(work + QLatin1Char('/')) +
                              QFileInfo(target).fileName();
    const QString source = pathIgnoringCase(communicationFolder(), QStringLiteral("Config.XML"));
    TPanel4726_2* shown = m_main.shownPanel();
    // Decides whether the model has to be closed and loaded again. When another panel is shown,
    // only the file in the work folder is replaced and the screen stays as it is.
    const bool replacesShown = shown && m_main.shownPanelId() == operation.panelId;

    // The received file is checked before anything of Work changes: it must read as a panel file of the
    // project's type for this panel.
    QString refusal;
    try {
        TPropProject* project = m_main.project();
        QString version;
        if (project)
            project->GetIndexAttr(QStringLiteral("Version"), version);
        if (version == QLatin1String("01_00_00") && replacesShown)
            RewriteXmlDeclaration(source, languageDeclaration(*shown));
        const QFileInfo info(source);
        const QString stored = GetPanelTypeOfFile(info.path(), info.fileName(), m_main.paths().dataRoot);
        QString expected;
        // A panel that is not in the index, or a missing project, leaves expected empty; the type
        // comparison is then skipped and only the edition is checked.
        if (const int position = positionOfPanelId(operation.panelId); position > 0 && project)
            project->GetPanelTypeName(position, expected);
        TPanelType received{};
        try {
            // An unknown type name raises an Error of its own; it is replaced by a message that
            // tells the user what is wrong with the file.
            received = TextToPanelType(panelTypeFromStored(stored));
        } catch (const Error&) {
            throw Error(tr("O ficheiro recebido não é um ficheiro de painel."));
        }
        // Two conditions: the type's channel must be the running edition, and the type's name must
        // equal the one in the index apart from case.
        if (int(channelOfPanelType(received)) != m_main.edition() ||
            (!expected.isEmpty() && PanelTypeToText(received).compare(expected, Qt::CaseInsensitive) != 0))
            throw Error(tr("O ficheiro recebido é de outro tipo de painel: ") +
                        panelTypeToStored(PanelTypeToText(received)));
    } catch (const std::exception& e) {
        // Whatever went wrong is kept as text and thrown once below with the copy error added. Up
        // to that point the panel file in the work folder is untouched.
        refusal = messageOf(e);
    }
    if (!refusal.isEmpty())
        throw Error(refusal + QStringLiteral("  ") + copyError);

    TdmPanel4726_2* data = m_main.panelData();
    // The data set lets go of its file before the file is overwritten; LoadFromFile below brings
    // the model back.
    if (replacesShown && data)
        data->SetActive(false);
    FileFailure failure;
    const bool copied = copyFileReplacing(source, target, &failure);
    if (replacesShown) {
        // The old file or the new one: either is whole, and the shown model reads it again.
        if (!shown->LoadFromFile(work, QFileInfo(target).fileName())) {
            m_main.ClosePanel();
            m_main.setShownPanelId(-1);
            if (!copied)
                throw Error(copyError);
            return;
        }
        // Only a new file changes the common data. After a failed copy the old file was loaded
        // again, and the common data stays as it was.
        if (copied) {
            CopyPanelToCommon(*shown);
            if (IInspectorView* inspector = m_main.inspector())
                inspector->Rebuild();
        }
    }
    if (!copied)
        throw Error(copyError);
}

void TPanelController::WriteDone(const TSessionOperation&) {
    hideCommWindows(true);
    // Every outcome of the write ends here in the same way: the operation's result is not looked
    // at.
    m_main.EnableCommControls(true);
}

void TPanelController::ConnectDone() {
    hideCommWindows(false);
    m_main.EnableCommControls(true);
}

void TPanelController::DisconnectDone() {
    hideCommWindows(false);
    m_main.EnableCommControls(true);
}

void TPanelController::SyncTimeDone(const TSessionOperation&) {
    hideCommWindows(false);
    m_main.EnableCommControls(true);
}

void TPanelController::PasswordChanged(const TSessionOperation& operation) {
    hideCommWindows(false);
    guarded([&] {
        TPanel4726_2* shown = m_main.shownPanel();
        TQ4726BaseCommunication* transport = currentTransport();
        // The transport holds the password that was sent. It is stored only while the same panel
        // is shown; otherwise it would land in another panel's settings.
        if (shown && transport && m_main.shownPanelId() == operation.panelId)
            setByName(shown->panelSettings(), QStringLiteral("Password"),
                      PasswordSettingText(transport->newPassword()));
    });
    // Runs whichever panel is shown, because it concerns the session and not the settings. The
    // controls are enabled last, after the disconnect has been asked for.
    m_main.DisconnectIfOpen();
    m_main.EnableCommControls(true);
}

void TPanelController::IPAddressChanged(const TSessionOperation& operation) {
    hideCommWindows(false);
    guarded([&] {
        TPanel4726_2* shown = m_main.shownPanel();
        TFormChangeIPAddress* dialog = m_main.ipAddressDialog();
        // The address comes from the dialog as it stands now, not from the transport, and is
        // stored only if the panel that was changed is still shown.
        if (shown && dialog && m_main.shownPanelId() == operation.panelId) {
            // One batch for the four parts, so that a refused part does not leave half an address
            // committed.
            BatchScope batch(shown->data().panelStore());
            for (int i = 0; i < 4; ++i)
                setByName(shown->tcpIp(), QStringLiteral("IP%1").arg(i + 1),
                          QString::number(dialog->parts()[size_t(i)]));
            batch.commit();
        }
        if (IInspectorView* inspector = m_main.inspector()) {
            // The editors are hidden before the rows are built again, so that none stays open over
            // a row that is being replaced.
            inspector->SetEditorsVisible(false);
            inspector->Rebuild();
        }
    });
    m_main.DisconnectIfOpen();
    m_main.EnableCommControls(true);
}

// --- reports ---------------------------------------------------------------------------------------------

void TPanelController::ShowReport(int code) {
    TPanel4726_2* shown = m_main.shownPanel();
    // With no panel shown the messages name the file that is missing.
    const auto placeholder = [&](const QString& file) {
        return shown ? shown->GetPanelName() : QDir::toNativeSeparators(file);
    };
    const QString work = workFolder();
    TPropProject* project = m_main.project();
    // These two reports need an open project but no shown panel; every other code needs a shown
    // panel and ends silently without one.
    if (code == 13001 || code == 13002) {
        if (!project || !project->projectOpened())
            return;
        if (code == 13001) {
            const QString file = findEntryIgnoringCase(project->folder(), QStringLiteral("Project.XML"));
            if (file.isEmpty()) {
                inform(withPlaceholder("Imp. localiz. relat. prj. p/ fich. %s",
                                       placeholder(project->folder() + QStringLiteral("/Project.XML"))));
                return;
            }
            if (ProjectReport)
                ProjectReport(file, work);
        } else {
            const QString file = findEntryIgnoringCase(work, QStringLiteral("COMMON.XML"));
            if (file.isEmpty()) {
                inform(withPlaceholder("Imp. localiz. relatório comum para ficheiro %s",
                                       placeholder(work + QStringLiteral("/COMMON.XML"))));
                return;
            }
            // The last four characters, the extension .XML, are cut off: a path ending in
            // COMMON.XML is passed on ending in COMMON.
            if (CommonReport)
                CommonReport(programValues().projectName, file.left(file.size() - 4));
        }
        return;
    }
    const ReportEntry* entry = panelReportOf(code);
    if (!entry || !shown)
        return;
    const QString stem = panelStem(m_main.shownPanelId());
    // The file is looked for before the report is opened, so that a missing one gives the message
    // from the table with the panel's name in it.
    const QString file = findEntryIgnoringCase(work, stem + QLatin1String(entry->extension));
    if (file.isEmpty()) {
        inform(withPlaceholder(entry->missing, shown->GetPanelName()));
        return;
    }
    // The reports add their own extension to the panel's stem.
    const QString base = QDir(work).filePath(stem);
    switch (entry->report) {
    case TPanelReport::Attention:
        shown->ShowAttentionReport(base);
        break;
    case TPanelReport::PanelConfiguration:
        shown->ShowPanelConfigurationReport(base);
        break;
    case TPanelReport::CurrentEvent:
        shown->ShowCurrentEventReport(base);
        break;
    case TPanelReport::HistoryLog:
        shown->ShowHistoryLogReport(base);
        break;
    case TPanelReport::PointStatus:
        shown->ShowPointStatusReport(base);
        break;
    case TPanelReport::ZoneStatus:
        shown->ShowZoneStatusReport(base);
        break;
    }
}

void TPanelController::AskOrFetchReport(int operation) {
    const ReportEntry* entry = panelReportOf(operation);
    // The same number serves three times: it finds the file extension in the table, names the read
    // operation, and goes to the dispatcher when the stored report is wanted.
    if (!entry || !m_main.shownPanel() || !isReportOperation(operation))
        return;
    const QString stem = panelStem(m_main.shownPanelId());
    // Without a stored file there is nothing to choose between, so the data is fetched without a
    // question.
    if (findEntryIgnoringCase(workFolder(), stem + QLatin1String(entry->extension)).isEmpty()) {
        startRead(operation);
        return;
    }
    IPrompter* p = m_main.prompter();
    const TPromptButton answer =
        p ? p->ask(TPromptKind::Information, QString(), tr("Deseja receber novos dados a partir do painel?"),
                   pbYes | pbNo)
          : pbNone;
    // "Yes" starts a new read and "No" sends the code to the dispatcher for the stored file.
    // pbNone, from a closed box or a missing prompter, does neither.
    if (answer == pbYes)
        startRead(operation);
    else if (answer == pbNo)
        m_main.ExecuteCommand(nullptr, operation, false);
}

} // namespace q4726
