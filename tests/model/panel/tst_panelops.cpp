/*
 * Checks the operations a panel offers on its stored data: the configured and repeated node sets,
 * copying users and holidays from the common data, and taking outputs or modules out of an
 * activation group. Before each test a panel file is loaded, its store gets a counting writer, and
 * a private copy of Common.XML is opened and handed to the panel. Results are mostly read back
 * from the saved file rather than from the model, and the write count shows which operations saved
 * and how often.
 */
#include <QtTest>

#include "DeviceStoreFixture.h"
#include "PanelFixture.h"
#include "model/devices/BRXChannels.h"
#include "model/devices/DevicesWOD.h"
#include "model/files/dmCommon.h"

using namespace q4726;

namespace {

// A brand panel as far as the output groups need one: it finds the one module the test gives it.
class ModulePanel : public NoDevicePanel {
public:
    using NoDevicePanel::NoDevicePanel;
    // Not owned: the test keeps the module alive while the panel may look it up. Null means no
    // address finds anything.
    TPropModule* module = nullptr;
    // Both loop and address must match; any other position gives null, just as an absent module
    // would.
    TPropModule* FindModule(int loop, int address) override {
        return module && module->Loop() == loop && module->Address() == address ? module : nullptr;
    }
};

// Opens a second store on the path, so it sees what has reached the disk and not what the model
// holds in memory. Each row becomes one string, and an empty field keeps its place: a user without
// a name reads "1||Operator|0917".
QStringList fileRows(const QString& path, const QString& dataset, const QStringList& fields) {
    RowStore store(panelFileMapping());
    store.open(path);
    QStringList rows;
    Dataset& ds = store.dataset(dataset);
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList values;
        for (const QString& field : fields)
            values << ds.field(field);
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Builds the full 32-character node text from its first characters: nodes("001") is 001 followed
// by 29 zeros, meaning that only node 3 is set.
QString nodes(const char* start) {
    return QString::fromLatin1(start).leftJustified(32, QLatin1Char('0'));
}

} // namespace

class TestPanelOps : public QObject {
    Q_OBJECT

    PanelFixture f;
    // Owned here, while the panel is given just the raw pointer through setCommonData.
    std::unique_ptr<TdmCommon> common;
    // Number of times the panel file was saved since init; saves of the common data do not pass
    // through this counter.
    int writes = 0;

    QString stored(const char* field) const { return f.fileField("dsPanel", "", QString::fromLatin1(field)); }

private slots:
    void init() {
        QVERIFY(f.load());
        writes = 0;
        // Installed after the load, so nothing written while loading is counted. It still passes
        // the bytes on to the real writer, which lets the tests read the file back.
        f.dm->panelStore().setWriter([this](const QString& path, const QByteArray& bytes) {
            ++writes;
            RowStore::writeAtomically(path, bytes);
        });
        QVERIFY(QFile::copy(testData("Common.XML"), f.work + "Common.XML"));
        // QFile::copy carries over the source's permissions, so a copy of read-only test data
        // would otherwise be read-only too.
        QFile::setPermissions(f.work + "Common.XML", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        common = std::make_unique<TdmCommon>();
        QVERIFY(common->OpenFile(f.work, "Common.XML"));
        f.panel->setCommonData(common.get());
    }
    void cleanup() { common.reset(); }

    // --- node sets -------------------------------------------------------------------------------------

    void configuredNodes() {
        // The field starts out empty, which has to read as no node configured.
        QCOMPARE(stored("ConfiguredNodes"), QString());
        QVERIFY(!f.panel->IsNodeConfigured(3));
        QVERIFY(f.panel->AddConfiguredNode(3));
        QCOMPARE(stored("ConfiguredNodes"), nodes("001"));
        QVERIFY(f.panel->IsNodeConfigured(3));
        // Adding a node that is already in the set returns false and saves nothing, which is why
        // the count below is 3: add 3, add 32, remove 3.
        QVERIFY(!f.panel->AddConfiguredNode(3));
        QVERIFY(f.panel->AddConfiguredNode(32));
        // Node n is the n-th character, so node 32 is the last one: 31 characters are kept and a 1
        // is appended.
        QCOMPARE(stored("ConfiguredNodes"), nodes("001").left(31) + "1");
        QVERIFY(f.panel->RemoveConfiguredNode(3));
        QCOMPARE(stored("ConfiguredNodes"), nodes("").left(31) + "1");
        QCOMPARE(writes, 3);

        QVERIFY(f.panel->SetAllNodesConfigured());
        QCOMPARE(stored("ConfiguredNodes"), QString(32, '1'));
        QCOMPARE(writes, 4); // cleared and set, written once
        QVERIFY(f.panel->ClearConfiguredNodes());
        QCOMPARE(stored("ConfiguredNodes"), QString(32, '0'));
    }

    // Valid nodes run from 1 to 32. The values just outside and a negative one must give false
    // without reading past the text and without causing a save.
    void nodesOutOfRange() {
        for (int node : {0, 33, -1}) {
            QVERIFY(!f.panel->IsNodeConfigured(node));
            QVERIFY(!f.panel->AddConfiguredNode(node));
            QVERIFY(!f.panel->RemoveRepeatedNode(node));
        }
        QCOMPARE(writes, 0);
    }

    void repeatedNodes() {
        QVERIFY(f.panel->IsNodeRepeated(2));
        QVERIFY(f.panel->IsNodeRepeated(32));
        QVERIFY(!f.panel->IsNodeRepeated(1));
        QVERIFY(f.panel->AddRepeatedNode(1));
        QVERIFY(f.panel->RemoveRepeatedNode(32));
        // The set began with nodes 2 and 32. Adding 1 and removing 32 leaves 1 and 2, so the text
        // is 11 followed by 30 zeros.
        QCOMPARE(stored("RepeatedNodes"), nodes("11"));
        QVERIFY(!f.panel->IsNodeConfigured(1)); // the other set is its own
    }

    void shortNodeTextCountsAsZeroFilled() {
        Dataset& panelRow = f.dm->dsPanel();
        panelRow.edit();
        // Two characters instead of 32: node 20 lies beyond the end and must read as not repeated.
        // Adding node 5 then stores the text at full length, 01001 followed by 27 zeros.
        panelRow.setField("RepeatedNodes", "01");
        panelRow.post();
        QVERIFY(f.panel->IsNodeRepeated(2));
        QVERIFY(!f.panel->IsNodeRepeated(20));
        QVERIFY(f.panel->AddRepeatedNode(5));
        QCOMPARE(stored("RepeatedNodes"), nodes("01001"));
    }

    void failedNodeRemovalIsTold() {
        // The two directions report a failed save differently: removing a node returns false and
        // leaves a message, while adding one lets the Error through to the caller.
        f.dm->panelStore().setWriter([](const QString&, const QByteArray&) { throw Error("disco cheio"); });
        QVERIFY(!f.panel->RemoveRepeatedNode(2));
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.at(0).contains("disco cheio"));
        QVERIFY_THROWS_EXCEPTION(Error, f.panel->AddConfiguredNode(4));
    }

    // --- users and holidays from the common data ------------------------------------------------------

    void usersFromCommonData() {
        const QStringList fields = {"Id", "Name", "Type", "Pwd"};
        QCOMPARE(fileRows(f.panelPath(), "dsUsers", fields),
                 QStringList({"1|Maria|Operator|1111", "2|Rui|Installer|2222"}));
        f.panel->ClearUsers();
        QCOMPARE(fileRows(f.panelPath(), "dsUsers", fields), QStringList());
        // Both users go in a single save, and CopyUsers below likewise adds its three rows in one,
        // which brings the count to 2.
        QCOMPARE(writes, 1);
        f.panel->CopyUsers();
        const QStringList copied = {"1||Operator|0917", "2|abcdefghijklmnopqrstuvwxyz012345|Maintenance|0629",
                                    "3||Installer|0385"};
        QCOMPARE(fileRows(f.panelPath(), "dsUsers", fields), copied);
        QCOMPARE(writes, 2);
        // Copying again appends: the caller clears first.
        f.panel->CopyUsers();
        // The second copy repeats the Ids 1 to 3 as well, since rows are neither matched against
        // nor merged with those already present.
        QCOMPARE(fileRows(f.panelPath(), "dsUsers", fields), copied + copied);
        // Copying only reads from the common data, so its store must have no changes waiting.
        QCOMPARE(common->store().changeCount(), 0);
    }

    void holidaysFromCommonData() {
        QCOMPARE(fileRows(f.panelPath(), "dsHolidays", {"Date"}), QStringList({"24/12/2012"}));
        f.panel->ClearHolidays();
        f.panel->CopyHolidays();
        QCOMPARE(fileRows(f.panelPath(), "dsHolidays", {"Date"}), QStringList({"25/12/2012"}));
        // The holiday times are the panel's own.
        QCOMPARE(stored("Day"), QStringLiteral("9:00"));
    }

    void copyWithoutCommonDataFails() {
        // Two separate cases: common data that is set but inactive, and none set at all. Both
        // throw, and the panel's own holiday is still in the file afterwards.
        common->SetActive(false);
        QVERIFY_THROWS_EXCEPTION(Error, f.panel->CopyUsers());
        f.panel->setCommonData(nullptr);
        QVERIFY_THROWS_EXCEPTION(Error, f.panel->CopyHolidays());
        QCOMPARE(fileRows(f.panelPath(), "dsHolidays", {"Date"}), QStringList({"24/12/2012"}));
    }

    // --- output groups --------------------------------------------------------------------------------

    void panelOutputLeavesGroup() {
        // The arguments are group, loop, address and channel. Loop 0 selects the panel's own
        // outputs, and leaving the group stores 0 in ActGroup; the repeated call finds group 5
        // gone and returns false.
        QVERIFY(f.panel->RemoveFromOutputGroup(5, 0, 4, QString())); // a sounder output holding group 5
        QCOMPARE(f.fileField("dsOutputs", "4", "ActGroup"), QStringLiteral("0"));
        QVERIFY(!f.panel->RemoveFromOutputGroup(5, 0, 4, QString())); // no longer in it
        // A programmable output always has a group: nothing can be stored for it, and it says so.
        QVERIFY(!f.panel->RemoveFromOutputGroup(5, 0, 3, QString()));
        QCOMPARE(f.fileField("dsOutputs", "3", "ActGroup"), QStringLiteral("4"));
        QVERIFY(!f.panel->RemoveFromOutputGroup(5, 0, 19, QString()));
        // Loop 1 leads to a device instead, looked up by loop and address; this panel has none to
        // return, so the result is false.
        QVERIFY(!f.panel->RemoveFromOutputGroup(5, 1, 9, QString())); // no module object here
    }

    // The brands name the setting differently. The first has one group for the module and ignores
    // the channel passed in, whereas the second prefixes the setting with the channel, giving
    // O1_Activation_Group_1.
    void moduleLeavesGroup_data() {
        QTest::addColumn<bool>("secondBrand");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("channel");
        QTest::newRow("first brand: no channel") << false << "Activation_Group_1"
                                                 << "O1";
        QTest::newRow("second brand: the channel") << true << "O1_Activation_Group_1"
                                                   << "O1";
    }
    void moduleLeavesGroup() {
        QFETCH(bool, secondBrand);
        QFETCH(QString, setting);
        QFETCH(QString, channel);
        ModulePanel panel(*f.dm);
        panel.Initialize();
        panel.SetDeviceProtocol(secondBrand ? TProtocol::Brenlox : TProtocol::Dalvor);
        // Declared before the module so that it is destroyed after it, because the module is
        // attached to this store.
        test::DeviceStore store;
        std::unique_ptr<TPropModule> module;
        if (secondBrand)
            module = makeModuleBRX(TModuleTypeBRX::xm2I1O);
        else
            module = std::make_unique<TPropModuleWOD>();
        store.attach(*module);
        module->SetLoop(1);
        QVERIFY(module->SetAddress(9));
        // Placed at the loop and address just given to the module, so that the module finds itself
        // in group 5 when the panel asks.
        store.put(1, 9, setting, "5");
        panel.module = module.get();
        QVERIFY(panel.RemoveFromOutputGroup(5, 1, 9, channel));
        QCOMPARE(store.at(1, 9, setting), QStringLiteral("0"));
        // The setting is now 0, so a second removal has nothing to change and must return false.
        QVERIFY(!panel.RemoveFromOutputGroup(5, 1, 9, channel));
    }
};

QTEST_GUILESS_MAIN(TestPanelOps)
#include "tst_panelops.moc"
