/*
 * Checks the helpers that copy menus and attach click handlers to them, and the function that
 * restyles the widgets of a form. The menu tests build small nested menus, trigger the actions
 * directly and read a list that the handlers append to, so no menu is ever opened. The styling
 * test runs once per edition, which it sets in the shared program values before styling.
 */
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QWidget>
#include <QtTest>

#include "model/ProgramValues.h"
#include "ui/MenuHelpers.h"
#include "ui/StyleComponents.h"

using namespace q4726;

class TestUiHelpers : public QObject {
    Q_OBJECT

private slots:
    // The program values are shared by all tests in this process, so the edition changed by the
    // styling test is put back after every row.
    void cleanup() { programValues().edition = 1; }

    void cloneCopiesItemsRecursivelyWithHandlers() {
        QMenu source;
        QStringList clicked;
        QAction* first = source.addAction(QStringLiteral("QZ-F1"));
        first->setData(1);
        first->setObjectName(QStringLiteral("mnuF1"));
        first->setCheckable(true);
        first->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
        setMenuItemClick(first, [&clicked](QAction* a) { clicked << QStringLiteral("src:") + a->text(); });
        source.addSeparator();
        QMenu* sub = source.addMenu(QStringLiteral("FB"));
        QAction* deep = sub->addAction(QStringLiteral("QZ-F1-FB"));
        deep->setData(4);
        // A hidden item must be copied as hidden, not left out.
        deep->setVisible(false);

        QMenu target;
        // Must be gone after the cloning: three items are expected, not four.
        target.addAction(QStringLiteral("old item"));
        CloneMenuItems(&target, &source);

        const QList<QAction*> items = target.actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("QZ-F1"));
        QCOMPARE(items[0]->data().toInt(), 1);
        QCOMPARE(items[0]->objectName(), QStringLiteral("mnuF1"));
        QVERIFY(items[0]->isCheckable());
        QCOMPARE(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
        // A QAction can sit in several menus at once, so equal properties alone would not prove
        // that a new one was made.
        QVERIFY(items[0] != first);
        QVERIFY(items[1]->isSeparator());
        QVERIFY(items[2]->menu());
        QCOMPARE(items[2]->menu()->title(), QStringLiteral("FB"));
        QAction* deepCopy = items[2]->menu()->actions().value(0);
        QVERIFY(deepCopy);
        QCOMPARE(deepCopy->data().toInt(), 4);
        QVERIFY(!deepCopy->isVisible());

        // The copy carries the handler, and its check state is its own.
        items[0]->trigger();
        QCOMPARE(clicked, QStringList{QStringLiteral("src:QZ-F1")});
        QVERIFY(items[0]->isChecked());
        QVERIFY(!first->isChecked());

        // Cloning again replaces the items rather than adding to them.
        CloneMenuItems(&target, &source);
        QCOMPARE(target.actions().size(), 3);
    }

    // Handlers go to the leaves at every depth and receive the triggered action. The submenu's own
    // action gets none, as the last check shows.
    void setClickReachesEveryLeaf() {
        QMenu menu;
        menu.addAction(QStringLiteral("a"));
        QMenu* sub = menu.addMenu(QStringLiteral("sub"));
        sub->addAction(QStringLiteral("b"))->setData(13);
        QMenu* subsub = sub->addMenu(QStringLiteral("subsub"));
        subsub->addAction(QStringLiteral("c"));
        QStringList clicked;
        SetMenuItemsClick(&menu, [&clicked](QAction* a) { clicked << a->text(); });
        menu.actions().at(0)->trigger();
        sub->actions().at(0)->trigger();
        subsub->actions().at(0)->trigger();
        QCOMPARE(clicked, (QStringList{"a", "b", "c"}));
        // A handler set again replaces the first one.
        SetMenuItemsClick(&menu, [&clicked](QAction*) { clicked << QStringLiteral("new"); });
        menu.actions().at(0)->trigger();
        // Three clicks came before, so 4 means that just the new handler ran; with both attached
        // it would be 5.
        QCOMPARE(clicked.size(), 4);
        QCOMPARE(clicked.last(), QStringLiteral("new"));
        QVERIFY(!menuItemClick(sub->menuAction()));
    }

    void styleComponents_data() {
        QTest::addColumn<int>("edition");
        QTest::newRow("Brenlox") << 0;
        QTest::newRow("Dalvor") << 1;
    }

    // The label starts bold at 14 points so that a reset can be seen: edition 0 brings it to 8
    // points and regular weight, edition 1 leaves the font alone. The table looks the same in
    // both.
    void styleComponents() {
        QFETCH(int, edition);
        // Set before the call below, which picks the label style by it.
        programValues().edition = edition;
        QWidget form;
        auto* label = new QLabel(QStringLiteral("Zona"), &form);
        QFont bold = label->font();
        bold.setBold(true);
        bold.setPointSize(14);
        label->setFont(bold);
        auto* grid = new QTableWidget(3, 2, &form);
        StyleComponents(&form);

        QVERIFY(grid->alternatingRowColors());
        QCOMPARE(grid->palette().color(QPalette::AlternateBase), QColor(0xD3, 0xE4, 0xF8));
        QVERIFY(grid->horizontalHeader()->styleSheet().contains(QStringLiteral("#3b73b9")));
        if (edition == 0) {
            QCOMPARE(label->font().family(), QStringLiteral("Segoe UI"));
            QCOMPARE(label->font().pointSize(), 8);
            QVERIFY(!label->font().bold());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x55));
        } else {
            QCOMPARE(label->font().pointSize(), 14);
            QVERIFY(label->font().bold());
        }
    }
};

QTEST_MAIN(TestUiHelpers)
#include "tst_uihelpers.moc"
