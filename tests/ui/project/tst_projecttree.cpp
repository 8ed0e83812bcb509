// The project tree over a real project in a temporary data root: its nodes for both brands, the brand check
// of the project's files, adding and deleting panels, the rebuild of a panel's outputs and loops, the codes
// that clicks send, the menus and the reorder by drag and drop.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "model/files/dmPanel4726_2NewFile.h"
#include "model/project/DefaultPasswords.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "platform/Error.h"
#include "support/FakePrompter.h"
#include "ui/project/ProjectFrame.h"

using namespace q4726;

namespace {

// The panel types by their ordinals.
TPanelType type(int ordinal) {
    return TPanelType(ordinal);
}

// A node and its descendants as codes: "1030(1033,1034)".
QString codes(const QTreeWidgetItem* item) {
    // The text keeps the order of the children as well as the nesting, so one comparison checks
    // both. A leaf gives its bare number: the inputs node with two leaves below it gives
    // "1020(1021,1022)".
    QString text = QString::number(TFrameProject::codeOf(item));
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << codes(item->child(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Goes one level down and reads column 0; the captions of deeper nodes need a call on their own
// parent.
QStringList childCaptions(const QTreeWidgetItem* item) {
    QStringList captions;
    for (int i = 0; i < item->childCount(); ++i)
        captions << item->child(i)->text(0);
    return captions;
}

// One level only, unlike codes(): the root with one panel gives "1,4,2,10" whatever the panel
// holds.
QString childCodes(const QTreeWidgetItem* item) {
    QStringList list;
    for (int i = 0; i < item->childCount(); ++i)
        list << QString::number(TFrameProject::codeOf(item->child(i)));
    return list.join(QLatin1Char(','));
}

// The order of the members matters: they are destroyed from last to first, so the frame goes
// before the project, prompter, trail and values that it reaches by pointer or through its hooks,
// and the temporary folder goes last. The hooks capture this, so a fixture must stay at its
// address; the test class holds it on the heap.
struct TreeFixture {
    QTemporaryDir dir;
    QString dataRoot;
    QString work;
    TPropProject project;
    FakePrompter prompter;
    // What the frame sent through the command hook, oldest first, each entry as "code:extend",
    // such as "9003:0". A test that cares only about a later step clears it first.
    QStringList trail;
    // The answers to the frame's value queries by name. A name that is not set gives an empty
    // string, which the rebuild of the loops meets as "no number".
    QHash<QString, QString> values;
    std::unique_ptr<TFrameProject> frame;

    // A project of the brand (0 Brenlox, 1 Dalvor) with panels of the types, and the tree of an edition.
    QString open(int projectEdition, const QList<int>& types, int edition) {
        // Symbolic links in the temporary path are resolved once here, so the paths built from
        // dataRoot and work below share one spelling.
        dataRoot = QDir(dir.path()).canonicalPath();
        for (const char* sub : {"Projects", "Work", "Template"})
            QDir(dataRoot).mkpath(QString::fromLatin1(sub));
        work = workFolderOf(dataRoot);
        project.setProgramFolder(dataRoot);
        try {
            // The order counts: the folder is created and set, then opened to the work folder, and
            // only then can Project.XML be read from there. Panels are added last, into the open
            // index.
            project.setFolder(createProjectFolder(dataRoot, QStringLiteral("Obra"), projectEdition));
            if (!project.OpenToWork())
                return QStringLiteral("OpenToWork: ") + project.LastFileError();
            if (!project.OpenIndex(work + QStringLiteral("/Project.XML")))
                return QStringLiteral("OpenIndex: ") + project.LastFileError();
            // Counted up before use, so the panels are named "Painel 1", "Painel 2" and so on in
            // the order of the types; the tests find panels again by these names.
            int n = 0;
            for (const int t : types) {
                if (!project.AddPanel(QStringLiteral("Painel %1").arg(++n), type(t)))
                    return QStringLiteral("AddPanel: ") + project.LastFileError();
            }
        } catch (const Error& e) {
            // A thrown Error becomes the returned text like the other failures, so a test that
            // compares open() with an empty string shows the message. Without this the exception
            // would leave the test function.
            return e.message();
        }
        // The frame gets a function that returns the project, not the project itself. The tree is
        // still unbuilt when open() returns; a test calls LoadProjectTree when it is ready, which
        // leaves room to change files or panels before.
        frame = std::make_unique<TFrameProject>([this] { return &project; }, &prompter, dataRoot);
        // Set apart from the edition of the project, so that brandCheck can put a project of one
        // brand into the tree of the other.
        frame->setEdition(edition);
        TViewHooks hooks;
        hooks.command = [this](int code, bool extend) {
            trail << QStringLiteral("%1:%2").arg(code).arg(int(extend));
        };
        hooks.valueQuery = [this](const QString& name) { return values.value(name); };
        frame->setHooks(hooks);
        frame->resize(300, 700);
        return QString();
    }

    QTreeWidget* tree() const { return frame->treeControl(); }
    QTreeWidgetItem* root() const { return tree()->topLevelItem(0); }
    // Searches one panel breadth first: nodes are taken from the front of the list and their
    // children put at the back. The panel's own node is looked at first, so node(1, 10) is the
    // panel itself. Gives null when there is no such panel or the panel has no node with the code.
    QTreeWidgetItem* node(int panel, int code) const {
        QTreeWidgetItem* top = frame->panelNodeAt(panel);
        if (!top)
            return nullptr;
        QList<QTreeWidgetItem*> stack{top};
        while (!stack.isEmpty()) {
            QTreeWidgetItem* item = stack.takeFirst();
            if (TFrameProject::codeOf(item) == code)
                return item;
            for (int i = 0; i < item->childCount(); ++i)
                stack << item->child(i);
        }
        return nullptr;
    }
    // The root holds three project items, "Contacto", "Definições regionais" and "Util.", besides
    // one node for each panel. The root must exist, so call this after a build.
    int panelNodes() const { return root()->childCount() - 3; }

    // The user clicks a node (its parents opened first, which sends their codes; the trail starts after).
    void click(QTreeWidgetItem* item) {
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) {
            // Expanding a node selects it and sends its code, as expandingSelects shows. With the
            // tree's signals blocked the parents open silently, and clicksSendTheirCodes can
            // compare the trail right after its first click. The blocker ends with each turn of
            // the loop, so the click itself is heard.
            const QSignalBlocker blocker(tree());
            p->setExpanded(true);
        }
        // The click needs a point inside the viewport, so the item is scrolled into view before
        // its rectangle is read. visualItemRect is in viewport coordinates, which is why the event
        // goes to the viewport and not to the tree.
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
    }

    // Read from the project and not from the nodes, in positions from 1. Tests compare it with the
    // same list as the node captions, so a tree that has drifted from its project shows up.
    QStringList panelNames() const {
        QStringList names;
        for (int p = 1; p <= project.PanelCount(); ++p) {
            QString name;
            project.GetPanelName(p, name);
            names << name;
        }
        return names;
    }
};

// The codes in the order of display, which is not numeric: 1080 and 1090 stand before 1030 and
// 1020. After a build the twelve outputs are 1033 to 1036 and 1041 to 1048; RefreshPanelChildren
// numbers them from 1031 instead.
const QString kFullPanel = QStringLiteral(
    "10(1012,1060(1064),1080(1081,1082,1083,1084),1090,1030(1033,1034,1035,1036,1041,1042,1043,1044,1045,"
    "1046,"
    "1047,1048),1020(1021,1022),4000,10101(10102,10103,10104,10105,10106,10107,10108),1070(1071),6000,6100)");
// The full panel without 1080 (the loops), 1090, 4000, 10101 (the days) and 6000. What is left
// keeps its order.
const QString kRepeaterPanel = QStringLiteral(
    "10(1012,1060(1064),1030(1033,1034,1035,1036,1041,1042,1043,1044,1045,1046,1047,1048),1020(1021,1022),"
    "1070(1071),6100)");

} // namespace

class TestProjectTree : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and, where there is a data table,
    // around each row. So every row has its own folder, project, prompter and trail, and nothing
    // carries over from the row before.
    void init() { m_f = std::make_unique<TreeFixture>(); }
    void cleanup() { m_f.reset(); }

    void treeOfEachBrand_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("panelType");
        // The number expected under kNodeImageRole at the panel's node. It depends on the type, so
        // two types with the same tree, such as 2 and 5, still differ here (8 and 12).
        QTest::addColumn<int>("image");
        QTest::addColumn<QString>("tree");
        QTest::newRow("Brenlox two loops") << 0 << 1 << 7 << kFullPanel;
        QTest::newRow("Brenlox repeater") << 0 << 2 << 8 << kRepeaterPanel;
        QTest::newRow("Brenlox FB repeater") << 0 << 5 << 12 << kRepeaterPanel;
        // A type called a repeater may still have the full tree: 11 keeps the loops and days that
        // 2 and 5 lack.
        QTest::newRow("Brenlox SC+FB repeater keeps all") << 0 << 11 << 20 << kFullPanel;
        QTest::newRow("Dalvor one loop FB") << 1 << 15 << 10 << kFullPanel;
        QTest::newRow("Dalvor SC repeater") << 1 << 20 << 16 << kRepeaterPanel;
        QTest::newRow("Dalvor SC+FB one loop") << 1 << 21 << 18 << kFullPanel;
    }
    void treeOfEachBrand() {
        QFETCH(int, edition);
        QFETCH(int, panelType);
        QFETCH(int, image);
        QFETCH(QString, tree);
        // One edition serves both the project and the tree, so the brand check passes and the
        // nodes alone are tested.
        QCOMPARE(m_f->open(edition, {panelType}, edition), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        QTreeWidgetItem* root = m_f->root();
        QCOMPARE(root->text(0), QStringLiteral("Obra"));
        QCOMPARE(TFrameProject::codeOf(root), 0);
        QCOMPARE(root->data(0, kNodeImageRole).toInt(), 0);
        QCOMPARE(childCaptions(root).mid(0, 3),
                 QStringList({QStringLiteral("Contacto"), QStringLiteral("Definições regionais"),
                              QStringLiteral("Util.")}));
        // The project items come first and not in ascending order: 1, 4, 2. The panel follows with
        // its code 10.
        QCOMPARE(childCodes(root), QStringLiteral("1,4,2,10"));
        QCOMPARE(root->child(0)->data(0, kNodeImageRole).toInt(), 4);
        QCOMPARE(root->child(1)->data(0, kNodeImageRole).toInt(), 2);
        QCOMPARE(root->child(2)->data(0, kNodeImageRole).toInt(), 1);
        QTreeWidgetItem* panel = m_f->frame->panelNodeAt(1);
        QVERIFY(panel);
        QCOMPARE(panel->text(0), QStringLiteral("Painel 1"));
        QCOMPARE(panel->data(0, kNodeImageRole).toInt(), image);
        QVERIFY(!panel->icon(0).isNull());
        QCOMPARE(codes(panel), tree);
        QVERIFY(!panel->isExpanded());
        // A fresh build leaves the root current and the panels closed, so no panel counts as shown
        // until something selects one.
        QCOMPARE(m_f->tree()->currentItem(), root);
        // Building sends nothing.
        QCOMPARE(m_f->trail, QStringList());
    }

    void captionsOfParts() {
        QCOMPARE(m_f->open(1, {13}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        QCOMPARE(childCaptions(m_f->frame->panelNodeAt(1)),
                 QStringList({"Banner", "Módulos de expansão", "Disp.", "Zonas", "Outputs painel",
                              "Inputs painel", "Grupo de Ouput", "Definições Dia/Noite", "Comunicação",
                              "Painéis em rede", "Painéis repet."}));
        // The space at the end of each input caption belongs to the expected text; trimming it
        // here would make the comparison fail.
        QCOMPARE(childCaptions(m_f->node(1, 1020)), QStringList({"Input painel 1 ", "Input painel 2 "}));
        QCOMPARE(childCaptions(m_f->node(1, 1030)),
                 QStringList({"Out1", "Out2", "Out3", "Out4", "Relé 1", "Relé 2", "Relé 3", "Relé 4",
                              "Relé 5", "Relé 6", "Relé 7", "Relé 8"}));
        QCOMPARE(childCaptions(m_f->node(1, 1080)), QStringList({"Loop 1", "Loop 2", "Loop 3", "Loop 4"}));
        QStringList days;
        // QLocale counts the days from 1 for Monday to 7 for Sunday. The names come from the
        // default locale, so the expected list follows the machine the test runs on, while the
        // other captions are fixed Portuguese texts.
        for (int d = 1; d <= 7; ++d)
            days << QLocale().dayName(d, QLocale::ShortFormat);
        QCOMPARE(childCaptions(m_f->node(1, 10101)), days);
        QCOMPARE(childCaptions(m_f->node(1, 1060)), QStringList({"Indicador zona"}));
        QCOMPARE(childCaptions(m_f->node(1, 1070)), QStringList({"TCP/IP"}));
    }

    // Which project a tree refuses: the brand named in Common.XML, read as XML, and each panel's type.
    void brandCheck_data() {
        QTest::addColumn<int>("projectEdition");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("edition");
        QTest::addColumn<QByteArray>("from"); // a change to Common.XML's bytes, when not empty
        QTest::addColumn<QByteArray>("to");
        // How many panel nodes are left in the tree after the check, also when it refused. A
        // project refused for its channel has 0; one refused for a panel keeps the nodes up to and
        // including that panel.
        QTest::addColumn<int>("panels");
        QTest::addColumn<bool>("compatible");
        // The project's own brand fits, so the build starts. Types 12 and 13 pass, type 0 in third
        // place stops it after its node was made, and type 14 gets no node: 3 panels and false.
        QTest::newRow("Dalvor, third panel Brenlox")
            << 1 << QList<int>{12, 13, 0, 14} << 1 << QByteArray() << QByteArray() << 3 << false;
        QTest::newRow("Dalvor project in the Brenlox tree")
            << 1 << QList<int>{12} << 0 << QByteArray() << QByteArray() << 0 << false;
        QTest::newRow("Brenlox project in the Dalvor tree")
            << 0 << QList<int>{0} << 1 << QByteArray() << QByteArray() << 0 << false;
        QTest::newRow("Brenlox") << 0 << QList<int>{0, 4, 8} << 0 << QByteArray() << QByteArray() << 3
                                 << true;
        // Edition 2 checks neither the channel nor the types, so a Dalvor project that mixes types
        // 0 and 12 is built whole.
        QTest::newRow("other edition takes any")
            << 1 << QList<int>{0, 12} << 2 << QByteArray() << QByteArray() << 2 << true;
        // The other brand's name in a comment before the element is no channel.
        QTest::newRow("brand in a comment")
            << 0 << QList<int>{0} << 1 << QByteArray("<Common")
            << QByteArray("<!-- Project Channel=\"Dalvor\" --><Common") << 0 << false;
        // The attribute quoted with apostrophes is the same channel.
        QTest::newRow("apostrophes") << 1 << QList<int>{12} << 1 << QByteArray("Channel=\"Dalvor\"")
                                     << QByteArray("Channel='Dalvor'") << 1 << true;
        // With the attribute's name misspelt the project has no channel, which a branded tree
        // refuses just as it does the other brand.
        QTest::newRow("no channel") << 1 << QList<int>{12} << 1 << QByteArray("Channel=\"Dalvor\"")
                                    << QByteArray("Chanel=\"Dalvor\"") << 0 << false;
    }
    void brandCheck() {
        QFETCH(int, projectEdition);
        QFETCH(QList<int>, types);
        QFETCH(int, edition);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, panels);
        QFETCH(bool, compatible);
        QCOMPARE(m_f->open(projectEdition, types, edition), QString());
        // Common.XML is changed after the project is opened and before the tree is built, so the
        // row shows that the build reads the file as it is on disk at that moment.
        if (!from.isEmpty()) {
            QFile common(m_f->work + QStringLiteral("/Common.XML"));
            QVERIFY(common.open(QIODevice::ReadOnly));
            QByteArray bytes = common.readAll();
            common.close();
            // Without this check a row whose text no longer occurs in the file would go on with
            // unchanged bytes and test something else than its name says. On failure the whole
            // file is shown.
            QVERIFY2(bytes.contains(from), bytes.constData());
            bytes.replace(from, to);
            QVERIFY(common.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(common.write(bytes), bytes.size());
        }
        QCOMPARE(m_f->frame->LoadProjectTree(QStringLiteral("Obra")), compatible);
        QCOMPARE(m_f->panelNodes(), panels);
        // The panel that stopped the build is there with its children.
        if (panels > 0)
            QVERIFY(m_f->frame->panelNodeAt(panels)->childCount() > 0);
    }

    // A project of the wrong brand gives false, but a Common.XML that cannot be read throws Error.
    // Callers of LoadProjectTree have both to deal with.
    void missingCommonFileThrows() {
        QCOMPARE(m_f->open(1, {12}, 1), QString());
        QVERIFY(QFile::remove(m_f->work + QStringLiteral("/Common.XML")));
        QVERIFY_THROWS_EXCEPTION(Error, m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        // The tree still works after the failed build.
        QCOMPARE(TFrameProject::codeOf(m_f->root()), 0);
    }

    void addPanelTakesTheFirstFreeIdentifier() {
        QCOMPARE(m_f->open(1, {12, 12, 12, 12}, 1), QString());
        // The 2 takes out the third panel, as the identifiers that remain show: positions count
        // from 0 here, while GetPanelName and panelNodeAt count from 1.
        QVERIFY(m_f->project.DeletePanel(2)); // identifiers 1, 2 and 4 remain
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        // The gap at 3 is filled before 5 is used. AddPanel returns the stem of the panel's file,
        // "PANEL03", while the name it gives the panel is "PAINEL03".
        QCOMPARE(m_f->frame->AddPanel(13), QStringLiteral("PANEL03"));
        QCOMPARE(m_f->project.PanelCount(), 4);
        QCOMPARE(m_f->panelNames().last(), QStringLiteral("PAINEL03"));
        QVERIFY(QFileInfo::exists(m_f->work + QStringLiteral("/PANEL03.XML")));
        // The identifier and the position part ways here: the panel with identifier 3 is put at
        // the end, in position 4. It is not selected and sends nothing, so adding a panel does not
        // change what is shown.
        QTreeWidgetItem* added = m_f->frame->panelNodeAt(4);
        QVERIFY(added);
        QCOMPARE(added->text(0), QStringLiteral("PAINEL03"));
        QCOMPARE(codes(added), kFullPanel);
        QVERIFY(!added->isSelected());
        QCOMPARE(m_f->trail, QStringList());
    }

    void notMoreThan32Panels_data() {
        QTest::addColumn<bool>("throughMenu");
        QTest::newRow("directly") << false;
        QTest::newRow("menu item") << true;
    }
    void notMoreThan32Panels() {
        QFETCH(bool, throughMenu);
        QList<int> types;
        for (int i = 0; i < 32; ++i)
            types << 12;
        QCOMPARE(m_f->open(1, types, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        QFile index(m_f->work + QStringLiteral("/Project.XML"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        // The index is kept byte for byte and compared at the end, since a refused panel must not
        // cause even a rewrite of the file.
        const QByteArray before = index.readAll();
        index.close();
        if (throughMenu) {
            QAction item;
            // A menu item carries the ordinal of its type plus 1, so 14 stands for type 13. Both
            // rows therefore ask for the same panel.
            item.setData(13 + 1);
            m_f->frame->PopUpAddPanelClick(&item);
        } else {
            // An empty stem is the sign that no panel was added; the reason goes to the user
            // through the prompter.
            QCOMPARE(m_f->frame->AddPanel(13), QString());
        }
        QCOMPARE(m_f->prompter.asked.size(), 1);
        QCOMPARE(m_f->prompter.asked[0].text, QStringLiteral("Imp. adicionar mais de 32 painéis"));
        QCOMPARE(m_f->project.PanelCount(), 32);
        QCOMPARE(m_f->panelNodes(), 32);
        QVERIFY(index.open(QIODevice::ReadOnly));
        QCOMPARE(index.readAll(), before);
    }

    // What the rebuild puts below the outputs and loops nodes for the panel's loop values.
    void refreshOfOutputsAndLoops_data() {
        QTest::addColumn<QString>("numLoop");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QString>("outputs");
        QTest::addColumn<QString>("loops");
        // For 1, 2 and 4 loops the number of outputs is 2 + 2 × loops, numbered from 1031: one
        // loop gives 4, so 1031 to 1034.
        QTest::newRow("one loop") << "1"
                                  << "No"
                                  << "1031,1032,1033,1034"
                                  << "1081";
        QTest::newRow("two loops") << "2"
                                   << "No"
                                   << "1031,1032,1033,1034,1035,1036"
                                   << "1081,1082";
        // Three loops do not follow that sum: the outputs stay at the two basic ones and the loops
        // at two. A change to the rule must keep this case apart.
        QTest::newRow("three loops, no controller") << "3"
                                                    << "No"
                                                    << "1031,1032"
                                                    << "1081,1082";
        // The controller adds loops 1083 and 1084 and leaves the outputs alone: still 2 + 2 × 2 =
        // 6.
        QTest::newRow("two loops, controller") << "2"
                                               << "Yes"
                                               << "1031,1032,1033,1034,1035,1036"
                                               << "1081,1082,1083,1084";
        // The controller's loops are added after those of the panel, so with one loop there is a
        // gap: 1081, then 1083 and 1084, without 1082.
        QTest::newRow("one loop, controller") << "1"
                                              << "Yes"
                                              << "1031,1032,1033,1034"
                                              << "1081,1083,1084";
        // 2 + 2 × 4 = 10 outputs, 1031 to 1040. The controller adds nothing to see here, because
        // four loops already include 1083 and 1084.
        QTest::newRow("four loops, controller") << "4"
                                                << "Yes"
                                                << "1031,1032,1033,1034,1035,1036,1037,1038,1039,1040"
                                                << "1081,1082,1083,1084";
        // No number: the loops stay as they were.
        QTest::newRow("unreadable") << ""
                                    << "No"
                                    << "1031,1032"
                                    << "1081,1082,1083,1084";
    }
    void refreshOfOutputsAndLoops() {
        QFETCH(QString, numLoop);
        QFETCH(QString, controller);
        QFETCH(QString, outputs);
        QFETCH(QString, loops);
        QCOMPARE(m_f->open(1, {12, 13}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        // The rebuild works on the panel of the current node, so a node of panel 2 is clicked
        // first. Loop 1 is chosen because 1081 is in the expected loops of every row, so the
        // selection has a node to stay on.
        m_f->click(m_f->node(2, 1081));
        // Set before the rebuild, which asks for both values through the valueQuery hook. The
        // trail is cleared after the click so that what is left in it can come from the rebuild
        // alone.
        m_f->values = {{"Num_Loop", numLoop}, {"Loop_Controller", controller}};
        m_f->trail.clear();
        m_f->frame->RefreshPanelChildren();
        QCOMPARE(childCodes(m_f->node(2, 1030)), outputs);
        QCOMPARE(childCodes(m_f->node(2, 1080)), loops);
        // Only the shown panel changes, the selection stays on Loop 1 and nothing is sent.
        QCOMPARE(codes(m_f->frame->panelNodeAt(1)), kFullPanel);
        QCOMPARE(TFrameProject::codeOf(m_f->tree()->currentItem()), 1081);
        QCOMPARE(m_f->frame->GetCurrentPanelPosition(), 2);
        QCOMPARE(m_f->trail, QStringList());
    }

    void refreshKeepsThePanelWhenTheSelectedNodeGoes() {
        QCOMPARE(m_f->open(1, {12, 13}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        // Output 1036 is there after a build, but one loop leaves 1031 to 1034, so the rebuild
        // takes the selected node away. The selection must then fall on something inside panel 2,
        // or the position and identifier below would be lost.
        m_f->click(m_f->node(2, 1036));
        m_f->values = {{"Num_Loop", "1"}, {"Loop_Controller", "No"}};
        m_f->frame->RefreshPanelChildren();
        QVERIFY(!m_f->node(2, 1036));
        QCOMPARE(m_f->frame->GetCurrentPanelPosition(), 2);
        QCOMPARE(m_f->frame->GetCurrentPanelID(), 2);
    }

    // What a click sends: the selection change sends 9003 and the code; a click on a leaf sends them again,
    // also when it is selected already; a click on a node with children adds nothing.
    void clicksSendTheirCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("again");
        // The first click on a leaf sends the pair twice: once for the change of selection and
        // once for the click. The second click changes no selection, so one pair is left.
        QTest::newRow("leaf") << 1012 << QStringList{"9003:0", "1012:0", "9003:0", "1012:0"}
                              << QStringList{"9003:0", "1012:0"};
        QTest::newRow("day") << 10108 << QStringList{"9003:0", "10108:0", "9003:0", "10108:0"}
                             << QStringList{"9003:0", "10108:0"};
        // A node with children sends for the change of selection only, so the second click on it
        // sends nothing at all.
        QTest::newRow("node with children") << 1030 << QStringList{"9003:0", "1030:0"} << QStringList{};
        QTest::newRow("panel") << 10 << QStringList{"9003:0", "10:0"} << QStringList{};
    }
    void clicksSendTheirCodes() {
        QFETCH(int, code);
        QFETCH(QStringList, first);
        QFETCH(QStringList, again);
        QCOMPARE(m_f->open(1, {12}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        // The mouse events go to positions in the window, so the test waits until it is really on
        // the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_f->frame.get()));
        QTreeWidgetItem* item = m_f->node(1, code);
        QVERIFY(item);
        m_f->click(item);
        QCOMPARE(m_f->trail, first);
        m_f->trail.clear();
        m_f->click(item);
        QCOMPARE(m_f->trail, again);
        QCOMPARE(m_f->frame->GetCurrentPanelPosition(), 1);
    }

    void projectItemsSendTheirCodes() {
        QCOMPARE(m_f->open(1, {12}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        // Child 2 is "Util.", whose code is also 2. It belongs to no panel, which
        // GetCurrentPanelPosition reports as -1.
        m_f->click(m_f->root()->child(2));
        QCOMPARE(m_f->trail, QStringList({"9003:0", "2:0", "9003:0", "2:0"}));
        QCOMPARE(m_f->frame->GetCurrentPanelPosition(), -1);
        m_f->trail.clear();
        // The keyboard moves the selection as a click does.
        m_f->tree()->setFocus();
        // Up goes from "Util." to "Definições regionais", code 4. The pair comes once, since no
        // click follows the change of selection.
        QTest::keyClick(m_f->tree(), Qt::Key_Up);
        QCOMPARE(m_f->trail, QStringList({"9003:0", "4:0"}));
    }

    // Opening a node makes it current and sends its codes even though the frame is never shown and
    // no mouse is used. Code that only wants to make a node visible has to block the tree's
    // signals, as click() does.
    void expandingSelects() {
        QCOMPARE(m_f->open(1, {12}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->panelNodeAt(1)->setExpanded(true);
        QCOMPARE(m_f->trail, QStringList({"9003:0", "10:0"}));
        QCOMPARE(m_f->frame->GetCurrentPanelPosition(), 1);
    }

    void selectNodeByCodeSendsNothing() {
        QCOMPARE(m_f->open(1, {12, 13}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        // Nothing above the project's own nodes.
        m_f->frame->SelectNodeByCode(1033, false);
        // The search runs inside the current panel. While the root is current there is none, so
        // code 1033 is not found, although both panels have it.
        QCOMPARE(m_f->tree()->currentItem(), m_f->root());
        m_f->click(m_f->frame->panelNodeAt(2));
        m_f->trail.clear();
        // Panel 2 is current now, so the same code leads to its own 1033 and not to the one in
        // panel 1.
        m_f->frame->SelectNodeByCode(1033, false);
        QCOMPARE(m_f->tree()->currentItem(), m_f->node(2, 1033));
        // Added to the selection at the same level.
        m_f->frame->SelectNodeByCode(1035, true);
        QCOMPARE(m_f->tree()->currentItem(), m_f->node(2, 1035));
        QVERIFY(m_f->node(2, 1033)->isSelected());
        QCOMPARE(m_f->tree()->selectedItems().size(), 2);
        // Without extend the other one is let go; a code the panel lacks changes nothing.
        m_f->frame->SelectNodeByCode(1071, false);
        QCOMPARE(m_f->tree()->selectedItems(), QList<QTreeWidgetItem*>{m_f->node(2, 1071)});
        m_f->frame->SelectNodeByCode(4242, false);
        QCOMPARE(m_f->tree()->currentItem(), m_f->node(2, 1071));
        QCOMPARE(m_f->trail, QStringList());
    }

    // No node is kept across a rebuild: the position and the identifier are asked of the nodes there now.
    void noNodeSurvivesARebuild() {
        QCOMPARE(m_f->open(1, {12, 13, 14}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        m_f->click(m_f->node(3, 1071));
        QCOMPARE(m_f->frame->GetCurrentPanelPosition(), 3);
        QCOMPARE(m_f->frame->GetCurrentPanelID(), 3);
        // The second build throws the old nodes away and makes the root current. With no panel
        // shown the position is -1, while the identifier and the type are 0.
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        QCOMPARE(m_f->frame->GetCurrentPanelPosition(), -1);
        QCOMPARE(m_f->frame->GetCurrentPanelID(), 0);
        QCOMPARE(m_f->frame->GetCurrentPanelType(), 0);
        // With no panel shown the rebuild has nothing to work on and must leave the tree and its
        // selection as they are.
        m_f->frame->RefreshPanelChildren();
        QCOMPARE(m_f->tree()->currentItem(), m_f->root());
    }

    void deleteClosesTheShownPanel_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("names");
        // 9000 comes first, while the panel is still the shown one; then the selection moves to
        // the root and sends 9003 with the root's code 0.
        QTest::newRow("yes") << int(pbYes) << QStringList{"9000:0", "9003:0", "0:0"}
                             << QStringList{"Painel 1", "Painel 3"};
        QTest::newRow("no") << int(pbNo) << QStringList{} << QStringList{"Painel 1", "Painel 2", "Painel 3"};
    }
    void deleteClosesTheShownPanel() {
        QFETCH(int, answer);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, names);
        QCOMPARE(m_f->open(1, {12, 13, 14}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        // A part of panel 2 is selected and not the panel itself: DeleteSelectedPanel takes the
        // panel that the selected node belongs to.
        m_f->click(m_f->node(2, 1012));
        m_f->trail.clear();
        // The answer has to be waiting before the call, because the question is asked inside it.
        m_f->prompter.answers.push_back(TPromptButton(answer));
        m_f->frame->DeleteSelectedPanel();
        QCOMPARE(m_f->prompter.asked.size(), 1);
        QCOMPARE(m_f->prompter.asked[0].text, QStringLiteral("De certeza que deseja apagar o painel?"));
        QCOMPARE(m_f->trail, sent);
        QCOMPARE(m_f->panelNames(), names);
        QCOMPARE(m_f->panelNodes(), names.size());
        for (int p = 1; p <= names.size(); ++p)
            QCOMPARE(m_f->frame->panelNodeAt(p)->text(0), names[p - 1]);
        // The panel's file goes with the panel on "yes" and stays on "no".
        QCOMPARE(QFileInfo::exists(m_f->work + QStringLiteral("/PANEL02.XML")), answer == pbNo);
        if (answer == pbYes) {
            // The project is selected: no later query names the panel that took the deleted one's place.
            QCOMPARE(m_f->tree()->currentItem(), m_f->root());
            QCOMPARE(m_f->frame->GetCurrentPanelPosition(), -1);
        }
    }

    // A drop swaps the dragged node's panel with the panel under the mouse, saves the index and closes the
    // shown panel; a drop on the same panel or outside the panels changes nothing.
    void dropReorders_data() {
        QTest::addColumn<int>("sourcePanel");
        QTest::addColumn<int>("sourceCode");
        QTest::addColumn<int>("targetPanel"); // 0: the project-wide item "Util."
        QTest::addColumn<int>("targetCode");
        QTest::addColumn<QStringList>("names");
        // This row tells a swap from a move: panel 1 dropped on panel 3 gives 3, 2, 1, where
        // taking it out and putting it in again would give 2, 3, 1.
        QTest::newRow("panel onto a part of another")
            << 1 << 10 << 3 << 1071 << QStringList{"Painel 3", "Painel 2", "Painel 1"};
        QTest::newRow("part onto a panel")
            << 2 << 1012 << 1 << 10 << QStringList{"Painel 2", "Painel 1", "Painel 3"};
        // The target is a part of the dragged panel, so source and target are the same panel
        // although the nodes differ.
        QTest::newRow("onto itself") << 1 << 10 << 1 << 1012
                                     << QStringList{"Painel 1", "Painel 2", "Painel 3"};
        QTest::newRow("onto a project item")
            << 1 << 10 << 0 << 2 << QStringList{"Painel 1", "Painel 2", "Painel 3"};
    }
    void dropReorders() {
        QFETCH(int, sourcePanel);
        QFETCH(int, sourceCode);
        QFETCH(int, targetPanel);
        QFETCH(int, targetCode);
        QFETCH(QStringList, names);
        QCOMPARE(m_f->open(1, {12, 13, 14}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->frame.get()));
        // Panel 2 is shown in each row, whether it is dragged or not, so that a drop has a shown
        // panel to close.
        m_f->click(m_f->node(2, 1012));
        m_f->trail.clear();
        const QString indexPath = m_f->work + QStringLiteral("/Project.XML");
        // The index is dated three days back, so a write shows as a changed time however coarse
        // the clock of the file system is. The block below closes the file before the drop can
        // write it.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        {
            QFile index(indexPath);
            QVERIFY(index.open(QIODevice::ReadWrite));
            QVERIFY(index.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QTreeWidgetItem* source = m_f->node(sourcePanel, sourceCode);
        QTreeWidgetItem* target = targetPanel ? m_f->node(targetPanel, targetCode) : m_f->root()->child(2);
        QVERIFY(source && target);
        for (QTreeWidgetItem* item : {source, target}) {
            for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) {
                // Blocked for the same reason as in click(): opening a parent would select it and
                // put its codes into the trail that is compared at the end.
                const QSignalBlocker blocker(m_f->tree());
                p->setExpanded(true);
            }
        }
        m_f->tree()->scrollToItem(target);
        // The drag's data as the tree gives it to a drag that starts at the source.
        auto data = std::make_unique<QMimeData>();
        // The data is the position of the source's panel as decimal text, so dragging part 1012 of
        // panel 2 gives "2", just as dragging the panel would.
        data->setData(QString::fromLatin1(TProjectTreeWidget::kMimeType),
                      QByteArray::number(m_f->frame->panelPositionOf(m_f->frame->panelNodeOf(source))));
        const QPoint at = m_f->tree()->visualItemRect(target).center();
        // The events are made by hand and sent in the order of a real drag, since a QDrag would
        // run its own loop and wait for the mouse. Each must be accepted before the next is sent.
        // They go to the viewport, where an item view receives its drag events.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(m_f->tree()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(m_f->tree()->viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(m_f->tree()->viewport(), &drop);
        // When a drag ends as a move, Qt's item view removes the dragged rows from the source. The
        // frame has already reordered the panels itself, so a move action here would cost the tree
        // a node.
        QVERIFY(drop.dropAction() != Qt::MoveAction);

        QCOMPARE(m_f->panelNames(), names);
        for (int p = 1; p <= names.size(); ++p)
            QCOMPARE(m_f->frame->panelNodeAt(p)->text(0), names[p - 1]);
        // The saved index holds the new order; an unchanged one was not written.
        TPropProject again;
        again.setProgramFolder(m_f->dataRoot);
        QVERIFY(again.OpenIndex(indexPath));
        for (int p = 1; p <= names.size(); ++p) {
            QString name;
            again.GetPanelName(p, name);
            QCOMPARE(name, names[p - 1]);
        }
        // Three panels with the first two in place have the third in place too, so two names are
        // enough to tell whether anything moved.
        const bool moved = names[0] != QStringLiteral("Painel 1") || names[1] != QStringLiteral("Painel 2");
        QCOMPARE(QFileInfo(indexPath).lastModified() != old, moved);
        // A reorder closes the shown panel by selecting the root, so it sends 9003 and 0 but not
        // the 9000 that a deletion sends first.
        QCOMPARE(m_f->trail, moved ? QStringList({"9003:0", "0:0"}) : QStringList());
        if (moved)
            QCOMPARE(m_f->frame->GetCurrentPanelPosition(), -1);
    }

    void dragDataNamesThePanel() {
        QCOMPARE(m_f->open(1, {12, 13}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        auto* probe = static_cast<TProjectTreeWidget*>(m_f->tree());
        // The caller owns what mimeData returns, so it goes straight into a unique_ptr. Output
        // 1041 lies two levels down and still gives the position of its panel.
        std::unique_ptr<QMimeData> part(probe->mimeData({m_f->node(2, 1041)}));
        QCOMPARE(part->data(QString::fromLatin1(TProjectTreeWidget::kMimeType)), QByteArray("2"));
        // A node outside the panels gives "-1", the same value as GetCurrentPanelPosition has for
        // no panel.
        std::unique_ptr<QMimeData> item(probe->mimeData({m_f->root()->child(0)}));
        QCOMPARE(item->data(QString::fromLatin1(TProjectTreeWidget::kMimeType)), QByteArray("-1"));
    }

    void popupMenus_data() {
        // For the root and the project item the code column is not used; the node is taken by its
        // place in the tree.
        QTest::addColumn<int>("panel"); // -1 root, 0 project item 3 ("Util.")
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("root") << -1 << 0 << QStringList{"Ad. &painel", "Criar &a partir modelo ..."};
        QTest::newRow("Util.") << 0 << 2 << QStringList{};
        QTest::newRow("panel") << 1 << 10 << QStringList{"Guardar como &Modelo ...", "&Apagar"};
        QTest::newRow("part") << 1 << 1033 << QStringList{"Guardar como &Modelo ...", "&Apagar"};
    }
    void popupMenus() {
        QFETCH(int, panel);
        QFETCH(int, code);
        QFETCH(QStringList, items);
        QCOMPARE(m_f->open(1, {12}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        QTreeWidgetItem* item = panel < 0    ? m_f->root()
                                : panel == 0 ? m_f->root()->child(2)
                                             : m_f->node(panel, code);
        QCOMPARE(m_f->frame->menuItemsFor(item), items);
        m_f->trail.clear();
        // popupAt tells whether a menu was opened. When there is one, the node under it becomes
        // current first, so that the menu's commands act on that node. Without items neither the
        // menu nor the selection changes.
        const bool opened = m_f->frame->popupAt(item, QPoint(10, 10));
        QCOMPARE(opened, !items.isEmpty());
        if (opened) {
            QCOMPARE(m_f->tree()->currentItem(), item);
            QVERIFY(m_f->frame->popupMenu()->isVisible());
            m_f->frame->popupMenu()->close();
        } else {
            QCOMPARE(m_f->trail, QStringList());
        }
    }

    void menuKeyOpensThePopup_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeyOpensThePopup() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QCOMPARE(m_f->open(1, {12}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        m_f->click(m_f->node(1, 1012));
        // The key press returns while the menu is still up, so the menu must not be opened in a
        // way that waits for it to close; the test would hang on this line.
        QTest::keyClick(m_f->tree(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(m_f->frame->popupMenu()->isVisible());
        QCOMPARE(m_f->frame->menuItemsFor(m_f->node(1, 1012)),
                 QStringList({"Guardar como &Modelo ...", "&Apagar"}));
        m_f->frame->popupMenu()->close();
    }

    void templateCommandsGoToTheirRoads() {
        QCOMPARE(m_f->open(1, {12}, 1), QString());
        // Without roads they do nothing.
        m_f->frame->SaveAsTemplate();
        m_f->frame->CreateFromTemplate();
        m_f->frame->DeleteTemplate();
        QStringList called;
        // The actions are given in the order save, create, delete and called in another, so two
        // that were mixed up would show in the list.
        m_f->frame->setTemplateActions([&] { called << "save"; }, [&] { called << "create"; },
                                       [&] { called << "delete"; });
        m_f->frame->DeleteTemplate();
        m_f->frame->SaveAsTemplate();
        m_f->frame->CreateFromTemplate();
        QCOMPARE(called, QStringList({"delete", "save", "create"}));
    }

    // A template's type is read as XML: a panel name holding "PanelType=" is no type.
    void panelFromTemplate_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("templateType");
        QTest::addColumn<QString>("panelName");
        QTest::addColumn<int>("panels"); // of the project before
        // The stem that the call returns, empty when the template is refused. The text the user is
        // told is empty in the other case.
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("told");
        // A search of the text for the key would read this name as the type QMH-AF1.
        const QString tricky = QStringLiteral("xPanelType=_QMH-AF1");
        QTest::newRow("Brenlox template") << 0 << 4 << tricky << 2 << "PANEL03"
                                          << "";
        // The same template as in the row above, type 4, is refused by edition 1, so it is the
        // type in the file that decides.
        QTest::newRow("Brenlox template, Dalvor edition")
            << 1 << 4 << tricky << 2 << ""
            << "Este modelo é incompatível com a aplicação actual";
        QTest::newRow("Dalvor template") << 1 << 16 << "Norte" << 1 << "PANEL02"
                                         << "";
        // The brand fits here; the limit of 32 panels alone stops it, with the same text as
        // AddPanel uses.
        QTest::newRow("32 panels") << 1 << 16 << "Norte" << 32 << ""
                                   << "Imp. adicionar mais de 32 painéis";
    }
    void panelFromTemplate() {
        QFETCH(int, edition);
        QFETCH(int, templateType);
        QFETCH(QString, panelName);
        QFETCH(int, panels);
        QFETCH(QString, stem);
        QFETCH(QString, told);
        QList<int> types;
        // The panels already there have a type of the tree's own brand, so LoadProjectTree accepts
        // the project and only the template can be refused.
        for (int i = 0; i < panels; ++i)
            types << (edition == 0 ? 0 : 12);
        QCOMPARE(m_f->open(edition, types, edition), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        const QString path = m_f->dataRoot + QStringLiteral("/Template/Modelo.XML");
        const QByteArray bytes =
            NewPanelXml(panelName, QStringLiteral("9"), type(templateType), defaultPasswords());
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        QStringList created;
        QCOMPARE(
            m_f->frame->CreatePanelFromTemplateFile(
                path, [&](const QString& s, int t) { created << QStringLiteral("%1 %2").arg(s).arg(t); }),
            stem);
        QCOMPARE(m_f->prompter.asked.isEmpty() ? QString() : m_f->prompter.asked.last().text, told);
        QCOMPARE(m_f->project.PanelCount(), panels + (stem.isEmpty() ? 0 : 1));
        QCOMPARE(m_f->panelNodes(), m_f->project.PanelCount());
        if (stem.isEmpty()) {
            QCOMPARE(created, QStringList());
            return;
        }
        QCOMPARE(created, QStringList{QStringLiteral("%1 %2").arg(stem).arg(templateType)});
        QFile copied(m_f->work + QLatin1Char('/') + stem + QStringLiteral(".XML"));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        // The template is copied byte for byte: its panel name and the "9" written above stay in
        // the file, though the panel gets its own file name.
        QCOMPARE(copied.readAll(), bytes);
        QCOMPARE(m_f->frame->panelNodeAt(m_f->project.PanelCount())->data(0, kNodeImageRole).toInt(),
                 tree::panelImage(templateType));
    }

    void renameShowsInTheNode() {
        QCOMPARE(m_f->open(1, {12, 13}, 1), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->show();
        // An input is selected, two levels below the panel, and the new caption still goes to the
        // panel's node. The type is found through the same panel, 13 for the second.
        m_f->click(m_f->node(2, 1021));
        m_f->frame->SetCurrentPanelCaption(QStringLiteral("Entrada"));
        QCOMPARE(m_f->frame->panelNodeAt(2)->text(0), QStringLiteral("Entrada"));
        QCOMPARE(m_f->frame->panelNodeAt(1)->text(0), QStringLiteral("Painel 1"));
        QCOMPARE(m_f->frame->GetCurrentPanelType(), 13);
    }

    // These rows make pictures to look at and compare them with nothing. A row fails when the
    // window does not appear or the picture cannot be made or saved.
    void screenshots_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QString>("file");
        QTest::newRow("Brenlox") << 0 << QList<int>{0, 4, 8, 10} << "projecttree_brx.png";
        QTest::newRow("Dalvor") << 1 << QList<int>{12, 16, 20, 22} << "projecttree_wod.png";
    }
    void screenshots() {
        QFETCH(int, edition);
        QFETCH(QList<int>, types);
        QFETCH(QString, file);
        QCOMPARE(m_f->open(edition, types, edition), QString());
        QVERIFY(m_f->frame->LoadProjectTree(QStringLiteral("Obra")));
        m_f->frame->resize(280, 560);
        m_f->frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->frame.get()));
        // The signals are not blocked here, so opening the panel and then its outputs also selects
        // them, and the picture shows the second as selected.
        m_f->frame->panelNodeAt(2)->setExpanded(true);
        m_f->node(2, 1030)->setExpanded(true);
        const QImage shot = m_f->frame->grab().toImage();
        QVERIFY(!shot.isNull());
        // Q4726_BUILD_DIR must be a string literal given by the build, since it is joined with "/"
        // while compiling.
        const QString path = QStringLiteral(Q4726_BUILD_DIR "/") + file;
        QVERIFY2(shot.save(path), qPrintable(path));
    }

private:
    // Made by init and released by cleanup, so it is null between rows and must not be used in the
    // _data functions, which run outside that pair.
    std::unique_ptr<TreeFixture> m_f;
};

// The test class has Q_OBJECT and is defined in this source file, so the output of moc is included
// after it, where the class is already known.
QTEST_MAIN(TestProjectTree)
#include "tst_projecttree.moc"
