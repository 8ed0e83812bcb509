// Panel outputs: the output type forces the activation group, and the group operations the output-group
// forms use.
#include <QtTest>

#include "MemoryOwner.h"
#include "model/groups/PropPanelOutput.h"

using namespace q4726;

// Drives a TPropPanelOutput against a MemoryOwner that plays the store: a test puts texts in,
// calls the object, then looks at the texts and at the list of writes. Setting the output type
// must also store an activation group, while merely reading a type must not. The remaining tests
// cover the group queries, the two group operations and the type queries. A fresh owner and object
// are attached inside each test function, so no state passes between rows; the texts go straight
// into the owner and do not count as writes.
class TestPropPanelOutput : public QObject {
    Q_OBJECT

private slots:
    void outputTypeSetsGroup_data();
    void outputTypeSetsGroup();
    void loadingTypeStoresNothing();
    void groupQueries_data();
    void groupQueries();
    void clearActivationGroupIsMemoryOnly();
    void trySetActivationGroup();
    void typeQueries_data();
    void typeQueries();
};

// The expected group depends on the new type alone: PRO gives 1, and the other types tried here
// give 0. The row from PRO to PRO shows that setting the same type again still forces the group.
void TestPropPanelOutput::outputTypeSetsGroup_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("group");
    QTest::newRow("SND to PRO") << "SND"
                                << "PRO"
                                << "1";
    QTest::newRow("PRO to SND") << "PRO"
                                << "SND"
                                << "0";
    QTest::newRow("PRO to PRO") << "PRO"
                                << "PRO"
                                << "1";
    QTest::newRow("FIR to FB") << "FIR"
                               << "FB"
                               << "0";
    QTest::newRow("FLT to PRO") << "FLT"
                                << "PRO"
                                << "1";
}

void TestPropPanelOutput::outputTypeSetsGroup() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, group);
    MemoryOwner owner;
    TPropPanelOutput output;
    owner.attach(output);
    owner.texts.insert(QStringLiteral("Output_Type"), from);
    // The seed 12 is neither 0 nor 1, so a group that was left untouched cannot pass for a forced
    // one.
    owner.texts.insert(QStringLiteral("Activation_Group"), QStringLiteral("12"));
    QStringList validated;
    // Validation answers yes here and only records the names, so that its order can be compared
    // with the order of the writes.
    output.OnValidate = [&validated](TPropBase*, const QString& name) {
        validated.append(name);
        return true;
    };
    QVERIFY(output.SetPropText(QStringLiteral("Output_Type"), to));
    // One call makes two writes, the type first and the forced group after it, and validation is
    // asked about both in the same order.
    QCOMPARE(owner.writtenNames(), (QStringList{"Output_Type", "Activation_Group"}));
    QCOMPARE(owner.texts.value(QStringLiteral("Activation_Group")), group);
    QCOMPARE(validated, (QStringList{"Output_Type", "Activation_Group"}));
}

void TestPropPanelOutput::loadingTypeStoresNothing() {
    MemoryOwner owner;
    TPropPanelOutput output;
    owner.attach(output);
    owner.texts.insert(QStringLiteral("Output_Type"), QStringLiteral("PRO"));
    owner.texts.insert(QStringLiteral("Activation_Group"), QStringLiteral("7"));
    // The type is read before the group on purpose. If loading PRO ran the same step as setting
    // it, the group would be forced to 1 and a write would appear; instead the 7 must survive.
    QCOMPARE(output.GetPropText(QStringLiteral("Output_Type")), QStringLiteral("PRO"));
    QVERIFY(owner.writes.isEmpty());
    QCOMPARE(output.ActivationGroup(), 7);
}

// The second answer is not the opposite of the first. Stored 0 means no group, so asking for 3
// gives false twice, while asking for 0 counts as a match. Stored 5 asked for 3 is the case where
// only the second is true.
void TestPropPanelOutput::groupQueries_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("has");
    QTest::addColumn<bool>("other");
    QTest::newRow("same") << "5" << 5 << true << false;
    QTest::newRow("another") << "5" << 3 << false << true;
    QTest::newRow("none") << "0" << 3 << false << false;
    QTest::newRow("none asked") << "0" << 0 << true << false;
    QTest::newRow("first") << "1" << 2 << false << true;
}

void TestPropPanelOutput::groupQueries() {
    QFETCH(QString, stored);
    QFETCH(int, group);
    QFETCH(bool, has);
    QFETCH(bool, other);
    MemoryOwner owner;
    TPropPanelOutput output;
    owner.attach(output);
    owner.texts.insert(QStringLiteral("Activation_Group"), stored);
    // Nothing has read the setting since its text was inserted, so the query itself has to fetch
    // the stored value.
    QCOMPARE(output.HasActivationGroup(group), has);
    QCOMPARE(output.IsInOtherGroup(group), other);
    QCOMPARE(output.ActivationGroup(), stored.toInt());
}

void TestPropPanelOutput::clearActivationGroupIsMemoryOnly() {
    MemoryOwner owner;
    TPropPanelOutput output;
    owner.attach(output);
    owner.texts.insert(QStringLiteral("Activation_Group"), QStringLiteral("9"));
    QCOMPARE(output.ActivationGroup(), 9);
    // Clearing reports success but leaves the store alone, so the next ActivationGroup reads the
    // stored 9 again. A caller that wants the group gone from the store cannot rely on this call.
    QVERIFY(output.ClearActivationGroup());
    QVERIFY(owner.writes.isEmpty());
    QCOMPARE(output.ActivationGroup(), 9);
}

void TestPropPanelOutput::trySetActivationGroup() {
    MemoryOwner owner;
    TPropPanelOutput output;
    owner.attach(output);
    owner.texts.insert(QStringLiteral("Activation_Group"), QStringLiteral("4"));
    // A validation that answers no does not make the store fail.
    output.OnValidate = [](TPropBase*, const QString&) { return false; };
    QVERIFY(output.TrySetActivationGroup(6));
    QCOMPARE(owner.texts.value(QStringLiteral("Activation_Group")), QStringLiteral("6"));
    // Writes start to fail only after 6 has been stored. The attempt with 8 must then return
    // false, and the group read afterwards is still 6, not the refused 8.
    owner.failWrites = true;
    QVERIFY(!output.TrySetActivationGroup(8));
    QCOMPARE(output.ActivationGroup(), 6);
}

// FIR and FLT answer no to all three queries, so a caller cannot take three noes for an unknown
// type.
void TestPropPanelOutput::typeQueries_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("sounder");
    QTest::addColumn<bool>("fireBrigade");
    QTest::addColumn<bool>("programmable");
    QTest::newRow("FIR") << "FIR" << false << false << false;
    QTest::newRow("FLT") << "FLT" << false << false << false;
    QTest::newRow("FB") << "FB" << false << true << false;
    QTest::newRow("SND") << "SND" << true << false << false;
    QTest::newRow("PRO") << "PRO" << false << false << true;
}

void TestPropPanelOutput::typeQueries() {
    QFETCH(QString, type);
    QFETCH(bool, sounder);
    QFETCH(bool, fireBrigade);
    QFETCH(bool, programmable);
    MemoryOwner owner;
    TPropPanelOutput output;
    owner.attach(output);
    owner.texts.insert(QStringLiteral("Output_Type"), type);
    // The type exists only as text in the store, so this first query depends on a read and not on
    // a value set beforehand.
    QCOMPARE(output.IsSounder(), sounder);
    QCOMPARE(output.IsFireBrigade(), fireBrigade);
    QCOMPARE(output.IsProgrammable(), programmable);
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPropPanelOutput)
#include "tst_PropPanelOutput.moc"
