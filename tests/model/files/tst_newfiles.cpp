/*
 * Checks the generators that build a new project index, common file, output group file and panel
 * file as bytes in memory. The text is compared with stored fixtures or searched for single
 * attributes, and most results are also written to a temporary folder, checked against the schema
 * inside the matching transformation and read back by the code that normally opens such a file.
 * Dates and passwords are passed in where a fixture is compared, so the result does not depend on
 * the day or on settings.
 */
#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

#include "ProjectFilesFixture.h"
#include "model/files/NewFiles.h"
#include "model/files/OutputGroupMapping.h"
#include "model/files/Transformations.h"
#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/project/IProject.h"
#include "model/text/DateFormat.h"
#include "platform/RowStore.h"

using namespace q4726;
using namespace q4726::test;

class TestNewFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the path so that the caller can hand it straight to the validators. The folder
    // belongs to the test object and is shared by its tests, so names such as Common.XML and
    // Project.XML are used again at the same path.
    QString written(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        writeBytes(path, bytes);
        return path;
    }

private slots:
    void projectIndexIsByteExact() {
        // The date is fixed because it is written into the index as StartDate; today's date would
        // never match the fixture for long.
        const QByteArray text = NewProjectIndexXml("Obra Norte", kFirstProjectVersion, QDate(2024, 3, 5));
        QCOMPARE(text, fixture("NewProject.XML"));
        const QString path = written("Project.XML", text);
        Q4726_VERIFY_XMLLINT(path);
        QCOMPARE(schemaErrors(path, ProjectXmlToDbXtr(), m_dir.path()), QByteArray());
    }

    void projectIndexHasNoPanels() {
        const auto project = ParseProject(NewProjectIndexXml("P", kFirstProjectVersion), "Project.XML");
        QCOMPARE(project->Count(), 0);
        // The counter holds 1 although there are no panels yet.
        QCOMPARE(project->PanelCounter(), QStringLiteral("1"));
        QCOMPARE(project->Version(), QStringLiteral("01_00_00"));
        QVERIFY(!project->HasAttribute("Company"));
    }

    void startDateFollowsTheShortDateFormat() {
        // This is a reference to settings shared by the whole process, so the change is visible to
        // the generator and to later tests alike.
        DateFormatSettings& settings = dateFormatSettings();
        const QString saved = settings.shortDateFormat;
        settings.shortDateFormat = QStringLiteral("yyyy/mm/dd");
        const QByteArray text = NewProjectIndexXml("P", kFirstProjectVersion, QDate(2024, 3, 5));
        // Restored before the check, because a failing QVERIFY returns from the function at once
        // and would leave the changed format to the tests that follow.
        settings.shortDateFormat = saved;
        QVERIFY(text.contains("StartDate=\"2024/03/05\""));
    }

    // A name from the dialog may hold anything the file must escape or the code page lacks.
    void projectNameIsEscaped() {
        const QString name = QString::fromUtf8("A&B <\"Ç€\"> Łódź");
        const QByteArray text = NewProjectIndexXml(name, kFirstProjectVersion, QDate(2024, 3, 5));
        // Three cases meet here. Markup characters become entities, such as & to &amp;. Letters
        // the code page has become single bytes: Ç is C7, € is 80 and ó is F3. Letters it lacks
        // become numeric references: Ł is &#321; and ź is &#378;. The literal is split after \xF3
        // because the following d is a hex digit and would be read as part of the escape.
        QVERIFY(text.contains("Name=\"A&amp;B &lt;&quot;\xC7\x80&quot;&gt; &#321;\xF3"
                              "d&#378;\""));
        const QString path = written("Escaped.XML", text);
        Q4726_VERIFY_XMLLINT(path);
        // Loading undoes both the entities and the code page, so the name comes back exactly as
        // typed.
        QCOMPARE(LoadProject(path)->Name(), name);
    }

    // Only edition 0 selects the second brand. The rows 1, 7 and -1 all give the first, so an
    // out-of-range edition falls back instead of failing.
    void commonFile_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("expected");
        QTest::newRow("edition 0, second brand") << 0 << "NewCommon_Brenlox.XML";
        QTest::newRow("edition 1, first brand") << 1 << "NewCommon_Dalvor.XML";
        QTest::newRow("any other edition") << 7 << "NewCommon_Dalvor.XML";
        QTest::newRow("negative edition") << -1 << "NewCommon_Dalvor.XML";
    }

    void commonFile() {
        QFETCH(int, edition);
        QFETCH(QString, expected);
        const QByteArray text = NewCommonXml(edition, DefaultPasswords::builtIn());
        QCOMPARE(text, fixture(expected));
        const QString path = written("Common.XML", text);
        Q4726_VERIFY_XMLLINT(path);
        QCOMPARE(schemaErrors(path, CommonXmlToDbXtr(), m_dir.path()), QByteArray());
    }

    void commonFileTakesThePasswordSettings() {
        // Starts from the built-in set and replaces three values, each different, so that a mix-up
        // between the user types would be seen.
        DefaultPasswords passwords = DefaultPasswords::builtIn();
        passwords.operatorUser = "1111";
        passwords.maintenance = "2222";
        passwords.installer = "3333";
        const QByteArray text = NewCommonXml(1, passwords);
        QVERIFY(text.contains("UserType=\"Operator\" Password=\"1111\""));
        QVERIFY(text.contains("UserType=\"Maintenance\" Password=\"2222\""));
        QVERIFY(text.contains("UserType=\"Installer\" Password=\"3333\""));
    }

    // The common data module reads the new file as its own.
    void commonFileOpensInTheDataModule() {
        written("Common.XML", NewCommonXml(0));
        TdmCommon dm;
        QVERIFY2(dm.OpenFile(m_dir.path(), "Common.XML"), qPrintable(dm.lastError()));
        QCOMPARE(dm.dsCommon().field("Channel"), QStringLiteral("Brenlox"));
        QCOMPARE(dm.dsCommon().field("Protocol"), QStringLiteral("Brenlox"));
        QCOMPARE(dm.dsUsers().recordCount(), 3);
        // A new file has its three users but no holidays, so the holiday dataset must open empty
        // rather than fail.
        QCOMPARE(dm.dsHolidays().recordCount(), 0);
        // Nothing pending: written back it stays byte-identical.
        QCOMPARE(dm.store().toXml(), NewCommonXml(0));
    }

    void outputGroupFile() {
        const QByteArray text = NewOutputGroupXml();
        QCOMPARE(text, fixture("OutputGroup.xml"));
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"));
        // The text stops right at the closing tag with no line break after it, although its lines
        // are separated by CR LF.
        QVERIFY(text.endsWith("</FirePanel>"));
        const QString path = written("OutputGroup.xml", text);
        Q4726_VERIFY_XMLLINT(path);
        QCOMPARE(schemaErrors(path, OutputGroupToDbXtr(), m_dir.path()), QByteArray());
        RowStore store(outputGroupMapping());
        store.open(path);
        Dataset& groups = store.dataset("dsOutputGroup");
        // The 52 groups exist from the start, and the last one carries Id 52.
        QCOMPARE(groups.recordCount(), 52);
        groups.last();
        QCOMPARE(groups.field("Id"), QStringLiteral("52"));
    }

    // The panel file of the panel model's new panels fits the generated schema too.
    void newPanelFileFitsItsSchema() {
        const QString path = written("PANEL01.XML", NewPanelXml("Painel 1", "1", TPanelType::ptQMH_AF2_FB));
        QCOMPARE(schemaErrors(path, PanelXmlToDbXtr(), m_dir.path()), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestNewFiles)
#include "tst_newfiles.moc"
