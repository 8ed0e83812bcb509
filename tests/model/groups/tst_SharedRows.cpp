// The zone and activation-group objects that a panel rebinds from row to row: a failed read shows the
// default, never the previous row's value; the activation group's handlers and the output-group names.
#include <QtTest>

#include "MemoryOwner.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneAlarmActGroup.h"

using namespace q4726;

// Reads and writes the shared-row objects through MemoryOwner, which holds the texts in memory and
// supplies the handlers. QtTest runs a slot's _data partner first to fill its table. The
// stored-value tests rely on the object asking its handler at each read, so a change made in
// owner.texts alone must show up in the next GetPropText. The caption test attaches no owner, as
// the names come from the class itself.
class TestSharedRows : public QObject {
    Q_OBJECT

private slots:
    void failedReadShowsDefault_data();
    void failedReadShowsDefault();
    void groupHandlersCarryGroupId();
    void groupCaptions_data();
    void groupCaptions();
};

void TestSharedRows::failedReadShowsDefault_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownDefault");
    QTest::addColumn<bool>("throwing");
    QTest::addColumn<bool>("flagged");
    struct Row {
        const char* className;
        const char* setting;
        const char* stored;
        const char* shownDefault;
    };
    // Each stored value differs from its default, so a value left over from the first read cannot
    // pass for the default: Zone_ID holds 5 and must fall back to 0.
    const Row rows[] = {
        {"TPropZone", "Zone_ID", "5", "0"},
        {"TPropZone", "Zone_Type", "CNA1", "NCON"},
        {"TPropZone", "Zone_Status", "DIS", "ENB"},
        {"TPropZone", "Description", "Hall", ""},
        {"TPropZoneAlarmActGroup", "Group_ID", "7", "0"},
        {"TPropZoneAlarmActGroup", "Delay", "30", "0"},
        {"TPropZoneAlarmActGroup", "Group_Name", "Sirene", ""},
    };
    for (const Row& r : rows) {
        // These two settings are plain text, so an empty text is a valid reading and raises no
        // flag. With the row absent, Description expects flagged false and Delay expects true;
        // with the store failing, both expect true.
        const bool text = QLatin1String(r.setting) == QLatin1String("Description") ||
                          QLatin1String(r.setting) == QLatin1String("Group_Name");
        for (bool throwing : {false, true}) {
            // An absent row gives the empty text: a text then simply is empty, a number fails to convert.
            QTest::newRow(
                qPrintable(QStringLiteral("%1.%2 %3")
                               .arg(QLatin1String(r.className), QLatin1String(r.setting),
                                    throwing ? QStringLiteral("store fails") : QStringLiteral("row absent"))))
                << QString::fromLatin1(r.className) << QString::fromLatin1(r.setting)
                << QString::fromLatin1(r.stored) << QString::fromLatin1(r.shownDefault) << throwing
                << (throwing || !text);
        }
    }
}

void TestSharedRows::failedReadShowsDefault() {
    QFETCH(QString, className);
    QFETCH(QString, setting);
    QFETCH(QString, stored);
    QFETCH(QString, shownDefault);
    QFETCH(bool, throwing);
    QFETCH(bool, flagged);
    MemoryOwner owner;
    owner.throwOnMissing = throwing;
    std::unique_ptr<TPropSharedRow> object;
    QString key = setting;
    if (className == QLatin1String("TPropZone")) {
        auto zone = std::make_unique<TPropZone>();
        owner.attach(*zone);
        object = std::move(zone);
    } else {
        auto group = std::make_unique<TPropZoneAlarmActGroup>();
        owner.attachGroup(*group);
        // The group's rows are keyed by group number, and a new group object starts at 0, so Delay
        // is stored under 0:Delay.
        key = QStringLiteral("0:") + setting;
        object = std::move(group);
    }
    // The row of one zone or group is read...
    owner.texts.insert(key, stored);
    QCOMPARE(object->GetPropText(setting), stored);
    QVERIFY(!object->IsUnread(setting));
    // ...then the object is rebound to a row that is not there.
    owner.texts.remove(key);
    // Reading Group_ID has just given 7, so the row for 7 is taken away as well; the next read
    // then finds nothing, whichever number the handler is passed.
    if (setting == QLatin1String("Group_ID"))
        owner.texts.remove(QStringLiteral("7:Group_ID"));
    QCOMPARE(object->GetPropText(setting), shownDefault);
    QCOMPARE(object->IsUnread(setting), flagged);
    // The flag is looked up without regard to letter case, so ZONE_ID must answer like Zone_ID.
    QCOMPARE(object->IsUnread(setting.toUpper()), flagged);
    QVERIFY(owner.writes.isEmpty());
    // A read that succeeds clears the flag.
    owner.texts.insert(key, stored);
    QCOMPARE(object->GetPropText(setting), stored);
    QVERIFY(!object->IsUnread(setting));
}

void TestSharedRows::groupHandlersCarryGroupId() {
    MemoryOwner owner;
    TPropZoneAlarmActGroup group;
    owner.attachGroup(group);
    // The new number already applies to its own write: it is recorded as 7:Group_ID, not
    // 0:Group_ID, and Delay then follows under 7.
    QVERIFY(group.SetPropText(QStringLiteral("Group_ID"), QStringLiteral("7")));
    QVERIFY(group.SetPropText(QStringLiteral("Delay"), QStringLiteral("30")));
    QCOMPARE(owner.writtenNames(), (QStringList{"7:Group_ID", "7:Delay"}));
    QCOMPARE(owner.texts.value(QStringLiteral("7:Delay")), QStringLiteral("30"));
    owner.texts.insert(QStringLiteral("7:Delay"), QStringLiteral("45"));
    QCOMPARE(group.GetPropText(QStringLiteral("Delay")), QStringLiteral("45"));
    // The plain handlers are not this object's.
    bool plainCalled = false;
    group.OnWrite = [&plainCalled](TPropBase*, const QString&, const QString&) { return plainCalled = true; };
    group.OnRead = [&plainCalled](TPropBase*, const QString&, QString&) { plainCalled = true; };
    QVERIFY(group.SetPropText(QStringLiteral("Delay"), QStringLiteral("5")));
    QCOMPARE(group.GetPropText(QStringLiteral("Delay")), QStringLiteral("5"));
    QVERIFY(!plainCalled);
}

void TestSharedRows::groupCaptions_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1") << "1"
                       << "Sirene";
    QTest::newRow("2") << "2"
                       << "Bombeiros";
    // From 3 on, the number in the caption is the group number minus 2, since two named groups
    // come first: 27 gives 25, and the last one, 52, gives 50.
    QTest::newRow("3") << "3" << QString::fromUtf8("Grupo programável 1");
    QTest::newRow("27") << "27" << QString::fromUtf8("Grupo programável 25");
    QTest::newRow("52") << "52" << QString::fromUtf8("Grupo programável 50");
    // Outside 1 to 52 there is no name, so the caption is the number's own text.
    QTest::newRow("53") << "53"
                        << "53";
    QTest::newRow("0") << "0"
                       << "0";
}

void TestSharedRows::groupCaptions() {
    QFETCH(QString, group);
    QFETCH(QString, caption);
    TPropZoneAlarmActGroup groups;
    QCOMPARE(groups.GetEnumCaption(QStringLiteral("Group_Name"), group), caption);
    const QStringList names = TPropZoneAlarmActGroup::OutputGroupNames();
    QCOMPARE(names.size(), 52);
    const int n = group.toInt();
    // The list counts from 0, so group 27 is at index 26. The guard keeps out 0 and 53, which
    // would ask for index -1 and 52, beyond either end.
    if (n >= 1 && n <= 52)
        QCOMPARE(names.at(n - 1), caption);
}

QTEST_GUILESS_MAIN(TestSharedRows)
#include "tst_SharedRows.moc"
