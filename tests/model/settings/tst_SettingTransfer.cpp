// What reaches the owner's handlers: the names the accessors pass (some spelled differently from the
// declared settings) and the quote escaping of the groups that escape.
#include <QtTest>

#include "GroupFactory.h"
#include "MemoryOwner.h"

using namespace q4726;

namespace {

// Users and activation groups reach their owner through handlers of their own, keyed here by the user's
// position or the group number (0 on a new object).
QString storeKey(const QString& className, const QString& handlerName) {
    // These two classes get "0:User_Type" or "0:Delay" as key; the "0:" must match what a newly
    // made object is stored under, since neither test gives its object another position or number.
    if (className == QLatin1String("TPropUser") || className == QLatin1String("TPropZoneAlarmActGroup"))
        return QStringLiteral("0:") + handlerName;
    return handlerName;
}

// Picks the attach call by the object's run-time type. The two classes singled out here must be
// the same two that storeKey prefixes, or the keys the tests expect no longer match the way the
// object was attached.
void attachAny(MemoryOwner& owner, TPropBase& object) {
    if (auto* user = dynamic_cast<TPropUser*>(&object))
        owner.attachUser(*user);
    else if (auto* group = dynamic_cast<TPropZoneAlarmActGroup*>(&object))
        owner.attachGroup(*group);
    else
        owner.attach(object);
}

} // namespace

// Two table-driven tests. Both build a new object and a new MemoryOwner for each row, so names and
// texts recorded by one row can't reach the next.
class TestSettingTransfer : public QObject {
    Q_OBJECT

private slots:
    void handlerNames_data();
    void handlerNames();
    void quoteEscaping_data();
    void quoteEscaping();
};

// "setting" is the spelling given to SetPropText and "handlerName" the exact spelling the owner
// must receive. Rows where the two are equal matter too: they catch a respelling applied too
// widely.
void TestSettingTransfer::handlerNames_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("handlerName");
    QTest::newRow("loops") << "TPropPanel4726_2"
                           << "Number_Of_Loops"
                           << "nl1"
                           << "Number_of_Loops";
    // Neither the case of the asked name nor that of the value may leak into the handler name:
    // "NUMBER_OF_LOOPS" must still arrive as "Number_of_Loops".
    QTest::newRow("loops, other case") << "TPropPanel4726_2"
                                       << "NUMBER_OF_LOOPS"
                                       << "NL3"
                                       << "Number_of_Loops";
    // Here the last word arrives in capitals, while the otherwise similar earth fault row keeps
    // its spelling.
    QTest::newRow("battery fault") << "TPropPanel4726_2"
                                   << "___Battery_Fault"
                                   << "Yes"
                                   << "___Battery_FAULT";
    QTest::newRow("earth fault") << "TPropPanel4726_2"
                                 << "___Earth_Fault"
                                 << "Yes"
                                 << "___Earth_Fault";
    QTest::newRow("panel id") << "TPropPanel4726_2"
                              << "panel_id"
                              << "7"
                              << "Panel_ID";
    QTest::newRow("old password") << "TPropPanel4726_2"
                                  << "Old_Password"
                                  << "1111"
                                  << "Old_Password";
    // For i = 1 the row "mask 1" sets "SubnetMask1" and expects "SubNetMask1", with a capital N.
    for (int i = 1; i <= 4; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("mask %1").arg(i)))
            << "TPropTCPIP" << QStringLiteral("SubnetMask%1").arg(i) << "128"
            << QStringLiteral("SubNetMask%1").arg(i);
    }
    QTest::newRow("ip") << "TPropTCPIP"
                        << "IP3"
                        << "20"
                        << "IP3";
    QTest::newRow("mainboard") << "TPropModuleRevision"
                               << "Mainboard_Revision"
                               << "2.1"
                               << "Mainboard_revision";
    QTest::newRow("ui revision") << "TPropModuleRevision"
                                 << "UI_Revision"
                                 << "2.1"
                                 << "UI_Revision";
    QTest::newRow("user type") << "TPropUser"
                               << "User_Type"
                               << "Installer"
                               << "User_Type";
    QTest::newRow("group delay") << "TPropZoneAlarmActGroup"
                                 << "Delay"
                                 << "30"
                                 << "Delay";
}

void TestSettingTransfer::handlerNames() {
    QFETCH(QString, className);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QString, handlerName);
    const auto object = makeGroup(className);
    // QVERIFY leaves the test function on failure, so a null object is never dereferenced below.
    QVERIFY(object);
    MemoryOwner owner;
    attachAny(owner, *object);
    QVERIFY(object->SetPropText(setting, value));
    const QString key = storeKey(className, handlerName);
    // Compares the whole list, case included: a second write, or one under another spelling, fails
    // the row.
    QCOMPARE(owner.writtenNames(), QStringList{key});
    // LastChanged carries the bare handler name; the "0:" prefix belongs to the owner's key alone.
    QCOMPARE(object->LastChanged(), handlerName);
    // The read goes to the same name, and the stored text comes back.
    owner.reads.clear();
    // Both sides are upper-cased because a value such as "NL3" may come back in a different case
    // from the one typed.
    QCOMPARE(object->GetPropText(setting).toUpper(), value.toUpper());
    QCOMPARE(owner.reads, QStringList{key});
}

// The settings chosen here must be spelled as their handlers receive them, since quoteEscaping
// builds the owner's key straight from "setting". "Mainboard_Revision", which arrives as
// "Mainboard_revision", would be looked up under the wrong key.
void TestSettingTransfer::quoteEscaping_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("escapes");
    QTest::newRow("panel") << "TPropPanel4726_2"
                           << "Panel_Name" << true;
    QTest::newRow("contact") << "TPropPanelContact"
                             << "Company" << false;
    QTest::newRow("banner") << "TPropBanner"
                            << "Line_2" << false;
    QTest::newRow("4726 banner") << "TProp4726Banner"
                                 << "Alarm_Line_1" << false;
    QTest::newRow("user") << "TPropUser"
                          << "Password" << false;
    QTest::newRow("storage item") << "TPropStorageItem"
                                  << "Comment" << true;
    QTest::newRow("tcp/ip") << "TPropTCPIP"
                            << "Host_Name" << true;
    QTest::newRow("day/night") << "TPropDayNight"
                               << "Night_Time" << true;
    QTest::newRow("module revision") << "TPropModuleRevision"
                                     << "UI_Revision" << true;
    QTest::newRow("zone") << "TPropZone"
                          << "Description" << true;
    QTest::newRow("activation group") << "TPropZoneAlarmActGroup"
                                      << "Group_Name" << false;
}

void TestSettingTransfer::quoteEscaping() {
    QFETCH(QString, className);
    QFETCH(QString, setting);
    QFETCH(bool, escapes);
    const auto object = makeGroup(className);
    QVERIFY(object);
    MemoryOwner owner;
    attachAny(owner, *object);
    const QString key = storeKey(className, setting);
    // Holds both kinds of quote, so a group that escapes just one of them fails.
    const QString typed = QStringLiteral("O'R \"x\"");
    QVERIFY(object->SetPropText(setting, typed));
    // Checks the stored form, which the round trip below can't show: a group that escapes and
    // unescapes reads back the same text as one that does neither.
    QCOMPARE(owner.texts.value(key), escapes ? QStringLiteral("O&#39;R &#34;x&#34;") : typed);
    QCOMPARE(object->GetPropText(setting), typed);
    // A stored escape comes back as the quote only where the group escapes.
    owner.texts.insert(key, QStringLiteral("a&#39;b&#34;"));
    // The text was put into the owner directly, bypassing SetPropText. A group that stores quotes
    // raw but wrongly decodes on reading would pass the round trip above, as its stored text holds
    // no escapes, and fail here.
    QCOMPARE(object->GetPropText(setting),
             escapes ? QStringLiteral("a'b\"") : QStringLiteral("a&#39;b&#34;"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingTransfer)
#include "tst_SettingTransfer.moc"
