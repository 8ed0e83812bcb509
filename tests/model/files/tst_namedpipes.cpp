/*
 * Puts a FIFO in place of a regular file and sends it through four ways of opening: the panel
 * model, the panel type lookup, the common data module and the project index. Each branch reduces
 * its own style of reporting to one flag and one message, which are then checked together. A
 * watchdog on the pipe tells whether an open had to wait.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include "PanelFixture.h"
#include "model/files/PanelTypeOfFile.h"
#include "model/files/dmCommon.h"
#include "model/project/ProjectIndex.h"
#include "platform/Error.h"
#include "support/FifoWatchdog.h"

using namespace q4726;

// A named pipe where a panel, common or project file should be: every road that opens one refuses it at once
// with the message it gives for a file it cannot open, instead of waiting for a writer that never comes.
class TestNamedPipes : public QObject {
    Q_OBJECT

private slots:
    void openIsRefusedPromptly_data();
    void openIsRefusedPromptly();
};

// The road picks the branch in the test, and the file is the name under which the pipe is created
// in the work folder.
void TestNamedPipes::openIsRefusedPromptly_data() {
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("file");
    QTest::newRow("panel model") << "panel"
                                 << "PANEL01.XML";
    QTest::newRow("panel type of a file") << "type"
                                          << "PANEL01.XML";
    QTest::newRow("common data") << "common"
                                 << "Common.XML";
    QTest::newRow("project index") << "project"
                                   << "Project.XML";
}

void TestNamedPipes::openIsRefusedPromptly() {
    QFETCH(QString, road);
    QFETCH(QString, file);
    PanelFixture f;
    QVERIFY(f.create());
    // Joined without a separator, so f.work has to end in a slash.
    const QString pipe = f.work + file;
    QVERIFY2(makeFifo(pipe), qPrintable(pipe));

    // Starts as true because the type road has no success flag: it counts as opened unless it
    // throws.
    bool opened = true;
    QString message;
    {
        // Opening a FIFO for reading normally blocks until a writer appears. The watchdog is
        // therefore set up before the open and asked while it is still in scope.
        FifoWatchdog watchdog(pipe);
        if (road == QLatin1String("panel")) {
            opened = f.panel->LoadFromFile(f.work, file);
            message = f.dmMessages.join(QLatin1Char('\n'));
        } else if (road == QLatin1String("type")) {
            try {
                GetPanelTypeOfFile(f.work, file, f.program);
            } catch (const Error& e) {
                opened = false;
                message = e.message();
            }
        } else if (road == QLatin1String("common")) {
            TdmCommon common;
            opened = common.OpenFile(f.work, file);
            message = common.lastError();
        } else {
            TPropProject project;
            project.setProgramFolder(f.program);
            opened = project.OpenIndex(pipe);
            message = project.LastFileError();
        }
        QVERIFY2(!watchdog.fired(), "the open waited on the named pipe");
    }
    QVERIFY(!opened);
    // Both parts are needed: the program's own sentence, and the cause that tells a pipe from a
    // missing or locked file.
    QVERIFY2(message.contains(QStringLiteral("Não foi possível abrir o ficheiro")) &&
                 message.contains(QStringLiteral("not a regular file")),
             qPrintable(message));
    // Only the panel model puts its own general failure text in front of the cause.
    if (road == QLatin1String("panel"))
        QVERIFY2(message.startsWith(TdmPanel4726_2::openFailureText()), qPrintable(message));
    // The pipe must still be there as a pipe, so the refusal neither removed it nor put a regular
    // file in its place.
    QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
}

QTEST_GUILESS_MAIN(TestNamedPipes)
#include "tst_namedpipes.moc"
