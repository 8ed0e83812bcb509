/*
 * Loads a panel file before each test and checks how the panel reads and edits its zones and their
 * activation groups. Lookups go through the panel to property objects, and edits made through
 * those objects or the panel's own methods must reach the file at once. To prove that,
 * fileGroups() opens the file again in a separate store and lists what is there. Two rules run
 * through the tests: zone rows are keyed by index and not by zone number, and one group object is
 * reused between lookups.
 */
#include <QtTest>

#include "PanelFixture.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneAlarmActGroup.h"

using namespace q4726;

namespace {

// The activation groups of a zone as the file holds them, "id:delay" in file order.
QStringList fileGroups(const QString& path, const QString& zone) {
    // A store of its own reads the file from disk, so a change that exists only in the panel's
    // memory does not show up here.
    RowStore store(panelFileMapping());
    store.open(path);
    QStringList groups;
    // Locating the zone also selects its group rows, which is why the loop below needs no filter.
    // A zone that is not in the file gives an empty list, the same as a zone without groups.
    if (!store.dataset(QStringLiteral("dsZone")).locate(QStringLiteral("Id"), zone))
        return groups;
    Dataset& rows = store.dataset(QStringLiteral("dsZoneActGroup"));
    for (rows.first(); !rows.eof(); rows.next())
        groups << rows.field(QStringLiteral("Id")) + QLatin1Char(':') + rows.field(QStringLiteral("Delay"));
    return groups;
}

} // namespace

class TestPanelZones : public QObject {
    Q_OBJECT

    PanelFixture f;

    QStringList groupsOf(const char* zone) const {
        return fileGroups(f.panelPath(), QString::fromLatin1(zone));
    }

private slots:
    void init() { QVERIFY(f.load()); }

    // Zone rows are keyed by the zone index; devices hold the zone number, which Initial_Zone (65 here)
    // shifts.
    void zoneIndexAndZoneNumber() {
        QCOMPARE(f.panel->panelSettings()->initialZone(), 65);
        TPropZone* zone = f.panel->GetZone(3);
        QVERIFY(zone);
        QCOMPARE(zone->ZoneNumber, 3);
        QCOMPARE(zone->GetPropText("Description"), QStringLiteral("Escadas"));
        // Number = index + initial zone - 1, so index 3 gives 3 + 65 - 1 = 67. The way back is 67
        // - 65 + 1 = 3.
        QCOMPARE(f.panel->ZoneNumberOfIndex(3), 67);
        QCOMPARE(f.panel->ZoneIndexOfNumber(67), 3);
        // The row keyed 67 is another zone's, not zone number 67's.
        QCOMPARE(f.panel->GetZone(67)->GetPropText("Description"), QStringLiteral("Sessenta e sete"));
        // Asking for zone 67 in between does not change which object index 3 gives.
        QCOMPARE(f.panel->GetZone(3), zone);
        // An index without a row gives null; GetZone() does not create the zone.
        QVERIFY(f.panel->GetZone(4) == nullptr);
        QCOMPARE(f.panel->GetZoneActGroupCount(3), 3);
        QCOMPARE(f.panel->GetZoneActGroupCount(67), 1);

        // With an initial zone of 1, index and number coincide: 3 + 1 - 1 = 3. The rows keep their
        // keys, so index 3 must still be the same zone.
        QVERIFY(f.panel->panelSettings()->setInitialZone(1));
        QCOMPARE(f.panel->ZoneNumberOfIndex(3), 3);
        QCOMPARE(f.panel->GetZone(3)->GetPropText("Description"), QStringLiteral("Escadas"));
    }

    void zoneLimitsFollowTheLoops_data() {
        QTest::addColumn<QString>("loops");
        QTest::addColumn<int>("maxZones");
        QTest::addColumn<int>("outputs");
        // Each loop adds 64 zones and 2 outputs, so nl3 gives 3 * 64 = 192 zones and 6 outputs,
        // and nl0 gives none of either.
        QTest::newRow("nl0") << "nl0" << 0 << 0;
        QTest::newRow("nl1") << "nl1" << 64 << 2;
        QTest::newRow("nl2") << "nl2" << 128 << 4;
        QTest::newRow("nl3") << "nl3" << 192 << 6;
        QTest::newRow("nl4") << "nl4" << 256 << 8;
    }
    void zoneLimitsFollowTheLoops() {
        QFETCH(QString, loops);
        QFETCH(int, maxZones);
        QFETCH(int, outputs);
        QVERIFY(f.panel->panelSettings()->SetPropText("Number_Of_Loops", loops));
        QCOMPARE(f.panel->GetMaxZones(), maxZones);
        QCOMPARE(f.panel->GetNumPanelOutputs(), outputs);
    }

    void activationGroupQueries() {
        // Zone 3 holds groups 1, 3 and 7. Zone 2 has a row but no groups and zone 99 has no row;
        // the counts below are 0 for both.
        QVERIFY(f.panel->ZoneHasActGroup(3, 7));
        QVERIFY(!f.panel->ZoneHasActGroup(3, 2));
        QVERIFY(!f.panel->ZoneHasActGroup(99, 1));
        QCOMPARE(f.panel->GetZoneActGroupCount(2), 0);
        QCOMPARE(f.panel->GetZoneActGroupCount(99), 0);

        TPropZoneAlarmActGroup* group = f.panel->GetZoneActGroup(3, 7);
        QVERIFY(group);
        QCOMPARE(group->GetPropText("Group_ID"), QStringLiteral("7"));
        QCOMPARE(group->GetPropText("Delay"), QStringLiteral("25"));
        // The index counts from 1 in file order and is not the group ID: index 2 of zone 3 is
        // group 3. The call returns the same object as the lookup before it, now loaded with the
        // other group, so values have to be read before the next lookup.
        QCOMPARE(f.panel->GetZoneActGroupByIndex(3, 2), group);
        QCOMPARE(group->GetPropText("Group_ID"), QStringLiteral("3"));
        QCOMPARE(group->GetPropText("Delay"), QStringLiteral("10"));
        // Zone 3 has three groups, so 0 and 4 lie just outside the valid indexes.
        QVERIFY(f.panel->GetZoneActGroupByIndex(3, 0) == nullptr);
        QVERIFY(f.panel->GetZoneActGroupByIndex(3, 4) == nullptr);
        QVERIFY(f.panel->GetZoneActGroupByIndex(99, 1) == nullptr);
    }

    void missingGroupChangesNothing() {
        // The file bytes are taken before the lookups, so a lookup that added the missing group
        // would show up here or in the pending change count.
        const QByteArray before = fileBytes(f.panelPath());
        QVERIFY(f.panel->GetZoneActGroup(3, 2) == nullptr);
        QVERIFY(f.panel->GetZoneActGroup(99, 1) == nullptr);
        QCOMPARE(f.dm->panelStore().changeCount(), 0);
        QCOMPARE(fileBytes(f.panelPath()), before);
    }

    void loadingByIndexSkipsValidation() {
        TPropZoneAlarmActGroup* group = f.panel->GetZoneActGroup(3, 1);
        int validations = 0;
        // The handler is set on the shared group object, so it sees the loads made by the later
        // lookups as well.
        group->OnValidate = [&validations](TPropBase*, const QString&) {
            ++validations;
            return true;
        };
        QVERIFY(f.panel->GetZoneActGroupByIndex(3, 3));
        QCOMPARE(validations, 0);
        // The lookup by index must leave the handler in place, not just avoid calling it. The
        // lookup by group ID then runs it, twice for one load.
        QVERIFY(group->OnValidate);
        QVERIFY(f.panel->GetZoneActGroup(3, 1));
        QCOMPARE(validations, 2);
    }

    void setAndDeleteGroups() {
        // An existing group is changed in place, so group 7 keeps its position and only its delay
        // goes from 25 to 50. A group the zone lacks is added, as 9:5 is next.
        QVERIFY(f.panel->SetZoneActGroup(3, 7, 50));
        QCOMPARE(groupsOf("3"), QStringList({"1:0", "3:10", "7:50"}));
        QVERIFY(f.panel->SetZoneActGroup(3, 9, 5));
        QCOMPARE(groupsOf("3"), QStringList({"1:0", "3:10", "7:50", "9:5"}));
        QVERIFY(f.panel->SetZoneActGroup(2, 52, 0));
        QCOMPARE(groupsOf("2"), QStringList({"52:0"}));
        QVERIFY(!f.panel->SetZoneActGroup(99, 1, 0));

        QVERIFY(f.panel->DeleteZoneActGroup(3, 3));
        QCOMPARE(groupsOf("3"), QStringList({"1:0", "7:50", "9:5"}));
        // Deleting a group that is not there succeeds, because the wanted state already holds. A
        // missing zone is a failure, for setting and deleting alike.
        QVERIFY(f.panel->DeleteZoneActGroup(3, 3)); // already gone
        QCOMPARE(groupsOf("3"), QStringList({"1:0", "7:50", "9:5"}));
        QVERIFY(!f.panel->DeleteZoneActGroup(99, 1));
        QCOMPARE(groupsOf("1"), QStringList({"1:0"}));
        // No change is left pending: each edit was already applied to the file when its call
        // returned.
        QCOMPARE(f.dm->panelStore().changeCount(), 0);
    }

    // The group object keeps working on the zone it was taken from, whatever walked the zones since (the
    // panel report does).
    void groupEditsStayWithTheirZone() {
        TPropZoneAlarmActGroup* group = f.panel->GetZoneActGroup(3, 7);
        Dataset& zones = f.dm->dsZone();
        // The empty loop is the point: it moves the shared zone dataset past its last row. The
        // edit below must find zone 3 again by itself and not write to wherever the cursor stands.
        for (zones.first(); !zones.eof(); zones.next()) {
        }
        QVERIFY(group->SetPropText("Delay", "99"));
        QCOMPARE(groupsOf("3"), QStringList({"1:0", "3:10", "7:99"}));
        QCOMPARE(groupsOf("67"), QStringList({"2:40"}));
    }

    void groupHandlerNames() {
        TPropZoneAlarmActGroup* group = f.panel->GetZoneActGroup(3, 7);
        // The handlers are called directly to reach cases the properties do not offer. An unknown
        // field name is refused, whereas a missing group row is accepted and leaves the file
        // alone.
        QVERIFY(!group->OnGroupWrite(group, 7, QStringLiteral("x"), QStringLiteral("Group_Name")));
        QVERIFY(
            group->OnGroupWrite(group, 8, QStringLiteral("5"), QStringLiteral("Delay"))); // no row 8: kept
        QCOMPARE(groupsOf("3"), QStringList({"1:0", "3:10", "7:25"}));
        // The text starts as "x" so that a handler that leaves it untouched is told apart from one
        // that clears it.
        QString text = QStringLiteral("x");
        group->OnGroupRead(group, 8, text, QStringLiteral("Delay"));
        QCOMPARE(text, QString());
        group->OnGroupRead(group, 7, text, QStringLiteral("Group_Name"));
        QCOMPARE(text, QString());
    }
};

QTEST_GUILESS_MAIN(TestPanelZones)
#include "tst_panelzones.moc"
