// The buzzer shows its three options only while it is on, whether set or read.
#include <QtTest>

#include "MemoryOwner.h"
#include "model/groups/PropBuzzer.h"

using namespace q4726;

// Runs TPropBuzzer against a MemoryOwner and compares its visible and hidden rows with the
// expected lists. subRows_data crosses the two values with two ways in, a SetPropText call and a
// text placed in the owner that GetPropText fetches, and subRows demands the same rows from both.
class TestPropBuzzer : public QObject {
    Q_OBJECT

private slots:
    void subRows_data();
    void subRows();
};

void TestPropBuzzer::subRows_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("visible");
    const QStringList all = {"Buzzer", "Fire", "Fault", "Notifications"};
    QTest::newRow("No set") << "No" << false << QStringList{"Buzzer"};
    QTest::newRow("No read") << "No" << true << QStringList{"Buzzer"};
    QTest::newRow("Yes set") << "Yes" << false << all;
    QTest::newRow("Yes read") << "Yes" << true << all;
}

void TestPropBuzzer::subRows() {
    QFETCH(QString, value);
    QFETCH(bool, loaded);
    QFETCH(QStringList, visible);
    MemoryOwner owner;
    TPropBuzzer buzzer;
    owner.attach(buzzer);
    // Start from the opposite state.
    QVERIFY(buzzer.SetPropText(QStringLiteral("Buzzer"), value == QLatin1String("Yes") ? "No" : "Yes"));
    // The preparing call above goes through the same setter, so its write is dropped here; the
    // checks below then see only the step under test.
    owner.writes.clear();
    const int before = owner.layoutChanges;
    if (loaded) {
        // The text bypasses the object, so only the read that follows can switch the rows.
        owner.texts.insert(QStringLiteral("Buzzer"), value);
        QCOMPARE(buzzer.GetPropText(QStringLiteral("Buzzer")), value);
        QVERIFY(owner.writes.isEmpty());
    } else {
        QVERIFY(buzzer.SetPropText(QStringLiteral("Buzzer"), value));
        QCOMPARE(owner.writtenNames(), QStringList{"Buzzer"});
    }
    QStringList shown;
    for (int i = 0; i < buzzer.VisibleCount(); ++i)
        shown.append(buzzer.VisibleName(i));
    QCOMPARE(shown, visible);
    QStringList hidden;
    for (int i = 0; i < buzzer.HiddenCount(); ++i)
        hidden.append(buzzer.HiddenName(i));
    // QStringList comparison heeds order: the hidden rows are expected with Notifications before
    // Fault, the visible ones the other way round.
    const QStringList wantHidden =
        value == QLatin1String("No") ? QStringList{"Fire", "Notifications", "Fault"} : QStringList{};
    QCOMPARE(hidden, wantHidden);
    // One layout event for each of the three rows.
    QCOMPARE(owner.layoutChanges, before + 3);
}

QTEST_GUILESS_MAIN(TestPropBuzzer)
#include "tst_PropBuzzer.moc"
