/*
 * Builds a panel through PanelFixture before each test and checks the tree of property objects it
 * owns: which objects exist, in what order, under which names and numbers, and with which
 * handlers. The panel's QObject child list serves as the record of creation order;
 * propertyObjects() filters it and expectedNames() supplies the list it has to equal. The lookups
 * by number are then checked against the same objects, at their edges as well. Two tests go on to
 * load a panel file, which has to be placed in the work folder first, and ask about loops,
 * detectors and modules.
 */
#include <QtTest>
#include <type_traits>

#include "PanelFixture.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelInput.h"
#include "model/groups/PropPanelOutput.h"
#include "model/groups/PropSerialPort.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneAlarmActGroup.h"

using namespace q4726;

namespace {

// Every named property object, in creation order.
QStringList expectedNames() {
    // The list is compared element by element, so a new property object needs its name at the
    // matching position here, and the totals in objectsInCreationOrder() raised with it. The parts
    // add up as 2 + 7 days + 13 + 8 Out + 8 Relay + 5 = 43.
    QStringList names = {"PANEL", "Panel_Contact"};
    for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
        names << QStringLiteral("Day_Night_") + QLatin1String(day);
    names << "Day_Night_Holiday"
          << "Expansion_Modules"
          << "Zone_Indicator"
          << "Regional_Module"
          << "Serial_Port_0"
          << "Serial_Port_1"
          << "Serial_Port_2"
          << "Module_Revision"
          << "Banner"
          << "Panel_Input_1"
          << "Panel_Input_2"
          << "Fire_Output"
          << "Fault_Output";
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("Out%1").arg(i);
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("Relay_%1").arg(i);
    names << "Auxiliary_Output"
          << "Buzzer"
          << "TCP_IP"
          << "USB"
          << "Panel_Region_Setting";
    return names;
}

// The panel's property objects, in creation order.
QList<TPropBase*> propertyObjects(const QObject& panel) {
    QList<TPropBase*> objects;
    // QObject keeps its children in the order they were added, which is what makes creation order
    // testable. The cast drops children that are not property objects.
    for (QObject* child : panel.children()) {
        if (auto* object = dynamic_cast<TPropBase*>(child))
            objects << object;
    }
    return objects;
}

} // namespace

class TestPanelTree : public QObject {
    Q_OBJECT

    PanelFixture f;

private slots:
    // Qt Test runs this before each test function and before each data row, so a change one test
    // makes to the panel is not carried into the next.
    void init() { QVERIFY(f.create()); }

    void noObjectBeforeInitialize() {
        // Without a brand the panel has no loop layout: its device operations are the brand's to provide.
        static_assert(std::is_abstract_v<TPanel4726_2>);
        TdmPanel4726_2 dm;
        // Initialize() is deliberately not called on this panel. The lookups have to answer null
        // in that state instead of failing.
        NoDevicePanel panel(dm);
        QVERIFY(propertyObjects(panel).isEmpty());
        QVERIFY(!panel.panelSettings());
        QVERIFY(!panel.GetZone(1));
        // The name can be set and read back although no property object exists to hold it yet.
        panel.SetPanelName(QStringLiteral("Sem objectos"));
        QCOMPARE(panel.GetPanelName(), QStringLiteral("Sem objectos"));
        QCOMPARE(panel.DeviceProtocol(), TProtocol::Dalvor);
    }

    void objectsInCreationOrder() {
        QStringList named;
        int unnamed = 0;
        for (TPropBase* object : propertyObjects(*f.panel)) {
            // Unnamed objects are counted apart, because a name list cannot show them. The two of
            // them and the 43 named ones make the 45 objects expected after the second
            // Initialize().
            if (object->Name().isEmpty())
                ++unnamed;
            else
                named << object->Name();
        }
        QCOMPARE(named.size(), 43);
        QCOMPARE(named, expectedNames());
        QCOMPARE(unnamed, 2);
        // Nothing loaded yet: the zone lookup reaches a closed store and says so.
        QVERIFY_THROWS_EXCEPTION(RowStoreError, f.panel->GetZone(1));

        // A second Initialize builds nothing more.
        f.panel->Initialize();
        QCOMPARE(propertyObjects(*f.panel).size(), 45);
    }

    void handlersOnEveryObjectButUsb() {
        for (TPropBase* object : propertyObjects(*f.panel)) {
            // Activation group objects carry their own pair of handlers, so they are checked on
            // those and skip the OnRead and OnWrite test below.
            if (auto* group = dynamic_cast<TPropZoneAlarmActGroup*>(object)) {
                QVERIFY(group->OnGroupRead && group->OnGroupWrite);
                continue;
            }
            const bool usb = object->Name() == QLatin1String("USB");
            // Comparing with !usb checks both directions at once: USB must have no handler, and an
            // object with any other name must have one. The object name is the failure message,
            // since the loop alone would not tell which object failed.
            QVERIFY2(bool(object->OnRead) == !usb, qPrintable(object->Name()));
            QVERIFY2(bool(object->OnWrite) == !usb, qPrintable(object->Name()));
        }
    }

    void elementNumbers() {
        for (int day = 1; day <= 7; ++day)
            QCOMPARE(f.panel->GetDayNight(day)->ElementNumber, day);
        QCOMPARE(f.panel->GetDayNight(1)->Name(), QStringLiteral("Day_Night_Monday"));
        QCOMPARE(f.panel->GetDayNight(7)->Name(), QStringLiteral("Day_Night_Sunday"));
        // The holiday has its own element number and accessor; GetDayNight() covers 1 to 7 and
        // gives null for 8.
        QCOMPARE(f.panel->holiday()->ElementNumber, TPanel4726_2::kHolidayDay);
        // Ports count from 0, unlike days, inputs and outputs, so the port number is also the
        // index into serialPortList().
        for (int port = 0; port <= 2; ++port) {
            QCOMPARE(f.panel->GetSerialPort(port)->ElementNumber, port);
            QCOMPARE(f.panel->serialPortList().at(size_t(port)), f.panel->GetSerialPort(port));
        }
        for (int input = 1; input <= 2; ++input)
            QCOMPARE(f.panel->GetPanelInput(input)->ElementNumber, input);
        // The list pairs each output's name with its object. It is indexed from 0 while outputs
        // are numbered from 1, so output n sits at n - 1.
        const auto& outputs = f.panel->outputList();
        QCOMPARE(outputs.size(), size_t(18));
        for (int n = 1; n <= 18; ++n) {
            TPropPanelOutput* output = f.panel->GetPanelOutput(n);
            QCOMPARE(output->ElementNumber, n);
            QCOMPARE(outputs.at(size_t(n - 1)).first, output->Name());
            QCOMPARE(outputs.at(size_t(n - 1)).second, output);
        }
        // Fire_Output and Fault_Output come first, so Out1 is number 3 and the eight Out outputs
        // take 3 to 10. Relay_1 follows at 11, and Relay_8 ends the range at 18.
        QCOMPARE(f.panel->GetPanelOutput(3)->Name(), QStringLiteral("Out1"));
        QCOMPARE(f.panel->GetPanelOutput(11)->Name(), QStringLiteral("Relay_1"));
    }

    // The rows sit just outside both edges of each range: 1 to 7 for days, 1 to 2 for inputs, 1 to
    // 18 for outputs and 0 to 2 for ports.
    void lookupsOutOfRange_data() {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<int>("n");
        QTest::newRow("day 0") << "day" << 0;
        QTest::newRow("day 8 is no week day") << "day" << 8;
        QTest::newRow("input 0") << "input" << 0;
        QTest::newRow("input 3") << "input" << 3;
        QTest::newRow("output 0") << "output" << 0;
        QTest::newRow("output 19") << "output" << 19;
        QTest::newRow("port -1") << "port" << -1;
        QTest::newRow("port 3") << "port" << 3;
    }
    void lookupsOutOfRange() {
        QFETCH(QString, lookup);
        QFETCH(int, n);
        // The lookups return different pointer types, so each branch is cast to the common base to
        // give the conditional one type. Any text other than the three named ones falls through to
        // the ports.
        TPropBase* found = lookup == "day"      ? static_cast<TPropBase*>(f.panel->GetDayNight(n))
                           : lookup == "input"  ? static_cast<TPropBase*>(f.panel->GetPanelInput(n))
                           : lookup == "output" ? static_cast<TPropBase*>(f.panel->GetPanelOutput(n))
                                                : static_cast<TPropBase*>(f.panel->GetSerialPort(n));
        QVERIFY(found == nullptr);
    }

    void restrictions() {
        // A hidden value remains part of the enumeration but is not offered. Here the one-loop
        // value is hidden while none, two, three and four remain on offer.
        QVERIFY(f.panel->panelSettings()->IsEnumValueHidden("Number_Of_Loops", "nl1"));
        for (const char* loops : {"nl0", "nl2", "nl3", "nl4"})
            QVERIFY(!f.panel->panelSettings()->IsEnumValueHidden("Number_Of_Loops", loops));
        QVERIFY(f.panel->GetSerialPort(2)->IsEnumValueHidden("Port_Type", "Modem"));
        QVERIFY(!f.panel->GetSerialPort(0)->IsEnumValueHidden("Port_Type", "Modem"));
        QVERIFY(!f.panel->GetSerialPort(1)->IsEnumValueHidden("Port_Type", "Modem"));
        for (int n = 1; n <= 18; ++n) {
            // Outputs 3 to 10 are Out1 to Out8, the ones that show Output_Type. The comparison
            // also fails if one of the other ten outputs shows it.
            const bool offersType = n >= 3 && n <= 10;
            QVERIFY2(f.panel->GetPanelOutput(n)->IsHidden("Output_Type") == !offersType,
                     qPrintable(QString::number(n)));
        }
    }

    void deviceProtocolAndLoops() {
        f.panel->SetDeviceProtocol(TProtocol::Brenlox);
        QCOMPARE(f.panel->DeviceProtocol(), TProtocol::Brenlox);
        // The file has to be in the work folder before LoadFromFile() is asked for it by name.
        QVERIFY(f.place("panel_model.xml", "PANEL01.XML"));
        QVERIFY(f.panel->LoadFromFile(f.work, "PANEL01.XML"));
        QCOMPARE(f.panel->GetNumberOfLoops(), 2);
        QCOMPARE(f.panel->GetPanelType(), TPanelType::ptQMH_AF2_FB);
        QCOMPARE(f.panel->GetPanelName(), QStringLiteral("Edifício Norte"));
    }

    void baseDeviceOperations() {
        QVERIFY(f.place("panel_model.xml", "PANEL01.XML"));
        QVERIFY(f.panel->LoadFromFile(f.work, "PANEL01.XML"));
        QVERIFY(f.panel->DetectorExists(1, 4));
        // Address 9 on loop 1 holds a module, so the detector query must answer no there while the
        // module query answers yes. The two kinds are looked up separately.
        QVERIFY(!f.panel->DetectorExists(1, 9));
        QVERIFY(f.panel->ModuleExists(1, 9));
        QVERIFY(!f.panel->ModuleExists(2, 9));
        QVERIFY(!f.panel->DetectorExists(3, 4));
        // The detector at 1/4 is in the file, yet the panel has no device object for it: the
        // existence queries and the object lookups are answered separately. Setting a zone on it
        // reports failure too.
        QVERIFY(f.panel->GetDevice(1, 4) == nullptr);
        QVERIFY(f.panel->FindModule(1, 9) == nullptr);
        QVERIFY(!f.panel->SetDeviceZone(65, 1, 4, QString()));
        f.dm->SetActive(false);
        QVERIFY(!f.panel->DetectorExists(1, 4)); // a closed store counts as absent
    }
};

QTEST_GUILESS_MAIN(TestPanelTree)
#include "tst_paneltree.moc"
