// The TCP/IP group: what the host name may hold, and the octet rows.
#include <QtTest>

#include "MemoryOwner.h"
#include "model/groups/PropTCPIP.h"

using namespace q4726;

// Checks two things about TPropTCPIP: which characters it allows for a setting, and that its
// octets are stored under separate names. The character test needs no store, as GetAllowedChars
// fills a set from the setting's name alone. The octet test attaches a MemoryOwner, writes eight
// values, and then reads one back after its stored text has been spoiled.
class TestPropTCPIP : public QObject {
    Q_OBJECT

private slots:
    void allowedChars_data();
    void allowedChars();
    void octetsReachTheirOwnNames();
};

// The rows sit on the edges of the allowed ranges: slash is the code just before 0, and at is the
// one just before A. Code 125 is refused while 126 is allowed, and so are the codes tried above
// it, up to 255.
void TestPropTCPIP::allowedChars_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("allowed");
    const QString host = QStringLiteral("Host_Name");
    QTest::newRow("dot") << host << int('.') << true;
    QTest::newRow("0") << host << int('0') << true;
    QTest::newRow("9") << host << int('9') << true;
    QTest::newRow("A") << host << int('A') << true;
    QTest::newRow("z") << host << int('z') << true;
    QTest::newRow("minus") << host << int('-') << false;
    QTest::newRow("underscore") << host << int('_') << false;
    QTest::newRow("blank") << host << int(' ') << false;
    QTest::newRow("slash") << host << int('/') << false;
    QTest::newRow("at") << host << int('@') << false;
    QTest::newRow("brace 125") << host << 125 << false;
    QTest::newRow("tilde 126") << host << 126 << true;
    QTest::newRow("e acute") << host << 0xE9 << true;
    QTest::newRow("255") << host << 255 << true;
    // Compared exactly: another spelling gets the empty set.
    QTest::newRow("host_name a") << "host_name" << int('a') << false;
    QTest::newRow("IP1 digit") << "IP1" << int('1') << false;
    QTest::newRow("port digit") << "TCP_IP_Port" << int('5') << false;
}

void TestPropTCPIP::allowedChars() {
    QFETCH(QString, setting);
    QFETCH(int, code);
    QFETCH(bool, allowed);
    TPropTCPIP tcpip;
    TCharSet chars;
    tcpip.GetAllowedChars(setting, chars);
    QCOMPARE(chars.allows(QChar(code)), allowed);
}

void TestPropTCPIP::octetsReachTheirOwnNames() {
    MemoryOwner owner;
    TPropTCPIP tcpip;
    owner.attach(tcpip);
    const QStringList octets = {"IP1", "IP2", "IP3", "IP4", "Gateway1", "Gateway2", "Gateway3", "Gateway4"};
    // Each octet gets its own number, 10 to 17, so a value stored under a neighbour's name would
    // show up in the comparison below.
    for (int i = 0; i < octets.size(); ++i)
        QVERIFY(tcpip.SetPropText(octets.at(i), QString::number(i + 10)));
    QCOMPARE(owner.writtenNames(), octets);
    for (int i = 0; i < octets.size(); ++i)
        QCOMPARE(owner.texts.value(octets.at(i)), QString::number(i + 10));
    // Junk from the store leaves the octet as it was.
    owner.texts.insert(QStringLiteral("IP2"), QStringLiteral("1x"));
    // IP2 was the second name written, so it holds 11. The text 1x is no number, and the read must
    // return 11 rather than 1 or 0.
    QCOMPARE(tcpip.GetPropText(QStringLiteral("IP2")), QStringLiteral("11"));
}

QTEST_GUILESS_MAIN(TestPropTCPIP)
#include "tst_PropTCPIP.moc"
