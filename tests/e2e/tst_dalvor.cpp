/*
 * Runs the InstallerRun tests for dalvorEdition() under a QApplication and returns qExec's result.
 */
#include <QApplication>
#include <QtTest>

#include "InstallerRun.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    q4726::test::InstallerRun run(q4726::test::dalvorEdition());
    return QTest::qExec(&run, argc, argv);
}

#include "moc_InstallerRun.cpp"
