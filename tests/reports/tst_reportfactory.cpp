/*
 * Drives ReportFactory from the request for a report to the preview or the message that comes of
 * it. Many tests replace the factory's hooks with those of Shown, which answers the filter
 * question, fixes the clock and records the documents that would be previewed; reading that record
 * afterwards tells whether a report was opened. The last two tests leave hooks out so that real
 * modal dialogs run, and operate them through whenModal, which has to be armed before the blocking
 * call. Data functions list the reports and the files that must fail.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "DataReportFixtures.h"
#include "platform/Error.h"
#include "reports/FilterReportDialog.h"
#include "reports/ReportFactory.h"
#include "support/FakePrompter.h"

using namespace q4726;
using namespace q4726::fixtures;

namespace {

// What the factory showed: messages and the previewed reports.
struct Shown {
    // The program's prompter while the factory runs.
    Messages prompted;
    // An alias for the list inside prompted, so prompted must be declared first. A copied Shown
    // would still refer to the list of the one it was copied from.
    QStringList& messages = prompted.shown;
    // titles, pdf and lines grow together, one entry per preview, so equal indexes belong to the
    // same report.
    QStringList titles;
    QList<bool> pdf;
    QList<QStringList> lines;
    PreviewOptions lastOptions;
    // The index of the chosen filter item, 0 being the first; nullopt stands for a cancelled
    // dialog.
    std::optional<int> filterAnswer = 0;
    int filterAsked = 0;

    // The hooks capture this, so the Shown object must stay where it is and outlive the factory.
    // The tests declare it before the factory, which makes it the later one to be destroyed.
    ReportFactory::Hooks hooks() {
        return {.askEventFilter =
                    [this] {
                        ++filterAsked;
                        return filterAnswer;
                    },
                .preview =
                    [this](const ReportDocument& doc, const PreviewOptions& options) {
                        titles << doc.title();
                        pdf << options.pdfExport;
                        lines << allLines(doc);
                        lastOptions = options;
                    },
                .clock = [] { return printTime(); }};
    }
};

// Runs `act` on the modal widget of type W once it is up, inside the modal loop; closes whatever is modal
// after a few seconds so that a dialog that never shows cannot hang the run.
template <class W>
void whenModal(std::function<void(W*)> act) {
    // The report call that follows blocks in the dialog's own event loop, so the work is done from
    // a timer that fires in that loop and looks for the dialog every 10 ms. The timer has no
    // parent and frees itself by deleteLater on both ways out. act may capture the test's locals
    // by reference, since the blocking call keeps them alive.
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, started, act = std::move(act)] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            // Stopped before act runs, so an event loop started by act cannot trigger it a second
            // time.
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            // Closing whatever dialog is up lets the blocked call return. QFAIL below leaves this
            // lambda alone, so the test function then goes on to its own checks.
            if (QWidget* m = QApplication::activeModalWidget())
                m->close();
            QFAIL("the dialog did not open");
        }
    });
    timer->start(10);
}

} // namespace

class TestReportFactory : public QObject {
    Q_OBJECT

private slots:
    void panelReportsPreviewTheirFile_data();
    void panelReportsPreviewTheirFile();
    void unreadableFileShowsTheMessageAndNoPreview_data();
    void unreadableFileShowsTheMessageAndNoPreview();
    void historyAsksForItsFilter();
    void cancelledFilterOpensNoReport();
    void panelConfigurationGoesToItsHandler();
    void projectAndCommonReports();
    void failuresNeverEscape();
    void messagesGoThroughThePrompter();
    void filterDialogOffscreen();
    void previewOpensAndClosesOffscreen_data();
    void previewOpensAndClosesOffscreen();
};

void TestReportFactory::panelReportsPreviewTheirFile_data() {
    QTest::addColumn<TPanelReport>("report");
    QTest::addColumn<QString>("title");
    // headerTime is what the panel line must end with: 14:20 means that the third line of the
    // report closes with |Hora:|14:20.
    QTest::addColumn<QString>("headerTime");
    QTest::newRow("attention") << TPanelReport::Attention << "Relatório Atenção"
                               << "14:20";
    QTest::newRow("current events") << TPanelReport::CurrentEvent << "Relatório Eventos Actuais"
                                    << "14:05";
    QTest::newRow("history log") << TPanelReport::HistoryLog << "Relatório Historial"
                                 << "09";
    QTest::newRow("point status") << TPanelReport::PointStatus << "Relat. estado ponto"
                                  << "14:10";
    QTest::newRow("zone status") << TPanelReport::ZoneStatus << "Relat. estado zona"
                                 << "14:02";
}

void TestReportFactory::panelReportsPreviewTheirFile() {
    QFETCH(TPanelReport, report);
    QFETCH(QString, title);
    QFETCH(QString, headerTime);
    Shown shown;
    ReportFactory factory(shown.hooks());
    factory.showPanelReport(report, QStringLiteral("Edifício Sul"), reportData(QStringLiteral("PANEL03")));
    // Checked first, because lines.first() below needs a recorded preview, and a message here
    // tells why there is none.
    QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.messages.join(QLatin1Char('\n'))));
    QCOMPARE(shown.titles, QStringList{title});
    QCOMPARE(shown.pdf, QList<bool>{true});
    const QStringList& lines = shown.lines.first();
    QCOMPARE(lines.at(0), title + QLatin1Char('|') + printTimeText());
    QCOMPARE(lines.at(1), QStringLiteral("Projecto:|Edifício Sul|Nome painel:|PANEL03"));
    QVERIFY2(lines.at(2).endsWith(QStringLiteral("|Hora:|") + headerTime), qPrintable(lines.at(2)));
    QCOMPARE(shown.filterAsked, report == TPanelReport::HistoryLog ? 1 : 0);
}

void TestReportFactory::unreadableFileShowsTheMessageAndNoPreview_data() {
    QTest::addColumn<TPanelReport>("report");
    QTest::addColumn<QString>("base");
    QTest::newRow("attention, bad byte") << TPanelReport::Attention << "BADBYTE";
    // The filter question is answered with Shown's default 0, so this row gets as far as loading
    // the file.
    QTest::newRow("history, bad byte") << TPanelReport::HistoryLog << "BADBYTE";
    QTest::newRow("zone status, broken") << TPanelReport::ZoneStatus << "BROKEN";
    QTest::newRow("point status, wrong root") << TPanelReport::PointStatus << "WRONGROOT";
    QTest::newRow("current events, missing") << TPanelReport::CurrentEvent << "PANEL09";
}

void TestReportFactory::unreadableFileShowsTheMessageAndNoPreview() {
    QFETCH(TPanelReport, report);
    QFETCH(QString, base);
    Shown shown;
    ReportFactory factory(shown.hooks());
    factory.showPanelReport(report, QStringLiteral("P"), reportData(base));
    // The factory gives one general text for each of these bad files; the cause is not passed on.
    QCOMPARE(shown.messages, QStringList{QString::fromUtf8(kLoadFailure)});
    QVERIFY(shown.titles.isEmpty());
}

void TestReportFactory::historyAsksForItsFilter() {
    Shown shown;
    shown.filterAnswer = 2; // "Falhas"
    ReportFactory factory(shown.hooks());
    factory.showPanelReport(TPanelReport::HistoryLog, QStringLiteral("P"),
                            reportData(QStringLiteral("PANEL03")));
    QCOMPARE(shown.filterAsked, 1);
    QCOMPARE(shown.titles.size(), 1);
    const QStringList rows = shown.lines.first().mid(4, 2);
    QCOMPARE(rows, (QStringList{
                       QStringLiteral("1|04/03/2024|08:01:10|FLT - Faults|Falha: circuito aberto em saída"),
                       QStringLiteral("x7|04/03/2024|08:03:00|FLT - Faults|Identificador que não é número"),
                   }));
    QCOMPARE(shown.lines.first().size(), 7);
}

void TestReportFactory::cancelledFilterOpensNoReport() {
    Shown shown;
    shown.filterAnswer = std::nullopt;
    ReportFactory factory(shown.hooks());
    // Not even a missing file is reported: the report is never made.
    factory.showPanelReport(TPanelReport::HistoryLog, QStringLiteral("P"),
                            reportData(QStringLiteral("PANEL09")));
    QCOMPARE(shown.filterAsked, 1);
    QVERIFY(shown.titles.isEmpty());
    QVERIFY(shown.messages.isEmpty());
}

void TestReportFactory::panelConfigurationGoesToItsHandler() {
    Shown shown;
    ReportFactory factory(shown.hooks());
    // None installed: nothing shows, nothing fails.
    factory.showPanelReport(TPanelReport::PanelConfiguration, QStringLiteral("P"),
                            QStringLiteral("/w/PANEL03"));
    QVERIFY(shown.titles.isEmpty());
    QVERIFY(shown.messages.isEmpty());

    QStringList calls;
    // The handler is given the project name and the path unchanged, and showing something is left
    // to it: titles stays empty.
    factory.setPanelConfigurationReport(
        [&](const QString& project, const QString& path) { calls << project + QLatin1Char('|') + path; });
    factory.showPanelReport(TPanelReport::PanelConfiguration, QStringLiteral("P"),
                            QStringLiteral("/w/PANEL03"));
    QCOMPARE(calls, QStringList{QStringLiteral("P|/w/PANEL03")});
    QVERIFY(shown.titles.isEmpty());

    // Replaces the first handler. An Error thrown from a handler ends as a message with the
    // Error's own text.
    factory.setPanelConfigurationReport(
        [](const QString&, const QString&) { throw Error(QStringLiteral("sem dados")); });
    factory.showPanelReport(TPanelReport::PanelConfiguration, QStringLiteral("P"),
                            QStringLiteral("/w/PANEL03"));
    QCOMPARE(shown.messages, QStringList{QStringLiteral("sem dados")});
}

void TestReportFactory::projectAndCommonReports() {
    Shown shown;
    ReportFactory factory(shown.hooks());
    factory.showProjectReport(QStringLiteral("/p/Sul/01_02_00/Project.XML"),
                              reportData(QStringLiteral("work")));
    factory.showCommonReport(QStringLiteral("Edifício Sul"), reportData(QStringLiteral("common/COMMON")));
    QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.messages.join(QLatin1Char('\n'))));
    QCOMPARE(shown.titles,
             (QStringList{QStringLiteral("Relat. projecto"), QStringLiteral("Relatório comum")}));
    // The common-settings report offers no PDF export.
    QCOMPARE(shown.pdf, (QList<bool>{true, false}));

    // This folder has no Project.XML, so the message must name that file, unlike the common
    // report's general kLoadFailure below.
    factory.showProjectReport(QStringLiteral("/p/Sul/01_02_00/Project.XML"),
                              reportData(QStringLiteral("common")));
    QCOMPARE(shown.messages.size(), 1);
    QVERIFY2(shown.messages.first().contains(QStringLiteral("Project.XML")),
             qPrintable(shown.messages.first()));
    factory.showCommonReport(QStringLiteral("P"), reportData(QStringLiteral("work/PROJECT")));
    QCOMPARE(shown.messages.last(), QString::fromUtf8(kLoadFailure));
    // Still the two titles from the successful calls: neither failure opened a preview.
    QCOMPARE(shown.titles.size(), 2);
}

// Walks through three kinds of exception: an Error shows its own text, another std::exception
// shows what(), and anything else, here an int, shows a fixed sentence. Each case changes a local
// copy of the hooks and builds a new factory from it, while messages still arrive in the same
// Shown.
void TestReportFactory::failuresNeverEscape() {
    Shown shown;
    ReportFactory::Hooks hooks = shown.hooks();
    hooks.preview = [](const ReportDocument&, const PreviewOptions&) {
        throw Error(QStringLiteral("sem impressora"));
    };
    ReportFactory factory(hooks);
    factory.showPanelReport(TPanelReport::ZoneStatus, QStringLiteral("P"),
                            reportData(QStringLiteral("PANEL03")));
    QCOMPARE(shown.messages, QStringList{QStringLiteral("sem impressora")});

    hooks.preview = [](const ReportDocument&, const PreviewOptions&) { throw std::runtime_error("broken"); };
    ReportFactory second(hooks);
    second.showCommonReport(QStringLiteral("P"), reportData(QStringLiteral("common/COMMON")));
    QCOMPARE(shown.messages.last(), QStringLiteral("broken"));

    // Thrown before any report exists, which shows that the filter question is guarded as well as
    // the preview. The history log is used because it is the report that asks.
    hooks.askEventFilter = []() -> std::optional<int> { throw 42; };
    ReportFactory third(hooks);
    third.showPanelReport(TPanelReport::HistoryLog, QStringLiteral("P"),
                          reportData(QStringLiteral("PANEL03")));
    QCOMPARE(shown.messages.last(), QStringLiteral("Impossível mostrar o relatório."));
}

void TestReportFactory::messagesGoThroughThePrompter() {
    FakePrompter fake;
    setPrompter(&fake);
    // Just the preview hook is set; both calls must fail while loading, so reaching it is an
    // error.
    ReportFactory factory(
        {.preview = [](const ReportDocument&, const PreviewOptions&) { QFAIL("previewed"); }});
    factory.showPanelReport(TPanelReport::ZoneStatus, QStringLiteral("P"),
                            reportData(QStringLiteral("BROKEN")));
    factory.showProjectReport(QStringLiteral("Project.XML"), reportData(QStringLiteral("common")));
    // Taken out before the checks: a failing QCOMPARE returns at once, and the global pointer
    // would then outlive the local fake.
    setPrompter(nullptr);
    QCOMPARE(fake.asked.size(), 2);
    QCOMPARE(fake.asked.at(0).text, QString::fromUtf8(kLoadFailure));
    QCOMPARE(fake.asked.at(0).caption, QStringLiteral("Utilitário de Configuração: Erro"));
    QCOMPARE(fake.asked.at(0).buttons, uint32_t(pbOk));
    QVERIFY(fake.asked.at(1).text.contains(QStringLiteral("Project.XML")));
}

// The real filter dialog: its texts, the first item chosen, and what OK and Anular give.
void TestReportFactory::filterDialogOffscreen() {
    Shown shown;
    ReportFactory::Hooks hooks = shown.hooks();
    // Without this hook the factory opens its own TFilterReportDialog.
    hooks.askEventFilter = nullptr;
    ReportFactory factory(hooks);

    QString caption;
    QStringList items;
    int firstChosen = -1;
    // Armed before showPanelReport, which does not return until OK is clicked. The texts are
    // copied into locals because the checks run after the dialog has closed.
    whenModal<TFilterReportDialog>([&](TFilterReportDialog* dialog) {
        caption = dialog->windowTitle();
        auto* group = dialog->findChild<QGroupBox*>(QStringLiteral("RadioGroupEventFilters"));
        QVERIFY(group);
        for (QRadioButton* r : group->findChildren<QRadioButton*>())
            items << r->text();
        firstChosen = dialog->itemIndex();
        // Button 3 is Notificações; with the order of items compared below, this ties the clicked
        // position to the filter applied to the rows.
        group->findChildren<QRadioButton*>().at(3)->click();
        QStringList buttons;
        for (QPushButton* b : dialog->findChildren<QDialogButtonBox*>().first()->findChildren<QPushButton*>())
            buttons << b->text();
        QVERIFY(buttons.contains(QStringLiteral("OK")) && buttons.contains(QStringLiteral("Anular")));
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == QLatin1String("OK"))
                b->click();
        }
    });
    factory.showPanelReport(TPanelReport::HistoryLog, QStringLiteral("P"),
                            reportData(QStringLiteral("PANEL03")));
    QCOMPARE(caption, QStringLiteral("Filtro Relatório Historial"));
    QCOMPARE(items, (QStringList{"T. Eventos", "Alarmes", "Falhas", "Notificações"}));
    QCOMPARE(firstChosen, 0);
    QCOMPARE(shown.titles.size(), 1);
    // "Notificações": the status changes only.
    QCOMPARE(shown.lines.first().mid(4, 1),
             QStringList{QStringLiteral(
                 "2|04/03/2024|08:02:00|STC - Status change|Reposição efectuada pelo utilizador")});

    whenModal<TFilterReportDialog>([](TFilterReportDialog* dialog) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == QLatin1String("Anular"))
                b->click();
        }
    });
    factory.showPanelReport(TPanelReport::HistoryLog, QStringLiteral("P"),
                            reportData(QStringLiteral("PANEL03")));
    // Anular behaves like a cancelled hook: the count stays at the one report from the OK round.
    QCOMPARE(shown.titles.size(), 1);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestReportFactory::previewOpensAndClosesOffscreen_data() {
    QTest::addColumn<bool>("common");
    QTest::newRow("zone status") << false;
    QTest::newRow("common settings, no PDF") << true;
}

// The real modal preview, through the factory: up with every page, the PDF action where allowed, closed.
void TestReportFactory::previewOpensAndClosesOffscreen() {
    QFETCH(bool, common);
    const NoMessages noMessages;
    ReportFactory factory;
    QString title;
    // Starts at -1 so that a dialog without a preview widget, or one never reached, fails the
    // comparison with 1.
    int pages = -1;
    bool hasPdf = false;
    whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
            pages = view->pageCount();
        hasPdf = dialog->findChild<QAction*>(QStringLiteral("exportPdfAction")) != nullptr;
        // Ends the modal loop; without it the show call below would not return.
        dialog->reject();
    });
    if (common)
        factory.showCommonReport(QStringLiteral("P"), reportData(QStringLiteral("common/COMMON")));
    else
        factory.showPanelReport(TPanelReport::ZoneStatus, QStringLiteral("P"),
                                reportData(QStringLiteral("PANEL03")));
    QCOMPARE(title, common ? QStringLiteral("Relatório comum") : QStringLiteral("Relat. estado zona"));
    QCOMPARE(pages, 1);
    QCOMPARE(hasPdf, !common);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

QTEST_MAIN(TestReportFactory)
#include "tst_reportfactory.moc"
