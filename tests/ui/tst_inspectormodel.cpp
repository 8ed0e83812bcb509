// The inspector's rows over the real panel model bound to a panel file: what they show, and when they are
// counted again.

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "model/PanelFixture.h"
#include "model/text/Catalogue.h"
#include "model/text/LanguageModule.h"
#include "model/text/ResStrings.h"
#include "ui/inspector/InspectorController.h"

using namespace q4726;

namespace {

// Every role of every cell, as a view reads them.
void readEveryCell(PropertyRowsModel& model) {
    // The results are thrown away; what matters is that the getters run. A getter may hide or show
    // settings, but the rows wait for the idle moment, so the indexes stay valid throughout the
    // loop.
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex i = model.index(r, c);
            for (int role : {int(Qt::DisplayRole), int(Qt::CheckStateRole), int(PropertyRowsModel::NameRole),
                             int(PropertyRowsModel::KindRole), int(PropertyRowsModel::ReadOnlyRole),
                             int(PropertyRowsModel::HelpTopicRole)})
                model.data(i, role);
        }
    }
}

// Not a plain lookup: the read runs the setting's getter, and some tests call this for that effect
// alone. A hidden setting has row -1, so callers should name one that is shown.
QString valueOf(PropertyRowsModel& model, const QString& setting) {
    return model.data(model.index(model.rowOf(setting), PropertyRowsModel::ValueColumn)).toString();
}

} // namespace

// Each test puts an InspectorController of its own over an object that belongs to m_panel, and so
// checks the rows without any window. A getter, SetPropText or HideProperty can change which
// settings are visible. The controller then only notes that a layout change is pending, and the
// rows follow when the event loop runs its idle task. That is why the tests compare the row count
// both before and after processEvents.
class TestInspectorModel : public QObject {
    Q_OBJECT

    PanelFixture m_panel;

private slots:
    // m_panel outlives the single test, and tests store values and hide settings, so the panel is
    // loaded again before each one.
    void init() { QVERIFY(m_panel.load()); }
    // The texts are global state. Without this, the translation started by one test would change
    // the captions that later tests expect.
    void cleanup() { resStrings() = TResStrings(); }

    void everyObjectPassesTheModelTester_data() {
        QTest::addColumn<QString>("object");
        for (const char* name : {"PANEL", "TCP_IP", "Panel_Contact", "Banner", "Day_Night_Saturday",
                                 "Day_Night_Holiday", "Expansion_Modules", "Panel_Input_1", "Buzzer"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyObjectPassesTheModelTester() {
        QFETCH(QString, object);
        TPropBase* o = m_panel.object(object);
        QVERIFY2(o, qPrintable(object));
        InspectorController controller;
        // Attached before SetObject, so it also watches the change from no rows to the object's
        // rows and back.
        QAbstractItemModelTester tester(controller.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller.SetObject(o);
        QCOMPARE(controller.rowCount(), o->VisibleCount());
        // Reading values runs the getters, and some of them hide or show settings: the tester watches the
        // recount that follows.
        readEveryCell(*controller.model());
        // Runs the recount that the first reading may have asked for. The second reading then
        // covers rows that have just appeared.
        QCoreApplication::processEvents();
        readEveryCell(*controller.model());
        // Settings may have come or gone since the first comparison, so this one proves that the
        // rows caught up with the object.
        QCOMPARE(controller.rowCount(), o->VisibleCount());
        // Clearing must drop the object and the selection too, not just the rows.
        controller.SetObject(nullptr);
        QCOMPARE(controller.rowCount(), 0);
        QVERIFY(!controller.shownObject());
        QVERIFY(controller.selection().isEmpty());
    }

    void captionsAndShownValues_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::newRow("integer") << "PANEL"
                                 << "Panel_ID"
                                 << "Panel ID"
                                 << "7";
        QTest::newRow("name as it stands") << "PANEL"
                                           << "Panel_Name"
                                           << "Panel Name"
                                           << "Edifício Norte";
        // The three leading underscores become three spaces, which is what indents the row under
        // its parent.
        QTest::newRow("sub-item indented") << "PANEL"
                                           << "___Resettable"
                                           << "   Resettable"
                                           << "Yes";
        QTest::newRow("password masked") << "PANEL"
                                         << "Password"
                                         << "Password"
                                         << "****";
        // The caption of the value is shown, not the stored word, which for this setting is one
        // such as Standalone or Networked.
        QTest::newRow("value caption") << "PANEL"
                                       << "Loomvex"
                                       << "Loomvex"
                                       << "Em rede";
        QTest::newRow("language caption") << "PANEL"
                                          << "Language"
                                          << "Language"
                                          << "Português";
        // One row stands for the whole address: the four numbers are joined with dots and the
        // caption drops the 1 of IP1.
        QTest::newRow("address joined") << "TCP_IP"
                                        << "IP1"
                                        << "IP"
                                        << "192.168.1.10";
        QTest::newRow("mask joined") << "TCP_IP"
                                     << "SubnetMask1"
                                     << "Subnet Mask"
                                     << "255.255.254.0";
        // A caption registered for the setting wins over the one made from its name, which would
        // have been Host Name.
        QTest::newRow("registered caption") << "TCP_IP"
                                            << "Host_Name"
                                            << "Nome host"
                                            << "norte";
        // Both kinds of quote must come through from the file without doubling or escape signs.
        QTest::newRow("quotes") << "Banner"
                                << "Line_2"
                                << "Linha 2"
                                << "O'Neil \"Lda\"";
        QTest::newRow("enable caption") << "Day_Night_Holiday"
                                        << "Day_Time_Control"
                                        << "Day Time Control"
                                        << "Activar";
        // Shown as stored, without being padded to 09:00.
        QTest::newRow("time as stored") << "Day_Night_Holiday"
                                        << "Day_Time"
                                        << "Day Time"
                                        << "9:00";
    }
    void captionsAndShownValues() {
        QFETCH(QString, object);
        QFETCH(QString, setting);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        InspectorController controller;
        controller.SetObject(m_panel.object(object));
        PropertyRowsModel& model = *controller.model();
        const int row = model.rowOf(setting);
        // Stops here if the setting has no row; the lookups below would otherwise use row -1.
        QVERIFY2(row >= 0, qPrintable(setting));
        QCOMPARE(model.data(model.index(row, PropertyRowsModel::CaptionColumn)).toString(), caption);
        QCOMPARE(model.data(model.index(row, PropertyRowsModel::ValueColumn)).toString(), value);
        // The name role keeps the raw setting name, so code can find a setting whatever its
        // caption or language.
        QCOMPARE(model.data(model.index(row, 0), PropertyRowsModel::NameRole).toString(), setting);
    }

    void plainTextIsShownAsItStands() {
        TPropBase* contact = m_panel.object(QStringLiteral("Panel_Contact"));
        // The underscore is the point of the value: a caption made from it would read Main Hall,
        // and plain text must not be treated that way.
        QVERIFY(contact->SetPropText(QStringLiteral("City"), QStringLiteral("Main_Hall")));
        QCOMPARE(m_panel.fileField(QStringLiteral("dsPanel"), QString(), QStringLiteral("City")),
                 QStringLiteral("Main_Hall"));
        InspectorController controller;
        controller.SetObject(contact);
        QCOMPARE(valueOf(*controller.model(), QStringLiteral("City")), QStringLiteral("Main_Hall"));
        // Showing it registered no caption for the value, so nothing else shows it otherwise either.
        QVERIFY(!contact->HasEnumCaption(QStringLiteral("City"), QStringLiteral("Main_Hall")));
    }

    void captionsAndValueCaptionsAreTranslatedButTypedTextIsNot() {
        QTemporaryDir dir;
        QStringList entries;
        // One entry for each catalogue text, in catalogue order, with two of them translated. Both
        // words must be in the catalogue, or the checks below would find nothing changed.
        for (const char* t : catalogue()) {
            const QString text = QString::fromUtf8(t);
            entries.append(text == QLatin1String("Activar")         ? QStringLiteral("Enabled")
                           : text == QLatin1String("Nome contacto") ? QStringLiteral("Contact name")
                                                                    : QString());
        }
        // The file name is the module name passed to start plus its extension, in the folder
        // passed beside it.
        QFile f(dir.filePath(QStringLiteral("NUV-QZ.NLD")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(LanguageModule::format(entries));
        // Closing flushes the text to disk, which has to happen before start reads the module.
        f.close();
        resStrings().start({QStringLiteral("NUV-QZ"), dir.path(), 1043});

        InspectorController controller;
        controller.SetObject(m_panel.object(QStringLiteral("Day_Night_Holiday")));
        // Here Activar is the caption of a stored value, so it is translated.
        QCOMPARE(valueOf(*controller.model(), QStringLiteral("Day_Time_Control")), QStringLiteral("Enabled"));

        TPropBase* contact = m_panel.object(QStringLiteral("Panel_Contact"));
        // The same word as before, now typed into a free text setting. Using a word that does have
        // a translation is what makes the last check mean something.
        QVERIFY(contact->SetPropText(QStringLiteral("City"), QStringLiteral("Activar")));
        controller.SetObject(contact);
        PropertyRowsModel& model = *controller.model();
        // The caption of a setting is translated even on the object whose typed text is left
        // alone.
        QCOMPARE(model.data(model.index(model.rowOf(QStringLiteral("Contact_Name")), 0)).toString(),
                 QStringLiteral("Contact name"));
        QCOMPARE(valueOf(model, QStringLiteral("City")), QStringLiteral("Activar"));
    }

    void hiddenOrShownSettingsAreCountedAtTheIdleMomentOnly() {
        TPropBase* panel = m_panel.object(QStringLiteral("PANEL"));
        InspectorController controller;
        QAbstractItemModelTester tester(controller.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller.SetObject(panel);
        const int rows = controller.rowCount();
        // The setting starts hidden, and a hidden setting has no row, hence -1.
        QCOMPARE(controller.model()->rowOf(QStringLiteral("___Allow_Control")), -1);

        // Reading the network mode of a networked panel shows its control setting.
        QCOMPARE(valueOf(*controller.model(), QStringLiteral("Loomvex")), QStringLiteral("Em rede"));
        // The read has changed the layout but the rows must not move yet, since a view may be in
        // the middle of painting them.
        QVERIFY(controller.layoutPending());
        QCOMPARE(controller.rowCount(), rows);
        QCoreApplication::processEvents();
        QCOMPARE(controller.rowCount(), rows + 1);
        // The new row goes in directly below its parent setting, not at the end.
        QCOMPARE(controller.model()->rowOf(QStringLiteral("___Allow_Control")),
                 controller.model()->rowOf(QStringLiteral("Loomvex")) + 1);
        QCOMPARE(controller.recounts(), 1);

        // Storing the other mode hides the control setting. The file changes at once, while the
        // row stays until the event loop runs.
        QVERIFY(panel->SetPropText(QStringLiteral("Loomvex"), QStringLiteral("Standalone")));
        QCOMPARE(m_panel.fileField(QStringLiteral("dsPanel"), QString(), QStringLiteral("NetworkMode")),
                 QStringLiteral("Standalone"));
        QCOMPARE(controller.rowCount(), rows + 1);
        QCoreApplication::processEvents();
        QCOMPARE(controller.rowCount(), rows);
        QCOMPARE(controller.recounts(), 2);

        // Reads that hide the setting again report a layout change each time; the rows stay, nothing runs.
        const int runs = controller.idleTask().runs();
        for (int i = 0; i < 5; ++i)
            valueOf(*controller.model(), QStringLiteral("Loomvex"));
        // Pending depends on whether the visible settings differ from the rows, not on whether a
        // change was reported. Otherwise each repaint would ask for another recount, and that
        // would go on without end.
        QVERIFY(!controller.layoutPending());
        QVERIFY(!controller.idleTask().isPending());
        QCoreApplication::processEvents();
        QCOMPARE(controller.idleTask().runs(), runs);
        QCOMPARE(controller.recounts(), 2);
    }

    void aBurstOfLayoutChangesIsCountedOnce() {
        TPropBase* panel = m_panel.object(QStringLiteral("PANEL"));
        InspectorController controller;
        controller.SetObject(panel);
        const int rows = controller.rowCount();
        // SetObject may already have used the idle task, so the burst is measured from here.
        const int runs = controller.idleTask().runs();
        // Three settings are hidden and one of them is shown again, so the net loss is Device_LED
        // and Revision: rows - 2. The four changes must share a single run and a single recount.
        panel->HideProperty(QStringLiteral("Device_LED"));
        panel->HideProperty(QStringLiteral("Network_Class"));
        panel->ShowProperty(QStringLiteral("Network_Class"), true);
        panel->HideProperty(QStringLiteral("Revision"));
        // None of the four changes has touched the rows so far.
        QCOMPARE(controller.rowCount(), rows);
        QCoreApplication::processEvents();
        QCOMPARE(controller.idleTask().runs(), runs + 1);
        QCOMPARE(controller.recounts(), 1);
        QCOMPARE(controller.rowCount(), rows - 2);
        // The host may run the recount itself; with nothing pending it does nothing.
        QVERIFY(!controller.RefreshRows());
        QCOMPARE(controller.recounts(), 1);
    }

    void recountKeepsTheCurrentSetting() {
        TPropBase* panel = m_panel.object(QStringLiteral("PANEL"));
        InspectorController controller;
        controller.SetObject(panel);
        // Read for its effect: it makes the control setting visible, and the recount then adds its
        // row under Loomvex. Without that row, the later switch to Standalone would have nothing
        // to remove.
        valueOf(*controller.model(), QStringLiteral("Loomvex"));
        QCoreApplication::processEvents();
        // The current row lies below the one that will go. If it is row n now, it must become row
        // n - 1, still on the same setting.
        QVERIFY(controller.setCurrentRow(controller.model()->rowOf(QStringLiteral("___Resettable"))));
        // Created after the row is set, so it counts just the move made by the recount. The name
        // stays but the number changes, which is worth exactly one signal.
        QSignalSpy moved(&controller, &InspectorController::currentRowChanged);
        QVERIFY(panel->SetPropText(QStringLiteral("Loomvex"), QStringLiteral("Standalone")));
        QCoreApplication::processEvents();
        QCOMPARE(controller.currentName(), QStringLiteral("___Resettable"));
        QCOMPARE(moved.count(), 1);
    }

    void anObjectFreedAfterTheInspectorReportsToNobody() {
        TPropBase* panel = m_panel.object(QStringLiteral("PANEL"));
        {
            // Bound and destroyed inside the block, while the object lives on in the fixture.
            InspectorController controller;
            controller.SetObject(panel);
        }
        // The layout event of the object outlives the inspector that bound it; it must not reach it.
        QVERIFY(panel->SetPropText(QStringLiteral("Loomvex"), QStringLiteral("Standalone")));
        // The mode is switched back too, so the object changes twice with no inspector listening.
        // A callback left behind would run on a destroyed controller.
        QVERIFY(panel->SetPropText(QStringLiteral("Loomvex"), QStringLiteral("Networked")));
    }

    void anObjectWithoutVisibleSettingsShowsNoRows() {
        TPropBase* banner = m_panel.object(QStringLiteral("Banner"));
        InspectorController controller;
        controller.SetObject(banner);
        // Shows that the object had rows to begin with, so the zero below comes from HideAll.
        QVERIFY(controller.rowCount() > 0);
        banner->HideAll();
        // The same object is set again, so the controller must look at its settings afresh and not
        // return early because the pointer is unchanged.
        controller.SetObject(banner);
        QCOMPARE(controller.rowCount(), 0);
        // An object with nothing to show is treated like no object: it is not kept as the shown
        // one and nothing is selected.
        QVERIFY(!controller.shownObject());
        QVERIFY(controller.selection().isEmpty());
    }
};

QTEST_MAIN(TestInspectorModel)
#include "tst_inspectormodel.moc"
