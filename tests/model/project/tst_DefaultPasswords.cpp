// The built-in default passwords and the INI file an installer may change them in.
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include "model/project/DefaultPasswords.h"

using namespace q4726;

namespace {

// Maps an INI key to the member it fills, so that the tests can loop over keys. An unknown key
// gives "?", which no expected value equals, so a mistyped key fails the comparison.
QString field(const DefaultPasswords& p, const QString& key) {
    if (key == QLatin1String("Panel"))
        return p.panel;
    if (key == QLatin1String("Operator"))
        return p.operatorUser;
    if (key == QLatin1String("Maintenance"))
        return p.maintenance;
    if (key == QLatin1String("Installer"))
        return p.installer;
    if (key == QLatin1String("ControlUnit"))
        return p.controlUnit;
    if (key == QLatin1String("NewUser"))
        return p.newUser;
    return QStringLiteral("?");
}

// fromFile() uses this list both to choose the key it writes and to check the others. A new
// password needs an entry here and a branch in field().
const QStringList keys = {"Panel", "Operator", "Maintenance", "Installer", "ControlUnit", "NewUser"};

} // namespace

class TestDefaultPasswords : public QObject {
    Q_OBJECT

private slots:
    void builtIn_data();
    void builtIn();
    void fromFile_data();
    void fromFile();
    void missingFile();
};

void TestDefaultPasswords::builtIn_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("panel") << "Panel"
                           << "0473";
    QTest::newRow("operator") << "Operator"
                              << "0917";
    QTest::newRow("maintenance") << "Maintenance"
                                 << "0629";
    QTest::newRow("installer") << "Installer"
                               << "0385";
    QTest::newRow("control unit") << "ControlUnit"
                                  << "0746";
    QTest::newRow("new user") << "NewUser"
                              << "0582";
}

void TestDefaultPasswords::builtIn() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The same value is expected from the fixed set and from defaultPasswords(), the one the
    // program asks for, so the two cannot drift apart unnoticed.
    QCOMPARE(field(DefaultPasswords::builtIn(), key), value);
    QCOMPARE(field(defaultPasswords(), key), value);
}

void TestDefaultPasswords::fromFile_data() {
    // An empty expected text means that the line is rejected and the built-in value stays. No
    // accepted value is empty, so the mark is unambiguous.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("four digits") << QByteArray("1234") << "1234";
    // Passwords are text: read as a number, 0001 would come back as 1.
    QTest::newRow("leading zero") << QByteArray("0001") << "0001";
    QTest::newRow("blanks around") << QByteArray("  4321  ") << "4321";
    // A short value is rejected, not padded to four digits, and a long one is not cut.
    QTest::newRow("three digits") << QByteArray("473") << "";
    QTest::newRow("five digits") << QByteArray("12345") << "";
    QTest::newRow("letters") << QByteArray("12ab") << "";
    QTest::newRow("empty") << QByteArray("") << "";
    QTest::newRow("list") << QByteArray("12,34") << "";
}

void TestDefaultPasswords::fromFile() {
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    const DefaultPasswords shipped = DefaultPasswords::builtIn();
    // Each data row is tried on all six keys, each time with a new folder and a file that holds
    // just that key. A value left from an earlier key therefore cannot hide a fault.
    for (const QString& key : keys) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Passwords.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[DefaultPasswords]\n" + key.toLatin1() + "=" + line + "\n");
        // Closing flushes the text to disk, which has to happen before the file is read back by
        // its path.
        file.close();
        const DefaultPasswords read = DefaultPasswords::fromIniFile(path);
        // Every other key keeps the built-in value; a value that is not four digits does too.
        for (const QString& other : keys) {
            // The new value is wanted only for the key written and only if the row is accepted. In
            // all other cases the built-in value is.
            const QString want = other == key && !expected.isEmpty() ? expected : field(shipped, other);
            QCOMPARE(field(read, other), want);
        }
    }
}

void TestDefaultPasswords::missingFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Passwords.ini"));
    QVERIFY(DefaultPasswords::fromIniFile(path) == DefaultPasswords::builtIn());
    // Reading never creates the file.
    QVERIFY(!QFile::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file now exists but lacks the expected section. A Panel key under another section must
    // not be picked up.
    file.write("[Other]\nPanel=1111\n");
    file.close();
    QVERIFY(DefaultPasswords::fromIniFile(path) == DefaultPasswords::builtIn());
}

QTEST_GUILESS_MAIN(TestDefaultPasswords)
#include "tst_DefaultPasswords.moc"
