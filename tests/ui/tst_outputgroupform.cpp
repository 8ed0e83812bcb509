/*
 * Drives the output-group forms and their controller against a panel that a fixture creates with
 * its file, then compares the tables, the questions asked and the groups read back from that file.
 * A test sets up output and module types and groups, opens a form on a mode and group, selects
 * candidate rows and moves them with the add button or assignSelected(). Questions go to the
 * fixture's scripted prompter, so answers are loaded before the action and the texts are checked
 * after it. Properties are set before the form is opened, because the tables are compared without
 * any explicit refresh.
 */
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "PanelFormFixture.h"
#include "model/devices/DeviceTypes.h"
#include "model/groups/PropExpansionModules.h"
#include "model/groups/PropPanelOutput.h"
#include "support/TmpfsMount.h"
#include "ui/panel/OutputGroupForm.h"

using namespace q4726;

namespace {

// Watches both tables for breaches of the item-model contract; in QtTest mode a breach fails the
// running test. Declare it after the form: locals are destroyed in reverse, so the testers go
// before the models they point to.
struct ModelTesters {
    QAbstractItemModelTester candidates;
    QAbstractItemModelTester members;
    // The testers follow the models' change signals from here on, so they are created before the
    // test moves any row.
    explicit ModelTesters(TOutputGroupController& c)
        : candidates(&c.candidates(), QAbstractItemModelTester::FailureReportingMode::QtTest),
          members(&c.members(), QAbstractItemModelTester::FailureReportingMode::QtTest) {}
};

// Replaces the selection. The old one is cleared once, then each row is added with Select, so {0,
// 1, 2} ends as three selected rows; the Rows flag widens the index of column 0 to the whole row.
void selectRows(TOutputGroupController& c, const QList<int>& rows) {
    c.candidateSelection().clear();
    for (int r : rows)
        c.candidateSelection().select(c.candidates().index(r, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TPropBase* output(PanelFormFixture& fx, int number) {
    return fx.panel().GetPanelOutput(number);
}

// The form receives a pointer to the fixture's prompter, so the fixture has to outlive it. The
// tests here declare the fixture first for that reason.
std::unique_ptr<TOutputGroupFormBase> openForm(PanelFormFixture& fx, bool brx, int mode, int group) {
    if (brx)
        return std::make_unique<TFormOutputGroupBRX>(fx.panel(), mode, group, &fx.prompter);
    return std::make_unique<TFormOutputGroup>(fx.panel(), mode, group, &fx.prompter);
}

// The activation group of panel outputs as the file holds them.
QList<int> outputGroupsOnDisk(PanelFormFixture& fx, const QList<int>& numbers) {
    // Reading through a second, freshly opened panel proves what was saved and not what the first
    // panel holds in memory. If the file cannot be opened each number gives -1, which no expected
    // list contains, so the comparison fails instead of a null pointer being followed.
    std::unique_ptr<OpenPanel> again = fx.reread();
    QList<int> groups;
    for (int n : numbers)
        groups << (again ? again->panel->GetPanelOutput(n)->ActivationGroup() : -1);
    return groups;
}

// Keeps the row order, so one comparison checks the number of rows, their order and their text.
QStringList column(const DeviceRowModel& rows, int c) {
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.cell(r, c);
    return out;
}

} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name. Every run builds its
// own fixture and form, so no state passes from one row to the next.
class TestOutputGroupForm : public QObject {
    Q_OBJECT
private slots:
    void panelOutputNumber_data();
    void panelOutputNumber();
    void passOverPanelOutputs_data();
    void passOverPanelOutputs();
    void modulesByMode_data();
    void modulesByMode();
    void channelsAreIndependent();
    void groupChoice();
    void helpAsksForItsContext();
    void pendingChangesAppliedOnClose();
    void screenshots_data();
    void screenshots();
};

// Outputs 3 and 4 take part in every row. A second loop adds 5 and 6, and the loop controller adds
// 7 to 10 for one or two loops. The numbers can therefore have a gap: one loop with the controller
// gives 3, 4, 7, 8, 9, 10.
void TestOutputGroupForm::panelOutputNumber_data() {
    QTest::addColumn<QString>("loops");
    QTest::addColumn<QString>("loopController");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("one loop") << "nl1"
                              << "No" << QList<int>{3, 4};
    QTest::newRow("one loop, loop controller") << "nl1"
                                               << "Yes" << QList<int>{3, 4, 7, 8, 9, 10};
    QTest::newRow("two loops") << "nl2"
                               << "No" << QList<int>{3, 4, 5, 6};
    QTest::newRow("two loops, loop controller") << "nl2"
                                                << "Yes" << QList<int>{3, 4, 5, 6, 7, 8, 9, 10};
    // With three loops the controller row ends at 8, not at 10 as it does for one or two loops.
    QTest::newRow("three loops, loop controller") << "nl3"
                                                  << "Yes" << QList<int>{3, 4, 5, 6, 7, 8};
    QTest::newRow("four loops") << "nl4"
                                << "No" << QList<int>{3, 4, 5, 6, 7, 8, 9, 10};
}

// The outputs that take part, and the candidate table they give with every output programmable: address
// = output number - 2, type = the output's name.
void TestOutputGroupForm::panelOutputNumber() {
    QFETCH(QString, loops);
    QFETCH(QString, loopController);
    QFETCH(QList<int>, numbers);
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    QVERIFY(fx.setPanel("Number_of_Loops", loops));
    QVERIFY(fx.set(fx.panel().expansionModules(), "Loop_Controller", loopController));
    // All eight outputs get the listed type, so only the loops and the controller decide which of
    // them appear.
    for (int n = 3; n <= 10; ++n)
        QVERIFY(fx.set(output(fx, n), "Output_Type", "PRO"));
    auto form = openForm(fx, false, TOutputGroupController::mProgrammable, 4);
    TOutputGroupController& c = form->controller();
    ModelTesters testers(c);
    QCOMPARE(c.PanelOutputNumber(), numbers);
    QStringList addresses, types;
    // Output 3 is expected as address 1 and Out1, output 10 as address 8 and Out8.
    for (int n : numbers) {
        addresses << QString::number(n - 2);
        types << QString("Out%1").arg(n - 2);
    }
    // The comparison is exact, so the trailing space belongs to the expected text.
    QCOMPARE(column(c.candidates(), 0), QStringList(numbers.size(), "Output Painel "));
    QCOMPARE(column(c.candidates(), 1), QStringList(numbers.size(), "0"));
    QCOMPARE(column(c.candidates(), 2), addresses);
    QCOMPARE(column(c.candidates(), 3), types);
    // setOutputType put every PRO output in group 1: none is a member of group 4.
    QCOMPARE(c.members().rowCount(), 0);
}

// The selected column holds rows of the candidate table, not output numbers. With types PRO, FIR,
// FIR in mode 0 only output 3 is a candidate, so row 0 is the only one to select.
void TestOutputGroupForm::passOverPanelOutputs_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("types");   // of outputs 3, 4, 5
    QTest::addColumn<QList<int>>("before");   // their groups
    QTest::addColumn<QList<int>>("selected"); // candidate rows
    QTest::addColumn<QList<TPromptButton>>("answers");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QStringList>("questions");
    // Successive arg() calls fill %1 and then %2, so q.arg(1).arg(3) names address 1 and group 3.
    // Nothing stands between the first \r and the address for a panel output; for a module its
    // type caption stands there.
    const QString q =
        QString("Os disp. só podem fazer parte de um GrupoAct.\r no endereço %1 já faz parte do "
                "GrupoAct%2.\r\rDeseja alterar o GrupoAct deste dispositivo?");
    QTest::newRow("group 7, one in group 3, yes")
        << 0 << 7 << QStringList{"PRO", "FIR", "FIR"} << QList<int>{3, 0, 0} << QList<int>{0}
        << QList<TPromptButton>{pbYes} << QList<int>{7, 0, 0} << QStringList{q.arg(1).arg(3)};
    QTest::newRow("group 7, one in group 3, no")
        << 0 << 7 << QStringList{"PRO", "FIR", "FIR"} << QList<int>{3, 0, 0} << QList<int>{0}
        << QList<TPromptButton>{pbNo} << QList<int>{3, 0, 0} << QStringList{q.arg(1).arg(3)};
    // Output 3 is in group 0 and joins without a question. Output 4 asks because of its group 4,
    // and the answer also settles output 5, which keeps group 5 without a second question.
    QTest::newRow("no to all at the second")
        << 0 << 9 << QStringList{"PRO", "PRO", "PRO"} << QList<int>{0, 4, 5} << QList<int>{0, 1, 2}
        << QList<TPromptButton>{pbNoToAll} << QList<int>{9, 4, 5} << QStringList{q.arg(2).arg(4)};
    // One answer covers the rest of the pass: the first question names group 6, then groups 4 and
    // 5 are replaced unasked.
    QTest::newRow("yes to all at the first")
        << 0 << 9 << QStringList{"PRO", "PRO", "PRO"} << QList<int>{6, 4, 5} << QList<int>{0, 1, 2}
        << QList<TPromptButton>{pbYesToAll} << QList<int>{9, 9, 9} << QStringList{q.arg(1).arg(6)};
    QTest::newRow("already a member, no question")
        << 0 << 9 << QStringList{"PRO", "PRO", "PRO"} << QList<int>{9, 4, 5} << QList<int>{0}
        << QList<TPromptButton>{} << QList<int>{9, 4, 5} << QStringList{};
    // Group 0 as the target does not skip the question: leaving group 2 still has to be confirmed.
    QTest::newRow("sounder in group 2 back to 0")
        << 1 << 0 << QStringList{"SND", "SND", "PRO"} << QList<int>{2, 0, 3} << QList<int>{0}
        << QList<TPromptButton>{pbYes} << QList<int>{0, 0, 3} << QStringList{q.arg(1).arg(2)};
}

// Scripted answers; the outputs' groups read back from the file; questions in full.
void TestOutputGroupForm::passOverPanelOutputs() {
    QFETCH(int, mode);
    QFETCH(int, group);
    QFETCH(QStringList, types);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, selected);
    QFETCH(QList<TPromptButton>, answers);
    QFETCH(QList<int>, after);
    QFETCH(QStringList, questions);
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    QVERIFY(fx.setPanel("Number_of_Loops", "nl2"));
    // The fourth output that takes part is of no mode's type.
    QVERIFY(fx.set(output(fx, 6), "Output_Type", "FIR"));
    // The type is set before the group, because setting an output to PRO puts it in group 1 and
    // would overwrite a group set earlier.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(fx.set(output(fx, i + 3), "Output_Type", types[i]));
        QVERIFY(fx.set(output(fx, i + 3), "Activation_Group", QString::number(before[i])));
    }
    auto form = openForm(fx, false, mode, group);
    TOutputGroupController& c = form->controller();
    ModelTesters testers(c);
    selectRows(c, selected);
    fx.prompter.answers.assign(answers.begin(), answers.end());
    // A real click also covers the wiring from the button to the controller, which the tests that
    // call assignSelected() pass by.
    QTest::mouseClick(form->findChild<QToolButton*>("btnAddInput"), Qt::LeftButton);
    QStringList asked;
    for (const auto& a : fx.prompter.asked)
        asked << a.text;
    // Comparing the whole list also catches a question too many, such as one asked after a "to
    // all" answer.
    QCOMPARE(asked, questions);
    QCOMPARE(outputGroupsOnDisk(fx, {3, 4, 5}), after);
    QVERIFY2(fx.messages().isEmpty(), qPrintable(fx.messages().join('\n')));
    // Members: the matching outputs now in the group.
    QStringList expectedMembers;
    // A member needs both the type of the mode and the group. In the sounder row, group 0, the two
    // SND outputs are members at addresses 1 and 2, while the PRO output in group 3 is not.
    for (int i = 0; i < 3; ++i) {
        const bool matches = mode == 1 ? types[i] == "SND" : types[i] == "PRO";
        if (matches && after[i] == group)
            expectedMembers << QString::number(i + 1);
    }
    QCOMPARE(column(c.members(), 2), expectedMembers);
}

// Candidates depend on the mode alone, so groups 2 and 3 list the same modules. Membership looks
// at both group properties of a module: 132 belongs to group 2 through its second one only.
void TestOutputGroupForm::modulesByMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("candidates"); // addresses
    QTest::addColumn<QStringList>("members");
    // Module 130 PRO in group 2, 131 SND in no group, 132 PRO in group 2 (second group only), a detector
    // at 5.
    QTest::newRow("programmable 2") << 0 << 2 << QStringList{"130", "132"} << QStringList{"130", "132"};
    QTest::newRow("programmable 3") << 0 << 3 << QStringList{"130", "132"} << QStringList{};
    QTest::newRow("sounders") << 1 << 0 << QStringList{"131"} << QStringList{"131"};
    QTest::newRow("fire brigade") << 2 << 0 << QStringList{} << QStringList{};
}

// Which modules each mode lists; then one taken into the group, its second group untouched.
void TestOutputGroupForm::modulesByMode() {
    QFETCH(int, mode);
    QFETCH(int, group);
    QFETCH(QStringList, candidates);
    QFETCH(QStringList, members);
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    TPanel4726_2& p = fx.panel();
    // The detector must turn up in neither table in any mode.
    p.AddDetector(1, 5, int(TDetectorTypeWOD::qdOD));
    p.AddModule(1, 130, int(TModuleTypeWOD::qm1O));
    p.AddModule(1, 131, int(TModuleTypeWOD::qm1O));
    p.AddModule(1, 132, int(TModuleTypeWOD::qm1O));
    QVERIFY(fx.set(p.GetModuleProp(1, 130), "OpMode", "opPRO"));
    QVERIFY(fx.set(p.GetModuleProp(1, 130), "Activation_Group_1", "2"));
    QVERIFY(fx.set(p.GetModuleProp(1, 131), "OpMode", "opSND"));
    QVERIFY(fx.set(p.GetModuleProp(1, 131), "Activation_Group_1", "0"));
    QVERIFY(fx.set(p.GetModuleProp(1, 132), "OpMode", "opPRO"));
    QVERIFY(fx.set(p.GetModuleProp(1, 132), "Activation_Group_1", "0"));
    QVERIFY(fx.set(p.GetModuleProp(1, 132), "Activation_Group_2", "2"));
    // FIR is the type of no mode, so these outputs add no rows and the tables hold modules only.
    for (int n = 3; n <= 6; ++n)
        QVERIFY(fx.set(output(fx, n), "Output_Type", "FIR"));
    auto form = openForm(fx, false, mode, group);
    TOutputGroupController& c = form->controller();
    ModelTesters testers(c);
    QCOMPARE(column(c.candidates(), 2), candidates);
    QCOMPARE(column(c.members(), 2), members);
    // The remaining steps need a target group that neither module is in yet, which only the group
    // 3 row offers.
    if (mode != 0 || group != 3)
        return;
    // 132 holds only a second group: asked, naming group 0; its second group stays.
    const QString type = p.GetModuleProp(1, 132)->GetEnumCaption("Device_Type", "qm1O");
    // Row 1 is module 132, as the candidates are 130 and 132 in that order.
    selectRows(c, {1});
    fx.prompter.answers = {pbYes};
    QCOMPARE(c.assignSelected(), 1);
    QCOMPARE(fx.prompter.asked.size(), 1);
    QCOMPARE(
        fx.prompter.asked.first().text,
        "Os disp. só podem fazer parte de um GrupoAct.\r" + type +
            " no endereço 132 já faz parte do GrupoAct0.\r\rDeseja alterar o GrupoAct deste dispositivo?");
    // Only the first group property of the chosen module changes, from 0 to 3. Its second one and
    // the unselected module 130 keep group 2.
    QCOMPARE(fx.deviceOnDisk(1, 132, "Activation_Group_1"), QString("3"));
    QCOMPARE(fx.deviceOnDisk(1, 132, "Activation_Group_2"), QString("2"));
    QCOMPARE(fx.deviceOnDisk(1, 130, "Activation_Group_1"), QString("2"));
    QCOMPARE(column(c.members(), 2), QStringList({"132"}));
}

// Two programmable outputs of one module are two rows; taking one leaves the other's group.
void TestOutputGroupForm::channelsAreIndependent() {
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQZ_F2));
    TPanel4726_2& p = fx.panel();
    p.AddModule(1, 20, int(TModuleTypeBRX::xm2I2O));
    TPropDevice* m = p.GetModuleProp(1, 20);
    QVERIFY(fx.set(m, "O1_OP_Mode", "xoPRO") && fx.set(m, "O2_OP_Mode", "xoPRO"));
    // The channels start differently on purpose: O1 has a group to lose and must ask, O2 has none
    // and must join silently.
    QVERIFY(fx.set(m, "O1_Activation_Group_1", "4") && fx.set(m, "O2_Activation_Group_1", "0"));
    auto form = openForm(fx, true, TOutputGroupController::mProgrammable, 5);
    TOutputGroupController& c = form->controller();
    ModelTesters testers(c);
    QCOMPARE(column(c.candidates(), 3), QStringList({"O1", "O2"}));
    selectRows(c, {1});
    QCOMPARE(c.assignSelected(), 1);
    QCOMPARE(fx.prompter.asked.size(), 0);
    QCOMPARE(fx.deviceOnDisk(1, 20, "O2_Activation_Group_1"), QString("5"));
    QCOMPARE(fx.deviceOnDisk(1, 20, "O1_Activation_Group_1"), QString("4"));

    // The other channel asks, naming its channel, and joins as a row of its own.
    const QString type = deviceTypeCaption(m);
    // Row 0 is still O1, because a row that has joined the group stays among the candidates.
    selectRows(c, {0});
    fx.prompter.answers = {pbYes};
    QCOMPARE(c.assignSelected(), 1);
    QCOMPARE(fx.prompter.asked.first().text,
             "Os disp. só podem fazer parte de um GrupoAct.\r" + type +
                 " no endereço 20 Channel O1 já faz parte do GrupoAct4.\r\rDeseja alterar o GrupoAct deste "
                 "dispositivo?");
    QCOMPARE(fx.deviceOnDisk(1, 20, "O1_Activation_Group_1"), QString("5"));
    QCOMPARE(column(c.members(), 3), QStringList({"O1", "O2"}));
    QVERIFY2(fx.messages().isEmpty(), qPrintable(fx.messages().join('\n')));
}

// The drop-down: entry 0 "Sirene", 1 "Bombeiros", n + 1 programmable group n; choosing one switches mode.
void TestOutputGroupForm::groupChoice() {
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    auto form = openForm(fx, false, TOutputGroupController::mProgrammable, 7);
    auto* choice = form->findChild<QComboBox*>("cbOutputGroup");
    QVERIFY(choice);
    // Two fixed entries and 50 programmable groups make 52. Group 7 is therefore at index 8, and
    // the last index, 51, is group 50.
    QCOMPARE(choice->count(), 52);
    QCOMPARE(choice->currentIndex(), 8);
    QCOMPARE(choice->itemText(0), QString("Sirene"));
    QCOMPARE(choice->itemText(1), QString("Bombeiros"));
    QCOMPARE(choice->itemText(51), QString("Grupo programável 50"));
    form->controller().chooseEntry(1);
    QCOMPARE(form->controller().mode(), int(TOutputGroupController::mFireBrigade));
    QCOMPARE(form->controller().group(), 0);
    form->controller().chooseEntry(2);
    QCOMPARE(form->controller().mode(), int(TOutputGroupController::mProgrammable));
    QCOMPARE(form->controller().group(), 1);
    auto sounder = openForm(fx, false, TOutputGroupController::mSounder, 0);
    QCOMPARE(sounder->findChild<QComboBox*>("cbOutputGroup")->currentIndex(), 0);
}

// The help button asks for the output-group forms' help context.
void TestOutputGroupForm::helpAsksForItsContext() {
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQZ_F2));
    auto form = openForm(fx, true, TOutputGroupController::mSounder, 0);
    // The spy has to exist before the click, since it records only signals sent after it is
    // connected.
    QSignalSpy help(form.get(), &TOutputGroupFormBase::helpRequested);
    QTest::mouseClick(form->findChild<QPushButton*>("btnHelp"), Qt::LeftButton);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.first().first().toInt(), 30);
}

// A full disk: the pass's write fails and stays pending; closing reports it and keeps the form open; with
// room again, closing writes it.
void TestOutputGroupForm::pendingChangesAppliedOnClose() {
    // The order of these locals matters: destruction runs backwards, so the form and the fixture
    // are gone before the mount object, and that before the directory it lies in.
    QTemporaryDir base;
    QVERIFY(base.isValid());
    TmpfsMount disk(base.filePath("disk"), 256 * 1024);
    QVERIFY2(disk.isMounted(), qPrintable("a tmpfs is needed for the full disk: " + disk.error()));
    PanelFormFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2, disk.path()));
    // Turning the output into PRO also puts it in group 1. That is why a question has to be
    // answered later and why the file still shows group 1 after the failed write.
    QVERIFY(fx.set(output(fx, 3), "Output_Type", "PRO"));
    auto form = openForm(fx, false, TOutputGroupController::mProgrammable, 6);
    TOutputGroupController& c = form->controller();
    ModelTesters testers(c);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The disk is filled only now, as creating the panel and setting the type had to reach the
    // file first.
    QVERIFY(disk.fill());
    selectRows(c, {0});
    fx.prompter.answers = {pbYes};
    c.assignSelected();
    QVERIFY(!fx.messages().isEmpty());
    // A change count above zero means that the new group is held in memory and still waits to be
    // written.
    QVERIFY(fx.panel().data().panelStore().changeCount() > 0);
    QCOMPARE(outputGroupsOnDisk(fx, {3}), QList<int>({1}));

    // Cleared so that the next count covers only what closing the form asks.
    fx.prompter.asked.clear();
    QTest::mouseClick(form->findChild<QPushButton*>("btbnClose"), Qt::LeftButton);
    QVERIFY(form->isVisible());
    QCOMPARE(fx.prompter.asked.size(), 1);
    QCOMPARE(fx.prompter.asked.first().kind, TPromptKind::Error);
    QVERIFY(fx.panel().data().panelStore().changeCount() > 0);

    QVERIFY(disk.release());
    // The second close writes the waiting change. The prompter's count stays at 1, so it does so
    // without another message.
    QTest::mouseClick(form->findChild<QPushButton*>("btbnClose"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(fx.prompter.asked.size(), 1);
    QCOMPARE(fx.panel().data().panelStore().changeCount(), 0);
    QCOMPARE(outputGroupsOnDisk(fx, {3}), QList<int>({6}));
}

void TestOutputGroupForm::screenshots_data() {
    QTest::addColumn<bool>("brx");
    QTest::addColumn<QString>("file");
    QTest::newRow("first brand") << false << "outputgroupform_wod.png";
    QTest::newRow("second brand") << true << "outputgroupform_brx.png";
}

// Two panel outputs and one module of the brand put both kinds of row in the picture. Group 1 is
// opened because outputs set to PRO land there, so the member table is filled as well.
void TestOutputGroupForm::screenshots() {
    QFETCH(bool, brx);
    QFETCH(QString, file);
    PanelFormFixture fx;
    QVERIFY(fx.create(brx ? TPanelType::ptQZ_F2 : TPanelType::ptQMH_AF2));
    QVERIFY(fx.set(output(fx, 3), "Output_Type", "PRO"));
    QVERIFY(fx.set(output(fx, 4), "Output_Type", "PRO"));
    if (brx) {
        fx.panel().AddModule(1, 20, int(TModuleTypeBRX::xm2I2O));
        QVERIFY(fx.set(fx.panel().GetModuleProp(1, 20), "O1_OP_Mode", "xoPRO"));
    } else {
        fx.panel().AddModule(1, 130, int(TModuleTypeWOD::qm1O));
        QVERIFY(fx.set(fx.panel().GetModuleProp(1, 130), "OpMode", "opPRO"));
    }
    auto form = openForm(fx, brx, TOutputGroupController::mProgrammable, 1);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QImage shot = form->grab().toImage();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(screenshotPath(file)));
    form->close();
}

// Supplies main() and runs the slots. The .moc file has to be included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestOutputGroupForm)
#include "tst_outputgroupform.moc"
