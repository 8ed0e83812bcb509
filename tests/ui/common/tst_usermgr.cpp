/*
 * Exercises the user manager over a temporary settings file: listing, filtering, deleting, adding,
 * and the rules on duplicate passwords and on users per type. openManager() opens the file, builds
 * the form and hooks the controller's callbacks, so that messages, the user last shown and the
 * number of cancelled edits are recorded in the fixture. Tests then act through the list, the
 * controller or a user object, and compare those records with the list's columns and with the
 * users read back from the file. Positions in the user collection start at 1 while list rows start
 * at 0, so most checks convert between them. The default passwords are shared by the whole process
 * and are put back after each test.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include "CommonFilesFixture.h"
#include "model/Prompter.h"
#include "model/groups/PropUser.h"
#include "model/project/DefaultPasswords.h"
#include "model/settings/EnumInfo.h"
#include "support/FakePrompter.h"
#include "support/TmpfsMount.h"
#include "ui/common/FormUserMgr.h"
#include "ui/common/UserMgrController.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// The closing tag serves as the insertion point: replacing it with kTwoMore puts the extra users
// in front of it, which is why kTwoMore ends with the tag again. The text must match the fixture
// exactly, indentation included, or nothing is replaced.
const QByteArray kUsersEnd = "  </Users>";
// Two more users: two operators, two maintenance users and one installer in all.
const QByteArray kTwoMore =
    "    <User UserID=\"4\" UserName=\"Ana\" UserType=\"Operator\" Password=\"1111\"/>\n"
    "    <User UserID=\"5\" UserName=\"\" UserType=\"Maintenance\" Password=\"2222\"/>\n" +
    kUsersEnd;

// Expected both when a deletion and when a type change would leave a type without users.
const QString kLastOfType = QStringLiteral("Cada tipo de utilizador deve ter p/ menos uma password!");

} // namespace

class TestUserMgr : public QObject {
    Q_OBJECT

    std::unique_ptr<CommonFiles> m_files;
    std::unique_ptr<TFormUserMgr> m_form;
    // Watches the model owned by the form's controller, so it is created after the form and reset
    // before it.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    FakePrompter m_prompter;
    // Copy of the process-wide defaults taken before the first test, because some tests overwrite
    // newUser.
    DefaultPasswords m_savedDefaults;
    // The user last passed to OnShowUser. It belongs to the collection in m_files, so it is
    // cleared in init() and must not be used after the files are gone.
    TPropUser* m_shown = nullptr;
    int m_cancels = 0;

    TUserMgrController& controller() { return *m_form->controller(); }

    // The users as the file stores them: "ID Type Password" each.
    QStringList storedUsers() const {
        const QStringList ids = m_files->stored("User", "UserID");
        const QStringList types = m_files->stored("User", "UserType");
        const QStringList passwords = m_files->stored("User", "Password");
        QStringList out;
        for (int i = 0; i < ids.size(); ++i)
            out << ids[i] + ' ' + types[i] + ' ' + passwords[i];
        return out;
    }

    // Reads through the list's own model, so rows hidden by the type filter are left out and
    // passwords come back masked.
    QStringList column(int c) const {
        QStringList out;
        QAbstractItemModel* model = m_form->userList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, c).data().toString();
        return out;
    }

    void openManager(const QByteArray& from = QByteArray(), const QByteArray& to = QByteArray()) {
        QVERIFY(m_files->open(from, to));
        m_form = std::make_unique<TFormUserMgr>(*m_files->users);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_form->controller()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller().Prompter = &m_prompter;
        // Hooked up before show(), because showing the form selects a row and that first report
        // must reach m_shown.
        controller().OnShowUser = [this](TPropUser* user) { m_shown = user; };
        controller().OnCancelEdits = [this] { ++m_cancels; };
        m_form->resize(900, 400);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // Also checks that the controller followed the view, since deleting works on the controller's
    // row.
    void selectRow(int row) {
        QTreeView* list = m_form->userList();
        list->setCurrentIndex(list->model()->index(row, 0));
        QCOMPARE(controller().selectedRow(), row);
    }

    QStringList messages() const {
        QStringList out;
        for (const auto& asked : m_prompter.asked)
            out << asked.text;
        return out;
    }

    // The new widget has no parent and so no owner at first. The form must place it under
    // inspectorPlace(), which then owns it, and it must become visible without a separate show().
    bool inspectorPlaceTakesAWidget() {
        auto* stand = new QWidget;
        m_form->setInspector(stand);
        return stand->parentWidget() == m_form->inspectorPlace() && m_form->inspector() == stand &&
               stand->isVisible();
    }

private slots:
    void initTestCase() { m_savedDefaults = defaultPasswords(); }

    void init() {
        m_files = std::make_unique<CommonFiles>();
        m_prompter = FakePrompter();
        m_shown = nullptr;
        m_cancels = 0;
    }

    // Taken down from user to used: the tester watches the form's model, and the form refers to
    // the users in m_files.
    void cleanup() {
        m_tester.reset();
        m_form.reset();
        m_files.reset();
        defaultPasswords() = m_savedDefaults;
    }

    void listsEveryUserMasked() {
        // One password is shortened to three characters, so the last column must read "***" there.
        // This proves one star per character and not a mask of fixed width.
        openManager("Password=\"0385\"", "Password=\"038\"");
        QTreeView* list = m_form->userList();
        QCOMPARE(list->model()->columnCount(), 4);
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID Util"));
        QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Password"));
        QCOMPARE(column(0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(1), (QStringList{"", "abcdefghijklmnopqrstuvwxyz012345", ""}));
        QCOMPARE(column(2), (QStringList{"Operator", "Maintenance", "Installer"}));
        QCOMPARE(column(3), (QStringList{"****", "****", "***"}));
        // Showing selects the first row and shows its user.
        QCOMPARE(controller().selectedRow(), 0);
        QCOMPARE(m_shown, m_files->users->GetUser(1));
        selectRow(2);
        QCOMPARE(m_shown, m_files->users->GetUser(3));
        // PositionRole gives the position in the collection, counted from 1, so row 2 holds 3.
        QCOMPARE(list->model()->index(2, 0).data(TUserListModel::PositionRole).toInt(), 3);
        QVERIFY(inspectorPlaceTakesAWidget());
    }

    // The five users are operator, maintenance, installer, operator, maintenance. Hiding the
    // operators drops 1 and 4 and leaves 2, 3 and 5.
    void typeFilter_data() {
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("every type") << QList<int>{} << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("no operators") << QList<int>{int(TAuthority::Operator)} << QStringList{"2", "3", "5"};
        QTest::newRow("installers only")
            << QList<int>{int(TAuthority::Operator), int(TAuthority::Maintenance)} << QStringList{"3"};
    }

    void typeFilter() {
        QFETCH(QList<int>, hidden);
        QFETCH(QStringList, ids);
        openManager(kUsersEnd, kTwoMore);
        for (int type : hidden)
            m_form->typeFilterAction(TAuthority(type))->trigger();
        QCOMPARE(column(0), ids);
        // The last visible row shows the difference between row and position best: with installers
        // only, row 0 must stand for user 3.
        selectRow(int(ids.size()) - 1);
        QCOMPARE(m_shown, m_files->users->GetUser(ids.last().toInt()));
        // A row keeps its user's position, so a refused edit or a delete concerns that user.
        QVERIFY(!m_shown->setPassword(QStringLiteral("0917")));
        QCOMPARE(messages(), QStringList{"Password duplicada!"});
        for (int type : hidden) {
            // The first trigger cleared the check mark, so this second one brings the type back.
            QVERIFY(!m_form->typeFilterAction(TAuthority(type))->isChecked());
            m_form->typeFilterAction(TAuthority(type))->trigger();
        }
        QCOMPARE(column(0), (QStringList{"1", "2", "3", "4", "5"}));
    }

    // `users` is what the file must hold afterwards. Deleting closes the gap in the numbering:
    // without user 1, the old 2 to 5 become 1 to 4. Deleting the last row renumbers nothing, so
    // that row expects the first four unchanged.
    void deleteRulePerType_data() {
        QTest::addColumn<bool>("twoMore");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<bool>("refused");
        const QStringList one{"1 Operator 0917", "2 Maintenance 0629", "3 Installer 0385"};
        const QStringList five = one + QStringList{"4 Operator 1111", "5 Maintenance 2222"};
        QTest::newRow("the only operator") << false << 0 << one << true;
        QTest::newRow("the only maintenance user") << false << 1 << one << true;
        // Even with five users there is one installer, so the rule counts per type and not over
        // the whole list.
        QTest::newRow("the only installer") << true << 2 << five << true;
        QTest::newRow("one of two operators")
            << true << 0
            << QStringList{"1 Maintenance 0629", "2 Installer 0385", "3 Operator 1111", "4 Maintenance 2222"}
            << false;
        QTest::newRow("one of two maintenance users, in the middle")
            << true << 1
            << QStringList{"1 Operator 0917", "2 Installer 0385", "3 Operator 1111", "4 Maintenance 2222"}
            << false;
        QTest::newRow("the last row") << true << 4 << five.mid(0, 4) << false;
    }

    void deleteRulePerType() {
        QFETCH(bool, twoMore);
        QFETCH(int, row);
        QFETCH(QStringList, users);
        QFETCH(bool, refused);
        if (twoMore)
            openManager(kUsersEnd, kTwoMore);
        else
            openManager();
        selectRow(row);
        QTest::keyClick(m_form->userList(), Qt::Key_Delete);
        QCOMPARE(messages(), refused ? QStringList{kLastOfType} : QStringList{});
        QCOMPARE(storedUsers(), users);
        QCOMPARE(column(0).size(), users.size());
        // The users are found by their new positions.
        for (int i = 0; i < users.size(); ++i)
            QCOMPARE(m_files->users->GetUser(i + 1)->password(), users[i].section(' ', 2));
        // The last row ends up selected whether or not the deletion was refused: refusing row 0 of
        // three moves the selection to row 2, and user 3 is shown.
        const int last = int(users.size()) - 1;
        QCOMPARE(controller().selectedRow(), last);
        QCOMPARE(m_form->userList()->currentIndex().row(), last);
        QCOMPARE(m_shown, m_files->users->GetUser(last + 1));
    }

    // User 1, who has 0917, gets `typed` while user 2 holds `secondPassword`. A password in use
    // elsewhere is refused unless it equals the current newUser default, which several users may
    // share. With 7777 as default, 0582 loses that exception and is refused like any other
    // duplicate.
    void duplicatePassword_data() {
        QTest::addColumn<QString>("newUserPassword");
        QTest::addColumn<QByteArray>("secondPassword");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("another user's") << "0582" << QByteArray("0629") << "0629" << false;
        QTest::newRow("a third user's") << "0582" << QByteArray("0629") << "0385" << false;
        QTest::newRow("a free one") << "0582" << QByteArray("0629") << "4444" << true;
        QTest::newRow("its own") << "0582" << QByteArray("0629") << "0917" << true;
        QTest::newRow("the shared default") << "0582" << QByteArray("0582") << "0582" << true;
        QTest::newRow("the set default") << "7777" << QByteArray("7777") << "7777" << true;
        QTest::newRow("the built-in one once another is set")
            << "7777" << QByteArray("0582") << "0582" << false;
    }

    void duplicatePassword() {
        QFETCH(QString, newUserPassword);
        QFETCH(QByteArray, secondPassword);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        defaultPasswords().newUser = newUserPassword;
        openManager("Password=\"0629\"", "Password=\"" + secondPassword + "\"");
        selectRow(0);
        TPropUser* first = m_files->users->GetUser(1);
        // Created after the row is selected, so that it counts just what setPassword() causes.
        QSignalSpy rowChanges(controller().model(), &QAbstractItemModel::dataChanged);
        // What the inspector's password editor does on each key release.
        QCOMPARE(first->setPassword(typed), accepted);
        const QString kept = accepted ? typed : QStringLiteral("0917");
        QCOMPARE(messages(), accepted ? QStringList{} : QStringList{"Password duplicada!"});
        QCOMPARE(m_cancels, accepted ? 0 : 1);
        QCOMPARE(m_files->stored("User", "Password").first(), kept);
        QCOMPARE(first->password(), kept);
        // A refusal must also report one change, so that the list redraws the value that was put
        // back.
        QCOMPARE(rowChanges.size(), 1);
        QCOMPARE(column(3).first(), QString(kept.size(), '*'));

        // A refused value is no new starting point: the next duplicate goes back to the same one.
        m_prompter.asked.clear();
        // 0385 is user 3's password. The fallback must be `kept`, which is the newly accepted
        // value in some rows and 0917 in others.
        QVERIFY(!first->setPassword(QStringLiteral("0385")));
        QCOMPARE(m_files->stored("User", "Password").first(), kept);
    }

    void typeChangeKeepsOneOfEach() {
        openManager();
        selectRow(1);
        TPropUser* maintenance = m_files->users->GetUser(2);
        // Only the program changes a type; the maintenance type would be left without a user.
        QVERIFY(maintenance->setUserType(TAuthority::Operator));
        QCOMPARE(messages(), QStringList{kLastOfType});
        QCOMPARE(m_files->stored("User", "UserType").at(1), QStringLiteral("Maintenance"));
        QCOMPARE(m_cancels, 1);
    }

    // With 17 operators present, both an operator and an installer are expected to be turned down
    // with the same message.
    void addUpTo17Operators_data() {
        QTest::addColumn<int>("lastType");
        QTest::newRow("an operator") << int(TAuthority::Operator);
        QTest::newRow("an installer") << int(TAuthority::Installer);
    }

    void addUpTo17Operators() {
        QFETCH(int, lastType);
        defaultPasswords().newUser = QStringLiteral("4455");
        openManager();
        // Starts at 2 because the fixture already has one operator. The 16 added make 17, and with
        // the maintenance user and the installer the file holds 19.
        for (int i = 2; i <= TUserMgrController::kMaxOperators; ++i)
            QVERIFY(controller().addUser(TAuthority::Operator));
        // The new users share the default password 4455, and no duplicate message may come of it.
        QVERIFY(messages().isEmpty());
        QCOMPARE(m_files->users->CountOfType(TAuthority::Operator), 17);
        QStringList ids = m_files->stored("User", "UserID");
        QCOMPARE(ids.size(), 19);
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(ids[i], QString::number(i + 1));
        QCOMPARE(m_files->stored("User", "Password").last(), QStringLiteral("4455"));
        QCOMPARE(controller().selectedRow(), 18);
        QCOMPARE(m_shown, m_files->users->GetUser(19));
        QCOMPARE(column(3).last(), QStringLiteral("****"));

        const QByteArray before = readBytes(m_files->file);
        // A refused addition must not touch the file, hence the comparison of its bytes before and
        // after.
        QVERIFY(!controller().addUser(TAuthority(lastType)));
        QCOMPARE(messages(), QStringList{"Permitidos apenas 17 operadores!"});
        QCOMPARE(readBytes(m_files->file), before);

        // Deleting one makes room again.
        selectRow(5);
        QVERIFY(controller().deleteSelected());
        QVERIFY(controller().addUser(TAuthority(lastType)));
        QCOMPARE(m_files->stored("User", "UserID").size(), 19);
        // The deletion moved the later users down to end at 18, so the new one is 19 again.
        QCOMPARE(m_files->stored("User", "UserID").last(), QStringLiteral("19"));
        QCOMPARE(m_files->stored("User", "UserType").last(), enumName(TAuthority(lastType)));
    }

    void deleteOrAddOnAFullDisk_data() {
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("afterRoom");
        // A deletion or an addition that cannot be written is taken back: the user is told it did not happen,
        // so no later write may make it happen.
        QTest::newRow("delete") << false << "Imp. apagar util." << QStringList{"1", "2", "3", "4", "5"}
                                << QStringList{"1 Operator 0917", "2 Maintenance 0629", "3 Installer 0385",
                                               "4 Operator 1111", "5 Maintenance 3333"};
        QTest::newRow("add") << true << "Imp. adicionar util." << QStringList{"1", "2", "3", "4", "5"}
                             << QStringList{"1 Operator 0917", "2 Maintenance 0629", "3 Installer 0385",
                                            "4 Operator 1111", "5 Maintenance 3333"};
    }

    void deleteOrAddOnAFullDisk() {
        QFETCH(bool, add);
        QFETCH(QString, message);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, afterRoom);
        // Mounted before the manager opens, so that the settings file lies on the file system that
        // is filled below.
        TmpfsMount disk(m_files->work);
        QVERIFY2(disk.isMounted(), qPrintable("a full disk needs a tmpfs: " + disk.error()));
        openManager(kUsersEnd, kTwoMore);
        const QByteArray before = readBytes(m_files->file);
        QVERIFY2(disk.fill(), qPrintable(disk.error()));
        // User 1 is one of two operators, so deleting is allowed by the type rule and fails just
        // for want of room.
        selectRow(0);
        if (add)
            QVERIFY(!controller().addUser(TAuthority::Operator));
        else
            QTest::keyClick(m_form->userList(), Qt::Key_Delete);
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(readBytes(m_files->file), before);
        QCOMPARE(column(0), listed);
        // After a failed deletion and a failed addition alike the last row is selected, so user 5
        // is shown and receives the password set below.
        QCOMPARE(controller().selectedRow(), int(listed.size()) - 1);
        QCOMPARE(m_shown, m_files->users->GetUser(int(listed.size())));

        // With room again the next write stores what was kept.
        QVERIFY2(disk.release(), qPrintable(disk.error()));
        // This write stores the whole user list. User 1 still being there, and no sixth user,
        // shows that the failed change was really undone in memory and not left waiting.
        QVERIFY(m_shown->setPassword(QStringLiteral("3333")));
        QCOMPARE(storedUsers(), afterRoom);
    }

    void screenshot() {
        openManager(kUsersEnd, kTwoMore);
        // Qualified because the slot's own name hides the free function that saves the picture.
        q4726::test::screenshot(*m_form, QStringLiteral("user_manager.png"));
    }
};

QTEST_MAIN(TestUserMgr)
#include "tst_usermgr.moc"
