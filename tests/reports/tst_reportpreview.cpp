/*
 * Exercises the report preview both as a modal dialog and as an object driven directly. Each test
 * lays out a history table of a chosen length, then checks the dialog, its PDF action and its
 * print action against that document. The modal case must queue its inspection before the preview
 * opens, because the opening call blocks until the dialog closes. The export cases replace the
 * file prompt with a lambda, so no user is needed to choose a path.
 */
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "DataReportFixtures.h"
#include "ReportSamples.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPreview.h"

using namespace q4726;
using namespace q4726::samples;
using namespace q4726::fixtures;

namespace {

// Waits inside the modal loop until the preview is up, lets `check` look at it, then closes it.
// Gives up (and closes whatever is modal) after a few seconds so a broken preview cannot hang the run.
void whenPreviewShown(std::function<void(QPrintPreviewDialog*)> check) {
    // Must be called before the preview is opened: the timer set up here fires only once an event
    // loop runs, which is the dialog's own. Polling every 10 ms copes with a dialog that takes a
    // while to become visible.
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, started, check = std::move(check)] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Stopped before check runs, so an event loop started inside the check cannot fire
            // this handler again.
            timer->stop();
            // The running lambda is owned by the timer's connection, so deletion has to wait until
            // the handler has returned.
            timer->deleteLater();
            check(dialog);
            dialog->reject();
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            // QFAIL returns from this lambda only. It records the failure, and the calling test
            // carries on after the modal window has closed.
            QFAIL("the preview did not open");
        }
    });
    timer->start(10);
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT

private slots:
    void previewOpensAndCloses();
    void pdfActionFollowsTheFlag_data();
    void pdfActionFollowsTheFlag();
    void pdfActionWritesTheFile();
    void pdfActionCancelledOrFailing();

private:
    QTemporaryDir m_dir;
};

void TestReportPreview::previewOpensAndCloses() {
    const auto master = historyTable(60);
    const ReportDocument doc = layoutReport(historyDefinition(master.get()));
    QString title;
    // Starts at a value no page count can have, so a dialog without a preview widget fails the
    // comparison below.
    int pages = -1;
    bool hasPdf = false;
    // The lambda writes to locals by reference, which holds because it runs while previewReport()
    // is still on the stack.
    whenPreviewShown([&](QPrintPreviewDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
            pages = view->pageCount();
        hasPdf = dialog->findChild<QAction*>(QStringLiteral("exportPdfAction")) != nullptr;
    });
    previewReport(doc);
    QCOMPARE(title, QStringLiteral("Relatório Historial"));
    QCOMPARE(pages, doc.pageCount()); // the preview painted every page of the report
    QVERIFY(hasPdf);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestReportPreview::pdfActionFollowsTheFlag_data() {
    QTest::addColumn<bool>("pdf");
    QTest::newRow("with PDF") << true;
    QTest::newRow("common settings: no PDF") << false;
}

void TestReportPreview::pdfActionFollowsTheFlag() {
    QFETCH(bool, pdf);
    const auto master = historyTable(2);
    const ReportDocument doc = layoutReport(historyDefinition(master.get()));
    ReportPreview preview(doc, {.pdfExport = pdf});
    // With the flag off the action must not exist at all; a hidden or disabled one would still
    // fail here.
    QCOMPARE(preview.pdfAction() != nullptr, pdf);
    QAction* found = preview.dialog()->findChild<QAction*>(QStringLiteral("exportPdfAction"));
    QCOMPARE(found != nullptr, pdf);
    if (pdf) {
        auto* toolBar = preview.dialog()->findChild<QToolBar*>();
        // findChild() searches the whole dialog, so finding the action does not prove that the
        // tool bar offers it.
        QVERIFY(toolBar && toolBar->actions().contains(found));
        QCOMPARE(found->text(), QStringLiteral("Exportar PDF"));
    }
    // Without a printer, printing means writing a PDF file: only where PDF export is allowed.
    QVERIFY(preview.printAction());
    // Depends on the machine running the test. With the flag off and no printer the expected value
    // is false || false, so the print action must be disabled.
    const bool nativePrinter = preview.printer().outputFormat() == QPrinter::NativeFormat;
    QCOMPARE(preview.printAction()->isEnabled(), pdf || nativePrinter);
    // Points are 1/72 inch: 11 x 72 = 792 and 8.5 x 72 = 612, a letter page on its side.
    QCOMPARE(preview.printer().pageLayout().fullRectPoints().size(), QSizeF(792, 612));
}

void TestReportPreview::pdfActionWritesTheFile() {
    const auto master = historyTable(30);
    const ReportDocument doc = layoutReport(historyDefinition(master.get()));
    const QString path = m_dir.filePath(QStringLiteral("from-preview.pdf"));
    QString suggested;
    const NoMessages noMessages;
    // pdfExport keeps its default here, which has to allow export because pdfAction() is
    // dereferenced below without a check.
    ReportPreview preview(doc, {.askPdfPath = [&](QWidget*, const QString& name) {
                              suggested = name;
                              return path;
                          }});
    // The whole export has to finish inside trigger(), since the next lines read the suggested
    // name and the written file.
    preview.pdfAction()->trigger();
    QCOMPARE(suggested, QStringLiteral("Relatório Historial.pdf"));
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    // The word boundary keeps a count such as 20 from passing as 2.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("792 x 612 pts (letter)")), qPrintable(info));
}

void TestReportPreview::pdfActionCancelledOrFailing() {
    const auto master = historyTable(1);
    const ReportDocument doc = layoutReport(historyDefinition(master.get()));
    QString answer;
    Messages messages;
    // The lambda reads answer by reference, so each exportPdf() call gets the value assigned just
    // before it.
    ReportPreview preview(doc, {.askPdfPath = [&](QWidget*, const QString&) { return answer; }});
    QVERIFY(!preview.exportPdf()); // cancelled
    QVERIFY(messages.shown.isEmpty());

    // The folders in this path are never created, so the file cannot be opened for writing.
    answer = m_dir.filePath(QStringLiteral("missing/folder/x.pdf"));
    QVERIFY(!preview.exportPdf());
    // One message in total: the cancelled export added none and the failed one added exactly one.
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().startsWith(QStringLiteral("Impossível exportar o relatório")),
             qPrintable(messages.shown.first()));
    QCOMPARE(messages.kinds, QList<TPromptKind>{TPromptKind::Warning});
    QVERIFY(!QFile::exists(answer));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
