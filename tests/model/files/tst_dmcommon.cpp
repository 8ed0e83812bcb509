/*
 * Tests TdmCommon, the data module over Common.XML, on a fresh temporary copy of the fixture for
 * each test. The tests open the copy, read or change rows through the datasets, and compare the
 * rows or the bytes on disk. An edit goes through edit or append, setField and post, and the tests
 * call the store's applyUpdates before they look at the file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "model/files/dmCommon.h"
#include "platform/tst_xmllint.h"

using namespace q4726;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Walks the dataset with its own cursor and leaves it past the last row. A caller that needs a
// current row afterwards has to locate one again.
QStringList column(Dataset& ds, const QString& field) {
    QStringList values;
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.field(field);
    return values;
}

} // namespace

class TestDmCommon : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_work;
    QString m_path;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_work = m_dir->path() + "/Work";
        QVERIFY(QDir().mkpath(m_work));
        m_path = m_work + "/Common.XML";
        QVERIFY(QFile::copy(QStringLiteral(Q4726_TEST_DATA "/Common.XML"), m_path));
        // QFile::copy carries the source's permissions over, so a read-only fixture would give a
        // copy that applyUpdates could not write to.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void opensTheCommonTree() {
        TdmCommon dm;
        QVERIFY(dm.OpenFile(m_work, "Common.XML"));
        QCOMPARE(dm.dsCommon().field("Channel"), QStringLiteral("Dalvor"));
        QCOMPARE(dm.dsCommon().field("Name"), QString::fromUtf8("João"));
        QCOMPARE(dm.dsCommon().field("DayStartTime"), QStringLiteral("09:00"));
        QCOMPARE(column(dm.dsUsers(), "UserType"), (QStringList{"Operator", "Maintenance", "Installer"}));
        QCOMPARE(column(dm.dsHolidays(), "Date"), QStringList{"25/12/2012"});
        // The column call above left the cursor at the end, so the Password check first needs a
        // row of its own.
        QVERIFY(dm.dsUsers().locateNumber("UserID", 2));
        QCOMPARE(dm.dsUsers().field("Password"), QStringLiteral("0629"));
    }

    void userNameKeeps32Characters() {
        TdmCommon dm;
        // The folder is given with a trailing slash here and without one in the other tests, and
        // both must open the same file.
        QVERIFY(dm.OpenFile(m_work + "/", "Common.XML"));
        Dataset& users = dm.dsUsers();
        QCOMPARE(users.fieldWidth("UserName"), 32);
        QCOMPARE(users.fieldWidth("UserID"), 5);
        QCOMPARE(dm.dsHolidays().fieldWidth("Date"), 20);
        QVERIFY(users.locate("UserID", "2"));
        QCOMPARE(users.field("UserName").size(), 32);
        // This name has 35 characters, three more than the field holds, so the shortened form ends
        // in "dem" instead of "demais".
        const QString longName = QStringLiteral("Utilizador com um nome longo demais");
        users.edit();
        users.setField("UserName", longName);
        // Setting a value that is too long is accepted, and post is what refuses it. The row stays
        // in edit after the exception, which is why the next setField needs no new edit call.
        QVERIFY_THROWS_EXCEPTION(RowStoreError, users.post());
        // A caller that is to keep the first 32 characters says so.
        users.setField("UserName", users.fitted("UserName", longName));
        users.post();
        dm.store().applyUpdates();
        QVERIFY(readAll(m_path).contains("UserName=\"Utilizador com um nome longo dem\""));
    }

    void editIsWrittenInPlace() {
        TdmCommon dm;
        QVERIFY(dm.OpenFile(m_work, "Common.XML"));
        const QByteArray before = readAll(m_path);
        Dataset& users = dm.dsUsers();
        QVERIFY(users.locateNumber("UserID", 3));
        users.edit();
        users.setField("Password", "4321");
        users.post();
        dm.store().applyUpdates();
        Q4726_VERIFY_XMLLINT(m_path);
        QByteArray expected = before;
        // The search text includes the user type, so the replacement hits the installer's row even
        // if another row had the same password.
        expected.replace("UserType=\"Installer\" Password=\"0385\"",
                         "UserType=\"Installer\" Password=\"4321\"");
        expected.chop(2); // the writer ends with the closing tag
        QCOMPARE(readAll(m_path), expected);
    }

    void missingFileGivesFalseAndStaysClosed() {
        TdmCommon dm;
        QVERIFY(dm.OpenFile(m_work, "Common.XML"));
        // The module is already open here, so the failed open must also close what was shown
        // before.
        QVERIFY(!dm.OpenFile(m_work, "Missing.XML"));
        QVERIFY(!dm.isActive());
        QVERIFY(!dm.dsUsers().isOpen());
        QVERIFY(dm.lastError().contains("Missing.XML"));
        QVERIFY_THROWS_EXCEPTION(RowStoreError, dm.dsCommon().edit());
    }

    void reopenSeesWrittenRows() {
        TdmCommon dm;
        QVERIFY(dm.OpenFile(m_work, "Common.XML"));
        Dataset& holidays = dm.dsHolidays();
        holidays.append();
        holidays.setField("Date", "01/05/2013");
        holidays.post();
        dm.store().applyUpdates();
        // Closing and activating again makes the module read the file anew, so the new row must
        // come from disk and not from memory.
        QVERIFY(dm.SetActive(false));
        QVERIFY(dm.SetActive(true));
        QCOMPARE(column(dm.dsHolidays(), "Date"), (QStringList{"25/12/2012", "01/05/2013"}));
    }
};

QTEST_GUILESS_MAIN(TestDmCommon)
#include "tst_dmcommon.moc"
