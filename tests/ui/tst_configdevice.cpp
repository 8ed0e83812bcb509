/*
 * Drives the device configuration form and its controller against a panel file in a temporary
 * place, then reads that file again to see what was stored. Most tests seed detectors and modules
 * through the panel, open a Controller or show the whole form, act on it by calls or by real
 * mouse, key and drop events, and compare addresses, types and settings on disk. Edition 0 keeps
 * both kinds of device in one grid over addresses 1 to 128; edition 1 has detectors at 1 to 125
 * and modules at 128 to 252. The fixture's prompter records messages, so an empty list means that
 * an action was silent. Seeding comes before opening, because opening can itself write to the
 * file.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "PanelFormFixture.h"
#include "model/devices/DeviceTypes.h"
#include "platform/RowStore.h"
#include "support/TmpfsMount.h"
#include "ui/inspector/ObjectInspectorForm.h"
#include "ui/inspector/PropEditor.h"
#include "ui/panel/ConfigDeviceForm.h"

using namespace q4726;

namespace {

using Controller = TConfigDeviceController;

// The panel type has to fit the edition number given to the controller or form. Any number but 0
// gives ptQMH_AF2, so a test of an invalid edition picks its panel type separately.
TPanelType typeOf(int edition) {
    return edition == 0 ? TPanelType::ptQZ_F2 : TPanelType::ptQMH_AF2;
}

// The raw bytes show whether an action changed the file at all. A rewrite with the same content
// can't be seen this way; WriteCounter serves for that. An unreadable file gives an empty array.
// The work path is joined without a separator, so it has to end with one.
QByteArray fileBytes(const PanelFormFixture& fx) {
    QFile f(fx.work + QStringLiteral("PANEL01.XML"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Addresses of loop 1 that hold a device in the file on disk, with their stored Device_Type.
QMap<int, QString> devicesOnDisk(const PanelFormFixture& fx) {
    QMap<int, QString> out;
    // Works on the panel that reread() opens and not on fx.panel(), so a change that stayed in
    // memory is missing from the result. A failed reread gives an empty map, which then fails a
    // comparison that expects devices.
    std::unique_ptr<OpenPanel> again = fx.reread();
    if (!again)
        return out;
    // The scan goes past the last address of both editions, 128 and 252, so a device stored beyond
    // its grid turns up as an extra key.
    for (int a = 1; a <= 255; ++a)
        if (TPropDevice* d = again->panel->GetDevice(1, a))
            out.insert(a, d->GetPropText(QStringLiteral("Device_Type")));
    return out;
}

// Counts the panel file's writes; the writes themselves are the store's own.
struct WriteCounter {
    // Counts calls of the writer, also when the bytes are the same as before. A test may set it
    // back to 0 after its preparation.
    int writes = 0;
    explicit WriteCounter(PanelFormFixture& fx) {
        // The replacement has to do the write itself, or the file would stay old and later reads
        // from disk would fail. The lambda holds this, so the counter must stay at one address and
        // outlive the writes it counts.
        fx.shown.dm->panelStore().setWriter([this](const QString& path, const QByteArray& bytes) {
            ++writes;
            RowStore::writeAtomically(path, bytes);
        });
    }
};

// Keeps the order in which the messages came. Comparing the whole list also fails on a message too
// many.
QStringList messageTexts(const FakePrompter& p) {
    QStringList out;
    for (const auto& a : p.asked)
        out << a.text;
    return out;
}

// The expected text is shared by the add, move and paste tests, which all name the first taken
// address in the range. It has to match the program's wording letter for letter.
QString occupied(int address) {
    return QStringLiteral("O endereço do disp. %1 já está em utilização").arg(address);
}

// A module of edition 1 at the address with the type given by ordinal, and a description.
bool addWodModule(PanelFormFixture& fx, int address, TModuleTypeWOD type, const QString& description) {
    // The type's ordinal is what AddModule takes. The result is that of setting the description,
    // so callers wrap the call in QVERIFY to stop when the seeding fails.
    fx.panel().AddModule(1, address, int(type));
    return fx.set(fx.panel().FindModule(1, address), QStringLiteral("Description"), description);
}

// Rows count from 0, so a row is the address less the grid's first address: row 4 is address 5
// among detectors, and row 2 is address 130 among edition 1's modules. The click goes to the grid
// of the current tab, so the tab must be switched first.
void clickRow(TFormConfigDevice& form, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              int column = 0) {
    DeviceGridView* view = form.currentGrid();
    const QModelIndex index = view->model()->index(row, column);
    // visualRect gives viewport coordinates; for a row scrolled out of view its centre would lie
    // outside the viewport and the click would miss.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

// Plays a drop by sending the enter, move and drop events in Qt's order to the viewport, where
// item views take them. The drop is sent even if the first two events were refused, so the grid's
// own handling has to turn bad data away. The data is a name, a colon and an index: a grid and its
// row for kDeviceRowsMime, a list and its entry for kDeviceModelMime.
void dropOnGrid(DeviceGridView* view, int row, const QString& type, const QByteArray& data) {
    auto* mime = new QMimeData;
    mime->setData(type, data);
    const QModelIndex index = view->model()->index(row, 1);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    // The events only borrow the mime data, and sendEvent returns after delivery, so it can be
    // freed here and no earlier.
    delete mime;
}

// Shows the form for loop 1 and waits until the window is on screen, since clicks and cell
// positions need a laid-out window and key tests need an active one. Returns null when that
// doesn't happen, so callers check the result. The form gets the address of fx.prompter; fx must
// therefore be declared first and outlive it.
std::unique_ptr<TFormConfigDevice> shownForm(PanelFormFixture& fx, int edition) {
    auto form = std::make_unique<TFormConfigDevice>(fx.panel(), 1, edition, &fx.prompter);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

} // namespace

// Qt Test finds its tests through the private slots, so a new test must be declared here to run. A
// slot whose name ends in _data fills the rows for the slot of the same name, and cleanup() runs
// after each row.
class TestConfigDevice : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void add_data();
    void add();
    void addButtonMessages();
    void quantityFieldKeepsItsLimits_data();
    void quantityFieldKeepsItsLimits();
    void gridModelAndStatus_data();
    void gridModelAndStatus();

    void blocks();
    void selectionWithCtrlAndShift_data();
    void selectionWithCtrlAndShift();
    void selectAll();

    void moveSingleKeepsSettings();
    void moveWithoutRoomChangesNothing_data();
    void moveWithoutRoomChangesNothing();
    void moveBlockKeepsSettings();
    void moveByDragAndAddressEntry();
    void moveCarriesTheSelection_data();
    void moveCarriesTheSelection();
    void addressEntryLimits_data();
    void addressEntryLimits();
    void addressEntryOpensNextToTheCell_data();
    void addressEntryOpensNextToTheCell();

    void copyPasteConsecutive_data();
    void copyPasteConsecutive();
    void pasteWritesModesBeforeZone_data();
    void pasteWritesModesBeforeZone();
    void clipboardHoldsCopies();
    void pasteRefusedAcrossKinds();

    void deleteSelection();
    void deleteKeyAndNothingSelected();

    void oneWritePerAction_data();
    void oneWritePerAction();
    void fullDiskTellsOnceAndKeepsTheAdd();

    void descriptionEditedInTheGrid();
    void gridEditorRefusesQuotes_data();
    void gridEditorRefusesQuotes();
    void keyboardCopyPaste();
    void fieldKeysOpenTheDescriptionEditor_data();
    void fieldKeysOpenTheDescriptionEditor();
    void helpContexts_data();
    void helpContexts();
    void modelHelpPages();
    void closingDetachesHandlers();

    void loopClass();
    void missingLoopAndBadEdition_data();
    void missingLoopAndBadEdition();
    void dropModelAddsDevices();
    void dropOfUnknownModelChangesNothing_data();
    void dropOfUnknownModelChangesNothing();
    void enterOnLastRowStays();
    void channelPagesFollowDevice();
    void gridShowsFirstChannelDescription();
    void deferredMessageShowsLatestOnce();

    void screenshots_data();
    void screenshots();
};

// Runs after each test function and data row, also when a check ended the test early. Local forms
// are already destroyed by then, so this closes top-level widgets that outlived their test and
// could take the focus or be the modal window in the next one.
void TestConfigDevice::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
}

// --- adding ------------------------------------------------------------------------------------------------

void TestConfigDevice::add_data() {
    // The model is an index into the grid's model list and quantity counts picks from it, not
    // addresses. Taken addresses are seeded first. An empty added list means the add must be
    // refused as a whole, and an empty message means it must be silent.
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("module");
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");

    // Both ends belong to the range: range(240, 247) has eight addresses.
    const auto range = [](int from, int to) {
        QList<int> r;
        for (int a = from; a <= to; ++a)
            r << a;
        return r;
    };
    // Five from 127 would end at 127 + 5 - 1 = 131. Running past the last address refuses all of
    // them; 127 and 128 aren't filled in part.
    QTest::newRow("brenlox, 5 from 127 run past 128: nothing, silent")
        << 0 << 1 << QList<int>{} << 127 << 5 << 0 << false << QList<int>{} << QString() << QString();
    QTest::newRow("brenlox, 3 x 4I4O from 1") << 0 << 1 << QList<int>{} << 1 << 3 << 11 << true << range(1, 3)
                                              << QStringLiteral("xm4I4O") << QString();
    // 126 + 3 - 1 = 128, so the run ends exactly on the last address and is still allowed.
    QTest::newRow("brenlox, HD fills 126..128") << 0 << 1 << QList<int>{} << 126 << 3 << 2 << false
                                                << range(126, 128) << QStringLiteral("xdHD") << QString();
    // The run covers 2 to 5. Address 4 in its middle is taken, so 2 and 3 stay free too and the
    // message names 4.
    QTest::newRow("brenlox, module run hits a detector")
        << 0 << 1 << QList<int>{4} << 2 << 4 << 4 << true << QList<int>{} << QString() << occupied(4);
    // This model stands for four one-point modules, so two picks take 2 x 4 = 8 addresses, 240 to
    // 247, and the stored type is qm1O.
    QTest::newRow("dalvor, 2 x 4O at 240: eight 1O")
        << 1 << 2 << QList<int>{} << 240 << 2 << 8 << true << range(240, 247) << QStringLiteral("qm1O")
        << QString();
    // Eight addresses from 250 would end at 257, past 252. Counting only the two picks would give
    // 251 and wrongly fit.
    QTest::newRow("dalvor, 2 x 4O at 250: nothing, silent")
        << 1 << 2 << QList<int>{} << 250 << 2 << 8 << true << QList<int>{} << QString() << QString();
    QTest::newRow("dalvor, 4ZM at 128: four 1ZM") << 1 << 2 << QList<int>{} << 128 << 1 << 9 << true
                                                  << range(128, 131) << QStringLiteral("qm1ZM") << QString();
    QTest::newRow("dalvor, 3 detectors at 10, 11 taken")
        << 1 << 1 << QList<int>{11} << 10 << 3 << 1 << false << QList<int>{} << QString() << occupied(11);
    // 1 + 125 - 1 = 125 fills the detector grid to its last address; the next row does the same
    // for modules, 128 + 125 - 1 = 252.
    QTest::newRow("dalvor, 125 detectors") << 1 << 1 << QList<int>{} << 1 << 125 << 3 << false
                                           << range(1, 125) << QStringLiteral("qdHD") << QString();
    QTest::newRow("dalvor, 125 MCP from 128") << 1 << 2 << QList<int>{} << 128 << 125 << 1 << true
                                              << range(128, 252) << QStringLiteral("qmMCP") << QString();
}

void TestConfigDevice::add() {
    QFETCH(int, edition);
    QFETCH(int, grid);
    QFETCH(QList<int>, taken);
    QFETCH(int, start);
    QFETCH(int, quantity);
    QFETCH(int, model);
    QFETCH(bool, module);
    QFETCH(QList<int>, added);
    QFETCH(QString, type);
    QFETCH(QString, message);

    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    for (int a : taken) {
        // In edition 1 an address from 128 up belongs to a module; in edition 0 both kinds share
        // one range, so a detector can take any of its addresses.
        if (a >= 128 && edition == 1)
            fx.panel().AddModule(1, a, 0);
        else
            fx.panel().AddDetector(1, a, 0);
    }
    // Taken from disk after seeding, so a refused add is measured against the seeded devices and a
    // successful one against those plus the new ones.
    const QMap<int, QString> before = devicesOnDisk(fx);
    Controller c(fx.panel(), 1, edition, &fx.prompter);
    QVERIFY(c.open());
    c.setCurrentGrid(grid);
    const bool ok = c.addDevices(start, model, module, quantity);
    QCOMPARE(ok, !added.isEmpty());
    QCOMPARE(messageTexts(fx.prompter), message.isEmpty() ? QStringList() : QStringList{message});

    // The whole map is compared: a stray device, a lost seeded one or a wrong type fails as surely
    // as a missing one.
    QMap<int, QString> expected = before;
    for (int a : added)
        expected.insert(a, type);
    QCOMPARE(devicesOnDisk(fx), expected);
    if (!added.isEmpty()) {
        // Only the start address is selected after an add, even if several were added: for 240 to
        // 247 the selection is 240 alone.
        QCOMPARE(c.selectedAddresses(), std::vector<int>{start});
        QCOMPARE(c.gridModel(grid).cell(c.rowOfAddress(start), Controller::cType).isEmpty(), false);
    }
}

// Takes the button through its checks in their order, mending one thing at a time: no model
// chosen, no row clicked, address taken, and last a silent add.
void TestConfigDevice::addButtonMessages() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddDetector(1, 5, 1);
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    auto* add = form->findChild<QPushButton*>(QStringLiteral("BitBtnAddDevice"));
    QVERIFY(add);

    add->click();
    QCOMPARE(messageTexts(fx.prompter).value(0), QStringLiteral("Selec. primeiro um tipo de dispositivo"));
    // Entry 2 of the first list is the model stored as qdOHD in the final comparison.
    form->modelList(1)->setCurrentRow(2);
    add->click();
    QCOMPARE(messageTexts(fx.prompter).value(1),
             QStringLiteral("Seleccione o endereço do dispositivo clicando numa linha"));
    // Row 4 is address 5, which the seeded detector holds.
    clickRow(*form, 4);
    add->click();
    QCOMPARE(messageTexts(fx.prompter).value(2), occupied(5));
    // Two devices from row 6 go to addresses 7 and 8, both free, so the prompter still holds just
    // its three earlier messages.
    form->quantity(1)->setValue(2);
    clickRow(*form, 6);
    add->click();
    QCOMPARE(fx.prompter.asked.size(), 3);
    QCOMPARE(devicesOnDisk(fx),
             (QMap<int, QString>{
                 {5, QStringLiteral("qdOD")}, {7, QStringLiteral("qdOHD")}, {8, QStringLiteral("qdOHD")}}));
}

// The shown text depends on two steps: which keys the field takes while typing, and what its
// limits do when the focus leaves.
void TestConfigDevice::quantityFieldKeepsItsLimits_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // All three digits are accepted while typing; the limit of 128 takes effect on leaving. The
    // next row does the same with edition 1's limit: 126 becomes 125.
    QTest::newRow("above the maximum") << 0 << QStringLiteral("200") << QStringLiteral("128");
    QTest::newRow("above the detectors' maximum") << 1 << QStringLiteral("126") << QStringLiteral("125");
    QTest::newRow("below the minimum") << 1 << QStringLiteral("0") << QStringLiteral("1");
    // Signs, letters and the point are dropped one by one, so 1, 2 and 3 remain.
    QTest::newRow("digits only") << 0 << QStringLiteral("1-2+a3.") << QStringLiteral("123");
    // The fourth character is refused. Were it accepted, 1234 would be cut to the maximum and show
    // 128 in place of 123.
    QTest::newRow("three characters") << 0 << QStringLiteral("1234") << QStringLiteral("123");
    QTest::newRow("left empty") << 0 << QString() << QStringLiteral("1");
}

void TestConfigDevice::quantityFieldKeepsItsLimits() {
    QFETCH(int, edition);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    auto form = shownForm(fx, edition);
    QVERIFY(form);
    QSpinBox* spin = form->quantity(1);
    spin->setFocus();
    // 9 is the expected result of no row, so a field that ignored the input can't pass by its old
    // value.
    spin->setValue(9);
    // Selecting all and pressing Backspace empties the field. In the row without typed text
    // nothing follows, and the field is left empty.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, typed);
    // Leaving the field: an empty one is set to 1.
    form->grid(1)->setFocus();
    // The text is what the user sees and the value is what the code reads; after leaving the field
    // they have to agree.
    QCOMPARE(spin->text(), shown);
    QCOMPARE(spin->value(), shown.toInt());
}

// The total counts the whole loop, while the other texts count only the kinds the shown grid
// holds. With two detectors and one module, edition 1's module tab reads 3 in total and 1 module.
void TestConfigDevice::gridModelAndStatus_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("status");
    QTest::newRow("brenlox") << 0 << 1 << 128
                             << QStringList{QStringLiteral("Total Disp.:3"), QStringLiteral("Detectores: 2"),
                                            QStringLiteral("Módulos: 1")};
    QTest::newRow("dalvor detectors")
        << 1 << 1 << 125 << QStringList{QStringLiteral("Total Disp.:3"), QStringLiteral("Detectores: 2")};
    QTest::newRow("dalvor modules") << 1 << 2 << 125
                                    << QStringList{QStringLiteral("Total Disp.:3"),
                                                   QStringLiteral("Módulos: 1")};
}

void TestConfigDevice::gridModelAndStatus() {
    QFETCH(int, edition);
    QFETCH(int, grid);
    QFETCH(int, rows);
    QFETCH(QStringList, status);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    fx.panel().AddDetector(1, 1, 0);
    fx.panel().AddDetector(1, 2, 1);
    // Both addresses lie in row 2 of their grid: 3 - 1 in the shared one and 130 - 128 in the
    // module grid.
    const int moduleAddress = edition == 0 ? 3 : 130;
    fx.panel().AddModule(1, moduleAddress, 1);
    // Edition 0 stores the description per channel and edition 1 per device. The description
    // column reads C1_Description for a detector in the first case.
    const QString description =
        edition == 0 ? QStringLiteral("C1_Description") : QStringLiteral("Description");
    QVERIFY(fx.set(fx.panel().GetDevice(1, 2), description, QStringLiteral("Sala 2")));

    auto form = shownForm(fx, edition);
    QVERIFY(form);
    if (grid == 2)
        form->gridTabs()->setCurrentIndex(1);
    TextTableModel& model = form->controller().gridModel(grid);
    // Checks the model's structure at once and again on its change signals, and turns a broken
    // rule into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), rows);
    // With 125 rows from 128 the last address cell is 128 + 125 - 1 = 252. The grid has a row for
    // each address, whether or not a device sits there.
    const int first = grid == 2 ? 128 : 1;
    QCOMPARE(model.cell(0, 0), QString::number(first));
    QCOMPARE(model.cell(rows - 1, 0), QString::number(first + rows - 1));
    if (grid == 1) {
        QCOMPARE(model.cell(1, Controller::cType),
                 edition == 0 ? QStringLiteral("OHD") : QStringLiteral("OD"));
        QCOMPARE(model.cell(1, Controller::cDescription), QStringLiteral("Sala 2"));
    } else {
        QCOMPARE(model.cell(2, Controller::cType), QStringLiteral("MCP"));
    }
    QCOMPARE(form->statusTexts(), status);
    // Edition 0 shows everything in the first grid, so its second tab stays hidden. It has ten
    // property inspectors in place of edition 1's single one.
    QCOMPARE(form->gridTabs()->isTabVisible(1), edition == 1);
    QCOMPARE(form->inspectorCount(), edition == 0 ? 10 : 1);
}

// --- blocks and selection ----------------------------------------------------------------------------------

void TestConfigDevice::blocks() {
    // A run of neighbouring qm4ZM modules is split into blocks of four, counted from the start of
    // the run. The tests for moving and selecting rest on this grouping.
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    // Six four-point modules: one whole block and a short one, then an unrelated module right after.
    for (int a = 128; a <= 133; ++a)
        QVERIFY(addWodModule(fx, a, TModuleTypeWOD::qm4ZM, QStringLiteral("Z%1").arg(a)));
    QVERIFY(addWodModule(fx, 134, TModuleTypeWOD::qm1O, QStringLiteral("saída")));
    Controller c(fx.panel(), 1, 1, &fx.prompter);
    QVERIFY(c.open());
    c.setCurrentGrid(Controller::gModules);

    // Any member leads to its whole block: 130 gives 128 to 131. The run's remaining two, 132 and
    // 133, form a short block, and 134 stands alone because its type differs.
    QCOMPARE(c.blockOf(130), (std::vector<int>{128, 129, 130, 131}));
    QCOMPARE(c.blockOf(133), (std::vector<int>{132, 133}));
    QCOMPARE(c.blockStart(133), 132);
    QCOMPARE(c.blockOf(134), std::vector<int>{134});
    // Selecting one member selects its block. The second argument says whether to add to the
    // selection; false replaces it.
    c.selectCell(133, false);
    QCOMPARE(c.selectedAddresses(), (std::vector<int>{132, 133}));

    // Deleting the short block leaves the neighbour that only follows it.
    c.deleteSelection();
    QCOMPARE(devicesOnDisk(fx), (QMap<int, QString>{{128, QStringLiteral("qm4ZM")},
                                                    {129, QStringLiteral("qm4ZM")},
                                                    {130, QStringLiteral("qm4ZM")},
                                                    {131, QStringLiteral("qm4ZM")},
                                                    {134, QStringLiteral("qm1O")}}));
    QVERIFY(c.selectedAddresses().empty());
}

// The clicks are rows and the expected selection is addresses, so row 2 stands for address 3.
// Devices sit at 3, 5, 6, 8, 9 and 10.
void TestConfigDevice::selectionWithCtrlAndShift_data() {
    QTest::addColumn<QList<int>>("clicks"); // rows (address - 1)
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QList<int>>("selected");
    // Kept as int so that they fit the QList<int> column; the test turns them back into modifiers.
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("click replaces") << QList<int>{2, 5} << QList<int>{none, none} << QList<int>{6};
    QTest::newRow("ctrl adds") << QList<int>{2, 5} << QList<int>{none, ctrl} << QList<int>{3, 6};
    // Ctrl only adds. A second Ctrl click on a selected row doesn't take it out.
    QTest::newRow("ctrl on a selected one keeps it")
        << QList<int>{2, 2} << QList<int>{none, ctrl} << QList<int>{3};
    // Rows 4 and 9 are addresses 5 and 10. Address 7 between them holds no device, so it isn't
    // selected.
    QTest::newRow("shift range skips empty rows")
        << QList<int>{4, 9} << QList<int>{shift, shift} << QList<int>{5, 6, 8, 9, 10};
    // The range grows downwards only. Going from 10 back to 5 adds nothing, not even address 5.
    QTest::newRow("shift 10 then 5 keeps 10")
        << QList<int>{9, 4} << QList<int>{shift, shift} << QList<int>{10};
    // Row 6 is the empty address 7. Clicking it clears the selection even with Ctrl held.
    QTest::newRow("click on an empty row clears")
        << QList<int>{2, 6} << QList<int>{none, ctrl} << QList<int>{};
}

void TestConfigDevice::selectionWithCtrlAndShift() {
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, selected);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    for (int a : {3, 5, 6, 8, 9, 10})
        fx.panel().AddDetector(1, a, 0);
    auto form = shownForm(fx, 0);
    QVERIFY(form);
    for (int i = 0; i < clicks.size(); ++i)
        clickRow(*form, clicks[i], Qt::KeyboardModifiers(modifiers[i]));
    // selectedAddresses() returns a std::vector, and QCOMPARE wants the same type on both sides.
    std::vector<int> expected(selected.begin(), selected.end());
    QCOMPARE(form->controller().selectedAddresses(), expected);
    // The selection is what the grid paints highlighted.
    const TextTableModel& model = form->controller().gridModel(1);
    QSet<int> rows;
    for (int a : selected)
        rows.insert(a - 1);
    QCOMPARE(model.highlighted(), rows);
    // With nothing selected, the first row stands in and must have no background of its own.
    const QModelIndex first = model.index(selected.isEmpty() ? 0 : selected.first() - 1, 1);
    QCOMPARE(model.data(first, Qt::BackgroundRole).isValid(), !selected.isEmpty());
}

// Select all reaches only the grid shown, so the module at 200 is left out at first. Changing the
// tab clears the selection, and only then does the button select that module.
void TestConfigDevice::selectAll() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddDetector(1, 7, 0);
    fx.panel().AddDetector(1, 9, 0);
    fx.panel().AddModule(1, 200, 1);
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    form->findChild<QPushButton*>(QStringLiteral("btbnSelectAll"))->click();
    QCOMPARE(form->controller().selectedAddresses(), (std::vector<int>{7, 9}));
    // With several devices selected, the inspector shows the last one, here address 9 and not 7.
    QCOMPARE(form->inspector(0)->shownObject(), fx.panel().FindDetector(1, 9));
    form->gridTabs()->setCurrentIndex(1);
    QVERIFY(form->controller().selectedAddresses().empty());
    form->findChild<QPushButton*>(QStringLiteral("btbnSelectAll"))->click();
    QCOMPARE(form->controller().selectedAddresses(), std::vector<int>{200});
}

// --- moves -------------------------------------------------------------------------------------------------

void TestConfigDevice::moveSingleKeepsSettings() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    QVERIFY(addWodModule(fx, 140, TModuleTypeWOD::qm1O, QStringLiteral("Sirene hall")));
    TPropDevice* m = fx.panel().FindModule(1, 140);
    QVERIFY(fx.set(m, QStringLiteral("OpMode"), QStringLiteral("opPRO")));
    QVERIFY(fx.set(m, QStringLiteral("Activation_Group_1"), QStringLiteral("17")));
    Controller c(fx.panel(), 1, 1, &fx.prompter);
    QVERIFY(c.open());
    c.setCurrentGrid(Controller::gModules);
    QVERIFY(c.moveDevice(140, 150));
    QCOMPARE(fx.deviceOnDisk(1, 150, QStringLiteral("Description")), QStringLiteral("Sirene hall"));
    QCOMPARE(fx.deviceOnDisk(1, 150, QStringLiteral("Activation_Group_1")), QStringLiteral("17"));
    // The old address must give "?" for the description, the sign here that the settings didn't
    // stay behind.
    QCOMPARE(fx.deviceOnDisk(1, 140, QStringLiteral("Description")), QStringLiteral("?"));
    QVERIFY(fx.prompter.asked.isEmpty());
}

void TestConfigDevice::moveWithoutRoomChangesNothing_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");
    // Modules: a block of 4ZM at 128..131, a single 1O at 140 and one at 201.
    QTest::newRow("single onto a taken address") << 140 << 201 << occupied(201);
    // The last module address is 252. A target past it is refused without a message, unlike a
    // taken one.
    QTest::newRow("single past the last address") << 140 << 253 << QString();
    // The source is any member of the block, and the target is where the block's first module
    // goes. Four modules from 199 would cover 199 to 202, and 201 is taken.
    QTest::newRow("block onto a range with a module") << 129 << 199 << occupied(201);
    // The block would need 250 to 253, one address too many. A check of the target alone would
    // have let it through.
    QTest::newRow("block past the end") << 130 << 250 << QString();
    // The block would cover 138 to 141, and the single module sits at 140. The message names that
    // address and not the target.
    QTest::newRow("block onto the single") << 128 << 138 << occupied(140);
}

void TestConfigDevice::moveWithoutRoomChangesNothing() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, message);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    for (int a = 128; a <= 131; ++a)
        QVERIFY(addWodModule(fx, a, TModuleTypeWOD::qm4ZM, QStringLiteral("Z%1").arg(a)));
    QVERIFY(addWodModule(fx, 140, TModuleTypeWOD::qm1O, QStringLiteral("single")));
    QVERIFY(addWodModule(fx, 201, TModuleTypeWOD::qm1O, QStringLiteral("other")));
    const QByteArray before = fileBytes(fx);
    Controller c(fx.panel(), 1, 1, &fx.prompter);
    QVERIFY(c.open());
    c.setCurrentGrid(Controller::gModules);
    // Read after open(), because opening may write by itself, as loopClass() shows. The comparison
    // then covers only the refused move.
    const QByteArray opened = fileBytes(fx);
    QVERIFY(!c.moveDevice(from, to));
    QCOMPARE(messageTexts(fx.prompter), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(fileBytes(fx), opened);
    Q_UNUSED(before);
    // A member of the block must still have its settings both in the file and in the grid, so a
    // half-done move doesn't pass.
    QCOMPARE(fx.deviceOnDisk(1, 129, QStringLiteral("Description")), QStringLiteral("Z129"));
    QCOMPARE(c.gridModel(2).cell(c.rowOfAddress(129), Controller::cDescription), QStringLiteral("Z129"));
}

// Moves the middle one of three blocks of the same type. The run's grouping has to hold while a
// neighbour of the same type touches it on either side.
void TestConfigDevice::moveBlockKeepsSettings() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    // Three blocks of 4ZM at 128..139, as a file holds them.
    for (int a = 128; a <= 139; ++a)
        QVERIFY(addWodModule(fx, a, TModuleTypeWOD::qm4ZM, QStringLiteral("Z%1").arg(a)));
    // Only 133, the second module of its block, gets this value. It must turn up at 201, the
    // second place of the moved block, which shows that settings aren't shared or swapped.
    QVERIFY(fx.set(fx.panel().FindModule(1, 133), QStringLiteral("Control"), QStringLiteral("DIS")));
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    form->gridTabs()->setCurrentIndex(1);
    // Works out to row 6, that is address 128 + 6 = 134, the third module of the block 132 to 135.
    clickRow(*form, 134 - 127 - 1);
    QCOMPARE(form->controller().selectedAddresses(), (std::vector<int>{132, 133, 134, 135}));

    // Dragged by one of its rows onto a free row: the whole block goes, each module with its settings.
    dropOnGrid(form->grid(2), 200 - 128, QString::fromLatin1(kDeviceRowsMime), "sgModules:6");
    QCOMPARE(fx.prompter.asked.size(), 0);
    const QMap<int, QString> disk = devicesOnDisk(fx);
    for (int a : {132, 133, 134, 135})
        QVERIFY2(!disk.contains(a), qPrintable(QString::number(a)));
    // The block's first module lands on the drop row whichever member was dragged: 132 goes to
    // 200, 133 to 201, up to 135 at 203.
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(disk.value(200 + k), QStringLiteral("qm4ZM"));
        QCOMPARE(fx.deviceOnDisk(1, 200 + k, QStringLiteral("Description")),
                 QStringLiteral("Z%1").arg(132 + k));
    }
    QCOMPARE(fx.deviceOnDisk(1, 201, QStringLiteral("Control")), QStringLiteral("DIS"));
    // The current address is the start of the moved block, not the new place of the dragged
    // module.
    QCOMPARE(form->controller().currentAddress(), 200);
    // The neighbouring blocks are where they were.
    QCOMPARE(disk.value(131), QStringLiteral("qm4ZM"));
    QCOMPARE(disk.value(136), QStringLiteral("qm4ZM"));
}

void TestConfigDevice::moveByDragAndAddressEntry() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    fx.panel().AddDetector(1, 3, 1);
    QVERIFY(fx.set(fx.panel().GetDevice(1, 3), QStringLiteral("C1_Description"), QStringLiteral("Cozinha")));
    fx.panel().AddDetector(1, 9, 1);
    auto form = shownForm(fx, 0);
    QVERIFY(form);
    clickRow(*form, 2);
    // Onto a taken row: told, nothing moves, the row stays current.
    dropOnGrid(form->grid(1), 8, QString::fromLatin1(kDeviceRowsMime), "sgDetectors:2");
    QCOMPARE(messageTexts(fx.prompter), QStringList{occupied(9)});
    QCOMPARE(form->controller().currentAddress(), 3);
    // A drag from another grid's rows is refused.
    dropOnGrid(form->grid(1), 20, QString::fromLatin1(kDeviceRowsMime), "sgModules:2");
    // The payload named row 2 of the other grid. Had only its row been used, address 3 would have
    // moved to 21.
    QCOMPARE(devicesOnDisk(fx).keys(), (QList<int>{3, 9}));

    // The address button asks within the grid's range and moves.
    int asked = 0;
    // The controller asks for the address through this replaceable function, so no dialog opens.
    // Setting the value and returning true stands for a confirmed entry.
    form->controller().AskNumber = [&](int, int, int& value) {
        ++asked;
        value = 40;
        return true;
    };
    // The button works on the current address, still 3 after the refused drags. The move to 40
    // then takes along both the selection and the current address.
    form->findChild<QPushButton*>(QStringLiteral("btbnChangeDevAddr"))->click();
    QCOMPARE(asked, 1);
    QCOMPARE(fx.deviceOnDisk(1, 40, QStringLiteral("C1_Description")), QStringLiteral("Cozinha"));
    QCOMPARE(form->controller().selectedAddresses(), std::vector<int>{40});
    QCOMPARE(form->controller().currentAddress(), 40);
}

// Checks that the selection follows a move, by drag and by entry alike. The block is clicked at
// 130, its third module, and has to arrive as 200 to 203.
void TestConfigDevice::moveCarriesTheSelection_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("byDrag");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("a detector dragged") << 0 << 1 << 3 << 20 << true << QList<int>{20};
    QTest::newRow("a block dragged") << 1 << 2 << 130 << 200 << true << QList<int>{200, 201, 202, 203};
    QTest::newRow("a block by the address entry")
        << 1 << 2 << 130 << 200 << false << QList<int>{200, 201, 202, 203};
}

void TestConfigDevice::moveCarriesTheSelection() {
    QFETCH(int, edition);
    QFETCH(int, grid);
    QFETCH(int, clicked);
    QFETCH(int, target);
    QFETCH(bool, byDrag);
    QFETCH(QList<int>, selected);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    // The module rows get the whole block 128 to 131, whichever member is clicked; the detector
    // row gets just its one device.
    if (grid == 2)
        for (int a = 128; a <= 131; ++a)
            QVERIFY(addWodModule(fx, a, TModuleTypeWOD::qm4ZM, QStringLiteral("Z%1").arg(a)));
    else
        fx.panel().AddDetector(1, clicked, 1);
    auto form = shownForm(fx, edition);
    QVERIFY(form);
    form->gridTabs()->setCurrentIndex(grid - 1);
    Controller& c = form->controller();
    // Must be read after the tab change, since it belongs to the current grid: 1 for detectors and
    // 128 for modules. The row arithmetic below rests on it.
    const int first = c.firstAddress();
    clickRow(*form, clicked - first);
    if (byDrag) {
        // Builds the drag data from the grid's object name and the clicked row. The name has to be
        // that of the target grid, or the drop is refused.
        dropOnGrid(form->grid(grid), target - first, QString::fromLatin1(kDeviceRowsMime),
                   (form->grid(grid)->objectName() + QStringLiteral(":%1").arg(clicked - first)).toUtf8());
    } else {
        // Captured by value, because the function stays in the controller after this block has
        // ended.
        c.AskNumber = [target](int, int, int& value) {
            value = target;
            return true;
        };
        form->findChild<QPushButton*>(QStringLiteral("btbnChangeDevAddr"))->click();
    }
    QVERIFY(fx.prompter.asked.isEmpty());
    QVERIFY(c.deviceAt(target));
    // Only addresses that hold a device are selected, and those are the rows painted.
    const std::vector<int> expected(selected.begin(), selected.end());
    QCOMPARE(c.selectedAddresses(), expected);
    QSet<int> rows;
    for (int a : selected)
        rows.insert(a - first);
    // The highlighted rows are compared with the new addresses, so paint left over at the old
    // place fails too.
    QCOMPARE(c.gridModel(grid).highlighted(), rows);
}

// The entry must offer the range of the current grid, not of the whole loop. The two grids of
// edition 1 thus have different limits.
void TestConfigDevice::addressEntryLimits_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("brenlox") << 0 << 1 << 5 << 1 << 128;
    QTest::newRow("dalvor detectors") << 1 << 1 << 5 << 1 << 125;
    QTest::newRow("dalvor modules") << 1 << 2 << 130 << 128 << 252;
}

void TestConfigDevice::addressEntryLimits() {
    QFETCH(int, edition);
    QFETCH(int, grid);
    QFETCH(int, address);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    if (grid == 2)
        fx.panel().AddModule(1, address, 1);
    else
        fx.panel().AddDetector(1, address, 0);
    Controller c(fx.panel(), 1, edition, &fx.prompter);
    QVERIFY(c.open());
    c.setCurrentGrid(grid);
    c.selectCell(address, false);
    // -1 is never a valid limit or address, so it stays visible if the function isn't called.
    int min = -1, max = -1, shown = -1;
    // Returns false like a cancelled entry, so changeAddressOfCurrent() must report that nothing
    // was moved. The value passed in is the device's present address.
    c.AskNumber = [&](int lo, int hi, int& value) {
        min = lo;
        max = hi;
        shown = value;
        return false;
    };
    QVERIFY(!c.changeAddressOfCurrent());
    QCOMPARE(min, minimum);
    QCOMPARE(max, maximum);
    QCOMPARE(shown, address);
}

void TestConfigDevice::addressEntryOpensNextToTheCell_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("rowShift"); // the entry's top: the cell below (1) or the one above (-1)
    QTest::newRow("cell below in view") << 5 << 1;
    // Row 125 is the last, so there is no cell below it to cover and the entry opens one cell
    // height above.
    QTest::newRow("last row") << 125 << -1;
}

void TestConfigDevice::addressEntryOpensNextToTheCell() {
    QFETCH(int, address);
    QFETCH(int, rowShift);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddDetector(1, address, 0);
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    clickRow(*form, address - 1);
    DeviceGridView* view = form->grid(1);
    QCOMPARE(view->currentIndex().row(), address - 1);
    const QRect cell = view->visualRect(view->currentIndex());
    // The dialog's position is in screen coordinates, so the cell's corner is mapped from the
    // viewport to the screen.
    const QPoint expected = view->viewport()->mapToGlobal(
        rowShift > 0 ? cell.bottomLeft() : cell.topLeft() - QPoint(0, cell.height()));
    QPoint opened(-1, -1);
    QString title;
    // The click below opens a modal dialog and doesn't return until it closes. The timer fires
    // inside the dialog's own event loop, notes its place and rejects it; without that the test
    // would hang.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->pos();
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    poll.start();
    form->findChild<QPushButton*>(QStringLiteral("btbnChangeDevAddr"))->click();
    poll.stop();
    // Still (-1, -1) means that no dialog was found at all.
    QVERIFY(opened != QPoint(-1, -1));
    // Two pixels are allowed because bottomLeft() of a QRect is the last pixel row inside the
    // cell, one above the next cell's top.
    QVERIFY2(qAbs(opened.y() - expected.y()) <= 2,
             qPrintable(QStringLiteral("opened at %1, cell at %2").arg(opened.y()).arg(expected.y())));
    QCOMPARE(opened.x(), expected.x());
}

// --- copy and paste ----------------------------------------------------------------------------------------

void TestConfigDevice::copyPasteConsecutive_data() {
    QTest::addColumn<int>("edition");
    QTest::newRow("brenlox") << 0;
    QTest::newRow("dalvor") << 1;
}

void TestConfigDevice::copyPasteConsecutive() {
    QFETCH(int, edition);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    const QString description =
        edition == 0 ? QStringLiteral("C1_Description") : QStringLiteral("Description");
    for (int a : {3, 7, 9}) {
        // Address 7 gets another type than 3 and 9, so a paste in the wrong order shows in the
        // types as well as in the descriptions.
        fx.panel().AddDetector(1, a, a == 7 ? 2 : 1);
        QVERIFY(fx.set(fx.panel().GetDevice(1, a), description, QStringLiteral("D%1").arg(a)));
    }
    auto form = shownForm(fx, edition);
    QVERIFY(form);
    clickRow(*form, 2);
    clickRow(*form, 6, Qt::ControlModifier);
    clickRow(*form, 8, Qt::ControlModifier);
    form->findChild<QPushButton*>(QStringLiteral("btbnCopy"))->click();
    QCOMPARE(form->controller().clipboard().size(), size_t(3));
    // Row 19 is the empty address 20. The click clears the selection, but the three copies stay in
    // the clipboard.
    clickRow(*form, 19);
    form->findChild<QPushButton*>(QStringLiteral("btbnPaste"))->click();
    QVERIFY(fx.prompter.asked.isEmpty());
    const QMap<int, QString> disk = devicesOnDisk(fx);
    // The gaps aren't kept: 3, 7 and 9 go to 20, 21 and 22.
    QCOMPARE(disk.keys(), (QList<int>{3, 7, 9, 20, 21, 22}));
    QCOMPARE(disk.value(21), disk.value(7));
    QCOMPARE(disk.value(20), disk.value(3));
    QCOMPARE(fx.deviceOnDisk(1, 20, description), QStringLiteral("D3"));
    QCOMPARE(fx.deviceOnDisk(1, 21, description), QStringLiteral("D7"));
    QCOMPARE(fx.deviceOnDisk(1, 22, description), QStringLiteral("D9"));

    // No room for three at 21: told about the first taken address, nothing added.
    clickRow(*form, 1);
    // The current row is 1, address 2, so three devices would need 2, 3 and 4. Address 2 is free,
    // 3 is the first taken one, and nothing may be written at 2 either.
    const QByteArray before = fileBytes(fx);
    form->findChild<QPushButton*>(QStringLiteral("btbnPaste"))->click();
    QCOMPARE(messageTexts(fx.prompter), QStringList{occupied(3)});
    QCOMPARE(fileBytes(fx), before);
}

// Each row sets a mode first and then a value that is kept under that mode. The pasted device must
// end up with both, and the checked setting is the last in the list.
void TestConfigDevice::pasteWritesModesBeforeZone_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("settings"); // name=value, in the order they are set
    QTest::addColumn<QString>("checked");
    QTest::newRow("dalvor module in a zone")
        << 1 << int(TModuleTypeWOD::qm1ZM)
        << QStringList{QStringLiteral("OpMode=opMCP"), QStringLiteral("Zone=7")} << QStringLiteral("Zone");
    QTest::newRow("brenlox input channel in a zone")
        << 0 << int(TModuleTypeBRX::xm4I4O)
        << QStringList{QStringLiteral("I2_OP_Mode=xoMCP"), QStringLiteral("I2_Zone=9")}
        << QStringLiteral("I2_Zone");
    QTest::newRow("brenlox output channel group")
        << 0 << int(TModuleTypeBRX::xm4I4O)
        << QStringList{QStringLiteral("O3_OP_Mode=xoPRO"), QStringLiteral("O3_Activation_Group_1=23")}
        << QStringLiteral("O3_Activation_Group_1");
}

void TestConfigDevice::pasteWritesModesBeforeZone() {
    QFETCH(int, edition);
    QFETCH(int, type);
    QFETCH(QStringList, settings);
    QFETCH(QString, checked);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    // Source and target have to lie in the grid that holds modules: the shared one from 1 in
    // edition 0, the one from 128 in edition 1.
    const int from = edition == 0 ? 10 : 130;
    const int to = edition == 0 ? 50 : 170;
    fx.panel().AddModule(1, from, type);
    TPropDevice* m = fx.panel().GetDevice(1, from);
    for (const QString& s : settings)
        QVERIFY(fx.set(m, s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1)));
    // Makes sure that the source really stored the value. Otherwise source and copy could be equal
    // just because both lack it.
    const QString want = fx.deviceOnDisk(1, from, checked);
    QCOMPARE(want, settings.last().section(QLatin1Char('='), 1));

    Controller c(fx.panel(), 1, edition, &fx.prompter);
    QVERIFY(c.open());
    c.setCurrentGrid(edition == 0 ? 1 : 2);
    c.selectCell(from, false);
    c.copySelection();
    QVERIFY(c.pasteDevices(to));
    QCOMPARE(fx.deviceOnDisk(1, to, checked), want);
    // Checks the mode too, since the dependent value alone doesn't show that its mode was pasted.
    for (const QString& s : settings)
        QCOMPARE(fx.deviceOnDisk(1, to, s.section(QLatin1Char('='), 0, 0)), s.section(QLatin1Char('='), 1));
}

void TestConfigDevice::clipboardHoldsCopies() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    fx.panel().AddModule(1, 4, int(TModuleTypeBRX::xm2I1O));
    QVERIFY(fx.set(fx.panel().GetDevice(1, 4), QStringLiteral("I1_Description"), QStringLiteral("Porta")));
    Controller c(fx.panel(), 1, 0, &fx.prompter);
    QVERIFY(c.open());
    c.selectCell(4, false);
    c.copySelection();
    // The copied device goes, and another object takes its address; the clipboard keeps what was copied.
    c.deleteSelection();
    // A detector now sits where the copied module was. A paste that looked up its source by
    // address would store xdOD at 60 in place of xm2I1O.
    fx.panel().AddDetector(1, 4, 0);
    fx.panel().RebuildDeviceProps();
    QVERIFY(c.pasteDevices(60));
    QCOMPARE(devicesOnDisk(fx).value(60), QStringLiteral("xm2I1O"));
    QCOMPARE(fx.deviceOnDisk(1, 60, QStringLiteral("I1_Description")), QStringLiteral("Porta"));
    // The paste must leave the new device at the old address as it is.
    QCOMPARE(devicesOnDisk(fx).value(4), QStringLiteral("xdOD"));
    // A second paste from the same copy.
    QVERIFY(c.pasteDevices(61));
    QCOMPARE(fx.deviceOnDisk(1, 61, QStringLiteral("I1_Description")), QStringLiteral("Porta"));
}

// Detectors copied in edition 1 can't be pasted into the module grid. The refusal writes nothing.
void TestConfigDevice::pasteRefusedAcrossKinds() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddDetector(1, 2, 0);
    Controller c(fx.panel(), 1, 1, &fx.prompter);
    QVERIFY(c.open());
    c.selectCell(2, false);
    c.copySelection();
    c.setCurrentGrid(Controller::gModules);
    const QByteArray before = fileBytes(fx);
    QVERIFY(!c.pasteDevices(130));
    QCOMPARE(fileBytes(fx), before);
    c.setCurrentGrid(Controller::gDetectors);
    // The same copy still works in the right grid, so the refusal hasn't emptied the clipboard.
    QVERIFY(c.pasteDevices(3));
    QCOMPARE(devicesOnDisk(fx).keys(), (QList<int>{2, 3}));
}

// --- deleting ----------------------------------------------------------------------------------------------

void TestConfigDevice::deleteSelection() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    for (int a : {1, 2, 3, 4})
        fx.panel().AddDetector(1, a, 0);
    auto form = shownForm(fx, 0);
    QVERIFY(form);
    clickRow(*form, 1);
    // Rows 1 and 3 are addresses 2 and 4. Leaving 3 between them checks that the selection is
    // deleted and not a range.
    clickRow(*form, 3, Qt::ControlModifier);
    form->findChild<QPushButton*>(QStringLiteral("btbnDeleteOneDevice"))->click();
    QCOMPARE(devicesOnDisk(fx).keys(), (QList<int>{1, 3}));
    QVERIFY(form->controller().selectedAddresses().empty());
    // The inspector must let go of the deleted device, or it would go on showing an object that is
    // no longer in the panel.
    QCOMPARE(form->inspector(1)->shownObject(), nullptr);
    QCOMPARE(form->statusTexts().value(0), QStringLiteral("Total Disp.:2"));
}

void TestConfigDevice::deleteKeyAndNothingSelected() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddDetector(1, 5, 0);
    fx.panel().AddDetector(1, 6, 0);
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    // Installed after the form is open, so writes made by opening don't count.
    WriteCounter counter(fx);
    const QByteArray before = fileBytes(fx);
    // With nothing selected the button must do nothing at all. The count also catches a write of
    // unchanged content, which the bytes alone would hide.
    form->findChild<QPushButton*>(QStringLiteral("btbnDeleteOneDevice"))->click();
    QCOMPARE(fileBytes(fx), before);
    QCOMPARE(counter.writes, 0);

    // Row 5 is address 6. The Delete key removes it without a question and with one write.
    clickRow(*form, 5);
    QTest::keyClick(form->grid(1), Qt::Key_Delete);
    QVERIFY(fx.prompter.asked.isEmpty());
    QCOMPARE(devicesOnDisk(fx).keys(), QList<int>{5});
    QCOMPARE(counter.writes, 1);
}

// --- writes ------------------------------------------------------------------------------------------------

void TestConfigDevice::oneWritePerAction_data() {
    // The rows hold no expected result: the test builds it in a second panel, one device at a
    // time.
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("action");
    QTest::newRow("brenlox, add 128 4I4O") << 0 << QStringLiteral("add");
    QTest::newRow("dalvor, add 125 MCP") << 1 << QStringLiteral("add");
    QTest::newRow("dalvor, paste 125 detectors") << 1 << QStringLiteral("paste");
    QTest::newRow("brenlox, paste 20 modules") << 0 << QStringLiteral("paste");
    QTest::newRow("dalvor, delete 30 selected") << 1 << QStringLiteral("delete");
}

// Runs the action through the controller on fx and does the same device by device on ref. The
// files must match byte for byte, while fx may write only once. That shows that joining the writes
// doesn't change what is stored.
void TestConfigDevice::oneWritePerAction() {
    QFETCH(int, edition);
    QFETCH(QString, action);
    PanelFormFixture fx, ref;
    QVERIFY(fx.create(typeOf(edition)));
    QVERIFY(ref.create(typeOf(edition)));
    const bool brx = edition == 0;
    // Both start from the same file.
    const auto seed = [&](PanelFormFixture& f) {
        if (action == QLatin1String("paste")) {
            // Edition 1 gets 125 detectors, a full grid; edition 0 gets 20 modules.
            const int n = brx ? 20 : 125;
            for (int a = 1; a <= n; ++a) {
                if (brx)
                    f.panel().AddModule(1, a, int(TModuleTypeBRX::xm2I2O));
                else
                    f.panel().AddDetector(1, a, 1);
                // Each device has its own description, so a paste that mixes up the order changes
                // the file.
                TPropDevice* d = f.panel().GetDevice(1, a);
                f.set(d, brx ? QStringLiteral("O1_Description") : QStringLiteral("Description"),
                      QStringLiteral("n%1").arg(a));
            }
        } else if (action == QLatin1String("delete")) {
            for (int a = 1; a <= 40; ++a)
                f.panel().AddDetector(1, a, 0);
        }
    };
    seed(fx);
    seed(ref);
    // If the starting files differed, the comparison at the end would say nothing.
    QCOMPARE(fileBytes(ref), fileBytes(fx));

    Controller c(fx.panel(), 1, edition, &fx.prompter);
    QVERIFY(c.open());
    Controller r(ref.panel(), 1, edition, &ref.prompter);
    QVERIFY(r.open());
    // Placed after both controllers are open, since a write made by opening isn't part of the
    // action.
    WriteCounter counter(fx);
    if (action == QLatin1String("add")) {
        if (brx) {
            QVERIFY(c.addDevices(1, 11, true, 128));
            for (int a = 1; a <= 128; ++a)
                ref.panel().AddModule(1, a, int(TModuleTypeBRX::xm4I4O));
        } else {
            c.setCurrentGrid(Controller::gModules);
            QVERIFY(c.addDevices(128, 1, true, 125));
            for (int a = 128; a <= 252; ++a)
                ref.panel().AddModule(1, a, int(TModuleTypeWOD::qmMCP));
        }
    } else if (action == QLatin1String("paste")) {
        c.selectAll();
        c.copySelection();
        // The copies go to an empty list: into an emptied loop.
        const int n = int(c.clipboard().size());
        // Both panels are emptied in the same way, through a controller, so that they still agree
        // before the paste.
        c.deleteSelection();
        r.selectAll();
        r.deleteSelection();
        // Emptying the loop has already written, and only the paste is to be counted.
        counter.writes = 0;
        QVERIFY(c.pasteDevices(1));
        for (int k = 0; k < n; ++k) {
            const Controller::Snapshot& s = c.clipboard().at(size_t(k));
            if (s.detector)
                ref.panel().AddDetector(1, 1 + k, s.type);
            else
                ref.panel().AddModule(1, 1 + k, s.type);
            // Uses the controller's own routine for the settings, so the comparison is about the
            // order and joining of the writes. Which settings a copy carries is checked by the
            // other paste tests.
            Controller::applySnapshot(s, ref.panel().GetDevice(1, 1 + k));
        }
    } else {
        // The first call replaces the selection and the others add to it, giving the 30 addresses
        // 5 to 34. Of the 40 seeded devices, 1 to 4 and 35 to 40 remain.
        for (int a = 5; a <= 34; ++a)
            c.selectCell(a, a != 5);
        c.deleteSelection();
        for (int a = 5; a <= 34; ++a)
            ref.panel().DeleteDevice(1, a);
    }
    QCOMPARE(counter.writes, 1);
    QCOMPARE(fileBytes(fx), fileBytes(ref));
}

void TestConfigDevice::fullDiskTellsOnceAndKeepsTheAdd() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString disk = dir.path() + QStringLiteral("/disk");
    QVERIFY(QDir().mkpath(disk));
    // The small file system of 2 MiB must be mounted before fx puts its file there. Being declared
    // first, it is also destroyed after fx.
    TmpfsMount mount(disk, 2 * 1024 * 1024);
    if (!mount.isMounted())
        QFAIL(qPrintable(QStringLiteral("a full disk is needed: ") + mount.error()));
    // Without the mount the test fails and isn't skipped, so a machine that can't mount is
    // noticed.
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0), disk));
    Controller c(fx.panel(), 1, 0, &fx.prompter);
    QVERIFY(c.open());
    const QByteArray before = fileBytes(fx);
    // Uses up the free space only now, after the panel file exists and the controller is open.
    QVERIFY2(mount.fill(), qPrintable(mount.error()));

    c.addDevices(1, 11, true, 128);
    // One action, one failed write, one message; the file is as it was.
    QCOMPARE(fx.prompter.asked.size(), 1);
    // The failed write must not leave a cut or empty file in place of the old one.
    QCOMPARE(fileBytes(fx), before);
    // The devices are kept, and the next write once there is room carries them.
    QCOMPARE(fx.panel().GetModuleCount(1), 128);
    QVERIFY(mount.release());
    // Any action that writes would do here. The class is changed only to start the write that
    // brings the 128 devices to disk.
    c.setLoopClass(1);
    const QMap<int, QString> disk128 = devicesOnDisk(fx);
    QCOMPARE(disk128.size(), 128);
    QCOMPARE(disk128.value(128), QStringLiteral("xm4I4O"));
}

// --- grid editing and keys ---------------------------------------------------------------------------------

void TestConfigDevice::descriptionEditedInTheGrid() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddDetector(1, 3, 1);
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    // A click on the description cell is enough to open the editor; the default column of
    // clickRow() wouldn't do it.
    clickRow(*form, 2, Qt::NoModifier, Controller::cDescription);
    TPropStringEditor* editor = form->textEditor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->Target(), static_cast<TPropBase*>(fx.panel().FindDetector(1, 3)));
    QCOMPARE(editor->PropName(), QStringLiteral("Description"));
    // Placed over its cell.
    DeviceGridView* view = form->grid(1);
    const QRect cell = view->visualRect(view->model()->index(2, Controller::cDescription));
    // The editor's geometry is compared in the form's coordinates, so the cell's corner is mapped
    // there from the viewport. A few pixels are left for frames.
    QVERIFY(qAbs(editor->geometry().left() - view->viewport()->mapTo(form.get(), cell.topLeft()).x()) <= 3);
    QTest::keyClicks(editor, QStringLiteral("Entrada"));
    // The row follows the typing.
    QCOMPARE(form->controller().gridModel(1).cell(2, Controller::cDescription), QStringLiteral("Entrada"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Tries again for a while, because the value may reach the disk only after further events have
    // run.
    QTRY_COMPARE(fx.deviceOnDisk(1, 3, QStringLiteral("Description")), QStringLiteral("Entrada"));
    // Enter in the description column goes down a row.
    QCOMPARE(form->controller().currentAddress(), 4);
    QVERIFY(!editor->isVisible());
    // Scrolling hides the editor.
    clickRow(*form, 2, Qt::NoModifier, Controller::cDescription);
    QVERIFY(editor->isVisible());
    // Otherwise the editor would hang over a row it doesn't belong to.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QVERIFY(!editor->isVisible());
}

void TestConfigDevice::gridEditorRefusesQuotes_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("setting");
    QTest::newRow("Brenlox") << 0 << QStringLiteral("C1_Description");
    QTest::newRow("Dalvor") << 1 << QStringLiteral("Description");
}

// Types both kinds of quotes into the grid's editor and expects them to be dropped while the rest
// stays: Sala "A" d'x is stored as Sala A dx.
void TestConfigDevice::gridEditorRefusesQuotes() {
    QFETCH(int, edition);
    QFETCH(QString, setting);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    fx.panel().AddDetector(1, 3, 1);
    auto form = shownForm(fx, edition);
    QVERIFY(form);
    clickRow(*form, 2, Qt::NoModifier, Controller::cDescription);
    TPropStringEditor* editor = form->textEditor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->PropName(), setting);
    // The grid's editor takes the setting's own characters, as the inspector's does.
    QTest::keyClicks(editor, QStringLiteral("Sala \"A\" d'x"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(fx.deviceOnDisk(1, 3, setting), QStringLiteral("Sala A dx"));
}

void TestConfigDevice::fieldKeysOpenTheDescriptionEditor_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("fromColumn");
    QTest::newRow("Tab from the type") << int(Qt::Key_Tab) << int(Qt::NoModifier) << 2 << 1;
    QTest::newRow("Right from the type") << int(Qt::Key_Right) << int(Qt::NoModifier) << 2 << 1;
    // Qt reports Shift+Tab as Key_Backtab, so this key is sent together with the Shift modifier.
    QTest::newRow("Shift+Tab from the row below") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 3 << 1;
    // Going back from the type column skips the address column and lands on the description of the
    // row above. All four rows of data thus end on address 3.
    QTest::newRow("Left from the row below") << int(Qt::Key_Left) << int(Qt::NoModifier) << 3 << 1;
}

void TestConfigDevice::fieldKeysOpenTheDescriptionEditor() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, fromRow);
    QFETCH(int, fromColumn);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddDetector(1, 3, 1);
    fx.panel().AddDetector(1, 4, 1);
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    clickRow(*form, fromRow, Qt::NoModifier, fromColumn);
    TPropStringEditor* editor = form->textEditor();
    // The starting cell mustn't open the editor by itself, or its being visible later would prove
    // nothing about the key.
    QVERIFY(!editor->isVisible());
    // A field key that lands on a description cell opens its editor, as a click there does.
    QTest::keyClick(form->grid(1), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form->controller().currentAddress(), 3);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->Target(), static_cast<TPropBase*>(fx.panel().FindDetector(1, 3)));
    // Typing goes to the editor at once, so its target and the stored result must both be address
    // 3 and not the row the key came from.
    QTest::keyClicks(editor, QStringLiteral("Corredor"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(fx.deviceOnDisk(1, 3, QStringLiteral("Description")), QStringLiteral("Corredor"));
}

void TestConfigDevice::keyboardCopyPaste() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddModule(1, 128, int(TModuleTypeWOD::qmMCP));
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    form->gridTabs()->setCurrentIndex(1);
    clickRow(*form, 0);
    // The keys go to the grid itself, which has to pass copy and paste on to the controller.
    QTest::keyClick(form->grid(2), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(form->grid(2), Qt::Key_Down);
    QTest::keyClick(form->grid(2), Qt::Key_Down);
    // Two steps down from 128. The rows passed are empty, and the current address moves through
    // them all the same.
    QCOMPARE(form->controller().currentAddress(), 130);
    QTest::keyClick(form->grid(2), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(devicesOnDisk(fx),
             (QMap<int, QString>{{128, QStringLiteral("qmMCP")}, {130, QStringLiteral("qmMCP")}}));
}

void TestConfigDevice::helpContexts_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("context");
    QTest::newRow("brenlox") << 0 << 0 << 10;
    QTest::newRow("dalvor detectors") << 1 << 0 << 10;
    QTest::newRow("dalvor modules") << 1 << 1 << 20;
}

// The context number goes with the grid shown: 10 for the first tab in both editions and 20 for
// edition 1's modules.
void TestConfigDevice::helpContexts() {
    QFETCH(int, edition);
    QFETCH(int, tab);
    QFETCH(int, context);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    auto form = shownForm(fx, edition);
    QVERIFY(form);
    form->gridTabs()->setCurrentIndex(tab);
    // The spy has to be connected before the click, or the signal is lost.
    QSignalSpy spy(form.get(), &TFormConfigDevice::helpRequested);
    form->findChild<QPushButton*>(QStringLiteral("btbnHelp"))->click();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), context);
}

void TestConfigDevice::modelHelpPages() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    fx.panel().AddModule(1, 1, int(TModuleTypeBRX::xm2I1O));
    auto form = shownForm(fx, 0);
    QVERIFY(form);
    // The base is joined to the page name as it stands, with no separator, as the expected string
    // at the end shows.
    form->setHelpBase(QStringLiteral("its:/p/EN_US_Brx"));
    QSignalSpy spy(form.get(), &TFormConfigDevice::modelHelpShown);
    QListWidget* list = form->modelList(1);
    const auto clickItem = [&](int row) {
        // The item must be scrolled into view first, for the same reason as a row in clickRow().
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    };
    // No channel page shown: no page.
    clickItem(11);
    QCOMPARE(spy.size(), 0);
    clickRow(*form, 0);
    // Makes sure that the click on the module opened a channel page, since the second click on the
    // list depends on it.
    QVERIFY(form->propertyTabs()->currentIndex() > 0);
    clickItem(11);
    QCOMPARE(spy.size(), 1);
    // The page follows the clicked model, 4I4O, and not the selected device, which is an xm2I1O.
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("its:/p/EN_US_BrxDevice\\Device_Model_4I4O.HTM"));
}

void TestConfigDevice::closingDetachesHandlers() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    fx.panel().AddDetector(1, 1, 0);
    fx.panel().AddModule(1, 128, 0);
    // The pointer stays valid after the form is gone, because the device belongs to the panel in
    // fx, which outlives the inner block.
    TPropDevice* detector = fx.panel().FindDetector(1, 1);
    {
        auto form = shownForm(fx, 1);
        QVERIFY(form);
        clickRow(*form, 0, Qt::NoModifier, Controller::cDescription);
        // Checks that the handlers were set while the form was open; otherwise their absence
        // afterwards would show nothing.
        QVERIFY(detector->OnValidate);
        QVERIFY(detector->OnEditing);
        form->close();
    }
    // The device outlives the form, so a handler left on it would call into a destroyed object at
    // the next edit.
    QVERIFY(!detector->OnValidate);
    QVERIFY(!detector->OnEditing);
    // A write after the form went calls nothing of it.
    QVERIFY(fx.set(detector, QStringLiteral("Description"), QStringLiteral("depois")));
}

// --- opening -----------------------------------------------------------------------------------------------

void TestConfigDevice::loopClass() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    // A class stored in lower case is shown as B and written back as "B".
    fx.panel().SetLoopClass(1, 1);
    // The lower-case value is put in through the dataset. Steps in order: find the row, edit, set
    // the field, post, and only then apply the updates to the file.
    Dataset& loops = fx.shown.dm->dsLoops();
    QVERIFY(loops.locateNumber(QStringLiteral("LoopNum"), 1));
    loops.edit();
    loops.setField(QStringLiteral("LoopClass"), QStringLiteral("b"));
    loops.post();
    fx.shown.dm->panelStore().applyUpdates();
    // Confirms that the file really starts with the lower-case letter.
    QVERIFY(fileBytes(fx).contains("LoopClass=\"b\""));

    auto form = shownForm(fx, 0);
    QVERIFY(form);
    auto* a = form->findChild<QRadioButton*>(QStringLiteral("rbClassA"));
    auto* b = form->findChild<QRadioButton*>(QStringLiteral("rbClassB"));
    QVERIFY(a && b);
    QVERIFY(b->isChecked());
    // No button was clicked yet, so opening the form alone has written the corrected letter.
    QVERIFY(fileBytes(fx).contains("LoopClass=\"B\""));
    a->click();
    // A click on the other button changes the panel and the file together, without a separate
    // save.
    QVERIFY(!fx.panel().IsLoopClassB(1));
    QVERIFY(fileBytes(fx).contains("LoopClass=\"A\""));
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("lblLoop"))->text(), QStringLiteral("Loop #1"));
}

void TestConfigDevice::missingLoopAndBadEdition_data() {
    QTest::addColumn<int>("loop");
    QTest::addColumn<int>("edition");
    QTest::addColumn<QStringList>("messages");
    const QString noLoop = QStringLiteral("Nenhuma BD do loop 4");
    const QString badEdition = QStringLiteral("Protocolo de loop inválido");
    QTest::newRow("loop without row") << 4 << 1 << QStringList{noLoop};
    QTest::newRow("unknown edition") << 1 << 2 << QStringList{badEdition};
    // The loop is checked first, and the edition check still runs after it.
    QTest::newRow("both") << 4 << 2 << QStringList{noLoop, badEdition};
}

void TestConfigDevice::missingLoopAndBadEdition() {
    // The panel is always of edition 1's type. Only the number given to the form changes, so the
    // unknown edition 2 is met by the form's own check.
    QFETCH(int, loop);
    QFETCH(int, edition);
    QFETCH(QStringList, messages);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    // The test needs loop 4 to be absent; were it there, the expected message wouldn't come.
    QVERIFY(!fx.panel().LoopExists(4));
    const QByteArray before = fileBytes(fx);
    // Built directly and not by shownForm(), which would show the window and wait for it. The form
    // only has to report that it isn't usable and leave the file alone.
    TFormConfigDevice form(fx.panel(), loop, edition, &fx.prompter);
    QVERIFY(!form.isUsable());
    QCOMPARE(messageTexts(fx.prompter), messages);
    QCOMPARE(fileBytes(fx), before);
}

void TestConfigDevice::dropModelAddsDevices() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    auto form = shownForm(fx, 1);
    QVERIFY(form);
    form->gridTabs()->setCurrentIndex(1);
    form->quantity(2)->setValue(1);
    // Row 10 is address 138. Entry 9 stands for four qm1ZM modules, so a quantity of 1 fills 138
    // to 141.
    dropOnGrid(form->grid(2), 10, QString::fromLatin1(kDeviceModelMime), "lvModules:9");
    QCOMPARE(devicesOnDisk(fx), (QMap<int, QString>{{138, QStringLiteral("qm1ZM")},
                                                    {139, QStringLiteral("qm1ZM")},
                                                    {140, QStringLiteral("qm1ZM")},
                                                    {141, QStringLiteral("qm1ZM")}}));
    // As with an add by button, only the first new address is selected, and the inspector shows
    // that module.
    QCOMPARE(form->controller().selectedAddresses(), std::vector<int>{138});
    QCOMPARE(form->inspector(0)->shownObject(), fx.panel().FindModule(1, 138));
    QCOMPARE(form->statusTexts(),
             (QStringList{QStringLiteral("Total Disp.:4"), QStringLiteral("Módulos: 4")}));
}

void TestConfigDevice::dropOfUnknownModelChangesNothing_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QByteArray>("entry");
    // Edition 0's list has a valid entry 11, used by the add tests, so 12 is the first index past
    // its end. The next two rows do the same with 4 and 10.
    QTest::newRow("brenlox past the list") << 0 << 1 << QByteArray("lvDetectors:12");
    QTest::newRow("dalvor detectors past the list") << 1 << 1 << QByteArray("lvDetectors:4");
    QTest::newRow("dalvor modules past the list") << 1 << 2 << QByteArray("lvModules:10");
    // Qt's toInt() gives 0 for text that isn't a number, and 0 is a valid entry. The failure must
    // be noticed and not taken for the first model.
    QTest::newRow("not a number") << 1 << 1 << QByteArray("lvDetectors:x");
}

void TestConfigDevice::dropOfUnknownModelChangesNothing() {
    QFETCH(int, edition);
    QFETCH(int, grid);
    QFETCH(QByteArray, entry);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    // The second device goes to row 11: address 12 among detectors, or 139 among modules.
    const int first = grid == 2 ? 128 : 1;
    fx.panel().AddDetector(1, 3, 0);
    if (grid == 2)
        fx.panel().AddModule(1, first + 11, 1);
    else
        fx.panel().AddDetector(1, first + 11, 0);
    auto form = shownForm(fx, edition);
    QVERIFY(form);
    form->gridTabs()->setCurrentIndex(grid - 1);
    clickRow(*form, grid == 2 ? 11 : 2);
    const std::vector<int> selected = form->controller().selectedAddresses();
    QCOMPARE(selected.size(), size_t(1));
    // With three devices dropped on row 9, an accepted drop would need rows 9 to 11 and meet the
    // device on row 11. It would therefore show up as a message and not pass unseen.
    form->quantity(grid)->setValue(3);
    const QByteArray before = fileBytes(fx);
    // Data that names no model of the list is not a model: no question, no write, the selection stays.
    dropOnGrid(form->grid(grid), 9, QString::fromLatin1(kDeviceModelMime), entry);
    QVERIFY(fx.prompter.asked.isEmpty());
    QCOMPARE(fileBytes(fx), before);
    QCOMPARE(form->controller().selectedAddresses(), selected);
}

void TestConfigDevice::enterOnLastRowStays() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    fx.panel().AddDetector(1, 127, 0);
    fx.panel().AddDetector(1, 128, 0);
    auto form = shownForm(fx, 0);
    QVERIFY(form);
    // Moving the current cell by keys hides the editor and keeps the grid's keyboard.
    clickRow(*form, 126, Qt::NoModifier, 2);
    // The arrow key only reaches the next row if the grid still has the keyboard after the click
    // in the description column.
    QTest::keyClick(form->grid(1), Qt::Key_Down);
    QCOMPARE(form->controller().currentAddress(), 128);
    // Enter normally goes down a row, as from 127 further below. On the last row there is nowhere
    // to go, and the address mustn't run past 128.
    QTest::keyClick(form->grid(1), Qt::Key_Return);
    QCOMPARE(form->controller().currentAddress(), 128);
    QTest::keyClick(form->grid(1), Qt::Key_Up);
    QCOMPARE(form->controller().currentAddress(), 127);
    QTest::keyClick(form->grid(1), Qt::Key_Return);
    QCOMPARE(form->controller().currentAddress(), 128);
}

// The pages shown depend on the selected device: its channels for a device, the general page when
// the address is empty or nothing is selected.
void TestConfigDevice::channelPagesFollowDevice() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    fx.panel().AddModule(1, 2, int(TModuleTypeBRX::xm2I1O));
    fx.panel().AddDetector(1, 3, 0);
    auto form = shownForm(fx, 0);
    QVERIFY(form);
    QTabWidget* pages = form->propertyTabs();
    // Hidden pages keep their index, so the position in this list isn't the page number: I1 is
    // page 2 and O1 is page 6 for each device.
    const auto visible = [pages] {
        QStringList out;
        for (int p = 0; p < pages->count(); ++p)
            if (pages->isTabVisible(p))
                out << pages->tabText(p);
        return out;
    };
    QCOMPARE(visible(), QStringList{QStringLiteral("Propriedades")});
    clickRow(*form, 1);
    QCOMPARE(visible(), (QStringList{QStringLiteral("I1"), QStringLiteral("I2"), QStringLiteral("O1")}));
    TPropDevice* module = fx.panel().GetDevice(1, 2);
    // Both channel pages show the same device object; what differs is which of its settings are
    // hidden.
    QCOMPARE(form->inspector(2)->shownObject(), module);
    QCOMPARE(form->inspector(6)->shownObject(), module);
    // The filter follows the page shown.
    pages->setCurrentIndex(6);
    // The filter sits on the device itself, so changing the page hides the settings of one channel
    // and brings back those of the other.
    QVERIFY(!module->IsHidden(QStringLiteral("O1_Description")));
    QVERIFY(module->IsHidden(QStringLiteral("I1_Description")));
    pages->setCurrentIndex(2);
    QVERIFY(module->IsHidden(QStringLiteral("O1_Description")));
    QVERIFY(!module->IsHidden(QStringLiteral("I1_Zone")));
    clickRow(*form, 2);
    QCOMPARE(visible(), QStringList{QStringLiteral("C1")});
    // Row 10 is the empty address 11. The channel pages go away and the inspector must drop the
    // detector shown before.
    clickRow(*form, 10);
    QCOMPARE(visible(), QStringList{QStringLiteral("Propriedades")});
    QCOMPARE(form->inspector(1)->shownObject(), nullptr);
}

void TestConfigDevice::gridShowsFirstChannelDescription() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(0)));
    // Two modules of the same type, so that a change for the current row can be told from one for
    // the whole column.
    for (int a : {2, 4}) {
        fx.panel().AddModule(1, a, int(TModuleTypeBRX::xm2I1O));
        TPropDevice* m = fx.panel().GetDevice(1, a);
        QVERIFY(fx.set(m, QStringLiteral("I1_Description"), QStringLiteral("entrada %1").arg(a)));
        QVERIFY(fx.set(m, QStringLiteral("O1_Description"), QStringLiteral("saída %1").arg(a)));
    }
    auto form = shownForm(fx, 0);
    QVERIFY(form);
    const TextTableModel& model = form->controller().gridModel(1);
    // Reads the cell through the model's data(), as the view does. Rows start at address 1 in this
    // edition.
    const auto description = [&model](int address) {
        return model.data(model.index(address - 1, Controller::cDescription)).toString();
    };
    clickRow(*form, 1);
    // Page 6 is the O1 page, so the current row now shows the output's description.
    form->propertyTabs()->setCurrentIndex(6);
    // The page change shows the page's channel on the current row only.
    QCOMPARE(description(2), QStringLiteral("saída 2"));
    QCOMPARE(description(4), QStringLiteral("entrada 4"));
    // A rebuild while an output page is shown still lists every device by its first channel.
    form->controller().fillGrid();
    QCOMPARE(description(4), QStringLiteral("entrada 4"));
    // The rebuild also puts the current row back to its input's description, although page 6 is
    // still shown.
    QCOMPARE(description(2), QStringLiteral("entrada 2"));
}

void TestConfigDevice::deferredMessageShowsLatestOnce() {
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(1)));
    Controller c(fx.panel(), 1, 1, &fx.prompter);
    QVERIFY(c.open());
    c.postDeferredMessage(QStringLiteral("first"));
    c.postDeferredMessage(QStringLiteral("second"));
    // Posting must not show anything by itself; the message waits for the event loop.
    QVERIFY(fx.prompter.asked.isEmpty());
    QTRY_COMPARE(messageTexts(fx.prompter), QStringList{QStringLiteral("second")});
    // Gives a second message one more chance to appear, so the count below also proves that the
    // first text was replaced and not queued behind.
    QCoreApplication::processEvents();
    QCOMPARE(fx.prompter.asked.size(), 1);
}

// --- screenshots -------------------------------------------------------------------------------------------

void TestConfigDevice::screenshots_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("file");
    QTest::newRow("brenlox") << 0 << QStringLiteral("configdevice-brenlox.png");
    QTest::newRow("dalvor") << 1 << QStringLiteral("configdevice-dalvor.png");
}

void TestConfigDevice::screenshots() {
    QFETCH(int, edition);
    QFETCH(QString, file);
    PanelFormFixture fx;
    QVERIFY(fx.create(typeOf(edition)));
    // Fills the panel through a controller of its own before the form is made, so the form opens
    // on a full loop.
    Controller filler(fx.panel(), 1, edition, &fx.prompter);
    QVERIFY(filler.open());
    if (edition == 0) {
        QVERIFY(filler.addDevices(1, 1, false, 40));
        // 40 detectors take 1 to 40 and 88 modules take 41 to 128, which fills the grid exactly.
        QVERIFY(filler.addDevices(41, 11, true, 88));
    } else {
        QVERIFY(filler.addDevices(1, 1, false, 125));
        filler.setCurrentGrid(Controller::gModules);
        QVERIFY(filler.addDevices(128, 1, true, 125));
    }
    for (int a = 1; a <= 12; ++a)
        fx.set(fx.panel().GetDevice(1, a),
               edition == 0 ? QStringLiteral("C1_Description") : QStringLiteral("Description"),
               QStringLiteral("Piso 1, sala %1").arg(a));
    // Closed before the form opens its own controller on the same panel.
    filler.close();
    auto form = shownForm(fx, edition);
    QVERIFY(form);
    // Rows 2, 4 and 6 are addresses 3, 5 and 7, all holding devices, so the picture shows a
    // highlighted range at the top of the grid.
    clickRow(*form, 2);
    clickRow(*form, 4, Qt::ShiftModifier);
    clickRow(*form, 6, Qt::ShiftModifier);
    const QImage shot = form->grab().toImage();
    QVERIFY(!shot.isNull());
    // Only checks that the image could be taken and saved; how it looks isn't compared with
    // anything.
    QVERIFY(shot.save(screenshotPath(file)));
}

// Creates the QApplication that widgets need and runs the test slots. The moc file is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestConfigDevice)
#include "tst_configdevice.moc"
