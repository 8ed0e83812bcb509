/*
 * Runs project export and import against real files and checks three things: the prompts shown,
 * the return value and what is on disk. Archives are made or read back with unzip, zipinfo, zip
 * and Python, so the format is confirmed by programs other than the one tested. A typical test
 * starts from the fresh folder made by init(), fills it with makeProject(), scripts the answers of
 * a FakePrompter, runs a controller or form and compares the recorded questions. The export of an
 * open project instead uses TransferFixture with a real main window.
 */
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "TransferFixture.h"
#include "model/groups/PropPanelContact.h"
#include "model/project/CommonComponent.h"
#include "support/FakePrompter.h"
#include "support/TmpfsMount.h"
#include "ui/project/ArchiveRoads.h"
#include "ui/project/FormExport.h"
#include "ui/project/FormImport.h"

using namespace q4726;
using namespace q4726::test;

// QTest::addColumn and QFETCH carry values in a QVariant, which needs these types declared; the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(q4726::TPromptButton)
Q_DECLARE_METATYPE(q4726::TImportController::Result)

namespace {

// A code of -1 means the program did not start or crashed, so a check for 0 also covers these
// cases.
struct Run {
    int code = -1;
    QByteArray out;
};

// Error output is merged into out, so a failed QVERIFY2 can print what the tool complained about.
// The folder matters for zip, which stores names relative to its working directory.
Run run(const QString& program, const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {-1, program.toUtf8() + " could not be started: " + p.errorString().toUtf8()};
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// Creates the missing parent folders first; a failure there surfaces when the file cannot be
// opened.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every entry below folder, relative, folders ending in '/', sorted.
QStringList tree(const QString& folder) {
    QStringList names;
    // Hidden and system entries are listed too, so that a stray dot file or a dangling link left
    // by an import cannot go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(folder).relativeFilePath(it.filePath());
        names << (it.fileInfo().isDir() ? rel + QLatin1Char('/') : rel);
    }
    // QDirIterator promises no order, and the lists are compared element by element.
    names.sort();
    return names;
}

// Writes an archive with Python's zipfile: each entry is "name=text" or "name->target" (a symbolic link).
const char kCraft[] = R"(
import stat, sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for spec in sys.argv[2:]:
        if '->' in spec:
            name, target = spec.split('->', 1)
            info = zipfile.ZipInfo(name)
            info.create_system = 3
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
            z.writestr(info, target)
        else:
            name, _, text = spec.partition('=')
            z.writestr(zipfile.ZipInfo(name), text or name)
)";

// Prompts stay in the order they were shown. Comparing the whole list therefore also proves that
// no further prompt appeared.
QStringList texts(const FakePrompter& prompter) {
    QStringList result;
    for (const auto& asked : prompter.asked)
        result << asked.text;
    return result;
}

} // namespace

// Qt Test runs init() before each test function and again before each data row, so rows cannot see
// one another's files. A slot ending in _data supplies the rows for the slot of the same name
// without it.
class TestArchiveForms : public QObject {
    Q_OBJECT

private slots:
    void init();

    void exportedArchivePassesUnzipAndZipinfo();
    void exportMessageNamesTheFile_data();
    void exportMessageNamesTheFile();
    void exportIntoAMissingFolder_data();
    void exportIntoAMissingFolder();
    void replacedExportHoldsOnlyTheProjectsFiles();
    void exportOnAFullDiskReportsFailureAndKeepsTheOldArchive();
    void exportOfTheOpenProjectSavesItFirst();

    void projectNameFromTheFileName_data();
    void projectNameFromTheFileName();
    void zipMadeArchiveImports();
    void emptyProjectNameIsRefused();
    void craftedArchivesAreRefused_data();
    void craftedArchivesAreRefused();
    void existingProjectQuestions_data();
    void existingProjectQuestions();
    void importDialogStaysOpenWithoutAFile();

private:
    QString path(const QString& relative) const { return m_tmp->filePath(relative); }
    // Projects/Obra with two versions under the data root.
    void makeProject(const QString& name = QStringLiteral("Obra"));
    // Ends with a slash, which callers rely on when they append "Projects". The root is one level
    // below the temporary folder, so a file that climbs just out of it still lands where
    // tree(m_tmp->path()) finds it.
    QString dataRoot() const { return m_tmp->path() + QStringLiteral("/root/"); }

    // Assigning a new directory in init() deletes the previous one with its contents.
    std::unique_ptr<QTemporaryDir> m_tmp;
};

void TestArchiveForms::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    QVERIFY(QDir().mkpath(dataRoot() + QStringLiteral("Projects")));
}

// The XML is only a token, and its Name attribute stays "Obra" whatever the argument: the tests
// identify a project by its folder. PANEL01.HIS exists in the second version alone, which lets a
// later test delete it and look for its absence.
void TestArchiveForms::makeProject(const QString& name) {
    const QString folder = dataRoot() + QStringLiteral("Projects/") + name;
    QVERIFY(writeFile(folder + QStringLiteral("/01_00_00/Project.XML"), "<Project Name=\"Obra\"/>"));
    QVERIFY(writeFile(folder + QStringLiteral("/01_00_00/Common.XML"), "<Common/>"));
    QVERIFY(writeFile(folder + QStringLiteral("/01_00_00/PANEL01.XML"), QByteArray(3000, 'p')));
    QVERIFY(writeFile(folder + QStringLiteral("/01_00_01/Project.XML"), "<Project Name=\"Obra\" V=\"2\"/>"));
    QVERIFY(writeFile(folder + QStringLiteral("/01_00_01/PANEL01.HIS"), "history"));
}

void TestArchiveForms::exportedArchivePassesUnzipAndZipinfo() {
    makeProject();
    // Made second but expected first in the list, so the check below does not depend on the order
    // of creation.
    makeProject(QStringLiteral("Aaa"));
    FakePrompter prompter;
    TFormExport form(dataRoot(), &prompter);
    QStringList statuses;
    QList<int> percents;
    // The form's own handler is kept and called from the replacement. Without that call the form
    // would no longer receive its progress, and the progress bar check at the end depends on it.
    const TransferStatus shown = form.controller().status;
    form.controller().status = [&](const QString& status, int percent) {
        shown(status, percent);
        statuses << status;
        percents << percent;
    };
    form.fill();
    QCOMPARE(form.list()->topLevelItemCount(), 2);
    QCOMPARE(form.list()->currentItem()->text(0), QStringLiteral("Aaa"));
    QCOMPARE(form.exportFileName(), QStringLiteral("Aaa.QVA"));
    form.list()->setCurrentItem(form.list()->topLevelItem(1));
    // setCurrentItem does not emit itemClicked, so the click is sent by hand; the proposed file
    // name must then change from Aaa.QVA to Obra.QVA.
    emit form.list()->itemClicked(form.list()->topLevelItem(1), 0);
    QCOMPARE(form.exportFileName(), QStringLiteral("Obra.QVA"));
    form.folderEdit()->setText(path(QStringLiteral("out")));
    // The folder is made beforehand because a missing one would raise a question and add a second
    // prompt to the list.
    QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
    form.exportClicked();
    QCOMPARE(texts(prompter), QStringList{QStringLiteral("Projecto Obra exportado!")});

    const QString archive = path(QStringLiteral("out/Obra.QVA"));
    // The -t option makes unzip read each entry and verify its checksum without extracting
    // anything.
    const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    QVERIFY2(test.code == 0, test.out.constData());
    const Run listed = run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    QVERIFY2(listed.code == 0, listed.out.constData());
    // Entry names start at the version folder, with no "Obra/" in front, and each folder has an
    // entry of its own before its files. An import under another project name relies on this
    // layout.
    QCOMPARE(QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"01_00_00/", "01_00_00/Common.XML", "01_00_00/PANEL01.XML", "01_00_00/Project.XML",
                          "01_00_01/", "01_00_01/PANEL01.HIS", "01_00_01/Project.XML"}));
    QVERIFY(statuses.contains(QStringLiteral("A exportar projecto: 01_00_00/PANEL01.XML")));
    QCOMPARE(percents.last(), 100);
    QCOMPARE(form.progressBar()->value(), 100);
}

void TestArchiveForms::exportMessageNamesTheFile_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");
    QTest::newRow("default") << "Obra.QVA"
                             << "Projecto Obra exportado!";
    QTest::newRow("default in other case") << "obra.qva"
                                           << "Projecto Obra exportado!";
    QTest::newRow("other name") << "Copia.zip"
                                << "Projecto Obra exportado como Copia.zip!";
    QTest::newRow("no name") << ""
                             << "Introduza nome de ficheiro exportação";
}

void TestArchiveForms::exportMessageNamesTheFile() {
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    makeProject();
    FakePrompter prompter;
    TExportController exporter(dataRoot(), &prompter);
    // The expected result follows from the row: an empty name must give false, the three others
    // true. The target folder exists, so no folder question is asked.
    QCOMPARE(exporter.exportProject(QStringLiteral("Obra"), m_tmp->path(), fileName), !fileName.isEmpty());
    QCOMPARE(texts(prompter), QStringList{message});
    if (!fileName.isEmpty())
        QVERIFY(QFile::exists(path(fileName)));
}

// Each row holds the answer to the one question asked, the full list of prompts and whether an
// archive must exist afterwards.
void TestArchiveForms::exportIntoAMissingFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<TPromptButton>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("written");
    const QString question = QStringLiteral("Directório inexistente! Criar directório?");
    QTest::newRow("no") << "novo" << pbNo << QStringList{question} << false;
    QTest::newRow("yes") << "novo" << pbYes << QStringList{question, "Projecto Obra exportado!"} << true;
    // One level only: a folder whose parent is missing cannot be made, and nothing is exported.
    QTest::newRow("two levels") << "a/b" << pbYes << QStringList{question, "Erro ao criar directório!"}
                                << false;
}

void TestArchiveForms::exportIntoAMissingFolder() {
    QFETCH(QString, folder);
    QFETCH(TPromptButton, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, written);
    makeProject();
    FakePrompter prompter;
    prompter.answers = {answer};
    TExportController exporter(dataRoot(), &prompter);
    QCOMPARE(exporter.exportProject(QStringLiteral("Obra"), path(folder), QStringLiteral("Obra.QVA")),
             written);
    QCOMPARE(texts(prompter), messages);
    // Checked for failures as well: after "no" or an impossible folder the archive must not exist.
    QCOMPARE(QFile::exists(path(folder + QStringLiteral("/Obra.QVA"))), written);
}

// Exports three times to the same name: first with PANEL01.HIS, then refused with No, then
// replaced with Yes.
void TestArchiveForms::replacedExportHoldsOnlyTheProjectsFiles() {
    makeProject();
    FakePrompter prompter;
    TExportController exporter(dataRoot(), &prompter);
    QVERIFY(exporter.exportProject(QStringLiteral("Obra"), m_tmp->path(), QStringLiteral("Obra.QVA")));
    QVERIFY(QFile::remove(dataRoot() + QStringLiteral("Projects/Obra/01_00_01/PANEL01.HIS")));

    // Forgets the success message of the first export, so the next comparison sees just the
    // replace question.
    prompter.asked.clear();
    prompter.answers = {pbNo};
    QVERIFY(!exporter.exportProject(QStringLiteral("Obra"), m_tmp->path(), QStringLiteral("Obra.QVA")));
    QCOMPARE(texts(prompter), QStringList{QStringLiteral("Substituir fich. export. existente Obra.QVA?")});

    prompter.answers = {pbYes};
    QVERIFY(exporter.exportProject(QStringLiteral("Obra"), m_tmp->path(), QStringLiteral("Obra.QVA")));
    const Run listed =
        run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), path(QStringLiteral("Obra.QVA"))});
    QVERIFY2(listed.code == 0, listed.out.constData());
    // The deleted file was in the first archive. Its absence shows that the archive is written
    // anew and not updated entry by entry, which would keep old entries.
    QVERIFY(!listed.out.contains("PANEL01.HIS"));
    QVERIFY(listed.out.contains("01_00_01/Project.XML"));
}

void TestArchiveForms::exportOnAFullDiskReportsFailureAndKeepsTheOldArchive() {
    makeProject();
    // Random bytes do not compress: the archive cannot fit in 64 KiB.
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes in each run, so the test does not vary.
    QRandomGenerator generator(7);
    for (char& c : noise)
        c = char(generator.bounded(256));
    QVERIFY(writeFile(dataRoot() + QStringLiteral("Projects/Obra/01_00_01/PANEL02.XML"), noise));
    TmpfsMount disk(path(QStringLiteral("stick")));
    // Without the small disk the export would succeed and prove nothing, so a failed mount fails
    // the test.
    if (!disk.isMounted())
        QFAIL(qPrintable(QStringLiteral("a 64 KiB tmpfs is needed for the full disk: ") + disk.error()));
    // Not a valid archive on purpose: the export must leave these exact bytes in place, and any
    // rewriting would show.
    const QByteArray old("an older archive");
    QVERIFY(writeFile(disk.filePath(QStringLiteral("Obra.QVA")), old));

    FakePrompter prompter;
    prompter.answers = {pbYes};
    TExportController exporter(dataRoot(), &prompter);
    QVERIFY(!exporter.exportProject(QStringLiteral("Obra"), disk.path(), QStringLiteral("Obra.QVA")));
    const QStringList said = texts(prompter);
    // The first prompt is the replace question, answered Yes; the second is the error, whose later
    // text carries the system's reason.
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[1].startsWith(QStringLiteral("Erro: Impossível exportar Obra\n")), qPrintable(said[1]));
    QVERIFY2(said[1].contains(QStringLiteral("No space left on device")), qPrintable(said[1]));
    QCOMPARE(fileBytes(disk.filePath(QStringLiteral("Obra.QVA"))), old);
    // The old archive has to be the only entry, hidden ones included, so a partly written
    // temporary file left on the disk fails the test.
    QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Obra.QVA")});
}

void TestArchiveForms::exportOfTheOpenProjectSavesItFirst() {
    TransferFixture f;
    QCOMPARE(f.start({TPanelType::ptQMH_AF1}), QString());
    TCommonBase* common = f.window.main().common();
    // This changes the open project in memory only. Whether "Tavira" appears in the archive then
    // tells if the project was saved before the export.
    QVERIFY(common->Contact()->SetPropText(QStringLiteral("City"), QStringLiteral("Tavira")));
    const QString out = f.window.folder + QStringLiteral("out");
    QVERIFY(QDir().mkpath(out));
    // Runs in place of the dialog's own event loop, for both exports below. The cast to a
    // reference throws if the roads open a different dialog, so a wrong form cannot pass
    // unnoticed.
    f.answer = [&](QDialog& dialog) {
        auto& form = dynamic_cast<TFormExport&>(dialog);
        form.fill();
        form.folderEdit()->setText(out);
        form.exportClicked();
        return int(QDialog::Accepted);
    };
    // No: the archive holds the version as it was saved, without the change.
    f.prompter().answers = {pbNo};
    f.roads->ExportArchive();
    const QString question =
        QStringLiteral("Está a exportar o projecto actualmente aberto.\n"
                       "As alterações não farão parte da exportação até guardar o projecto.\n"
                       "Guardar projecto?");
    QCOMPARE(f.askedTexts(), (QStringList{question, QStringLiteral("Projecto Alfa exportado!")}));
    const QString archive = out + QStringLiteral("/Alfa.QVA");
    // The -p option writes the entry's content to standard output, where it can be searched
    // without extracting files.
    Run common1 =
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, QStringLiteral("01_00_00/Common.XML")});
    QCOMPARE(common1.code, 0);
    QVERIFY(!common1.out.contains("Tavira"));

    // Yes: saved first, so the archive carries the change.
    f.prompter().asked.clear();
    // Two answers this time: the first saves the project, the second replaces the Alfa.QVA left by
    // the first export.
    f.prompter().answers = {pbYes, pbYes};
    f.roads->ExportArchive();
    QCOMPARE(f.askedTexts(),
             (QStringList{question, QStringLiteral("Substituir fich. export. existente Alfa.QVA?"),
                          QStringLiteral("Projecto Alfa exportado!")}));
    Run common2 =
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, QStringLiteral("01_00_00/Common.XML")});
    QCOMPARE(common2.code, 0);
    QVERIFY(common2.out.contains("Tavira"));
}

// Pins the name for unusual paths. Dots in folder names do not count, so /x.y/Obra.zip gives Obra,
// while a second dot in the file name drops the middle part: Obra.ab.QVA gives ObraQVA. A bare
// .QVA gives an empty name, the case that emptyProjectNameIsRefused follows through.
void TestArchiveForms::projectNameFromTheFileName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "/x/Obra.QVA"
                           << "Obra";
    QTest::newRow("two dots") << "/x/Obra.ab.QVA"
                              << "ObraQVA";
    QTest::newRow("no extension") << "/x/Obra"
                                  << "Obra";
    QTest::newRow("only the extension") << "/x/.QVA"
                                        << "";
    QTest::newRow("folder with a dot") << "/x.y/Obra.zip"
                                       << "Obra";
}

void TestArchiveForms::projectNameFromTheFileName() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QCOMPARE(TImportController::projectNameOf(file), name);
}

// Packs Obra with the zip program under the name Nova.QVA. The import takes the project name from
// the file, so the original stays beside the copy and the two can be compared.
void TestArchiveForms::zipMadeArchiveImports() {
    makeProject();
    const QString source = dataRoot() + QStringLiteral("Projects/Obra");
    // Running inside the project folder and packing "." makes the entries start at the version
    // folders, as in an exported archive.
    const Run zipped =
        run(QStringLiteral("zip"),
            {QStringLiteral("-r"), path(QStringLiteral("Nova.QVA")), QStringLiteral(".")}, source);
    QVERIFY2(zipped.code == 0, zipped.out.constData());

    FakePrompter prompter;
    TImportController importer(dataRoot(), &prompter);
    QStringList statuses;
    importer.status = [&](const QString& status, int) { statuses << status; };
    QCOMPARE(importer.importArchive(path(QStringLiteral("Nova.QVA"))), TImportController::Result::Imported);
    QCOMPARE(texts(prompter), QStringList{QStringLiteral("Nova importado")});
    const QString target = dataRoot() + QStringLiteral("Projects/Nova");
    // The trees are compared first, then the bytes of each file; equal names alone would also pass
    // for empty or damaged files.
    QCOMPARE(tree(target), tree(source));
    for (const QString& rel : tree(source)) {
        if (!rel.endsWith(QLatin1Char('/')))
            QCOMPARE(fileBytes(target + QLatin1Char('/') + rel), fileBytes(source + QLatin1Char('/') + rel));
    }
    QVERIFY(statuses.contains(QStringLiteral("A importar projecto: 01_00_00/PANEL01.XML")));
}

void TestArchiveForms::emptyProjectNameIsRefused() {
    makeProject();
    QVERIFY(run(QStringLiteral("zip"),
                {QStringLiteral("-r"), path(QStringLiteral(".QVA")), QStringLiteral(".")},
                dataRoot() + QStringLiteral("Projects/Obra"))
                .code == 0);
    // The archive lies outside the data root, so this listing covers just what the import could
    // change.
    const QStringList before = tree(dataRoot());
    FakePrompter prompter;
    TImportController importer(dataRoot(), &prompter);
    QCOMPARE(importer.importArchive(path(QStringLiteral(".QVA"))), TImportController::Result::Stopped);
    // The name is empty, which leaves a space right before the line break. The result is Stopped,
    // not Failed as for the crafted archives.
    QCOMPARE(texts(prompter),
             QStringList{QStringLiteral("Erro: Impossível importar \nNome de projecto inválido")});
    QCOMPARE(tree(dataRoot()), before);
}

// Each row puts an acceptable entry before the bad one. The import has to refuse the archive as a
// whole, since the acceptable entry must not remain on disk either.
void TestArchiveForms::craftedArchivesAreRefused_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("parent") << QStringList{"01_00_00/Project.XML=ok", "../fora.txt=escaped"};
    QTest::newRow("absolute") << QStringList{"01_00_00/Project.XML=ok", "/tmp/q4726-fora.txt=escaped"};
    QTest::newRow("backslash parent") << QStringList{"01_00_00\\Project.XML=ok", "..\\..\\fora.txt=escaped"};
    QTest::newRow("link") << QStringList{"01_00_00/Project.XML=ok", "01_00_00/PANEL01.XML->/etc/passwd"};
}

void TestArchiveForms::craftedArchivesAreRefused() {
    QFETCH(QStringList, entries);
    const QString archive = path(QStringLiteral("Mau.QVA"));
    // After -c and the script, Python sees the archive path as sys.argv[1] and the entries from
    // sys.argv[2] on.
    const Run crafted =
        run(QStringLiteral("python3"),
            QStringList{QStringLiteral("-c"), QString::fromLatin1(kCraft), archive} + entries);
    QVERIFY2(crafted.code == 0, crafted.out.constData());
    // Taken after the archive is written, so that Mau.QVA is in both listings. It spans the whole
    // temporary folder, to catch files that land beside the data root.
    const QStringList before = tree(m_tmp->path());
    FakePrompter prompter;
    TImportController importer(dataRoot(), &prompter);
    QCOMPARE(importer.importArchive(archive), TImportController::Result::Failed);
    QCOMPARE(prompter.asked.size(), 1);
    QVERIFY2(prompter.asked[0].text.startsWith(QStringLiteral("Erro: Impossível importar Mau\n")),
             qPrintable(prompter.asked[0].text));
    QCOMPARE(tree(m_tmp->path()), before);
    // The absolute entry points outside the temporary folder, where the comparison of trees cannot
    // see it.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/q4726-fora.txt")));
}

// The column written names the project that receives the entry and is empty when nothing may
// change. An empty newName stands for a cancelled name dialog.
void TestArchiveForms::existingProjectQuestions_data() {
    QTest::addColumn<QList<TPromptButton>>("answers");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<TImportController::Result>("result");
    QTest::addColumn<QString>("written");
    QTest::newRow("replace") << QList<TPromptButton>{pbYes} << "" << TImportController::Result::Imported
                             << "Obra";
    QTest::newRow("keep") << QList<TPromptButton>{pbNo, pbNo} << "" << TImportController::Result::Stopped
                          << "";
    QTest::newRow("rename") << QList<TPromptButton>{pbNo, pbYes} << "Obra2"
                            << TImportController::Result::Imported << "Obra2";
    QTest::newRow("rename cancelled")
        << QList<TPromptButton>{pbNo, pbYes} << "" << TImportController::Result::Stopped << "";
    QTest::newRow("rename to a path")
        << QList<TPromptButton>{pbNo, pbYes} << "../fora" << TImportController::Result::Stopped << "";
}

void TestArchiveForms::existingProjectQuestions() {
    QFETCH(QList<TPromptButton>, answers);
    QFETCH(QString, newName);
    QFETCH(TImportController::Result, result);
    QFETCH(QString, written);
    makeProject();
    const QString archive = path(QStringLiteral("Obra.QVA"));
    // The archive holds a single file with the text "novo", which differs from what makeProject
    // wrote, so the content shows whether it was replaced.
    QVERIFY(run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kCraft), archive,
                                            QStringLiteral("01_00_00/Project.XML=novo")})
                .code == 0);
    FakePrompter prompter;
    prompter.answers.assign(answers.begin(), answers.end());
    TImportController importer(dataRoot(), &prompter);
    int asked = 0;
    // Takes the place of the name dialog: false means cancelled, true means name holds the new
    // one. The counter records how often it was asked for.
    importer.askName = [&](QString& name) {
        ++asked;
        if (newName.isEmpty())
            return false;
        name = newName;
        return true;
    };
    QCOMPARE(importer.importArchive(archive), result);
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("O Projecto \"Obra\" já existe.\n\rDeseja substituir o projecto existente?"));
    if (answers.size() > 1)
        QCOMPARE(prompter.asked[1].text, QStringLiteral("Renomear projecto? "));
    // A name is asked for only after No to replacing and Yes to renaming: {No, Yes} gives 1, {Yes}
    // and {No, No} give 0. The size is tested first because the replace row has no second answer.
    QCOMPARE(asked, answers.size() > 1 && answers[1] == pbYes ? 1 : 0);
    const QString old = dataRoot() + QStringLiteral("Projects/Obra/01_00_00/Project.XML");
    // Only the replace row may overwrite the old file; renaming and stopping both leave the
    // original text.
    QCOMPARE(fileBytes(old),
             written == QLatin1String("Obra") ? QByteArray("novo") : QByteArray("<Project Name=\"Obra\"/>"));
    // An import over a project merges: its other files stay.
    QVERIFY(QFile::exists(dataRoot() + QStringLiteral("Projects/Obra/01_00_01/Project.XML")));
    if (written == QLatin1String("Obra2"))
        QCOMPARE(fileBytes(dataRoot() + QStringLiteral("Projects/Obra2/01_00_00/Project.XML")),
                 QByteArray("novo"));
    // Counting the folders catches stray ones: two after a rename, Obra and Obra2, and one in the
    // other rows.
    QCOMPARE(
        QDir(dataRoot() + QStringLiteral("Projects")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
        written == QLatin1String("Obra2") ? 2 : 1);
    // The name "../fora" taken from Projects would end up here, directly under the data root.
    QVERIFY(!QFile::exists(m_tmp->path() + QStringLiteral("/root/fora")));
}

void TestArchiveForms::importDialogStaysOpenWithoutAFile() {
    FakePrompter prompter;
    TFormImport form(dataRoot(), &prompter);
    // The form has to be on screen first, as isVisible() could not tell a dialog that stayed open
    // from one never shown.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.importClicked();
    QVERIFY(form.isVisible());
    QCOMPARE(texts(prompter), QStringList{QStringLiteral("Seleccione fich. de importação")});
    // With a file it closes with OK, also after a failure.
    form.fileEdit()->setText(path(QStringLiteral("nada.QVA")));
    form.importClicked();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The dialog's result says only that it was closed with OK. Since nada.QVA does not exist the
    // import fails, and that can be read from lastResult() alone.
    QCOMPARE(form.lastResult(), TImportController::Result::Failed);
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code is included
// below.
QTEST_MAIN(TestArchiveForms)
#include "tst_archiveforms.moc"
