// The day and night controls, derived from the time "24:00" and never stored themselves.
#include <QtTest>

#include "MemoryOwner.h"
#include "model/groups/PropDayNight.h"

using namespace q4726;

// Checks both directions between a time text held by a MemoryOwner and the control that
// TPropDayNight computes from it. controlFromStoredTime places a time and reads the control;
// setControl writes the control and looks at the time that results. Both tests run the same cases
// for the day and the night pair, and both also check whether the time row is hidden.
class TestPropDayNight : public QObject {
    Q_OBJECT

private slots:
    void controlFromStoredTime_data();
    void controlFromStoredTime();
    void setControl_data();
    void setControl();
};

void TestPropDayNight::controlFromStoredTime_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("control");
    // The same four cases run for each pair. Only the exact text 24:00 counts as disabled, so
    // midnight written as 00:00 is an enabled time.
    for (const char* time : {"Day_Time", "Night_Time"}) {
        const QString t = QString::fromLatin1(time);
        QTest::newRow(qPrintable(t + QStringLiteral(" 24:00"))) << t << "24:00"
                                                                << "DIS";
        QTest::newRow(qPrintable(t + QStringLiteral(" 00:00"))) << t << "00:00"
                                                                << "ENB";
        QTest::newRow(qPrintable(t + QStringLiteral(" 09:30"))) << t << "09:30"
                                                                << "ENB";
        // An empty time is not 24:00 either, so it reads as enabled and its row stays visible.
        QTest::newRow(qPrintable(t + QStringLiteral(" empty"))) << t << ""
                                                                << "ENB";
    }
}

void TestPropDayNight::controlFromStoredTime() {
    QFETCH(QString, time);
    QFETCH(QString, stored);
    QFETCH(QString, control);
    MemoryOwner owner;
    TPropDayNight dayNight;
    owner.attach(dayNight);
    owner.texts.insert(time, stored);
    const QString controlName = time + QStringLiteral("_Control");
    const int before = owner.layoutChanges;
    // This read has to come before the IsHidden check, because reading the control is what sets
    // the visibility of the time row.
    QCOMPARE(dayNight.GetPropText(controlName), control);
    QCOMPARE(dayNight.IsHidden(time), control == QLatin1String("DIS"));
    // Every read of a control sets the row's visibility again.
    QCOMPARE(owner.layoutChanges, before + 1);
    // One read of the time is all the owner sees: the control's own name is not asked for, and
    // neither attach nor IsHidden adds a read.
    QCOMPARE(owner.reads, QStringList{time});
    QVERIFY(owner.writes.isEmpty());
}

// The column "written" tells whether the owner must see a write, which the resulting time alone
// can't show when it equals the earlier one.
void TestPropDayNight::setControl_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("written");
    for (const char* time : {"Day_Time", "Night_Time"}) {
        const QString t = QString::fromLatin1(time);
        QTest::newRow(qPrintable(t + QStringLiteral(" disable"))) << t << "17:00"
                                                                  << "DIS"
                                                                  << "24:00" << true;
        // Disabling writes 24:00 even where it is stored already, unlike enabling an enabled time,
        // which writes nothing.
        QTest::newRow(qPrintable(t + QStringLiteral(" disable again"))) << t << "24:00"
                                                                        << "DIS"
                                                                        << "24:00" << true;
        // The earlier time is not kept: a re-enabled time starts at midnight.
        QTest::newRow(qPrintable(t + QStringLiteral(" enable"))) << t << "24:00"
                                                                 << "ENB"
                                                                 << "00:00" << true;
        // With 09:00 stored the control is ENB already, so setting ENB must keep 09:00 and not
        // reset it to 00:00.
        QTest::newRow(qPrintable(t + QStringLiteral(" enable enabled"))) << t << "09:00"
                                                                         << "ENB"
                                                                         << "09:00" << false;
    }
}

void TestPropDayNight::setControl() {
    QFETCH(QString, time);
    QFETCH(QString, before);
    QFETCH(QString, control);
    QFETCH(QString, after);
    QFETCH(bool, written);
    MemoryOwner owner;
    TPropDayNight dayNight;
    owner.attach(dayNight);
    owner.texts.insert(time, before);
    const QString controlName = time + QStringLiteral("_Control");
    QVERIFY(dayNight.SetPropText(controlName, control));
    QCOMPARE(owner.texts.value(time), after);
    // The control itself never reaches the owner.
    QCOMPARE(owner.writtenNames(), written ? QStringList{time} : QStringList{});
    // Checked before the control is read back: that read sets the visibility too and would cover
    // up a setter that had left it alone.
    QCOMPARE(dayNight.IsHidden(time), control == QLatin1String("DIS"));
    // The answer comes from the time just stored, for example 00:00 after enabling gives ENB
    // again.
    QCOMPARE(dayNight.GetPropText(controlName), control);
    // The other pair is untouched.
    const QString other =
        time == QLatin1String("Day_Time") ? QStringLiteral("Night_Time") : QStringLiteral("Day_Time");
    QVERIFY(!dayNight.IsHidden(other));
}

QTEST_GUILESS_MAIN(TestPropDayNight)
#include "tst_PropDayNight.moc"
