// A user object reads and writes its row by its position in the users list, and remembers the type it
// held before a change.
#include <QtTest>

#include "MemoryOwner.h"
#include "model/groups/PropUser.h"

using namespace q4726;

// Checks that a TPropUser reaches the store through handlers that carry its UserKey, and that it
// keeps the type it held before the latest change. In the MemoryOwner a user's texts lie under the
// key, a colon and the setting's name, so key 3 uses 3:Password. The tests take the type through
// both a set and a read, and also use an object with no handlers attached.
class TestPropUser : public QObject {
    Q_OBJECT

private slots:
    void handlersCarryUserKey();
    void previousUserType_data();
    void previousUserType();
    void withoutUserHandlersMemoryOnly();
};

void TestPropUser::handlersCarryUserKey() {
    MemoryOwner owner;
    TPropUser user;
    user.UserKey = 3;
    owner.attachUser(user);
    owner.texts.insert(QStringLiteral("3:User_Type"), QStringLiteral("Installer"));
    // Row 2 holds a different type, so reading with a wrong key would give Maintenance and fail.
    owner.texts.insert(QStringLiteral("2:User_Type"), QStringLiteral("Maintenance"));
    QCOMPARE(user.GetPropText(QStringLiteral("User_Type")), QStringLiteral("Installer"));
    QVERIFY(user.SetPropText(QStringLiteral("Password"), QStringLiteral("2468")));
    QCOMPARE(owner.writtenNames(), QStringList{"3:Password"});
    // The plain handlers are not this object's.
    bool plainCalled = false;
    // Both plain handlers only raise the flag, and the write handler also answers true, so a wrong
    // call to it shows up in the flag and not as a failed write.
    user.OnWrite = [&plainCalled](TPropBase*, const QString&, const QString&) { return plainCalled = true; };
    user.OnRead = [&plainCalled](TPropBase*, const QString&, QString&) { plainCalled = true; };
    QVERIFY(user.SetPropText(QStringLiteral("Password"), QStringLiteral("1357")));
    QCOMPARE(user.GetPropText(QStringLiteral("Password")), QStringLiteral("1357"));
    QVERIFY(!plainCalled);
}

void TestPropUser::previousUserType_data() {
    QTest::addColumn<bool>("loaded");
    QTest::newRow("set") << false;
    QTest::newRow("read") << true;
}

void TestPropUser::previousUserType() {
    QFETCH(bool, loaded);
    MemoryOwner owner;
    TPropUser user;
    user.UserKey = 1;
    // Set before the owner is attached, so Maintenance becomes the current type in memory and
    // nothing reaches the store.
    QVERIFY(user.setUserType(TAuthority::Maintenance));
    owner.attachUser(user);
    // Starts as Installer, which is neither the old nor the new type, so a validation that never
    // ran would fail the comparison.
    TAuthority seen = TAuthority::Installer;
    user.OnValidate = [&user, &seen](TPropBase*, const QString&) {
        seen = user.PreviousUserType;
        return true;
    };
    if (loaded) {
        owner.texts.insert(QStringLiteral("1:User_Type"), QStringLiteral("Operator"));
        // Reading is a change of type too: the stored Operator replaces Maintenance, which must
        // then be remembered as the previous type.
        QCOMPARE(user.userType(), TAuthority::Operator);
    } else {
        QVERIFY(user.setUserType(TAuthority::Operator));
        QCOMPARE(owner.texts.value(QStringLiteral("1:User_Type")), QStringLiteral("Operator"));
        // The validation, where the user manager checks the types, already sees the previous one.
        QCOMPARE(seen, TAuthority::Maintenance);
    }
    QCOMPARE(user.PreviousUserType, TAuthority::Maintenance);
}

void TestPropUser::withoutUserHandlersMemoryOnly() {
    TPropUser user;
    QVERIFY(user.setUserType(TAuthority::Installer));
    QVERIFY(user.setPassword(QStringLiteral("0582")));
    QCOMPARE(user.userType(), TAuthority::Installer);
    QCOMPARE(user.password(), QStringLiteral("0582"));
    // The one change here was to Installer, so the remembered Operator is the type a new object
    // starts with.
    QCOMPARE(user.PreviousUserType, TAuthority::Operator);
}

QTEST_GUILESS_MAIN(TestPropUser)
#include "tst_PropUser.moc"
