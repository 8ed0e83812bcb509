// The about box and the numeric entry dialog.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "model/ProgramValues.h"
#include "support/FakePrompter.h"
#include "ui/help/AboutForm.h"
#include "ui/help/NumericForm.h"

using namespace q4726;

// Both dialogs are driven through their public widgets, without a parent window. TFormNumeric
// keeps a number within limits: OK on a number outside them corrects the text and keeps the dialog
// open, and a second OK accepts it.
class TestAboutNumeric : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and each data row. The prompter set by a test is a local object, so the
    // global pointer must be cleared before a later dialog uses it.
    void cleanup() { setPrompter(nullptr); }

    void versionText_data() {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("shown");
        QTest::newRow("patch") << "1.0.17.0"
                               << "1.00.17";
        QTest::newRow("minor") << "1.2.0.0"
                               << "1.02";
        QTest::newRow("tens") << "1.10.0.0"
                              << "1.1";
        QTest::newRow("major only") << "1.0.0.0"
                                    << "1.0";
        QTest::newRow("all fields") << "2.3.45.6"
                                    << "2.03.45";
        // A patch above 99 is held at 99, which keeps the part at two digits.
        QTest::newRow("capped") << "1.0.100.0"
                                << "1.00.99";
        QTest::newRow("two digits") << "12.5.1.0"
                                    << "12.05.01";
        // Absent fields count as zero.
        QTest::newRow("missing fields") << "3"
                                        << "3.0";
    }
    void versionText() {
        QFETCH(QString, fileVersion);
        QFETCH(QString, shown);
        QCOMPARE(formatAboutVersion(fileVersion), shown);
    }

    void aboutBoxLabels() {
        // The edition is a program-wide value, so it is set before the box that shows it is built.
        programValues().edition = 0;
        TAboutBox box(QStringLiteral("/opt/q/NUV-QZ.exe"), QStringLiteral("1.0.17.0"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Acerca"));
        QCOMPARE(box.ProductName->text(), QStringLiteral("Utilitário de Configuração 4726-2"));
        QCOMPARE(box.ProgramName->text(), QStringLiteral("Nome Programa: NUV-QZ"));
        QCOMPARE(box.Version->text(), QStringLiteral("Versão: 1.00.17"));
        QCOMPARE(box.Edition->text(), QStringLiteral("Edição: Brenlox"));
        // The extension is removed wherever it stands and in either case, not just at the end of
        // the name.
        QCOMPARE(aboutProgramName(QStringLiteral("NUV-QMH.EXE.bak")), QStringLiteral("NUV-QMH.bak"));
        // Without a version the label keeps its design text.
        TAboutBox bare(QStringLiteral("NUV-QMH"), QString());
        QCOMPARE(bare.Version->text(), QStringLiteral("Versão: "));
        // cleanup() does not restore this value, so a test that depends on the edition has to set
        // it itself.
        programValues().edition = 1;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.grab().save(QStringLiteral(Q4726_BUILD_DIR "/about_box.png")));
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void okClampsAndStaysOpenThenCloses() {
        TFormNumeric dialog(QStringLiteral("Endereço"), 1, 125, 7);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.lblTitle->text(), QStringLiteral("Endereço"));
        QCOMPARE(dialog.edNumeric->text(), QStringLiteral("7"));
        // With the old 7 selected, the typed digits replace it instead of being added after it.
        dialog.edNumeric->selectAll();
        QTest::keyClicks(dialog.edNumeric, QStringLiteral("200"));
        // 200 is above the limit of 125, so the first click corrects the text and the user sees
        // the new number before confirming it.
        dialog.BitBtnOK->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.edNumeric->text(), QStringLiteral("125"));
        dialog.BitBtnOK->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.value(), 125);
    }

    void belowTheMinimumIsSetToIt() {
        TFormNumeric dialog(QString(), 10, 125, 50);
        dialog.show();
        dialog.edNumeric->setText(QStringLiteral("3"));
        // Return in the edit works like the OK button: first it raises 3 to the minimum of 10,
        // then it closes the dialog.
        QTest::keyClick(dialog.edNumeric, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.edNumeric->text(), QStringLiteral("10"));
        QTest::keyClick(dialog.edNumeric, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.value(), 10);
    }

    void onlyDigitsAreTypedAndTheArrowsStepWithinTheLimits() {
        TFormNumeric dialog(QString(), 1, 12, 11);
        dialog.show();
        dialog.edNumeric->setFocus();
        dialog.edNumeric->selectAll();
        // Without the letter, the minus and the point 1234 would remain, and the fourth digit no
        // longer fits.
        QTest::keyClicks(dialog.edNumeric, QStringLiteral("1a-2.34"));
        // At most three characters, digits only.
        QCOMPARE(dialog.edNumeric->text(), QStringLiteral("123"));
        // Typing may go past the maximum of 12, but a step brings the number back within the
        // limits: 123 becomes 12, not 124.
        QTest::keyClick(dialog.edNumeric, Qt::Key_Up);
        QCOMPARE(dialog.edNumeric->text(), QStringLiteral("12"));
        dialog.DownButton->click();
        QCOMPARE(dialog.edNumeric->text(), QStringLiteral("11"));
        QTest::keyClick(dialog.edNumeric, Qt::Key_Up);
        // The first press reached 12, so this one has to stay there.
        QTest::keyClick(dialog.edNumeric, Qt::Key_Up);
        QCOMPARE(dialog.edNumeric->text(), QStringLiteral("12"));
    }

    void anEmptyEntryIsRefusedWithTheConversionError() {
        FakePrompter prompter;
        // The dialog is given no prompter of its own and reports through the global one.
        setPrompter(&prompter);
        TFormNumeric dialog(QString(), 1, 125, 5);
        dialog.show();
        dialog.edNumeric->clear();
        // An empty text is not a number, so it is reported and not raised to the minimum.
        dialog.BitBtnOK->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.first().text, QStringLiteral("'' is not a valid integer value"));
    }

    void cancelLeavesTheValue() {
        int value = 42;
        // ShowNumericForm() blocks until the dialog closes. The timer is queued beforehand and
        // fires inside the dialog's own event loop, where the modal dialog can be found.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        // value is both the starting number and the result, and it is written on OK alone.
        QVERIFY(!ShowNumericForm(100, 200, QStringLiteral("Endereço"), 1, 125, value));
        QCOMPARE(value, 42);
        QTimer::singleShot(0, [] {
            auto* d = dynamic_cast<TFormNumeric*>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->edNumeric->setText(QStringLiteral("77"));
            d->BitBtnOK->click();
        });
        QVERIFY(ShowNumericForm(100, 200, QStringLiteral("Endereço"), 1, 125, value));
        QCOMPARE(value, 77);
    }
};

QTEST_MAIN(TestAboutNumeric)
#include "tst_aboutnumeric.moc"
