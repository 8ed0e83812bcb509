/*
 * Checks the list of users kept in Common.XML through three layers: the file on disk, the data
 * module's dataset of rows, and the user objects that read and write those rows. openCommon()
 * writes the fixture to a temporary folder, opens it in the data module and reloads the list; a
 * test then acts on the list or on one user and looks at the file's text. Users are reached by a
 * number from 1 to the count, and a user finds its row by UserID. Additions, edits and deletions
 * are expected in the file without a separate save.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "ProjectFilesFixture.h"
#include "model/files/dmCommon.h"
#include "model/groups/PropUser.h"
#include "model/project/UserComponent.h"

using namespace q4726;
using namespace q4726::test;

namespace {

QStringList column(Dataset& ds, const QString& field) {
    QStringList values;
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.field(field);
    return values;
}

// Walks from 1 until GetUser() returns null and collects the object's own UserKey, so a key that
// no longer matches its position shows up.
QStringList keys(TUsers& users) {
    QStringList out;
    for (int i = 1; users.GetUser(i); ++i)
        out << QString::number(users.GetUser(i)->UserKey);
    return out;
}

} // namespace

class TestUsers : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TdmCommon> m_dm;
    std::unique_ptr<TUsers> m_users;
    QString m_file;

    QByteArray file() const { return readBytes(m_file); }

    // An edit is made in the fixture text before it is opened, which gives a test its odd rows; an
    // empty first argument leaves the fixture as it is. Reload() follows OpenFile() because the
    // objects are built from the rows.
    void openCommon(const QByteArray& from = QByteArray(), const QByteArray& to = QByteArray()) {
        QByteArray text = fixture("Common.XML");
        if (!from.isEmpty())
            text.replace(from, to);
        QVERIFY(writeBytes(m_file, text));
        QVERIFY(m_dm->OpenFile(m_dir->path(), "Common.XML"));
        m_users->Reload();
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = m_dir->filePath("Common.XML");
        m_dm = std::make_unique<TdmCommon>();
        m_users = std::make_unique<TUsers>(*m_dm);
    }

    void cleanup() {
        // The list goes first because it was built on a reference to the data module.
        m_users.reset();
        m_dm.reset();
    }

    void reloadGivesOneObjectPerRow() {
        openCommon();
        QCOMPARE(m_users->Count(), 3);
        QCOMPARE(keys(*m_users), (QStringList{"1", "2", "3"}));
        TPropUser* second = m_users->GetUser(2);
        QCOMPARE(second->GetPropText("ID"), QStringLiteral("2"));
        QCOMPARE(second->GetPropText("User_Name"), QStringLiteral("abcdefghijklmnopqrstuvwxyz012345"));
        QCOMPARE(second->userType(), TAuthority::Maintenance);
        QCOMPARE(second->password(), QStringLiteral("0629"));
        QCOMPARE(m_users->CountOfType(TAuthority::Installer), 1);
        QVERIFY(!m_users->GetUser(0));
        QVERIFY(!m_users->GetUser(4));
        QVERIFY(!m_users->GetUser(-1));
    }

    void writesReachTheFileAtOnce() {
        openCommon();
        TPropUser* third = m_users->GetUser(3);
        QVERIFY(third->setPassword("4321"));
        QVERIFY(
            file().contains("<User UserID=\"3\" UserName=\"\" UserType=\"Installer\" Password=\"4321\"/>"));
        QVERIFY(third->setUserType(TAuthority::Maintenance));
        QVERIFY(file().contains("<User UserID=\"3\" UserName=\"\" UserType=\"Maintenance\""));
        QCOMPARE(m_users->CountOfType(TAuthority::Maintenance), 2);
        // Texts pass unescaped.
        QVERIFY(third->SetPropText("User_Name", "O'Neil"));
        QVERIFY(file().contains("UserName=\"O'Neil\""));
    }

    void handlerNames() {
        openCommon();
        QString text;
        m_users->readUser(1, "Password", text);
        QCOMPARE(text, QStringLiteral("0917"));
        // The text is preset so that the result shows a difference: an unknown field name clears
        // it, while an unknown user number, further down, leaves it alone.
        text = "x";
        m_users->readUser(1, "Nome", text);
        QCOMPARE(text, QString());
        const QByteArray before = file();
        // Field names are matched with their case, so password is refused, and the dataset must
        // not be left in an edit state.
        QVERIFY(!m_users->writeUser(1, "password", "1111"));
        QCOMPARE(m_dm->dsUsers().state(), Dataset::State::Browse);
        QCOMPARE(file(), before);
        // No row with that UserID: nothing is stored, and the write counts as done.
        QVERIFY(m_users->writeUser(9, "Password", "1111"));
        text = "kept";
        m_users->readUser(9, "Password", text);
        QCOMPARE(text, QStringLiteral("kept"));
        QCOMPARE(file(), before);
    }

    // An object finds the row whose UserID is its key, not the row in its place.
    void rowsNumberedOtherwise() {
        // The rows are now numbered 1, 5, 3 while the objects keep the keys 1, 2, 3. Object 2
        // finds no row, so it reads as empty and its write reports success without changing the
        // file.
        openCommon("UserID=\"2\"", "UserID=\"5\"");
        QCOMPARE(m_users->Count(), 3);
        TPropUser* second = m_users->GetUser(2);
        QCOMPARE(second->GetPropText("User_Name"), QString());
        const QByteArray before = file();
        QVERIFY(second->SetPropText("User_Name", "ninguém"));
        QCOMPARE(file(), before);
        QCOMPARE(m_users->GetUser(3)->GetPropText("ID"), QStringLiteral("3"));
    }

    // A new user is a stored row with the next number, read back through its own object.
    void addUserStoresARow() {
        openCommon();
        QVERIFY(m_users->AddUser(TAuthority::Operator, "5555"));
        QCOMPARE(m_users->LastError(), QString());
        QCOMPARE(m_users->Count(), 4);
        QVERIFY(
            file().contains("<User UserID=\"4\" UserName=\"\" UserType=\"Operator\" Password=\"5555\"/>"));
        TPropUser* added = m_users->GetUser(4);
        QVERIFY(added);
        QCOMPARE(added->UserKey, 4);
        QCOMPARE(added->password(), QStringLiteral("5555"));
        QCOMPARE(m_users->CountOfType(TAuthority::Operator), 2);
        QVERIFY(added->setPassword("6666"));
        QVERIFY(file().contains("UserID=\"4\" UserName=\"\" UserType=\"Operator\" Password=\"6666\""));
        // A reload finds the same users.
        m_users->Reload();
        QCOMPARE(m_users->GetUser(4)->password(), QStringLiteral("6666"));
    }

    void addUserFailure() {
        // No project open: nothing to store the user in.
        QVERIFY(!m_users->AddUser(TAuthority::Operator, "5555"));
        QCOMPARE(m_users->LastError(), QStringLiteral("Imp. adicionar util."));
        QVERIFY(!m_users->GetUser(1));
        openCommon();
        // A password the field cannot hold: the row is not kept either.
        QVERIFY(!m_users->AddUser(TAuthority::Operator, QString(60, QLatin1Char('1'))));
        QCOMPARE(m_users->Count(), 3);
        // A count of zero shows that the rejected row left no change behind in the store.
        QCOMPARE(m_dm->store().changeCount(), 0);
        // A successful add after the failure also clears the earlier error text.
        QVERIFY(m_users->AddUser(TAuthority::Installer, "1234"));
        QCOMPARE(m_users->LastError(), QString());
    }

    // Deleting renumbers the stored users 1 to n and the objects with them.
    void deleteUserRenumbers() {
        openCommon();
        QVERIFY(m_users->AddUser(TAuthority::Operator, "4444"));
        TPropUser* last = m_users->GetUser(4);
        // Of the four users, removing the second turns user 3 into 2 and user 4 into 3, so the
        // passwords of the first, third and fourth remain in that order.
        QVERIFY(m_users->DeleteUser(2));
        QCOMPARE(column(m_dm->dsUsers(), "UserID"), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(m_dm->dsUsers(), "Password"), (QStringList{"0917", "0385", "4444"}));
        QVERIFY(!file().contains("0629"));
        QVERIFY(
            file().contains("<User UserID=\"3\" UserName=\"\" UserType=\"Operator\" Password=\"4444\"/>"));
        QCOMPARE(keys(*m_users), (QStringList{"1", "2", "3"}));
        // Objects held by a caller stay valid and now read their row under its new number.
        QCOMPARE(m_users->GetUser(3), last);
        QCOMPARE(last->password(), QStringLiteral("4444"));
        QVERIFY(last->setPassword("4545"));
        QVERIFY(file().contains("UserID=\"3\" UserName=\"\" UserType=\"Operator\" Password=\"4545\""));
        QVERIFY(!m_users->DeleteUser(0));
        // Number 4 was valid before the deletion and is now past the end.
        QVERIFY(!m_users->DeleteUser(4));
        QCOMPARE(m_users->Count(), 3);
    }

    void deleteTheOnlyUsers() {
        openCommon();
        // Deleting user 1 three times empties the list, because the remaining users move down
        // after each deletion; i just counts the rounds.
        for (int i = 3; i >= 1; --i)
            QVERIFY(m_users->DeleteUser(1));
        QCOMPARE(m_users->Count(), 0);
        QVERIFY(!file().contains("<User "));
        QVERIFY(file().contains("<Users/>"));
    }

    void countWhenClosed() {
        openCommon();
        // Closing the data module does not empty the list; Clear() does.
        m_dm->SetActive(false);
        QCOMPARE(m_users->Count(), 3); // the list's length
        m_users->Clear();
        QCOMPARE(m_users->Count(), 0);
        QVERIFY(!m_users->GetUser(1));
    }
};

QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
