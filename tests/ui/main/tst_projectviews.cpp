// The main window with the program's project tree and panel view: a node chosen in the tree shows its
// panel, a part chosen in the view selects its node, and a delete or reorder leaves no panel shown whose
// position the index has given to another.
#include <QtTest>

#include "MainWindowFixture.h"
#include "ui/main/CommandCodes.h"
#include "ui/panel/Panel4726Frame.h"
#include "ui/project/ProjectFrame.h"

using namespace q4726;
using namespace q4726::test;

// Every test row runs against a fresh fixture made in init(). The tests call open() first, which
// fills the project with three panels and checks both views, and then act through real mouse
// clicks. tree() and view() look the widgets up anew at each call, so they stay right when a test
// replaces the fixture.
class TestProjectViews : public QObject {
    Q_OBJECT

    TFrameProject* tree() { return dynamic_cast<TFrameProject*>(m_f->main().tree()); }
    // Null when the window holds some other panel view. open() checks this once, and the tests use
    // the pointer unchecked afterwards.
    TFramePanel4726* view() { return dynamic_cast<TFramePanel4726*>(m_f->main().panelView()); }

    // Searches one panel's branch level by level: items are taken from the front and their
    // children added at the back, so the match nearest the panel node wins. A position without a
    // panel node puts a null in the list, which is skipped, and the result is null.
    QTreeWidgetItem* node(int panel, int code) {
        QList<QTreeWidgetItem*> stack{tree()->panelNodeAt(panel)};
        while (!stack.isEmpty()) {
            QTreeWidgetItem* item = stack.takeFirst();
            if (!item)
                continue;
            if (TFrameProject::codeOf(item) == code)
                return item;
            for (int i = 0; i < item->childCount(); ++i)
                stack << item->child(i);
        }
        return nullptr;
    }

    // Clicks where the item is really drawn, so the selection takes the same path as a user's
    // click. The item must not be null.
    void click(QTreeWidgetItem* item) {
        QTreeWidget* control = tree()->treeControl();
        // An item under a collapsed parent has no rectangle to click. Each ancestor is opened with
        // the control's signals held back, so the program does not take the opening for a user's
        // action.
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) {
            const QSignalBlocker blocker(control);
            p->setExpanded(true);
        }
        // The project views were shown just now: their layout is done once the events are.
        QCoreApplication::processEvents();
        control->scrollToItem(item);
        QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, control->visualItemRect(item).center());
    }

    // Makes a project of three panels of the running edition's brand, in the order the tests rely
    // on: positions 1, 2 and 3 hold ids 1, 2 and 3. Returns an empty text on success, otherwise
    // the reason, so callers compare it with QString().
    QString open() {
        const QList<TPanelType> types =
            m_f->main().edition() == 0
                ? QList<TPanelType>{TPanelType::ptQZ_F1, TPanelType::ptQZ_F2_FB, TPanelType::ptQZ_FR}
                : QList<TPanelType>{TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF2, TPanelType::ptQMH_AFR};
        const QString error = m_f->openProject(QStringLiteral("Obra"), types);
        if (!error.isEmpty())
            return error;
        if (!tree() || !view())
            return QStringLiteral("the program's tree and panel view are not in the window");
        return tree()->LoadProjectTree(QStringLiteral("Obra")) ? QString() : QStringLiteral("incompatible");
    }

private slots:
    // The row's tag chooses the program: tags beginning with Brenlox run as NUV-QZ, everything
    // else as NUV-QMH. A test without rows has no tag, which reads as empty and gives NUV-QMH.
    // Renaming a row can therefore change the edition it tests.
    void init() {
        const bool brenlox = QByteArray(QTest::currentDataTag()).startsWith("Brenlox");
        m_f = std::make_unique<MainWindowFixture>(brenlox ? QStringLiteral("NUV-QZ")
                                                          : QStringLiteral("NUV-QMH"));
        // These switches must be set before start(), which builds the window from them.
        m_f->builtViews = true;
        // The front of a panel is set by the program's panel roads.
        m_f->builtPanelRoads = QByteArray(QTest::currentTestFunction()) == "frontOfTheShownType";
        QCOMPARE(m_f->start(), QString());
    }
    // Destroys the window after each row, also after a failed one, so the next init() starts with
    // nothing open.
    void cleanup() { m_f.reset(); }

    // Goes both ways: a click on the tree must show the panel, and a press in the view must move
    // the tree's current node without changing which panel is shown.
    void treeAndViewFollowEachOther() {
        QCOMPARE(open(), QString());
        click(tree()->panelNodeAt(2));
        QVERIFY(m_f->main().shownPanel());
        QCOMPARE(m_f->main().shownPanelId(), 2);
        QVERIFY2(m_f->window->statusText().contains(QStringLiteral("PANEL02")),
                 qPrintable(m_f->window->statusText()));
        QCOMPARE(view()->pages()->currentIndex(), 0);
        // A part pressed in the view selects its node below the shown panel, without sending it back.
        view()->ShowPage(5);
        QWidget* out1 = view()->findChild<QWidget*>(QStringLiteral("imgOut1"));
        QVERIFY(out1);
        QTest::mousePress(out1, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(out1, Qt::LeftButton, {}, QPoint(4, 4));
        QTreeWidgetItem* current = tree()->treeControl()->currentItem();
        QCOMPARE(TFrameProject::codeOf(current), 1033);
        // The code names the kind of node, not its panel, so the panel it lies under is checked as
        // well.
        QCOMPARE(tree()->panelNodeOf(current), tree()->panelNodeAt(2));
        QCOMPARE(m_f->main().shownPanelId(), 2);
        // With Ctrl the next part joins the selection.
        QWidget* out2 = view()->findChild<QWidget*>(QStringLiteral("pnlOut2"));
        QTest::mousePress(out2, Qt::LeftButton, Qt::ControlModifier, QPoint(4, 4));
        QTest::mouseRelease(out2, Qt::LeftButton, Qt::ControlModifier, QPoint(4, 4));
        QCOMPARE(TFrameProject::codeOf(tree()->treeControl()->currentItem()), 1034);
        // The earlier node must remain selected beside the new current one; a plain press would
        // have replaced it.
        QCOMPARE(tree()->treeControl()->selectedItems().size(), 2);
        QVERIFY(current->isSelected());
    }

    // The front of the shown panel's type: with or without the FB feature, also after a panel of the other
    // kind was shown.
    void frontOfTheShownType_data() {
        QTest::addColumn<int>("before"); // a panel shown first, 0 for none
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("hiddenName");
        QTest::newRow("Brenlox F1") << 0 << 1 << "ImgPanelBrenloxWithoutFB"
                                    << "ImgPanelBrenlox";
        QTest::newRow("Brenlox F2 FB") << 0 << 2 << "ImgPanelBrenlox"
                                       << "ImgPanelBrenloxWithoutFB";
        // Shows panel 2 first and then panel 1, so the picture already switched for the FB type
        // has to be switched back.
        QTest::newRow("Brenlox F1 after F2 FB") << 2 << 1 << "ImgPanelBrenloxWithoutFB"
                                                << "ImgPanelBrenlox";
        QTest::newRow("Brenlox FR") << 0 << 3 << "ImgPanelBrenloxWithoutFB"
                                    << "ImgPanelBrenlox";
        QTest::newRow("Dalvor AF1") << 0 << 1 << "imgDalvorWithoutFB"
                                    << "imgDalvorFB";
        QTest::newRow("Dalvor AF2") << 0 << 2 << "imgDalvorWithoutFB"
                                    << "imgDalvorFB";
    }
    void frontOfTheShownType() {
        QFETCH(int, before);
        QFETCH(int, panel);
        QFETCH(QString, shownName);
        QFETCH(QString, hiddenName);
        QCOMPARE(open(), QString());
        // Room for the tree beside the shown panel view.
        m_f->window->resize(1100, 700);
        // The first panel's arrival is checked too, so that the second click is sure to be a
        // change of panel.
        if (before > 0) {
            click(tree()->panelNodeAt(before));
            QCOMPARE(m_f->main().shownPanelId(), before);
        }
        click(tree()->panelNodeAt(panel));
        QCOMPARE(m_f->main().shownPanelId(), panel);
        QWidget* shown = view()->findChild<QWidget*>(shownName);
        QWidget* hidden = view()->findChild<QWidget*>(hiddenName);
        QVERIFY(shown && hidden);
        // isHidden() tells whether the picture itself was hidden. isVisible() would also be false
        // when the page or the window around it is not on display.
        QVERIFY2(!shown->isHidden(), qPrintable(shownName));
        QVERIFY2(hidden->isHidden(), qPrintable(hiddenName));
    }

    // The panels start as 1, 2, 3. Deleting the third leaves 1, 2, so id 1 is still first.
    // Swapping positions 1 and 3 gives 3, 2, 1, so id 3 is first.
    void deleteOrReorderLeavesNoStalePanel_data() {
        QTest::addColumn<bool>("reorder");
        QTest::addColumn<int>("idAtFirst");
        QTest::newRow("delete") << false << 1;
        QTest::newRow("reorder") << true << 3;
    }
    void deleteOrReorderLeavesNoStalePanel() {
        QFETCH(bool, reorder);
        QFETCH(int, idAtFirst);
        QCOMPARE(open(), QString());
        // Chooses a node below the panel rather than the panel node, so the panel is shown through
        // one of its parts.
        click(node(3, cmd::kBanner));
        QCOMPARE(m_f->main().shownPanelId(), 3);
        QCOMPARE(m_f->main().shownPanelPosition(), 3);
        if (reorder) {
            tree()->SwapPanels(1, 3);
        } else {
            // The answer is queued beforehand, because the question comes up inside
            // DeleteSelectedPanel().
            m_f->prompter.answers.push_back(pbYes);
            tree()->DeleteSelectedPanel();
        }
        // Both ways must leave the same empty state: no panel, id 0, and no current position in
        // the tree, which is -1.
        QVERIFY(!m_f->main().shownPanel());
        QCOMPARE(m_f->main().shownPanelId(), 0);
        QCOMPARE(tree()->GetCurrentPanelPosition(), -1);
        // The first node now stands for the index's first entry, and shows that panel.
        click(tree()->panelNodeAt(1));
        // After the swap id and position differ: the first node shows id 3 at position 1. A lookup
        // that took one for the other would show id 1 here.
        QCOMPARE(m_f->main().shownPanelId(), idAtFirst);
        QCOMPARE(m_f->main().shownPanelPosition(), 1);
    }

    void frontFollowsThePanelType_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("front");      // the picture shown
        QTest::addColumn<QString>("otherFront"); // its brand's other picture, hidden
        QTest::newRow("Brenlox QZ-F1") << 1 << "ImgPanelBrenloxWithoutFB"
                                       << "ImgPanelBrenlox";
        QTest::newRow("Brenlox QZ-F2-FB") << 2 << "ImgPanelBrenlox"
                                          << "ImgPanelBrenloxWithoutFB";
        QTest::newRow("Brenlox QZ-FR") << 3 << "ImgPanelBrenloxWithoutFB"
                                       << "ImgPanelBrenlox";
        QTest::newRow("Dalvor QMH-AF1") << 1 << "imgDalvorWithoutFB"
                                        << "imgDalvorFB";
        QTest::newRow("Dalvor QMH-AF2") << 2 << "imgDalvorWithoutFB"
                                        << "imgDalvorFB";
    }
    // The panel picture is the one of the shown panel's type: with or without the fire-brigade part.
    void frontFollowsThePanelType() {
        QFETCH(int, position);
        QFETCH(QString, front);
        QFETCH(QString, otherFront);
        // The program's panel roads choose the picture.
        const QString program =
            m_f->main().edition() == 0 ? QStringLiteral("NUV-QZ") : QStringLiteral("NUV-QMH");
        // init() has already started a window without the panel roads, and they can only be chosen
        // before start(), so the fixture is made again. The old one is destroyed first; a plain
        // assignment would build the new one while the old still lives.
        m_f.reset();
        m_f = std::make_unique<MainWindowFixture>(program);
        m_f->builtViews = true;
        m_f->builtPanelRoads = true;
        QCOMPARE(m_f->start(), QString());
        QCOMPARE(open(), QString());
        click(tree()->panelNodeAt(position));
        QCOMPARE(m_f->main().shownPanelPosition(), position);
        QWidget* shown = view()->findChild<QWidget*>(front);
        QWidget* hidden = view()->findChild<QWidget*>(otherFront);
        QVERIFY(shown && hidden);
        QVERIFY(!shown->isHidden());
        QVERIFY(hidden->isHidden());
    }

    void screenshotOfTheWindow_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("frontPage");
        QTest::addColumn<QString>("file");
        // The page in front after a click on a panel node depends on the edition: page 1 for
        // edition 0 and page 0 for edition 1.
        QTest::newRow("Brenlox") << 0 << 1 << "mainwindow_tree_panelview_brx.png";
        QTest::newRow("Dalvor") << 1 << 0 << "mainwindow_tree_panelview_wod.png";
    }
    void screenshotOfTheWindow() {
        QFETCH(int, edition);
        QFETCH(int, frontPage);
        QFETCH(QString, file);
        // Ties the row's number to the edition that init() chose from the tag, so the two cannot
        // drift apart.
        QCOMPARE(m_f->main().edition(), edition);
        QCOMPARE(open(), QString());
        click(tree()->panelNodeAt(1));
        m_f->window->resize(1100, 700);
        // Gives the resize and the repainting it causes time to be handled before the picture is
        // taken.
        QTest::qWait(20);
        const QImage shot = m_f->window->grab().toImage();
        QVERIFY(!shot.isNull());
        QCOMPARE(view()->pages()->currentIndex(), frontPage);
        // The picture goes to the build folder under a fixed name, so each run replaces the last
        // one's; a folder that cannot be written fails the test.
        QVERIFY(shot.save(QStringLiteral(Q4726_BUILD_DIR "/") + file));
    }

private:
    // Null between cleanup() and the next init().
    std::unique_ptr<MainWindowFixture> m_f;
};

QTEST_MAIN(TestProjectViews)
#include "tst_projectviews.moc"
