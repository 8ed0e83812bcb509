// The program as `cmake --install` lays it out under a prefix: the program, the edition link, a desktop entry
// per edition that desktop-file-validate accepts, and, started from its entry, its data in the per-user
// folder when the prefix cannot be written.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "support/ReadOnlyBind.h"

using namespace q4726;

namespace {

// The last support file the program writes at start: once it is there, the data root is settled.
const char kLastSupportFile[] = "DBToOutputXML.xtr";

struct Run {
    int exitCode = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(10000);
        result.output = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// The values of a desktop entry's main group, with the key file's escapes undone.
QHash<QString, QString> desktopEntry(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    bool inMain = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMain || equals < 0 || line.startsWith(QLatin1Char('#')))
            continue;
        QString value;
        const QString raw = line.mid(equals + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            value += next == QLatin1Char('s')   ? QChar(' ')
                     : next == QLatin1Char('n') ? QChar('\n')
                     : next == QLatin1Char('t') ? QChar('\t')
                                                : next;
        }
        values.insert(line.left(equals).trimmed(), value);
    }
    return values;
}

// An Exec value split into its arguments as a desktop would: double quotes group, a backslash inside them
// takes the next character, "%%" is a percent sign.
QStringList execArguments(const QString& exec) {
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%')) {
            current += exec[++i];
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any || !current.isEmpty())
                arguments << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        arguments << current;
    return arguments;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Every path under a folder with its size and date, to see that nothing under it changed.
QStringList treeOf(const QString& folder) {
    QStringList tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        tree << QStringLiteral("%1 %2 %3")
                    .arg(info.filePath())
                    .arg(info.isSymLink() ? -1 : info.size())
                    .arg(info.lastModified().toMSecsSinceEpoch());
    }
    tree.sort();
    return tree;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void installedEntryStartsWithItsData_data();
    void installedEntryStartsWithItsData();
    void stagedInstallNamesTheFinalPaths();
};

void TestInstall::installedEntryStartsWithItsData_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("readOnly");
    // Spaces and percent signs in the prefix, as under "/opt/Fire Panels", must survive into the entries'
    // Exec and TryExec.
    QTest::addColumn<QString>("prefixName");
    QTest::newRow("Dalvor, read-only prefix") << "q4726-dalvor.desktop"
                                              << "NUV-QMH"
                                              << "Dalvor" << true << "opt dir/q4726";
    QTest::newRow("Brenlox, read-only prefix") << "q4726-brenlox.desktop"
                                               << "NUV-QZ"
                                               << "Brenlox" << true << "opt/q4726 100%";
    // The same start from a prefix it can write: the data then stays beside the program.
    QTest::newRow("Dalvor, writable prefix") << "q4726-dalvor.desktop"
                                             << "NUV-QMH"
                                             << "Dalvor" << false << "opt dir/q4726";
}

void TestInstall::installedEntryStartsWithItsData() {
    QFETCH(QString, entry);
    QFETCH(QString, program);
    QFETCH(QString, edition);
    QFETCH(bool, readOnly);
    QFETCH(QString, prefixName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString prefix = dir.filePath(prefixName);
    const QString bin = prefix + QStringLiteral("/bin");
    const QString applications = prefix + QStringLiteral("/share/applications");

    const Run install =
        run(QStringLiteral(Q4726_CMAKE), {QStringLiteral("--install"), QStringLiteral(Q4726_BUILD_DIR),
                                          QStringLiteral("--prefix"), prefix});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    QCOMPARE(entriesOf(bin), QStringList({"NUV-QMH", "NUV-QZ"}));
    QVERIFY(QFileInfo(bin + QStringLiteral("/NUV-QMH")).isExecutable());
    QVERIFY(!QFileInfo(bin + QStringLiteral("/NUV-QMH")).isSymLink());
    // Relative, so the prefix can be moved as a whole.
    QCOMPARE(QFile::symLinkTarget(bin + QStringLiteral("/NUV-QZ")), bin + QStringLiteral("/NUV-QMH"));
    char target[64] = {};
    QCOMPARE(
        ::readlink(QFile::encodeName(bin + QStringLiteral("/NUV-QZ")).constData(), target, sizeof target - 1),
        ssize_t(7));
    QCOMPARE(QByteArray(target), QByteArray("NUV-QMH"));
    QCOMPARE(entriesOf(applications), QStringList({"q4726-brenlox.desktop", "q4726-dalvor.desktop"}));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate (package desktop-file-utils) is missing");
    const QString entryPath = applications + QLatin1Char('/') + entry;
    const Run validation = run(validator, {entryPath});
    QVERIFY2(validation.exitCode == 0 && validation.output.trimmed().isEmpty(),
             qPrintable(validation.output));

    const QHash<QString, QString> values = desktopEntry(entryPath);
    QCOMPARE(values.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(values.value(QStringLiteral("Name")), QStringLiteral("Utilitário de Configuração ") + edition);
    QCOMPARE(values.value(QStringLiteral("TryExec")), bin + QLatin1Char('/') + program);
    // The icon theme finds the entry's icon by name under the same prefix.
    const QString icon = prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/") +
                         values.value(QStringLiteral("Icon")) + QStringLiteral(".svg");
    const Run iconCheck = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), icon});
    QVERIFY2(iconCheck.exitCode == 0, qPrintable(icon + QStringLiteral(": ") + iconCheck.output));
    const QStringList exec = execArguments(values.value(QStringLiteral("Exec")));
    // The edition is the name the program is started under, so the entry starts that very file.
    QCOMPARE(exec, QStringList{bin + QLatin1Char('/') + program});

    std::unique_ptr<ReadOnlyBind> bind;
    if (readOnly) {
        bind = std::make_unique<ReadOnlyBind>(prefix);
        QVERIFY2(bind->isBound(),
                 qPrintable(QStringLiteral("a read-only prefix is needed: ") + bind->error()));
        // Root passes over missing write bits; only a read-only mount really keeps it out.
        const QByteArray probe = QFile::encodeName(bin + QStringLiteral("/probe"));
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        QVERIFY2(fd < 0 && error == EROFS, "the prefix can still be written");
    }
    const QStringList installedTree = treeOf(prefix);

    const QString home = dir.filePath(QStringLiteral("home"));
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    const QString perUser = home + QStringLiteral("/.local/share/q4726");
    const QString dataRoot = readOnly ? perUser : bin;

    QProcess started;
    started.setProcessEnvironment(env);
    started.setWorkingDirectory(home);
    started.start(exec.first(), {QStringLiteral("--messages=stderr")});
    const bool settled = QTest::qWaitFor(
        [&] {
            return started.state() == QProcess::Running &&
                   QFileInfo::exists(dataRoot + QLatin1Char('/') + QLatin1String(kLastSupportFile));
        },
        60000);
    const bool stillRunning = started.state() == QProcess::Running;
    started.kill();
    started.waitForFinished(10000);
    const QString errors = QString::fromUtf8(started.readAllStandardError());
    QVERIFY2(settled && stillRunning, qPrintable(QStringLiteral("no data in %1: %2").arg(dataRoot, errors)));
    // Not one message: no support file that could not be written, no second instance.
    QVERIFY2(!errors.contains(QLatin1String("q4726 ")), qPrintable(errors));

    for (const char* folder : {"Projects", "Template", "Work", "Communication"})
        QVERIFY2(QFileInfo(dataRoot + QLatin1Char('/') + QLatin1String(folder)).isDir(), folder);
    QVERIFY(QFileInfo::exists(dataRoot + QStringLiteral("/OutputGroup.xml")));
    QVERIFY(QFileInfo::exists(dataRoot + QStringLiteral("/.Q4726.lock")));
    if (readOnly) {
        QCOMPARE(treeOf(prefix), installedTree);
        QCOMPARE(entriesOf(bin), QStringList({"NUV-QMH", "NUV-QZ"}));
        // The per-user data holds the panels' passwords: its owner's alone.
        QCOMPARE(QFileInfo(perUser).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    } else {
        QVERIFY2(!QFileInfo::exists(perUser), "the data went to the per-user folder");
    }
}

// A package build installs into a staging folder (DESTDIR): the files land there, the entries name where
// they will be once the package is unpacked.
void TestInstall::stagedInstallNamesTheFinalPaths() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString stage = dir.filePath(QStringLiteral("stage"));
    const QString prefix = QStringLiteral("/opt/q4726-staged");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), stage);
    const Run install = run(
        QStringLiteral(Q4726_CMAKE),
        {QStringLiteral("--install"), QStringLiteral(Q4726_BUILD_DIR), QStringLiteral("--prefix"), prefix},
        env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    QVERIFY2(!QFileInfo::exists(prefix), "the staged install wrote into the final prefix");

    const QString bin = stage + prefix + QStringLiteral("/bin");
    QCOMPARE(entriesOf(bin), QStringList({"NUV-QMH", "NUV-QZ"}));
    QCOMPARE(QFile::symLinkTarget(bin + QStringLiteral("/NUV-QZ")), bin + QStringLiteral("/NUV-QMH"));
    for (const auto& [entry, program] :
         {std::pair{"q4726-dalvor.desktop", "NUV-QMH"}, std::pair{"q4726-brenlox.desktop", "NUV-QZ"}}) {
        const QHash<QString, QString> values =
            desktopEntry(stage + prefix + QStringLiteral("/share/applications/") + QLatin1String(entry));
        const QString final = prefix + QStringLiteral("/bin/") + QLatin1String(program);
        QCOMPARE(execArguments(values.value(QStringLiteral("Exec"))), QStringList{final});
        QCOMPARE(values.value(QStringLiteral("TryExec")), final);
    }
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
