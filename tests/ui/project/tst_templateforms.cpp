/*
 * Checks how panel templates are saved, listed, deleted and turned into new panels. Templates are
 * files in a Template folder below a root path: the dialog picks or checks a name, the store turns
 * it into a file, and the dialog's result tells whether the action went through. Smaller tests
 * point a store at a temporary folder and call the dialog directly. Tests of the whole path use a
 * TransferFixture, whose answer callback plays the user and must be set before SaveAsTemplate() or
 * CreateFromTemplate() is called. Messages land in a fake prompter, so their number and text are
 * checked too.
 */
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "TransferFixture.h"
#include "model/groups/PropPanelContact.h"
#include "model/panel/Panel4726_2.h"
#include "model/project/ProjectIndex.h"
#include "support/FakePrompter.h"
#include "ui/project/FormExport.h"
#include "ui/project/FormImport.h"
#include "ui/project/FormPanel.h"
#include "ui/project/TemplateStore.h"
#include "ui/usb/FormSelectUSBD.h"

using namespace q4726;
using namespace q4726::test;

// The slots share no members: each builds its own folder or fixture, so a test can be run alone.
class TestTemplateForms : public QObject {
    Q_OBJECT

private:
    // False when the file cannot be opened or fewer bytes were taken than given. The parent folder
    // must exist already, as opening a QFile does not create it. The file is closed when the local
    // QFile goes out of scope.
    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private slots:
    void listKeepsFullNamesAndDeletesTheOneChosen();
    void failedDeleteIsReported();
    // Qt Test calls the _data slot first and then runs the slot of the same name once for each
    // row, so the two names must stay paired.
    void nameCheckedWhenConfirmed_data();
    void nameCheckedWhenConfirmed();
    void typingMakesBlanksUnderscoresAndDropsPunctuation();
    void panelTypeReadFromTheFileText_data();
    void panelTypeReadFromTheFileText();
    void savedTemplateMakesANewPanelWithItsOwnId();
    void replacingATemplateAsksAndNoKeepsIt();
    void templateOfTheOtherEditionIsRefused();
    void formsLayOutAtLargeFonts_data();
    void formsLayOutAtLargeFonts();
};

void TestTemplateForms::listKeepsFullNamesAndDeletesTheOneChosen() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("Template")));
    const QString folder = root.path() + QStringLiteral("/Template/");
    // The names cover both cases of the extension, an inner dot and a foreign extension.
    for (const char* name : {"a.XML", "a.b.XML", "Loja.xml", "notes.txt"})
        QVERIFY(writeFile(folder + QString::fromLatin1(name), QByteArrayLiteral("<x/>")));
    // A folder whose name ends like a template must stay out of the list.
    QVERIFY(QDir(folder).mkdir(QStringLiteral("sub.XML")));

    TTemplateStore store(root.path());
    FakePrompter prompter;
    TFormPanel form(store, &prompter);
    form.SetMode(TFormPanel::DeleteMode);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Upper case sorts before lower case, so Loja comes ahead of a. One suffix is cut from the
    // end: a.b.XML becomes a.b, while notes.txt and the folder are missing.
    QCOMPARE(form.listedNames(), (QStringList{"Loja", "a", "a.b"}));
    QCOMPARE(form.list()->topLevelItem(2)->text(0), QStringLiteral("a.b"));
    QVERIFY(form.okButton()->isVisible());
    QVERIFY(!form.nameEdit()->isVisible());

    // Item 2 is a.b. Cutting its name at the first dot would hit a.XML instead, which is why that
    // neighbour is checked below.
    form.list()->setCurrentItem(form.list()->topLevelItem(2));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!QFile::exists(folder + QStringLiteral("a.b.XML")));
    QVERIFY(QFile::exists(folder + QStringLiteral("a.XML")));
    // The one recorded message is the notice of success, so no question comes before the deletion.
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].text, QStringLiteral("Ficheiro modelo (a.b) apagado!"));
    // The list is filled again after a deletion, even though the dialog has already been accepted.
    QCOMPARE(form.listedNames(), (QStringList{"Loja", "a"}));
}

void TestTemplateForms::failedDeleteIsReported() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("Template")));
    const QString path = root.path() + QStringLiteral("/Template/Velho.XML");
    QVERIFY(writeFile(path, QByteArrayLiteral("<x/>")));
    TTemplateStore store(root.path());
    FakePrompter prompter;
    TFormPanel form(store, &prompter);
    form.SetMode(TFormPanel::DeleteMode);
    // The form is not shown here, so the list is filled by hand. With a single file the entry is
    // selected without a click, which deleteClicked() relies on.
    form.FillList();
    QCOMPARE(form.selectedName(), QStringLiteral("Velho"));
    // Gone between the listing and the click, as when another program removed it.
    QVERIFY(QFile::remove(path));
    form.deleteClicked();
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].kind, TPromptKind::Error);
    // Just the start is compared, which leaves the rest of the message free to change.
    QVERIFY(prompter.asked[0].text.startsWith(QStringLiteral("Impossível apagar o ficheiro modelo Velho")));
}

void TestTemplateForms::nameCheckedWhenConfirmed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::newRow("plain") << "Loja_Norte" << true << "";
    // The longest name allowed is 32 characters; the row with 33 is the first length to be
    // refused.
    QTest::newRow("32 characters") << QString(32, QLatin1Char('x')) << true << "";
    // An empty name gets a request to enter one, not the message about an invalid name.
    QTest::newRow("empty") << "" << false << "Introduza o nome de painel";
    QTest::newRow("33 characters") << QString(33, QLatin1Char('x')) << false
                                   << "Nome de modelo inválido: " + QString(33, QLatin1Char('x'));
    QTest::newRow("parent folder") << "../x" << false << "Nome de modelo inválido: ../x";
    QTest::newRow("leading dot") << ".oculto" << false << "Nome de modelo inválido: .oculto";
    QTest::newRow("slash") << "a/b" << false << "Nome de modelo inválido: a/b";
    QTest::newRow("backslash") << "a\\b" << false << "Nome de modelo inválido: a\\b";
    QTest::newRow("blank") << "a b" << false << "Nome de modelo inválido: a b";
    QTest::newRow("control") << QStringLiteral("a\tb") << false
                             << QStringLiteral("Nome de modelo inválido: a\tb");
}

void TestTemplateForms::nameCheckedWhenConfirmed() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QTemporaryDir root;
    TTemplateStore store(root.path());
    FakePrompter prompter;
    TFormPanel form(store, &prompter);
    form.SetMode(TFormPanel::SaveAsMode);
    // Set as a paste or a program would, past the typing filter; the edit's length limit is lifted so
    // that only the check on OK stands between the text and a file name.
    form.nameEdit()->setMaxLength(100);
    form.nameEdit()->setText(name);
    form.saveAsClicked();
    // A new QDialog has the result Rejected, so a refused name, which never reaches accept(),
    // leaves it at that value.
    QCOMPARE(form.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(form.templateName(), name);
    } else {
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].text, message);
    }
    // The store refuses the same names on its own.
    QString error;
    const bool saved = store.save(name, QStringLiteral(Q4726_TEST_DATA "/panel_model.xml"), &error);
    QCOMPARE(saved, accepted);
    // The root starts out empty. A good name leaves one entry in it, made by save() itself, while
    // a refused one leaves none: the name is checked before anything is created on disk.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), accepted ? 1 : 0);
}

void TestTemplateForms::typingMakesBlanksUnderscoresAndDropsPunctuation() {
    QTemporaryDir root;
    TTemplateStore store(root.path());
    FakePrompter prompter;
    TFormPanel form(store, &prompter);
    form.SetMode(TFormPanel::SaveAsMode);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.nameEdit()->isVisible());
    // The blank becomes an underscore, and the slashes, dots and exclamation mark vanish as they
    // are typed. Letters after a dropped character are still taken, so the parts close up to
    // Loja_2Norte.
    QTest::keyClicks(form.nameEdit(), QStringLiteral("Loja 2/../Norte!"));
    QCOMPARE(form.templateName(), QStringLiteral("Loja_2Norte"));
    // Eleven characters are already there, so 21 of the 40 typed fit before the limit of 32.
    QTest::keyClicks(form.nameEdit(), QString(40, QLatin1Char('y')));
    QCOMPARE(form.templateName().size(), 32);
}

// The content is searched as plain text and not parsed as XML, so fragments without a root element
// are enough. Here value is the raw text between the quotes, and known tells whether the store
// maps it to a panel type.
void TestTemplateForms::panelTypeReadFromTheFileText_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("known");
    QTest::newRow("hyphens") << QByteArray("<a>\r\n<Info PanelName=\"x\" PanelType=\"QMH-AF2-FB\" N=\"1\"/>")
                             << "QMH-AF2-FB" << true;
    QTest::newRow("underscores") << QByteArray("<Info PanelType=\"QMH_AF1\"/>") << "QMH_AF1" << true;
    // Lines are joined without separators, so a key split over two lines is still found.
    QTest::newRow("split key") << QByteArray("<Info Panel\nType=\"QMH-AF1\"/>") << "QMH-AF1" << true;
    QTest::newRow("first of two") << QByteArray("PanelType=\"QZ-F1\" PanelType=\"QMH-AF1\"") << "QZ-F1"
                                  << true;
    // The text is still returned when no panel type goes by that name; it is the store that gives
    // no value.
    QTest::newRow("unknown type") << QByteArray("PanelType=\"NADA\"") << "NADA" << false;
    QTest::newRow("no key") << QByteArray("<Info/>") << "" << false;
}

void TestTemplateForms::panelTypeReadFromTheFileText() {
    QFETCH(QByteArray, content);
    QFETCH(QString, value);
    QFETCH(bool, known);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("Template")));
    QVERIFY(writeFile(root.path() + QStringLiteral("/Template/T.XML"), content));
    // The key is passed with its equals sign, and the file by its full path. The store below takes
    // the bare name T and adds folder and extension itself.
    QCOMPARE(ReadAttributeText(root.path() + QStringLiteral("/Template/T.XML"), QStringLiteral("PanelType=")),
             value);
    QCOMPARE(TTemplateStore(root.path()).panelType(QStringLiteral("T")).has_value(), known);
}

// Follows one template through its whole life: panel 2 is edited, saved as a template and used to
// make panel 3 in the same project. The new panel must take over the content but not the identity
// of its source.
void TestTemplateForms::savedTemplateMakesANewPanelWithItsOwnId() {
    TransferFixture f;
    QCOMPARE(f.start({TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF2_FB}), QString());
    QVERIFY(f.showPanel(2));
    TPanel4726_2* shown = f.window.main().shownPanel();
    // The accented letter shows later which encoding the files use.
    QVERIFY(shown->contact()->SetPropText(QStringLiteral("City"), QStringLiteral("Évora")));

    f.answer = [](QDialog& dialog) {
        auto& form = dynamic_cast<TFormPanel&>(dialog);
        // Rejecting a dialog in an unexpected mode leaves the template unwritten, so the checks
        // after the call fail.
        if (form.mode() != TFormPanel::SaveAsMode)
            return int(QDialog::Rejected);
        form.show();
        QTest::keyClicks(form.nameEdit(), QStringLiteral("Loja Norte"));
        form.saveAsClicked();
        return form.result();
    };
    f.roads->SaveAsTemplate();
    QCOMPARE(f.askedTexts(), QStringList());
    const QString templateFile = f.dataRoot() + QStringLiteral("Template/Loja_Norte.XML");
    QVERIFY(QFile::exists(templateFile));
    // The template is a byte for byte copy of the panel's working file, so it still carries the
    // identifier of panel 2.
    QCOMPARE(fileBytes(templateFile), fileBytes(f.work() + QStringLiteral("/PANEL02.XML")));

    // Used in the same project: the next free identifier is 3.
    f.answer = [](QDialog& dialog) {
        auto& form = dynamic_cast<TFormPanel&>(dialog);
        if (form.mode() != TFormPanel::CreateMode)
            return int(QDialog::Rejected);
        form.FillList();
        // A failed check inside the callback would leave just the callback, so a wrong list is
        // turned into a rejected dialog and shows up as a missing panel.
        if (form.listedNames() != QStringList{QStringLiteral("Loja_Norte")})
            return int(QDialog::Rejected);
        // No item is picked here: FillList() has left the single template selected.
        form.createClicked();
        return form.result();
    };
    bool treeReloaded = false;
    // This replaces whatever handler the fixture had set. The flag is captured by reference and
    // must outlive the call below.
    f.roads->projectChanged = [&] { treeReloaded = true; };
    f.roads->CreateFromTemplate();
    QCOMPARE(f.askedTexts(), QStringList());
    QVERIFY(treeReloaded);
    TPropProject& project = *f.window.main().project();
    QCOMPARE(project.PanelCount(), 3);
    QString text;
    // Panels are counted from 1, so index 3 is the new one. The text is passed back through the
    // second argument.
    project.GetPanelId(3, text);
    QCOMPARE(text, QStringLiteral("3"));
    project.GetPanelTypeName(3, text);
    QCOMPARE(text, QStringLiteral("ptQMH_AF2_FB"));
    // The identifier is rewritten in the new file as well as in the project; a plain copy would
    // have kept that of panel 2.
    QCOMPARE(panelField(f.work(), QStringLiteral("PANEL03.XML"), QStringLiteral("NodeID")),
             QStringLiteral("3"));
    // É is the single byte C9 in Latin-1, where UTF-8 would need two. The escape ends before the v
    // because v is not a hexadecimal digit.
    QVERIFY(fileBytes(f.work() + QStringLiteral("/PANEL03.XML")).contains("\xC9vora"));

    // The shown panel still writes into its own file, not into the one the template went to.
    QCOMPARE(f.window.main().shownPanel(), shown);
    QVERIFY(shown->contact()->SetPropText(QStringLiteral("City"), QStringLiteral("Beja")));
    QVERIFY(fileBytes(f.work() + QStringLiteral("/PANEL02.XML")).contains("Beja"));
    QVERIFY(!fileBytes(f.work() + QStringLiteral("/PANEL03.XML")).contains("Beja"));
}

// The same callback serves both saves; what differs is the answer to the question about replacing.
void TestTemplateForms::replacingATemplateAsksAndNoKeepsIt() {
    TransferFixture f;
    QCOMPARE(f.start({TPanelType::ptQMH_AF1}), QString());
    QVERIFY(f.showPanel(1));
    QVERIFY(QDir().mkpath(f.dataRoot() + QStringLiteral("Template")));
    const QString old = f.dataRoot() + QStringLiteral("Template/Velho.XML");
    // A content that no panel file has makes it easy to see whether the old template survived.
    QVERIFY(writeFile(old, QByteArrayLiteral("<antigo/>")));
    f.answer = [](QDialog& dialog) {
        auto& form = dynamic_cast<TFormPanel&>(dialog);
        form.nameEdit()->setText(QStringLiteral("Velho"));
        form.saveAsClicked();
        return form.result();
    };
    f.prompter().answers = {pbNo};
    f.roads->SaveAsTemplate();
    QCOMPARE(f.askedTexts(), QStringList{QStringLiteral("Substituir modelo existente Velho?")});
    QCOMPARE(fileBytes(old), QByteArrayLiteral("<antigo/>"));

    f.prompter().answers = {pbYes};
    f.roads->SaveAsTemplate();
    QCOMPARE(fileBytes(old), fileBytes(f.work() + QStringLiteral("/PANEL01.XML")));
}

void TestTemplateForms::templateOfTheOtherEditionIsRefused() {
    TransferFixture f;
    QCOMPARE(f.start({TPanelType::ptQMH_AF1}), QString());
    QVERIFY(QDir().mkpath(f.dataRoot() + QStringLiteral("Template")));
    // QZ-F1 is a type the program knows, as the rows above show, so the refusal comes from the
    // edition and not from an unreadable type. The one element is enough because the type is found
    // by text search.
    QVERIFY(writeFile(f.dataRoot() + QStringLiteral("Template/Outro.XML"),
                      QByteArrayLiteral("<Info PanelType=\"QZ-F1\"/>")));
    f.answer = [](QDialog& dialog) {
        auto& form = dynamic_cast<TFormPanel&>(dialog);
        form.FillList();
        form.createClicked();
        return form.result();
    };
    f.roads->CreateFromTemplate();
    QCOMPARE(f.askedTexts(),
             QStringList{QStringLiteral("Este modelo é incompatível com a aplicação actual")});
    // The refusal comes before the project or its working folder is touched: one panel stays, and
    // no second file appears.
    QCOMPARE(f.window.main().project()->PanelCount(), 1);
    QVERIFY(!QFile::exists(f.work() + QStringLiteral("/PANEL02.XML")));
}

void TestTemplateForms::formsLayOutAtLargeFonts_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("okButton");
    // The last digit of the name is the mode of TFormPanel. The button name stays empty because it
    // depends on the mode and is asked from the form later.
    for (const char* mode : {"FormPanel0", "FormPanel1", "FormPanel2"})
        QTest::newRow(mode) << mode << "";
    QTest::newRow("export") << "FormExport"
                            << "BitBtnOk";
    QTest::newRow("import") << "FormImport"
                            << "BitBtnImport";
    QTest::newRow("drive") << "FormSelectUSBD"
                           << "Button1";
}

void TestTemplateForms::formsLayOutAtLargeFonts() {
    QFETCH(QString, form);
    QFETCH(QString, okButton);
    QTemporaryDir root;
    TTemplateStore store(root.path());
    FakePrompter prompter;
    // Declared after the store and the prompter, so the dialog is destroyed before the objects it
    // was given.
    std::unique_ptr<QDialog> dialog;
    if (form.startsWith(QStringLiteral("FormPanel"))) {
        auto panel = std::make_unique<TFormPanel>(store, &prompter);
        // FormPanel2, for example, gives mode 2.
        panel->SetMode(form.back().digitValue());
        // Read before the move, after which panel is empty.
        okButton = panel->okButton()->objectName();
        dialog = std::move(panel);
    } else if (form == QLatin1String("FormExport")) {
        dialog = std::make_unique<TFormExport>(root.path(), &prompter);
    } else if (form == QLatin1String("FormImport")) {
        dialog = std::make_unique<TFormImport>(root.path(), &prompter);
    } else {
        dialog = std::make_unique<TFormSelectUSBD>();
    }
    QFont large = dialog->font();
    // pointSizeF() is -1 for a font sized in pixels, so this needs a font set in points. It is
    // changed before show() so that the first layout already uses it.
    large.setPointSizeF(large.pointSizeF() * 2);
    dialog->setFont(large);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Every button whole inside the window at twice the font size.
    auto* ok = dialog->findChild<QPushButton*>(okButton);
    QVERIFY(ok);
    QVERIFY(ok->isVisible());
    // The button may sit inside nested containers, so its corner is mapped to the dialog before
    // the two rectangles are compared.
    const QRect inWindow(ok->mapTo(dialog.get(), QPoint(0, 0)), ok->size());
    QVERIFY(dialog->rect().contains(inWindow));
    // A button inside the window could still be squeezed; below its size hint the caption would be
    // cut.
    QVERIFY(ok->width() >= ok->sizeHint().width());
    const QPixmap picture = dialog->grab();
    QVERIFY(!picture.isNull());
    // QPixmap::save() does not create folders. mkpath() also succeeds when the folder is already
    // there.
    QDir().mkpath(QStringLiteral(Q4726_BUILD_DIR "/screenshots"));
    QVERIFY(picture.save(QStringLiteral(Q4726_BUILD_DIR "/screenshots/") + form + QStringLiteral(".png")));
}

// The class is declared in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestTemplateForms)
#include "tst_templateforms.moc"
