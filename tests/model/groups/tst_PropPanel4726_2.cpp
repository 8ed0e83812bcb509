// PANEL: the limits that follow the number of loops, the rows that the key switch and the network mode
// show, the plain fields, and the control-unit password.
#include <QtTest>

#include "MemoryOwner.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/project/DefaultPasswords.h"

using namespace q4726;

namespace {

// Exercises TPropPanel4726_2 with a MemoryOwner standing in for the stored data. The tests change
// a setting either through the object or by placing a text in the owner and reading it, then check
// what follows from it: the range and error texts of Initial_Zone, the visibility of dependent
// rows, or whether the owner was reached at all. The password tests cover the characters offered,
// the check on commit and the default. Each test builds its own owner and panel, so only the
// default passwords are shared state.
QString initialZoneText(qint32 high) {
    return QStringLiteral("Zona inicial deve situar-se entre 1 e %1").arg(high);
}

// GetErrorText hands its result back through the last argument; this wrapper returns it so that it
// can stand inside a QCOMPARE.
QString errorText(TPropBase& object, const QString& name, uint8_t code) {
    QString text;
    object.GetErrorText(name, code, text);
    return text;
}

} // namespace

class TestPropPanel4726_2 : public QObject {
    Q_OBJECT

private slots:
    void initialZoneFollowsLoops_data();
    void initialZoneFollowsLoops();
    void validationSeesPreviousLimit();
    void subRows_data();
    void subRows();
    void allowControlChangesNoVisibility();
    void plainFieldsStayInMemory_data();
    void plainFieldsStayInMemory();
    void passwordAllowedChars_data();
    void passwordAllowedChars();
    void passwordCommit_data();
    void passwordCommit();
    void defaultPasswordIsTheSetting();
};

void TestPropPanel4726_2::initialZoneFollowsLoops_data() {
    QTest::addColumn<QString>("loops");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<qint32>("upper");
    // Indexed by the digit in nl0 to nl4. The limit falls by 64 for each loop, so nl2 gives 10000
    // - 2 * 64 = 9872.
    const qint32 uppers[] = {10000, 9936, 9872, 9808, 9744};
    for (int i = 0; i < 5; ++i) {
        const QString loops = QStringLiteral("nl%1").arg(i);
        QTest::newRow(qPrintable(loops + QStringLiteral(" set"))) << loops << false << uppers[i];
        QTest::newRow(qPrintable(loops + QStringLiteral(" read"))) << loops << true << uppers[i];
    }
}

void TestPropPanel4726_2::initialZoneFollowsLoops() {
    QFETCH(QString, loops);
    QFETCH(bool, loaded);
    QFETCH(qint32, upper);
    MemoryOwner owner;
    TPropPanel4726_2 panel;
    owner.attach(panel);
    // Start from another value, so that the texts are registered again rather than only once.
    owner.texts.insert(QStringLiteral("Number_of_Loops"), loops == QLatin1String("nl2") ? "nl3" : "nl2");
    // Besides checking the start, this read makes the object take in the other loop count, so its
    // limits are in place before the change. The object is asked for Number_Of_Loops while the
    // owner keeps the text under Number_of_Loops.
    QVERIFY(panel.GetPropText(QStringLiteral("Number_Of_Loops")) != loops);
    if (loaded) {
        owner.texts.insert(QStringLiteral("Number_of_Loops"), loops);
        QCOMPARE(panel.GetPropText(QStringLiteral("Number_Of_Loops")), loops);
        QVERIFY(owner.writes.isEmpty());
    } else {
        QVERIFY(panel.SetPropText(QStringLiteral("Number_Of_Loops"), loops));
        QCOMPARE(owner.texts.value(QStringLiteral("Number_of_Loops")), loops);
    }
    QCOMPARE(panel.GetMinValue(QStringLiteral("Initial_Zone")), 1);
    QCOMPARE(panel.GetMaxValue(QStringLiteral("Initial_Zone")), upper);
    // A value below the range and one above it must give the same text, and its number has to
    // follow the new limit.
    QCOMPARE(errorText(panel, QStringLiteral("Initial_Zone"), ecBelowMin), initialZoneText(upper));
    QCOMPARE(errorText(panel, QStringLiteral("Initial_Zone"), ecAboveMax), initialZoneText(upper));
}

void TestPropPanel4726_2::validationSeesPreviousLimit() {
    MemoryOwner owner;
    TPropPanel4726_2 panel;
    owner.attach(panel);
    // No limit is -1, so a callback that never ran can't be mistaken for one that saw 0.
    qint32 seen = -1;
    panel.OnValidate = [&seen](TPropBase* sender, const QString& name) {
        // The name arrives in the owner's spelling, and this comparison is case-sensitive.
        if (name == QLatin1String("Number_of_Loops"))
            seen = sender->GetMaxValue(QStringLiteral("Initial_Zone"));
        return true;
    };
    QVERIFY(panel.setNumberOfLoops(TNumLoop::nl2));
    // Validation runs before the new limit is set: the first change still sees 0, and the change
    // to nl4 below sees the 9872 of nl2 rather than 9744.
    QCOMPARE(seen, 0);
    QCOMPARE(panel.GetMaxValue(QStringLiteral("Initial_Zone")), 9872);
    QVERIFY(panel.setNumberOfLoops(TNumLoop::nl4));
    QCOMPARE(seen, 9872);
}

void TestPropPanel4726_2::subRows_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("subRow");
    QTest::addColumn<bool>("shown");
    struct Row {
        const char* setting;
        const char* value;
        const char* subRow;
        bool shown;
    };
    const Row rows[] = {
        {"Key_Switch", "Scandinavian", "___Key_Switch_Configuration", true},
        {"Key_Switch", "Key_Switch", "___Key_Switch_Configuration", true},
        {"Key_Switch", "None", "___Key_Switch_Configuration", false},
        {"Loomvex", "LocalRepeater", "___Allow_Control", true},
        {"Loomvex", "Networked", "___Allow_Control", true},
        {"Loomvex", "Standalone", "___Allow_Control", false},
    };
    // Each of the six rows runs twice, set through the object and read from the owner, because
    // both paths have to update the dependent row.
    for (const Row& r : rows) {
        for (bool loaded : {false, true}) {
            QTest::newRow(qPrintable(QStringLiteral("%1=%2 %3")
                                         .arg(QLatin1String(r.setting), QLatin1String(r.value),
                                              loaded ? QStringLiteral("read") : QStringLiteral("set"))))
                << QString::fromLatin1(r.setting) << QString::fromLatin1(r.value) << loaded
                << QString::fromLatin1(r.subRow) << r.shown;
        }
    }
}

void TestPropPanel4726_2::subRows() {
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(bool, loaded);
    QFETCH(QString, subRow);
    QFETCH(bool, shown);
    MemoryOwner owner;
    TPropPanel4726_2 panel;
    owner.attach(panel);
    // Start from the opposite visibility.
    panel.ShowProperty(subRow, !shown);
    // Counted after ShowProperty, so that the layout change of the preparation doesn't satisfy the
    // check further down.
    const int before = owner.layoutChanges;
    if (loaded) {
        owner.texts.insert(setting, value);
        QCOMPARE(panel.GetPropText(setting), value);
    } else {
        QVERIFY(panel.SetPropText(setting, value));
        QCOMPARE(owner.texts.value(setting), value);
    }
    QCOMPARE(panel.IsHidden(subRow), !shown);
    QVERIFY(owner.layoutChanges > before);
    // The list of visible rows is walked as well, since it must agree with what IsHidden answers
    // for the same name.
    bool listed = false;
    for (int i = 0; i < panel.VisibleCount(); ++i)
        listed = listed || panel.VisibleName(i) == subRow;
    QCOMPARE(listed, shown);
    // No variant shows the key switch itself.
    QVERIFY(panel.IsHidden(QStringLiteral("Key_Switch")));
}

void TestPropPanel4726_2::allowControlChangesNoVisibility() {
    MemoryOwner owner;
    TPropPanel4726_2 panel;
    owner.attach(panel);
    // Networked shows the ___Allow_Control row first; otherwise the check that "No" leaves it
    // visible would have nothing to prove.
    QVERIFY(panel.SetPropText(QStringLiteral("Loomvex"), QStringLiteral("Networked")));
    const int before = owner.layoutChanges;
    QVERIFY(panel.SetPropText(QStringLiteral("___Allow_Control"), QStringLiteral("No")));
    QCOMPARE(owner.layoutChanges, before);
    QVERIFY(!panel.IsHidden(QStringLiteral("___Allow_Control")));
    // Back to Standalone hides it whatever it holds.
    QVERIFY(panel.SetPropText(QStringLiteral("Loomvex"), QStringLiteral("Standalone")));
    QVERIFY(panel.IsHidden(QStringLiteral("___Allow_Control")));
}

void TestPropPanel4726_2::plainFieldsStayInMemory_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::newRow("Auxiliary") << "Auxiliary"
                               << "heading";
    QTest::newRow("Fault_Mask") << "Fault_Mask"
                                << "heading";
    QTest::newRow("Buzzer") << "Buzzer"
                            << "heading";
    QTest::newRow("Connection_Type") << "Connection_Type"
                                     << "ctTcpIp";
}

void TestPropPanel4726_2::plainFieldsStayInMemory() {
    QFETCH(QString, setting);
    QFETCH(QString, value);
    MemoryOwner owner;
    TPropPanel4726_2 panel;
    owner.attach(panel);
    // A different text waits in the owner, so an object that fetched this field from there would
    // return "stored" instead of the value just set.
    owner.texts.insert(setting, QStringLiteral("stored"));
    QVERIFY(panel.SetPropText(setting, value));
    QCOMPARE(panel.GetPropText(setting), value);
    QVERIFY(owner.writes.isEmpty());
    QVERIFY(owner.reads.isEmpty());
    // Another object starts from its own default.
    TPropPanel4726_2 other;
    // This object has no owner and was never set, so a value shared between instances would show
    // up here.
    QVERIFY(other.GetPropText(setting) != value);
}

void TestPropPanel4726_2::passwordAllowedChars_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<QString>("refused");
    QTest::newRow("Password") << "Password"
                              << "0123456789"
                              << "aZ -.'\"é";
    // The lower-case name must get the digits-only set too, so the lookup of the setting can't
    // depend on case.
    QTest::newRow("other case") << "password"
                                << "0123456789"
                                << "aZ";
    // The name field takes letters, blanks and accents, and refuses just the two quote characters
    // of this list.
    QTest::newRow("Panel_Name") << "Panel_Name"
                                << "0123456789aZ -.é"
                                << "'\"";
}

void TestPropPanel4726_2::passwordAllowedChars() {
    QFETCH(QString, setting);
    QFETCH(QString, allowed);
    QFETCH(QString, refused);
    TPropPanel4726_2 panel;
    TCharSet chars;
    panel.GetAllowedChars(setting, chars);
    for (const QChar c : allowed)
        QVERIFY2(chars.allows(c), qPrintable(QString(c)));
    for (const QChar c : refused)
        QVERIFY2(!chars.allows(c), qPrintable(QString(c)));
    // A letter outside Latin-1, which the é above is not: the name accepts it, both spellings of
    // the password refuse it.
    QCOMPARE(chars.allows(QChar(0x0142)), setting == QLatin1String("Panel_Name"));
}

void TestPropPanel4726_2::passwordCommit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::newRow("four digits") << "0815" << true;
    // The text has to come back with its zeros; a detour through a number would turn 0007 into 7.
    QTest::newRow("leading zeros") << "0007" << true;
    QTest::newRow("three digits") << "473" << false;
    QTest::newRow("five digits") << "12345" << false;
    QTest::newRow("letter") << "12a4" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "12 4" << false;
    // Two bytes make one character in UTF-8, so these are four characters and the length is right.
    // They are refused because only 0 to 9 count, which a test with QChar::isDigit would not
    // ensure.
    QTest::newRow("other digits") << QString::fromUtf8("\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4") << false;
}

void TestPropPanel4726_2::passwordCommit() {
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    MemoryOwner owner;
    TPropPanel4726_2 panel;
    owner.attach(panel);
    // A valid password is stored beforehand, so a refused entry can be seen to leave both the
    // owner's text and the object's value as they were.
    owner.texts.insert(QStringLiteral("Password"), QStringLiteral("2580"));
    QString reported;
    panel.OnError = [&reported](TPropBase*, const QString&, const QString& message) { reported = message; };
    QCOMPARE(panel.SetPropText(QStringLiteral("Password"), typed), stored);
    const QString code0 = QString::fromUtf8("A password deve ter 4 dígitos");
    QCOMPARE(owner.texts.value(QStringLiteral("Password")), stored ? typed : QStringLiteral("2580"));
    QCOMPARE(panel.GetPropText(QStringLiteral("Password")), stored ? typed : QStringLiteral("2580"));
    // The message must be the same in LastError and in the OnError callback, and both stay empty
    // when the entry is accepted.
    QCOMPARE(panel.LastError(), stored ? QString() : code0);
    QCOMPARE(reported, stored ? QString() : code0);
}

void TestPropPanel4726_2::defaultPasswordIsTheSetting() {
    // A reference to the shared settings, so the assignment below reaches objects built
    // afterwards; the copy on the next line is what puts them back.
    DefaultPasswords& values = defaultPasswords();
    const DefaultPasswords saved = values;
    QCOMPARE(TPropPanel4726_2().GetPropText(QStringLiteral("Password")), QStringLiteral("0473"));
    values.panel = QStringLiteral("9182");
    TPropPanel4726_2 panel;
    // Restored before the next check, because a failing QCOMPARE leaves the function at once and
    // would pass the changed default on. It also shows that the panel took its default when it was
    // built.
    values = saved;
    QCOMPARE(panel.GetPropText(QStringLiteral("Password")), QStringLiteral("9182"));
    // Only until the stored value is read.
    MemoryOwner owner;
    owner.attach(panel);
    owner.texts.insert(QStringLiteral("Password"), QStringLiteral("1357"));
    // With an owner attached, the stored text replaces the default on the first read.
    QCOMPARE(panel.GetPropText(QStringLiteral("Password")), QStringLiteral("1357"));
}

QTEST_GUILESS_MAIN(TestPropPanel4726_2)
#include "tst_PropPanel4726_2.moc"
