// The main window with the program's own inspector, forms and help viewer: what the codes open through
// them reaches the project's files.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>
#include <typeinfo>

#include "MainWindowFixture.h"
#include "model/groups/PropUser.h"
#include "model/project/UserComponent.h"
#include "ui/common/CalendarController.h"
#include "ui/common/FormCalendar.h"
#include "ui/common/FormHoliday.h"
#include "ui/common/FormUserMgr.h"
#include "ui/help/AboutForm.h"
#include "ui/inspector/ObjectInspectorForm.h"
#include "ui/inspector/PropEditor.h"
#include "ui/inspector/PropertyRowsModel.h"
#include "ui/main/CommandCodes.h"
#include "ui/panel/OutputGroupForm.h"
#include "ui/panel/ZoneForm.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// A file that cannot be opened reads as an empty array, just like an empty file, so the tests that
// look for text in it fail on the missing text.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gathers one attribute's values in document order; element and attribute names are matched with
// their letter case. An element lacking the attribute adds an empty string. A missing or malformed
// file puts the reader in its error state, which also ends the loop, so the values read up to
// there are returned.
QStringList attributes(const QString& path, const QString& element, const QString& attribute) {
    QStringList values;
    QXmlStreamReader reader(readAll(path));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == element)
            values << reader.attributes().value(attribute).toString();
    }
    return values;
}

// The text of typeid is up to the compiler, so it is only good for comparing with another typeid
// name from the same build, as the modal form tests do.
template <class T>
QString typeName() {
    return QString::fromLatin1(typeid(T).name());
}

// Watches for the next modal dialog, notes its class and closes it, as a user answers it.
class ModalCloser : public QObject {
public:
    // The closer must exist before the call that opens the dialog. A dialog run with its own event
    // loop holds that call up, and the timer then fires inside that loop.
    ModalCloser() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || ++m_ticks > 500) {
                if (m_ticks > 500)
                    m_timer.stop();
                return;
            }
            // Stopping before the dialog is closed means one closer answers one dialog; a second
            // dialog needs a new closer.
            m_timer.stop();
            // Dereferencing the pointer makes typeid give the class of the object itself, not
            // QWidget, so a brand's own form is told from its sibling.
            seen = QString::fromLatin1(typeid(*modal).name());
            // The cast to the base class catches the zone forms of both brands. For any other form
            // it gives null and chosen keeps its -1.
            if (auto* zone = dynamic_cast<TZoneFormBase*>(modal))
                chosen = zone->controller().zoneIndex();
            if (auto* group = dynamic_cast<TOutputGroupFormBase*>(modal)) {
                chosen = group->controller().group();
                mode = group->controller().mode();
            }
            // reject() ends a dialog with the cancelled result; a modal window that is not a
            // QDialog has no such result and is just closed.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }
    // Stays empty when no modal window appeared, so a comparison with a form's name then fails.
    QString seen;
    // The zone or group the form opened on, and a group form's mode; -1 for other forms.
    int chosen = -1;
    int mode = -1;

private:
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace

// Each test makes its own fixture, so no window or project is carried over to the next. builtParts
// is set before start(), which is when the window gets its parts. start() and openProject() return
// an error text that is empty on success, hence the comparisons with QString().
class TestParts : public QObject {
    Q_OBJECT

private slots:
    // Follows one edit through the whole chain: the grid row is clicked, text is typed into the
    // editor placed there, and the result is looked for both in the panel's file and in the
    // panel's settings object.
    void theInspectorShowsThePanelAndAnEditReachesItsFile() {
        MainWindowFixture f;
        f.builtParts = true;
        QCOMPARE(f.start(), QString());
        QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
        f.selectPanel(1);
        f.run(cmd::kPanel);
        QVERIFY(f.main().shownPanel());

        // The cast succeeds only for the program's real inspector, so a substitute widget in its
        // place stops the test here.
        auto* inspector = dynamic_cast<TFormObjectInspector*>(f.main().inspector()->widget());
        QVERIFY(inspector);
        QVERIFY(inspector->isVisible());
        QCOMPARE(inspector->shownObject(), f.main().shownPanel()->panelSettings());

        const int row = inspector->controller().model()->rowOf(QStringLiteral("Panel_Name"));
        QVERIFY(row >= 0);
        // Rendering the window also carries out its pending layout. Without it the row's rectangle
        // used for the click could still be that of an unlaid grid.
        f.window->grab();
        QTableView* grid = inspector->grid();
        const QModelIndex index = grid->model()->index(row, 0);
        // A row outside the viewport would put the click point outside it too.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        QCOMPARE(inspector->CurrentRow(), row);
        auto* editor = inspector->placedEditor()
                           ? qobject_cast<QLineEdit*>(inspector->placedEditor()->widget())
                           : nullptr;
        QVERIFY(editor);
        // The typed text must replace the old name; without the selection it would be inserted
        // into it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("SalaNorte"));
        // A code run commits the open editor before it acts.
        f.run(cmd::kPanel);
        const QString file = workFolderOf(f.paths.dataRoot) + QStringLiteral("/PANEL01.XML");
        QVERIFY2(readAll(file).contains("SalaNorte"), qPrintable(file));
        QCOMPARE(f.main().shownPanel()->panelSettings()->GetPropText(QStringLiteral("Panel_Name")),
                 QStringLiteral("SalaNorte"));
    }

    void theHolidayPageWritesAClickedDayToCommonXml() {
        MainWindowFixture f;
        f.builtParts = true;
        QCOMPARE(f.start(), QString());
        QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
        f.run(cmd::kHolidays);
        auto* page = f.window->findChild<TFormHoliday*>();
        QVERIFY(page);
        QVERIFY(page->isVisible());
        const QString common = workFolderOf(f.paths.dataRoot) + QStringLiteral("/Common.XML");
        // Makes sure the date is absent beforehand, so that finding it later can only come from
        // the click.
        QVERIFY(!attributes(common, "Holiday", "Date").contains(QStringLiteral("15/05/2030")));

        page->calendar()->controller()->showMonth(2030, 5);
        QPushButton* day = nullptr;
        // The calendar has 42 day buttons counted from 1. May has 31 days, which leaves at most 11
        // cells for neighbouring months, so the text 15 can stand on one button only, whichever
        // weekday the month starts on.
        for (int i = 1; i <= 42 && !day; ++i) {
            if (page->calendar()->dayButton(i)->text() == QLatin1String("15"))
                day = page->calendar()->dayButton(i);
        }
        QVERIFY(day);
        QTest::mouseClick(day, Qt::LeftButton);
        // No save is asked for between the click and this reading, so the click itself must have
        // written the file.
        QVERIFY(attributes(common, "Holiday", "Date").contains(QStringLiteral("15/05/2030")));

        // Leaving the page for the project node releases it.
        f.run(cmd::kProject);
        // The check is repeated while events are processed, since the page may be deleted later
        // than the call that leaves it.
        QTRY_VERIFY(!f.window->findChild<TFormHoliday*>());
    }

    void theUserManagerShowsAnAddedUserInItsOwnInspector() {
        MainWindowFixture f;
        f.builtParts = true;
        QCOMPARE(f.start(), QString());
        QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
        f.run(cmd::kUsers);
        auto* page = f.window->findChild<TFormUserMgr*>();
        QVERIFY(page);
        auto* own = dynamic_cast<TFormObjectInspector*>(page->inspector());
        QVERIFY(own);
        // The page has an inspector separate from the main window's, and the new user must appear
        // in the page's one.
        QVERIFY(own != f.main().inspector()->widget());
        const int before = f.main().users()->Count();
        QTest::mouseClick(page->addUserButton(), Qt::LeftButton);
        QCOMPARE(f.main().users()->Count(), before + 1);
        // Users are counted from 1 and a new one goes to the end: with two users before, the added
        // one is GetUser(3).
        QCOMPARE(own->shownObject(), f.main().users()->GetUser(before + 1));
    }

    void codesOpenTheirModalForms_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("mode");
        // The zone is the offset from kZoneDialog, so + 1 is expected to open zone 1 and + 3 zone
        // 3. A zone form has no mode, which leaves -1.
        QTest::newRow("zone, second brand")
            << "NUV-QZ" << cmd::kZoneDialog + 1 << typeName<TFormZoneBRX>() << 1 << -1;
        QTest::newRow("zone, first brand")
            << "NUV-QMH" << cmd::kZoneDialog + 3 << typeName<TFormZone>() << 3 << -1;
        // Programmable groups are counted from 0 with 4001 as the base: 4003 opens group 2 and the
        // 4002 below opens group 1, both in mode 0.
        QTest::newRow("programmable group, second brand")
            << "NUV-QZ" << 4003 << typeName<TFormOutputGroupBRX>() << 2 << 0;
        QTest::newRow("programmable group, first brand")
            << "NUV-QMH" << 4002 << typeName<TFormOutputGroup>() << 1 << 0;
        // The sounder and fire-brigade codes open the same form classes as the programmable
        // groups; the mode, 1 or 2, is what tells them apart.
        QTest::newRow("sounder group") << "NUV-QMH" << 4100 << typeName<TFormOutputGroup>() << 0 << 1;
        QTest::newRow("fire-brigade group") << "NUV-QZ" << 4200 << typeName<TFormOutputGroupBRX>() << 0 << 2;
        QTest::newRow("about") << "NUV-QMH" << cmd::kAbout << typeName<TAboutBox>() << -1 << -1;
    }

    void codesOpenTheirModalForms() {
        QFETCH(QString, program);
        QFETCH(int, code);
        QFETCH(QString, form);
        QFETCH(int, chosen);
        QFETCH(int, mode);
        MainWindowFixture f(program);
        f.builtParts = true;
        QCOMPARE(f.start(), QString());
        const TPanelType type =
            program == QLatin1String("NUV-QZ") ? TPanelType::ptQZ_F1 : TPanelType::ptQMH_AF1;
        QCOMPARE(f.openProject(QStringLiteral("Alfa"), {type}), QString());
        f.selectPanel(1);
        f.run(cmd::kPanel);
        QVERIFY(f.main().shownPanel());
        // Started before the code runs, because f.run() comes back only after the closer has
        // answered the dialog.
        ModalCloser closer;
        f.run(code);
        QCOMPARE(closer.seen, form);
        QCOMPARE(closer.chosen, chosen);
        QCOMPARE(closer.mode, mode);
        // The dialog is freed once answered.
        QVERIFY(!QApplication::activeModalWidget());
        // The window may own other dialogs, so the search is for a remaining child of the expected
        // class, not for an empty list.
        for (const QDialog* dialog : f.window->findChildren<QDialog*>())
            QVERIFY(QString::fromLatin1(typeid(*dialog).name()) != form);
    }

    void theItemsOfTheBuiltPartsAreEnabled_data() {
        QTest::addColumn<bool>("built");
        QTest::newRow("built parts") << true;
        QTest::newRow("no parts") << false;
    }

    void theItemsOfTheBuiltPartsAreEnabled() {
        QFETCH(bool, built);
        MainWindowFixture f;
        f.builtParts = true;
        // Without parts at all the items stay disabled; with the built ones they are enabled.
        QCOMPARE(f.start(built), QString());
        // The pointer is checked before its state, so a renamed item is reported by name and not
        // as a crash.
        for (const char* name : {"mnuHelpTopics", "mnuAbout"}) {
            QAction* item = f.item(name);
            QVERIFY2(item, name);
            QVERIFY2(item->isEnabled() == built, name);
        }
    }
};

// Supplies main() with the QApplication that widgets need. The .moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestParts)
#include "tst_parts.moc"
