/*
 * Checks the rules for project names, version folder names and change notes, mostly as tables of
 * input and expected result. The plain functions are called directly, while the input filter and
 * the name dialog get real key presses, pastes and clicks. Names are judged against projects on
 * disk, so those tests build a folder tree first and afterwards compare its listing to prove that
 * judging creates nothing. The last test needs the right to mount a folder.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "ProjectFolderFixture.h"
#include "support/FakePrompter.h"
#include "ui/project/FormProjectName.h"
#include "ui/project/ProjectNames.h"

using namespace q4726;
using namespace q4726::test;

// QtTest runs a slot once for each row that the slot of the same name with _data has added. The
// names given to QFETCH must match the column names and types there.
class TestProjectNames : public QObject {
    Q_OBJECT

private slots:
    // Typed text goes through the filter character by character; pasted text as a whole.
    void nameFilter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // A blank is turned into an underscore, not refused.
        QTest::newRow("blank typed") << "Obra Norte"
                                     << ""
                                     << "Obra_Norte";
        // When typing, only the refused character is lost: of "a/b\c.d" the four letters remain.
        QTest::newRow("refused typed") << "a/b\\c.d"
                                       << ""
                                       << "abcd";
        QTest::newRow("every refused character") << "x\"!#$%&'()*+,./:;<>?@\\^{|}~y"
                                                 << ""
                                                 << "xy";
        // The limit cuts 40 letters to 32. Typing goes on without an error, and the surplus is
        // dropped.
        QTest::newRow("longer than 32")
            << QString(40, QLatin1Char('a')) << "" << QString(32, QLatin1Char('a'));
        QTest::newRow("blank pasted") << ""
                                      << "Obra Sul"
                                      << "Obra_Sul";
        // A pasted text with a refused character is rejected as a whole. Nothing of "../x"
        // arrives, not even the x, and the text already there stays.
        QTest::newRow("path pasted") << "ok"
                                     << "../x"
                                     << "ok";
        QTest::newRow("quote pasted") << ""
                                      << "a\"b"
                                      << "";
        // A line break makes the paste fail like any other refused character. It is not turned
        // into an underscore as a blank is.
        QTest::newRow("line break pasted") << ""
                                           << "a\nb"
                                           << "";
        // Letters outside ASCII are allowed, and the leading blank of the paste becomes the
        // underscore between the two words.
        QTest::newRow("accents kept") << "Obra"
                                      << " Açores"
                                      << "Obra_Açores";
    }
    void nameFilter() {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QLineEdit edit;
        edit.setMaxLength(kProjectNameMaxLength);
        // The edit is the validator's parent and deletes it.
        edit.setValidator(new TProjectNameValidator(&edit));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // One key event per character, so that the validator judges every step and not just the
        // final text.
        QTest::keyClicks(&edit, typed);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            // The clipboard belongs to the whole desktop session. Reading it back makes sure that
            // the text pasted next is the one meant.
            QCOMPARE(QApplication::clipboard()->text(), pasted);
            edit.paste();
        }
        QCOMPARE(edit.text(), shown);
        // Whatever the filter lets through must also pass the separate name check, or the dialog
        // would refuse a name it had allowed to be typed.
        QVERIFY(edit.text().isEmpty() || isValidProjectName(edit.text()));
    }

    void versionNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("version");
        QTest::newRow("first") << "01_00_00" << true;
        QTest::newRow("highest") << "99_99_99" << true;
        QTest::newRow("stray folder") << "backup" << false;
        // The pattern is strict: two digits in each of the three groups, joined by underscores,
        // with nothing before or after.
        QTest::newRow("one digit") << "1_00_00" << false;
        QTest::newRow("three digits") << "01_00_000" << false;
        QTest::newRow("dashes") << "01-00-00" << false;
        QTest::newRow("trailing blank") << "01_00_00 " << false;
        // Digits of another script do not count. A check by QChar::isDigit would accept them, so
        // the pattern has to be limited to 0 to 9.
        QTest::newRow("other digits") << QString::fromUtf8("\xd9\xa1\xd9\xa1_00_00") << false;
        QTest::newRow("letters") << "0a_00_00" << false;
    }
    void versionNames() {
        QFETCH(QString, name);
        QFETCH(bool, version);
        QCOMPARE(isVersionFolderName(name), version);
        int a = -1, b = -1, c = -1;
        // Both functions must give the same verdict for every row. The three numbers are handed
        // over only because the call needs them and are not compared.
        QCOMPARE(parseVersionName(name, a, b, c), version);
    }

    // A sub-folder that is no version never comes first, however it sorts.
    void versionFoldersOnlyByPattern() {
        ProjectFolderFixture f;
        for (const char* v : {"01_00_00", "01_02_00", "02_00_00"})
            QVERIFY(f.makeVersion("Obra", v));
        // In a plain descending sort "zz", "backup" and "3_00_00" would all come before
        // "02_00_00". Callers that take the first entry as the newest version rely on these being
        // filtered out.
        for (const char* other : {"backup", "zz", "3_00_00"})
            QVERIFY(QDir().mkpath(f.project("Obra") + "/" + other));
        QCOMPARE(versionFoldersOf(f.project("Obra")), (QStringList{"02_00_00", "01_02_00", "01_00_00"}));
    }

    void notesCoding_data() {
        // Three columns, because coding is not a plain round trip: both LF and CR LF are stored as
        // "&#13;&#10;", and both come back as LF.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("back");
        QTest::newRow("one line") << "só uma"
                                  << "só uma"
                                  << "só uma";
        QTest::newRow("two lines") << "linha 1\nlinha 2"
                                   << "linha 1&#13;&#10;linha 2"
                                   << "linha 1\nlinha 2";
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a&#13;&#10;b"
                               << "a\nb";
        // Each line break is coded by itself, so an empty line gives two pairs in a row and is not
        // lost.
        QTest::newRow("empty line") << "a\n\nb"
                                    << "a&#13;&#10;&#13;&#10;b"
                                    << "a\n\nb";
    }
    void notesCoding() {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, back);
        // The two directions are checked separately, so a mistake in one cannot be hidden by the
        // same mistake in the other.
        QCOMPARE(encodeChangeNotes(shown), stored);
        QCOMPARE(decodeChangeNotes(stored), back);
    }

    // The notes come from the parsed attribute, whatever the file's layout.
    void notesFromFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("notes");
        // The file holds "&amp;#13;&amp;#10;". Parsing turns it into "&#13;&#10;", and only the
        // decoding that follows makes it a line break.
        QTest::newRow("as written") << QByteArray(
                                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                           "<Project Name=\"O\" Changes=\"l1&amp;#13;&amp;#10;l2\"/>\r\n")
                                    << "l1\nl2";
        QTest::newRow("ampersand") << QByteArray(
                                          "<?xml version=\"1.0\"?>\n<Project Changes=\"A &amp; B\"/>\n")
                                   << "A & B";
        QTest::newRow("quote in notes")
            << QByteArray("<?xml version=\"1.0\"?>\n<Project Changes=\"diz &quot;sim&quot;\"/>\n")
            << "diz \"sim\"";
        // The attribute stands on a line of its own, away from the element's name, so a search
        // through a fixed line would not find it.
        QTest::newRow("on line three") << QByteArray("<?xml version=\"1.0\"?>\n<Project\n Name=\"O\"\n"
                                                     " Changes=\"x&amp;#13;&amp;#10;y\">\n</Project>\n")
                                       << "x\ny";
        QTest::newRow("no declaration") << QByteArray("<Project Changes=\"z\"/>") << "z";
        // A missing attribute and a broken file both give empty notes, so the caller gets no sign
        // of which it was.
        QTest::newRow("no Changes") << QByteArray("<?xml version=\"1.0\"?>\n<Project Name=\"O\"/>\n") << "";
        QTest::newRow("not well-formed")
            << QByteArray("<?xml version=\"1.0\"?>\n<Project Changes=\"a\n") << "";
    }
    void notesFromFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, notes);
        QTemporaryDir dir;
        // The function is given the folder, not the file, and looks for Project.XML in it.
        QVERIFY(writeAll(dir.filePath("Project.XML"), file));
        QCOMPARE(readChangeNotes(dir.path()), notes);
    }

    void judgeName_data() {
        QTest::addColumn<QString>("name");
        // The column "own" holds the project's present name in a rename and is empty when a new
        // project is named.
        QTest::addColumn<QString>("own");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty") << ""
                               << "" << int(TNameVerdict::StayOpen) << "Introduza o nome do projecto";
        QTest::newRow("new") << "Outra"
                             << "" << int(TNameVerdict::Accept) << "";
        // A duplicate cancels the naming, while an empty or invalid name leaves the dialog open to
        // be corrected.
        QTest::newRow("same") << "Obra"
                              << "" << int(TNameVerdict::Cancel) << "Projecto duplicado: Obra";
        QTest::newRow("other case") << "OBRA"
                                    << "" << int(TNameVerdict::Cancel) << "Projecto duplicado: OBRA";
        QTest::newRow("path") << "../x"
                              << "" << int(TNameVerdict::StayOpen) << "Nome de projecto inválido: ../x";
        // In a rename, a new spelling of the project's own name is no duplicate. Without this
        // exception the letter case could never be changed.
        QTest::newRow("own name, other case") << "OBRA"
                                              << "Obra" << int(TNameVerdict::Accept) << "";
        QTest::newRow("another's name") << "Velha"
                                        << "Obra" << int(TNameVerdict::Cancel) << "Projecto duplicado: Velha";
    }
    void judgeName() {
        QFETCH(QString, name);
        QFETCH(QString, own);
        QFETCH(int, verdict);
        QFETCH(QString, said);
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Obra", "01_00_00"));
        QVERIFY(f.makeVersion("Velha", "01_00_00"));
        FakePrompter prompter;
        QCOMPARE(int(judgeProjectName(f.root, name, own, &prompter)), verdict);
        // An accepted name is silent, and every other verdict comes with exactly one message.
        QCOMPARE(prompter.asked.size(), said.isEmpty() ? 0 : 1);
        if (!said.isEmpty())
            QCOMPARE(prompter.asked.first().text, said);
        // The listing is unchanged even for an accepted name: judging only reads, and creating the
        // folder is left to the caller.
        QCOMPARE(QDir(f.projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"Obra", "Velha"}));
    }

    void nameDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("name");
        QTest::newRow("new") << "Obra Nova" << int(QDialog::Accepted) << false << "Obra_Nova";
        // An untouched QDialog already has the result Rejected, so only the column "open" tells a
        // dialog that stayed open from a cancelled one.
        QTest::newRow("empty") << "" << int(QDialog::Rejected) << true << "";
        // The typed name can still be read after the cancel. A caller must look at the result
        // before using it.
        QTest::newRow("duplicate") << "obra" << int(QDialog::Rejected) << false << "obra";
    }
    // The dialog starts empty, stays open on an empty name and closes as cancelled on a duplicate.
    void nameDialog() {
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(bool, open);
        QFETCH(QString, name);
        ProjectFolderFixture f;
        QVERIFY(f.makeVersion("Obra", "01_00_00"));
        FakePrompter prompter;
        TFormProjectName dialog(f.root, &prompter);
        // Text set before showing has to be gone afterwards, so that a dialog shown again does not
        // offer the previous name.
        dialog.edit()->setText("left over");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.edit()->text().isEmpty());
        QTest::keyClicks(dialog.edit(), typed);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.isVisible(), open);
        QCOMPARE(dialog.name(), name);
        QCOMPARE(QDir(f.projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Obra"});
    }

    // The old name of a renamed folder reaching the renamed folder itself (a second mount of it stands for a
    // volume that ignores letter case) is no remainder; a folder of its own is.
    void remainderAfterRename() {
        ProjectFolderFixture f;
        const QString renamed = f.project("OBRA");
        const QString old = f.project("Obra");
        QVERIFY(f.makeVersion("OBRA", "01_00_00"));
        // Nothing exists under the old name yet, so there is no remainder.
        QVERIFY(!isRemainderOf(old, renamed));

        QVERIFY(QDir().mkpath(old));
        // Now the old name is a separate folder, if an empty one, and that does count as a
        // remainder.
        QVERIFY(isRemainderOf(old, renamed));
        QProcess mount;
        mount.start("mount", {"--bind", renamed, old});
        QVERIFY(mount.waitForFinished());
        QVERIFY2(mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0,
                 "mount --bind was refused: " + mount.readAllStandardError());
        // The answer is stored and the mount removed before it is checked, since a failing check
        // would return and leave the mount behind.
        const bool sameFolder = !isRemainderOf(old, renamed);
        QProcess::execute("umount", {old});
        QVERIFY(sameFolder);

        // This may only run after the unmount: through the mount, the removal would delete the
        // renamed project's files. It also frees the name, because QFile::link does not replace an
        // existing entry.
        QVERIFY(QDir(old).removeRecursively());
        QVERIFY(QFile::link(renamed, old));
        // A link to the renamed folder counts as the same folder too, so the comparison has to
        // follow links and not compare the paths as text.
        QVERIFY(!isRemainderOf(old, renamed));
    }
};

QTEST_MAIN(TestProjectNames)
#include "tst_projectnames.moc"
