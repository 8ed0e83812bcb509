/*
 * Exercises the zone form on panels of two brands, mostly by sending clicks, keys and drops to its
 * widgets and then comparing the controller's models with a fresh read of the panel file. Each
 * test creates the panel in a PanelFormFixture, fills in devices and groups, and only then opens
 * the form. The form is declared after the fixture, so it goes before the panel and the prompter
 * it works on. That prompter replaces message boxes: it gives scripted answers and records what
 * was asked. The brx flag chooses panel type, form class, detector type and property names, so one
 * value must serve a whole test.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

#include "PanelFormFixture.h"
#include "model/devices/DeviceTypes.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "ui/panel/ZoneForm.h"

using namespace q4726;

namespace {

const QChar CR(13);

// Every model of the controller under the tester for as long as the object lives.
struct ModelTesters {
    // Owns the testers, which have no parent object. The tests declare a ModelTesters after the
    // form, so the testers are destroyed before the models they watch.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    explicit ModelTesters(TZoneController& c) {
        // In QtTest mode a broken model rule, such as rows changed without the matching signals,
        // fails the running test at the moment the model changes, not just when the test compares
        // cells.
        for (QAbstractItemModel* m : std::initializer_list<QAbstractItemModel*>{
                 &c.candidates(), &c.members(), &c.outputGroups(), &c.actGroups()})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
};

// Leaves exactly the given rows selected, whatever was selected before. It works on the
// controller's selection model and so needs no visible view; the Rows flag widens each index to
// its whole row.
void selectRows(TZoneController& c, const QList<int>& rows) {
    c.candidateSelection().clear();
    for (int r : rows)
        c.candidateSelection().select(c.candidates().index(r, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The candidate row of a device (and channel), -1 when not listed.
int candidateRow(TZoneController& c, int address, const QString& channel = QString()) {
    for (int r = 0; r < c.candidates().size(); ++r) {
        // The address alone is not enough, because two inputs of one module share it. A null
        // QString equals an empty one, so the default argument finds a row whose channel is empty.
        if (c.candidates().row(r).address == address && c.candidates().row(r).channel == channel)
            return r;
    }
    return -1;
}

// Detectors at addresses 1, 2, 3 of loop 1; the zones given as numbers (0: none).
bool addDetectors(PanelFormFixture& fx, bool brx, const QList<int>& zones) {
    const QString zone = brx ? QStringLiteral("C1_Zone") : QStringLiteral("Zone");
    for (int i = 0; i < zones.size(); ++i) {
        // The detector must exist before its properties can be fetched and set. With zones {0, 5,
        // 5}, address 1 gets zone 0 and addresses 2 and 3 get zone 5.
        fx.panel().AddDetector(1, i + 1, brx ? int(TDetectorTypeBRX::xdOD) : int(TDetectorTypeWOD::qdOD));
        if (!fx.set(fx.panel().GetDetectorProp(1, i + 1), zone, QString::number(zones[i])))
            return false;
    }
    return true;
}

// Reads the zones through a second panel object loaded from the file, so a change that reached
// just the form's own panel in memory does not count. The list has one entry for each address from
// 1 to count.
QList<int> zonesOnDisk(PanelFormFixture& fx, bool brx, int count) {
    QList<int> zones;
    std::unique_ptr<OpenPanel> again = fx.reread();
    for (int a = 1; a <= count; ++a) {
        TPropDevice* d = again ? again->panel->GetDevice(1, a) : nullptr;
        // -1 marks a device that is not in the file or a file that could not be reread. It cannot
        // be taken for 0, which means a device without a zone.
        zones << (d ? (brx ? d->GetChannelZone(QStringLiteral("C1")) : d->Zone()) : -1);
    }
    return zones;
}

// Gives the group IDs in the order the file has them, so callers that compare a whole set sort
// first. Delays are appended in step with the IDs, so one index serves both lists; the caller must
// empty a list it uses again.
QList<int> groupsOnDisk(PanelFormFixture& fx, int zone, QList<int>* delays = nullptr) {
    QList<int> ids;
    std::unique_ptr<OpenPanel> again = fx.reread();
    // A failed reread gives {-1}, which differs from the empty list of a zone without groups.
    if (!again)
        return {-1};
    // Group indexes count from 1, so the last one equals the count.
    for (int n = 1; n <= again->panel->GetZoneActGroupCount(zone); ++n) {
        TPropZoneAlarmActGroup* g = again->panel->GetZoneActGroupByIndex(zone, n);
        ids << g->GetPropText(QStringLiteral("Group_ID")).toInt();
        if (delays)
            *delays << g->GetPropText(QStringLiteral("Delay")).toInt();
    }
    return ids;
}

// The zone is the index within the panel, with 0 for none, and not the number the user sees. The
// form gets the fixture's prompter, so no real message box can stop the test run.
std::unique_ptr<TZoneFormBase> openForm(PanelFormFixture& fx, bool brx, int zone) {
    if (brx)
        return std::make_unique<TFormZoneBRX>(fx.panel(), zone, &fx.prompter);
    return std::make_unique<TFormZone>(fx.panel(), zone, &fx.prompter);
}

// Has to be given the same flag as openForm() and addDetectors(), since form class and device
// types belong to one brand.
TPanelType typeOf(bool brx) {
    return brx ? TPanelType::ptQZ_F2 : TPanelType::ptQMH_AF2;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data;
// QFETCH finds a column by its name and needs the exact type. A fresh fixture in each run keeps
// one row's panel from affecting the next.
class TestZoneForm : public QObject {
    Q_OBJECT
private slots:
    void zoneRangeAndOpening_data();
    void zoneRangeAndOpening();
    void filtersChooseTheCandidates_data();
    void filtersChooseTheCandidates();
    void helpAsksForItsContext();
    void assignmentPass_data();
    void assignmentPass();
    void questionText_data();
    void questionText();
    void channelRowsAreIndependent();
    void actGroupsAddedSortedRemoved_data();
    void actGroupsAddedSortedRemoved();
    void delayWrittenThroughTheGrid();
    void dropsFromTheRightListOnly();
    void screenshots_data();
    void screenshots();
};

// With 64 zones for each loop, the last choice is the initial zone + 64 * loops - 1: 65 + 128 - 1
// = 192, or 1 + 64 - 1 = 64. The zone number is the initial zone + index - 1, so index 3 gives 65
// + 3 - 1 = 67. Index 63 is the last but one of a single loop, which leaves a zone for the later
// key press to move to.
void TestZoneForm::zoneRangeAndOpening_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<QString>("initialZone");
    QTest::addColumn<QString>("loops");
    QTest::addColumn<int>("zoneIndex");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("zoneNumber");
    QTest::newRow("first brand, 65, two loops") << false << "65"
                                                << "nl2" << 3 << "65"
                                                << "192" << 67;
    QTest::newRow("second brand, 65, two loops") << true << "65"
                                                 << "nl2" << 3 << "65"
                                                 << "192" << 67;
    QTest::newRow("first brand, 1, one loop") << false << "1"
                                              << "nl1" << 63 << "1"
                                              << "64" << 63;
    // Index 0 opens the form without a zone, which must give number 0 and no current choice.
    QTest::newRow("no zone") << false << "1"
                             << "nl2" << 0 << "1"
                             << "128" << 0;
}

// The choices follow the initial zone and the loops; the form opened on a zone lists its candidates at
// once and its members and groups under the zone index.
void TestZoneForm::zoneRangeAndOpening() {
    QFETCH(bool, brx);
    QFETCH(QString, initialZone);
    QFETCH(QString, loops);
    QFETCH(int, zoneIndex);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, zoneNumber);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(brx)));
    QVERIFY(fx.setPanel("Number_of_Loops", loops));
    QVERIFY(fx.setPanel("Initial_Zone", initialZone));
    // For index 0 the detector is put in the first zone, 1 + 1 - 1 = 1, so the panel does hold a
    // zoned device and the empty lists expected later come from the missing choice.
    const int number = initialZone.toInt() + std::max(zoneIndex, 1) - 1;
    // Devices store the zone number while SetZoneActGroup takes the index. In the first row that
    // is 67 here and 3 below, so mixing them up would show as a missing member or group.
    QVERIFY(addDetectors(fx, brx, {number, 0}));
    if (zoneIndex > 0)
        QVERIFY(fx.panel().SetZoneActGroup(zoneIndex, 4, 7));
    QVERIFY2(fx.messages().isEmpty(), qPrintable(fx.messages().join('\n')));

    auto form = openForm(fx, brx, zoneIndex);
    ModelTesters testers(form->controller());
    auto* zones = form->findChild<QComboBox*>("cbZoneSelection");
    QVERIFY(zones);
    QCOMPARE(zones->itemText(0), first);
    QCOMPARE(zones->itemText(zones->count() - 1), last);
    QCOMPARE(form->controller().zoneNumber(), zoneNumber);
    auto* members = form->findChild<QTableView*>("lvDestinationInputs");
    QCOMPARE(members->isEnabled(), zoneIndex > 0);
    // Without a zone even the two detectors of the panel are not listed as candidates. What
    // follows needs a chosen zone, hence the early return.
    if (zoneIndex == 0) {
        QCOMPARE(zones->currentIndex(), -1);
        QCOMPARE(form->controller().candidates().rowCount(), 0);
        return;
    }
    QCOMPARE(zones->currentText(), QString::number(zoneNumber));
    // Both detectors are candidates, also the one that is already a member of this zone.
    QCOMPARE(form->controller().candidates().rowCount(), 2);
    QCOMPARE(form->controller().members().rowCount(), 1);
    QCOMPARE(form->controller().members().row(0).address, 1);
    // A new panel gives every zone groups 1 and 3.
    QCOMPARE(form->controller().actGroups().rowCount(), 3);
    // The third row is the added group: ID, name, delay. The name list counts from 0, so group 4
    // has the name at 3.
    QCOMPARE(form->controller().actGroups().rowCells(2),
             QStringList({"4", TPropZoneAlarmActGroup::OutputGroupNames().at(3), "7"}));

    // Choosing another zone refills the members and groups.
    QTest::keyClick(zones, Qt::Key_Down);
    QCOMPARE(form->controller().zoneIndex(), zoneIndex + 1);
    QCOMPARE(form->controller().members().rowCount(), 0);
    QCOMPARE(form->controller().actGroups().rowCount(), 2);
    QCOMPARE(form->controller().candidates().rowCount(), 2);
}

void TestZoneForm::filtersChooseTheCandidates_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<bool>("detectors");
    QTest::addColumn<bool>("modules");
    QTest::addColumn<QStringList>("rows"); // address, or address/channel
    QTest::newRow("first brand, both") << false << true << true << QStringList{"1", "130"};
    QTest::newRow("first brand, detectors") << false << true << false << QStringList{"1"};
    QTest::newRow("first brand, modules") << false << false << true << QStringList{"130"};
    QTest::newRow("first brand, none") << false << false << false << QStringList{};
    QTest::newRow("second brand, both") << true << true << true << QStringList{"1/C1", "20/I1"};
    QTest::newRow("second brand, modules") << true << false << true << QStringList{"20/I1"};
}

// The check boxes choose detectors and modules; a module (or input) whose mode uses no zone is never listed.
void TestZoneForm::filtersChooseTheCandidates() {
    // The window is shown here although most tests do without it: isVisible() is false for every
    // child of a hidden form, so the check on the event box would prove nothing otherwise.
    QFETCH(bool, brx);
    QFETCH(bool, detectors);
    QFETCH(bool, modules);
    QFETCH(QStringList, rows);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(brx)));
    QVERIFY(addDetectors(fx, brx, {0}));
    TPanel4726_2& p = fx.panel();
    // In the second brand each input has a mode of its own, so one module supplies both a listed
    // input (I1) and an unlisted one (I2). In the first brand the mode belongs to the module, so
    // two modules are needed, 130 listed and 131 not.
    if (brx) {
        p.AddModule(1, 20, int(TModuleTypeBRX::xm2I1O));
        QVERIFY(fx.set(p.GetModuleProp(1, 20), "I1_OP_Mode", "xoMCP"));
        QVERIFY(fx.set(p.GetModuleProp(1, 20), "I2_OP_Mode", "xoLOG"));
    } else {
        p.AddModule(1, 130, int(TModuleTypeWOD::qmMCP));
        QVERIFY(fx.set(p.GetModuleProp(1, 130), "OpMode", "opMCP"));
        p.AddModule(1, 131, int(TModuleTypeWOD::qm1O));
        QVERIFY(fx.set(p.GetModuleProp(1, 131), "OpMode", "opSND"));
    }
    auto form = openForm(fx, brx, 1);
    TZoneController& c = form->controller();
    ModelTesters testers(c);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* detectorBox = form->findChild<QCheckBox*>("cbxInputDetector");
    auto* moduleBox = form->findChild<QCheckBox*>("cbxInputModule");
    QVERIFY(detectorBox && moduleBox);
    QVERIFY(!form->findChild<QCheckBox*>("cbxInputEvent")->isVisible());
    // Both boxes start checked, so just those that should be off are clicked. The click aims at
    // the indicator on the left, because the centre of a wide check box can lie beyond its text,
    // where a click does not toggle it.
    if (!detectors)
        QTest::mouseClick(detectorBox, Qt::LeftButton, {}, QPoint(5, detectorBox->height() / 2));
    if (!modules)
        QTest::mouseClick(moduleBox, Qt::LeftButton, {}, QPoint(5, moduleBox->height() / 2));
    QCOMPARE(c.detectorsShown(), detectors);
    QCOMPARE(c.modulesShown(), modules);
    QStringList listed;
    for (int r = 0; r < c.candidates().size(); ++r) {
        const DeviceRow& row = c.candidates().row(r);
        listed << (brx ? QString("%1/%2").arg(row.address).arg(row.channel) : QString::number(row.address));
    }
    // The order counts as well: the detector's row comes before the module's.
    QCOMPARE(listed, rows);
    form->close();
}

// The help button asks for the zone forms' help context.
void TestZoneForm::helpAsksForItsContext() {
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    auto form = openForm(fx, false, 1);
    // The spy has to be connected before the click, as it records just the signals sent after its
    // construction.
    QSignalSpy help(form.get(), &TZoneFormBase::helpRequested);
    QTest::mouseClick(form->findChild<QPushButton*>("btnHelp"), Qt::LeftButton);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.first().first().toInt(), 40);
}

// The selected values are candidate rows counted from 0, so row 1 is the detector at address 2.
// The zones column is the state expected in the file afterwards, in address order.
void TestZoneForm::assignmentPass_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<TPromptButton>>("answers");
    QTest::addColumn<QList<int>>("zones");
    QTest::addColumn<int>("questions");
    QTest::addColumn<uint>("buttons");
    // Detectors 1, 2, 3 in zones 0, 5, 5; the form shows zone 2.
    const uint all = pbYes | pbNo | pbNoToAll | pbYesToAll;
    // A pass over three rows is expected to offer the two answers "to all"; with a single row they
    // are left out.
    const uint two = pbYes | pbNo;
    for (bool brx : {false, true}) {
        const QByteArray b = brx ? "second brand: " : "first brand: ";
        // Detector 1 has no zone and is taken without a question. Detector 2 brings up the one
        // question, and its answer also covers detector 3.
        QTest::newRow(b + "yes to all at the first question")
            << brx << QList<int>{0, 1, 2} << QList<TPromptButton>{pbYesToAll} << QList<int>{2, 2, 2} << 1
            << all;
        // Detector 1 was taken before the first question and stays in zone 2: ending the pass
        // undoes nothing already done.
        QTest::newRow(b + "no to all ends the pass")
            << brx << QList<int>{0, 1, 2} << QList<TPromptButton>{pbNoToAll} << QList<int>{2, 5, 5} << 1
            << all;
        // Each plain answer covers one device, so detectors 2 and 3 are asked about separately,
        // and the No leaves detector 3 in zone 5.
        QTest::newRow(b + "yes then no") << brx << QList<int>{0, 1, 2} << QList<TPromptButton>{pbYes, pbNo}
                                         << QList<int>{2, 2, 5} << 2 << all;
        QTest::newRow(b + "one selected, no")
            << brx << QList<int>{1} << QList<TPromptButton>{pbNo} << QList<int>{0, 5, 5} << 1 << two;
        QTest::newRow(b + "one selected, yes")
            << brx << QList<int>{2} << QList<TPromptButton>{pbYes} << QList<int>{0, 5, 2} << 1 << two;
        // The button value of this row is a filler, because the test compares buttons only when a
        // question is expected.
        QTest::newRow(b + "one without zone, no question")
            << brx << QList<int>{0} << QList<TPromptButton>{} << QList<int>{2, 5, 5} << 0 << 0u;
    }
}

// Scripted answers to the pass's questions; the zones read back from the panel file.
void TestZoneForm::assignmentPass() {
    QFETCH(bool, brx);
    QFETCH(QList<int>, selected);
    QFETCH(QList<TPromptButton>, answers);
    QFETCH(QList<int>, zones);
    QFETCH(int, questions);
    QFETCH(uint, buttons);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(brx)));
    QVERIFY(addDetectors(fx, brx, {0, 5, 5}));
    auto form = openForm(fx, brx, 2);
    TZoneController& c = form->controller();
    ModelTesters testers(c);
    QCOMPARE(c.candidates().rowCount(), 3);
    selectRows(c, selected);
    // The answers must be ready before the click, since the whole pass runs inside it and the
    // questions are counted straight afterwards.
    fx.prompter.answers.assign(answers.begin(), answers.end());
    auto* add = form->findChild<QToolButton*>("btnAddInput");
    QVERIFY(add);
    QTest::mouseClick(add, Qt::LeftButton);

    QCOMPARE(fx.prompter.asked.size(), questions);
    // Guards first(), which may not be called on an empty list.
    if (questions > 0) {
        QCOMPARE(fx.prompter.asked.first().buttons, buttons);
    }
    QCOMPARE(zonesOnDisk(fx, brx, 3), zones);
    QVERIFY2(fx.messages().isEmpty(), qPrintable(fx.messages().join('\n')));
    // The members are the devices now in the zone, each once; the candidates show the new zones.
    QCOMPARE(c.members().rowCount(), int(std::count(zones.begin(), zones.end(), 2)));
    // The zone column lies one further to the right in the second brand's list.
    const int zoneColumn = brx ? 5 : 4;
    for (int r = 0; r < 3; ++r)
        QCOMPARE(c.candidates().cell(r, zoneColumn), QString::number(zones[r]));
}

// The two wordings differ in spacing as well as in the channel, and the comparison is exact: the
// first has two spaces before "no endereço", the second has them after it.
void TestZoneForm::questionText_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<QString>("format"); // %1 the type caption
    QTest::newRow("first brand") << false
                                 << QString(
                                        "Disp. só podem fazer parte de uma zona.\r %1  no endereço 2  já faz "
                                        "parte da zona  5.\r\r Deseja alterar a zona deste dispositivo?");
    QTest::newRow("second brand")
        << true
        << QString("Disp. só podem fazer parte de uma zona.\r %1 no endereço  2 Channel C1 "
                   "já faz parte da zona  5.\r\r Deseja alterar a zona deste dispositivo?");
}

// The question names the device, its address (and channel) and its zone, with CR as the line break.
void TestZoneForm::questionText() {
    QFETCH(bool, brx);
    QFETCH(QString, format);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(brx)));
    QVERIFY(addDetectors(fx, brx, {0, 5}));
    auto form = openForm(fx, brx, 2);
    TZoneController& c = form->controller();
    const QString type = fx.panel().GetDevice(1, 2)->GetEnumCaption(
        "Device_Type", fx.panel().GetDevice(1, 2)->GetPropText("Device_Type"));
    // With an empty caption the expected text would also match a question that fails to name the
    // device type.
    QVERIFY(!type.isEmpty());
    // The device is in zone 5 and the form shows zone 2. Only such a difference brings up the
    // question; a device without a zone would be taken silently.
    selectRows(c, {candidateRow(c, 2, brx ? "C1" : QString())});
    fx.prompter.answers = {pbNo};
    // The result counts the devices that were moved, so a refusal gives 0 and, in the next test,
    // one accepted input gives 1.
    QCOMPARE(c.assignSelected(), 0);
    QCOMPARE(fx.prompter.asked.size(), 1);
    QCOMPARE(fx.prompter.asked.first().text, format.arg(type));
    QCOMPARE(zonesOnDisk(fx, brx, 2), QList<int>({0, 5}));
}

// Two inputs of one module are two rows; taking one leaves the other's zone, and both become members
// of their own.
void TestZoneForm::channelRowsAreIndependent() {
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQZ_F2));
    fx.panel().AddModule(1, 20, int(TModuleTypeBRX::xm4I));
    TPropDevice* module = fx.panel().GetModuleProp(1, 20);
    // Both inputs need a mode that uses a zone, otherwise they would not be listed. They start in
    // zone 3 while the form shows zone 1, so taking either one asks first.
    QVERIFY(fx.set(module, "I1_OP_Mode", "xoMCP") && fx.set(module, "I2_OP_Mode", "xoDET"));
    QVERIFY(fx.set(module, "I1_Zone", "3") && fx.set(module, "I2_Zone", "3"));
    auto form = openForm(fx, true, 1);
    TZoneController& c = form->controller();
    ModelTesters testers(c);
    const int i1 = candidateRow(c, 20, "I1");
    const int i2 = candidateRow(c, 20, "I2");
    QVERIFY(i1 >= 0 && i2 >= 0 && i1 != i2);
    selectRows(c, {i2});
    fx.prompter.answers = {pbYes};
    QCOMPARE(c.assignSelected(), 1);
    QCOMPARE(fx.deviceOnDisk(1, 20, "I2_Zone"), QString("1"));
    QCOMPARE(fx.deviceOnDisk(1, 20, "I1_Zone"), QString("3"));
    QCOMPARE(c.members().rowCount(), 1);
    QCOMPARE(c.members().row(0).channel, QString("I2"));

    // The rows are looked up again, so the test does not rely on their places after the first
    // pass. I2 is already in zone 1: it brings no question and is not counted, which is why one
    // answer is enough and the result is 1.
    selectRows(c, {candidateRow(c, 20, "I1"), candidateRow(c, 20, "I2")});
    fx.prompter.answers = {pbYes};
    QCOMPARE(c.assignSelected(), 1);
    QCOMPARE(fx.deviceOnDisk(1, 20, "I1_Zone"), QString("1"));
    // One member row per channel: neither lost to the other nor listed twice.
    QCOMPARE(c.members().rowCount(), 2);
    QStringList channels{c.members().row(0).channel, c.members().row(1).channel};
    // The order of the two member rows is left open, so the channels are sorted before the
    // comparison.
    channels.sort();
    QCOMPARE(channels, QStringList({"I1", "I2"}));
    QVERIFY2(fx.messages().isEmpty(), qPrintable(fx.messages().join('\n')));
}

void TestZoneForm::actGroupsAddedSortedRemoved_data() {
    QTest::addColumn<bool>("brx");
    QTest::newRow("first brand") << false;
    QTest::newRow("second brand") << true;
}

// Groups added in any order show by ID; one selected row is removed without a question; the file follows.
void TestZoneForm::actGroupsAddedSortedRemoved() {
    QFETCH(bool, brx);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(brx)));
    auto form = openForm(fx, brx, 3);
    TZoneController& c = form->controller();
    ModelTesters testers(c);
    auto* add = form->findChild<QToolButton*>("btnAddOutput");
    auto* remove = form->findChild<QToolButton*>("btnDeleteOutput");
    QVERIFY(add && remove);
    // The list of output groups holds group n in row n - 1, so 52 is row 51. The IDs are added out
    // of order on purpose, to show that the grid sorts them.
    for (int id : {52, 5, 10}) {
        c.outputGroupSelection().select(c.outputGroups().index(id - 1, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::mouseClick(add, Qt::LeftButton);
        // An added group becomes the only selected one, replacing the group added before it.
        QCOMPARE(c.selectedActGroups(), QSet<int>({id}));
    }
    // Next to the new panel's groups 1 and 3.
    QStringList shown;
    for (int r = 0; r < c.actGroups().rowCount(); ++r)
        shown << c.actGroups().cell(r, 0);
    // The order is numeric. Sorted as text, "10" and "52" would not both follow "5" and "3" in
    // this way, as "10" would come before "3".
    QCOMPARE(shown, QStringList({"1", "3", "5", "10", "52"}));
    // The number in a group's name is not its ID: group 52, in the last row, is called 50.
    QCOMPARE(c.actGroups().cell(4, 1), QString("Grupo programável 50"));
    QCOMPARE(c.actGroups().cell(0, 1), QString("Sirene"));
    QList<int> ids = groupsOnDisk(fx, 3);
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, QList<int>({1, 3, 5, 10, 52}));

    // A group the zone has is not added again, and nothing is said.
    QVERIFY(!c.addActGroup(10));
    QCOMPARE(groupsOnDisk(fx, 3).size(), 5);

    // Selecting 52 then 5 leaves 5 alone selected; removing keeps 52.
    c.selectActGroupRow(4);
    // The rows now hold 1, 3, 5, 10 and 52, so row 4 is group 52 and row 2 is group 5.
    c.selectActGroupRow(2);
    QCOMPARE(c.selectedActGroups(), QSet<int>({5}));
    // The selection is kept as group IDs and the highlight as row numbers, so the same group is 5
    // in one and 2 in the other.
    QCOMPARE(c.actGroups().highlighted(), QSet<int>({2}));
    // Rows beyond the zone's groups do not react.
    c.selectActGroupRow(5);
    QCOMPARE(c.selectedActGroups(), QSet<int>({5}));
    QTest::mouseClick(remove, Qt::LeftButton);
    ids = groupsOnDisk(fx, 3);
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, QList<int>({1, 3, 10, 52}));
    QCOMPARE(c.actGroups().rowCount(), 4);
    QCOMPARE(fx.prompter.asked.size(), 0);

    // With nothing chosen in the list the user is told.
    c.outputGroupSelection().clear();
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(fx.prompter.asked.size(), 1);
    QCOMPARE(fx.prompter.asked.first().text, QString("Selec. primeiro um grupo de activ. de output"));
    QCOMPARE(groupsOnDisk(fx, 3).size(), 4);
    QVERIFY2(fx.messages().isEmpty(), qPrintable(fx.messages().join('\n')));
}

// The delay cell's editor takes three digits; what it commits reaches the file and the cell.
void TestZoneForm::delayWrittenThroughTheGrid() {
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    // Two groups get the same delay of 0, so that a change to group 9 can be seen to leave group 5
    // as it was.
    QVERIFY(fx.panel().SetZoneActGroup(2, 5, 0));
    QVERIFY(fx.panel().SetZoneActGroup(2, 9, 0));
    auto form = openForm(fx, false, 2);
    TZoneController& c = form->controller();
    ModelTesters testers(c);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* grid = form->findChild<QTableView*>("sgActGroups");
    QVERIFY(grid);
    // The row is found by ID, because the zone also has groups 1 and 3 and the grid sorts: group 9
    // is in the fourth row, not the second.
    const QModelIndex cell = c.actGroups().index(c.actGroupRowOf(9), TZoneController::agDelay);
    // One press both selects the group and opens the editor, which is looked up right after it.
    // The position comes from the view's layout, so the form has to be shown first.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    auto* editor = grid->findChild<QLineEdit*>("delayEditor");
    QVERIFY(editor);
    QCOMPARE(c.selectedActGroups(), QSet<int>({9}));
    // Selecting the old text lets the typing replace it; the five digits then stop at three.
    editor->selectAll();
    QTest::keyClicks(editor, "12345");
    QCOMPARE(editor->text(), QString("123"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits queued.
    QTRY_COMPARE(c.actGroups().cell(c.actGroupRowOf(9), TZoneController::agDelay), QString("123"));
    QList<int> delays;
    const QList<int> ids = groupsOnDisk(fx, 2, &delays);
    QCOMPARE(delays.at(ids.indexOf(9)), 123);
    QCOMPARE(delays.at(ids.indexOf(5)), 0);
    // Text the editor would refuse is refused by the controller too.
    QVERIFY(!c.setDelay(9, "1000"));
    QVERIFY(!c.setDelay(9, "-1"));
    // groupsOnDisk() appends, so without this the delays of the first reading would still be there
    // and could satisfy the check below.
    delays.clear();
    groupsOnDisk(fx, 2, &delays);
    QVERIFY(delays.contains(123));
    form->close();
}

// Devices dropped on the members are put into the zone; output groups dropped on the grid are added; a
// drag from the wrong list adds nothing.
void TestZoneForm::dropsFromTheRightListOnly() {
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    QVERIFY(addDetectors(fx, false, {0}));
    auto form = openForm(fx, false, 4);
    TZoneController& c = form->controller();
    ModelTesters testers(c);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* grid = form->findChild<QTableView*>("sgActGroups");
    auto* members = form->findChild<QTableView*>("lvDestinationInputs");
    QVERIFY(grid && members);
    // Sends the enter and drop events straight to the viewport, which is where an item view
    // receives them, without running a real drag. It returns whether the drop was accepted; the
    // caller keeps ownership of the MIME data and can use it for several drops.
    auto drop = [](QTableView* view, QMimeData* mime, const QPoint& at) {
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &dropped);
        return dropped.isAccepted();
    };
    const QPoint onRow = grid->visualRect(c.actGroups().index(0, 0)).center();

    // The row is selected as well as packed into the MIME data, as it would be in a drag begun by
    // the user.
    selectRows(c, {0});
    std::unique_ptr<QMimeData> devices(c.candidates().mimeData({c.candidates().index(0, 0)}));
    QVERIFY(!drop(grid, devices.get(), onRow));
    QCOMPARE(groupsOnDisk(fx, 4), QList<int>({1, 3}));

    // Row 6 is group 7, which the zone does not have yet.
    c.outputGroupSelection().select(c.outputGroups().index(6, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::unique_ptr<QMimeData> group(c.outputGroups().mimeData({c.outputGroups().index(6, 0)}));
    QVERIFY(!drop(members, group.get(), QPoint(5, 5)));
    QCOMPARE(fx.deviceOnDisk(1, 1, "Zone"), QString("0"));
    // The same data that the member list refused is accepted here, so the refusal came from the
    // target and not from the data.
    QVERIFY(drop(grid, group.get(), onRow));
    QList<int> ids = groupsOnDisk(fx, 4);
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, QList<int>({1, 3, 7}));

    // The devices refused by the grid go in here. The detector had no zone, so no question comes
    // up, and the file gets the zone's number.
    QVERIFY(drop(members, devices.get(), QPoint(5, 5)));
    QCOMPARE(fx.deviceOnDisk(1, 1, "Zone"), QString::number(c.zoneNumber()));
    QCOMPARE(fx.prompter.asked.size(), 0);
    form->close();
}

void TestZoneForm::screenshots_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<QString>("file");
    QTest::newRow("first brand") << false << "zoneform_wod.png";
    QTest::newRow("second brand") << true << "zoneform_brx.png";
}

void TestZoneForm::screenshots() {
    QFETCH(bool, brx);
    QFETCH(QString, file);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(brx)));
    // One detector in the shown zone, one in none and one in another fill the picture with the
    // different cases. The image only has to be taken and saved; no pixels are compared.
    QVERIFY(addDetectors(fx, brx, {1, 0, 2}));
    QVERIFY(fx.panel().SetZoneActGroup(1, 3, 15));
    auto form = openForm(fx, brx, 1);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QImage shot = form->grab().toImage();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(screenshotPath(file)));
    form->close();
}

// Creates the application object that widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestZoneForm)
#include "tst_zoneform.moc"
