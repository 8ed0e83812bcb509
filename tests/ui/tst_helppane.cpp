// The help pane over a compiled help file built with chmcmd for the test: topics resolved inside the file,
// the link rules, the help viewer, pictures, and navigation only when the page changes.

#include <QTextBrowser>
#include <QtTest>

#include "HelpFileFixture.h"
#include "InspectorFixture.h"
#include "platform/ChmFile.h"
#include "ui/help/HelpLinks.h"
#include "ui/help/WebHelpForm.h"

using namespace q4726;

// Lets the enum travel in a QVariant, which addColumn<HelpLinkAction>() and QFETCH in the link
// rule tests depend on. The macro specialises a template, so it stands at global scope with the
// qualified name.
Q_DECLARE_METATYPE(q4726::HelpLinkAction)

namespace {

// Clicks the link whose text is given, as the user does.
bool clickLink(QTextBrowser* browser, const QString& text) {
    // find() without flags ignores case and stops at the first match, so the text given must occur
    // first in the link itself. A null cursor means that the page lacks it.
    QTextCursor found = browser->document()->find(text);
    if (found.isNull())
        return false;
    QTextCursor inside(browser->document());
    // One position past the start of the match puts the cursor between its first two characters,
    // inside the anchor rather than on its edge. cursorRect() answers in viewport coordinates,
    // which anchorAt() and the click on the viewport also use.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint at = browser->cursorRect(inside).center();
    // Plain text at that point makes the caller's QVERIFY fail here, instead of letting a click
    // without effect pass for a dropped link.
    if (browser->anchorAt(at).isEmpty())
        return false;
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    return true;
}

} // namespace

// Each test function, and each data row, runs between its own init() and cleanup(), so it gets a
// newly built help file. The tests climb from reading topics, through the decision on an address,
// to the pane, the viewer and the inspector. The _data functions run before init(), so their rows
// cannot use m_help and hold only names relative to the fixture's folder.
class TestHelpPane : public QObject {
    Q_OBJECT

    std::unique_ptr<HelpFileFixture> m_help;

private slots:
    void init() {
        m_help = std::make_unique<HelpFileFixture>();
        QString why;
        QVERIFY2(m_help->build(&why), qPrintable(why));
    }
    void cleanup() {
        // The viewer is reached through a free function and would carry over into the next test.
        // It goes before the fixture whose file it may be showing.
        if (HelpViewer* viewer = helpViewer())
            delete viewer;
        m_help.reset();
    }

    void topicsResolveInsideTheFile_data() {
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("contains"); // empty: not in the file
        QTest::newRow("backslashes") << "\\Embedded_Topics\\Panel\\Panel_ID.HTM"
                                     << "Numero do painel";
        QTest::newRow("other case") << "/embedded_topics/PANEL/panel_id.htm"
                                    << "Numero do painel";
        // The two parent steps cancel Embedded_Topics and Panel, which leaves
        // Help_topics/Panel/A.HTM.
        QTest::newRow("dot segments") << "Embedded_Topics/Panel/../../Help_topics/Panel/A.HTM"
                                      << "Topico A";
        QTest::newRow("missing") << "/Embedded_Topics/Panel/Nothing.HTM" << QString();
        // Index.HTM does exist, as the default topic test shows, but a path that climbs above the
        // root must fail rather than be clamped to it.
        QTest::newRow("above the root") << "/../Help_topics/Index.HTM" << QString();
    }
    void topicsResolveInsideTheFile() {
        QFETCH(QString, inner);
        QFETCH(QString, contains);
        ChmFile file(m_help->helpFile);
        QVERIFY(file.isOpen());
        const std::optional<QByteArray> bytes = file.read(inner);
        // An empty expectation stands for a topic that must not be found, and read() and
        // contains() have to agree on that.
        QCOMPARE(bytes.has_value(), !contains.isEmpty());
        QCOMPARE(file.contains(inner), !contains.isEmpty());
        if (bytes)
            QVERIFY(bytes->contains(contains.toLatin1()));
    }

    void theFileNamesItsDefaultTopic() {
        ChmFile file(m_help->helpFile);
        // Comparing the normalised name makes the test independent of how the file spells its
        // slashes. The mixed case expected here shows that normalising keeps the case.
        QCOMPARE(ChmFile::normalisedName(file.defaultTopic()), QStringLiteral("/Help_topics/Index.HTM"));
        QVERIFY(!ChmFile(m_help->folder + QStringLiteral("none.chm")).isOpen());
    }

    void linkRules_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<HelpLinkAction>("action");
        QTest::addColumn<QString>("target");
        // The address says .chm but the target says .CHM, the spelling in the values set up by
        // linkRules(). The match on the file name therefore ignores case.
        QTest::newRow("help topic") << "its:/opt/q/EN_US_NUV_QMH.chm::\\Help_topics\\Panel\\A.HTM"
                                    << HelpLinkAction::OpenViewer
                                    << "/opt/q/EN_US_NUV_QMH.CHM::\\Help_topics\\Panel\\A.HTM";
        // Either slash in the address gives the same viewer target, written with backslashes.
        QTest::newRow("help topic with slashes")
            << "its:/opt/q/EN_US_NUV_QMH.chm::/Help_topics/Panel/A.HTM" << HelpLinkAction::OpenViewer
            << "/opt/q/EN_US_NUV_QMH.CHM::\\Help_topics\\Panel\\A.HTM";
        QTest::newRow("shortcut") << "its:/opt/q/EN_US_NUV_QMH.chm::\\Shortcut_topics\\S.HTM"
                                  << HelpLinkAction::Drop << QString();
        // For the pane the topic is turned the other way, to forward slashes, and the its: scheme
        // stays.
        QTest::newRow("page of the file")
            << "its:/opt/q/EN_US_NUV_QMH.chm::\\Embedded_Topics\\Panel\\Panel_ID.HTM"
            << HelpLinkAction::FollowInPane
            << "its:/opt/q/EN_US_NUV_QMH.chm::/Embedded_Topics/Panel/Panel_ID.HTM";
        // The ms-its: prefix is rewritten to its:, and a compiled file other than the program's
        // own is still followed.
        QTest::newRow("other its form")
            << "ms-its:/opt/q/x.chm::/a.htm" << HelpLinkAction::FollowInPane << "its:/opt/q/x.chm::/a.htm";
        QTest::newRow("local file") << "file:///opt/q/readme.html" << HelpLinkAction::FollowInPane
                                    << "file:///opt/q/readme.html";
        QTest::newRow("local path") << "/opt/q/readme.html" << HelpLinkAction::FollowInPane
                                    << "/opt/q/readme.html";
        // A file address is followed only without a host; this one names a server.
        QTest::newRow("file on another host")
            << "file://server/share/a.html" << HelpLinkAction::Drop << QString();
        QTest::newRow("web") << "http://example.com/" << HelpLinkAction::Drop << QString();
        QTest::newRow("secure web") << "https://example.com/a.htm" << HelpLinkAction::Drop << QString();
        QTest::newRow("mail") << "mailto:a@example.com" << HelpLinkAction::Drop << QString();
        QTest::newRow("script") << "javascript:alert(1)" << HelpLinkAction::Drop << QString();
        QTest::newRow("no file part") << "its:::/a.htm" << HelpLinkAction::Drop << QString();
    }
    void linkRules() {
        QFETCH(QString, address);
        QFETCH(HelpLinkAction, action);
        QFETCH(QString, target);
        ProgramValues values;
        // Together these give /opt/q/EN_US_NUV_QMH.CHM, the file the help topic rows refer to.
        // Nothing needs to exist on disk, since only strings are judged.
        values.programFolder = QStringLiteral("/opt/q/");
        values.languagePrefix = QStringLiteral("EN_US_");
        values.helpFileName = QStringLiteral("NUV_QMH.CHM");
        const HelpLinkDecision d = decideHelpLink(address, values);
        QCOMPARE(d.action, action);
        QCOMPARE(d.target, target);
    }

    void thePaneShowsAPageOnceAndRefreshes() {
        TFormWebHelp pane;
        pane.resize(400, 300);
        pane.show();
        const QString page = m_help->address(QStringLiteral("Embedded_Topics\\Panel\\Panel_ID.HTM"));
        pane.ShowPage(page);
        QVERIFY(pane.wbHelp()->toPlainText().contains(QLatin1String("Numero do painel")));
        QCOMPARE(pane.navigations(), 1);
        // The picture comes out of the help file.
        const QVariant picture = pane.wbHelp()->loadResource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("its:") + m_help->helpFile +
                                               QStringLiteral("::/Embedded_Topics/Panel/pic.png")));
        // loadResource() hands back the raw bytes, so decoding them proves that a whole picture
        // was read.
        QVERIFY(!QImage::fromData(picture.toByteArray()).isNull());
        // Nothing is fetched from anywhere else.
        QVERIFY(!pane.wbHelp()
                     ->loadResource(QTextDocument::ImageResource,
                                    QUrl(QStringLiteral("http://example.com/p.png")))
                     .isValid());
        // Asking for the page already shown must not navigate. The repaint and the event loop give
        // any deferred navigation its chance before the count is checked.
        pane.ShowPage(page);
        pane.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(pane.navigations(), 1);
        // A refresh loads the same page again, so the count rises to 2 while page() stays as it
        // was.
        pane.RefreshPage();
        QCOMPARE(pane.navigations(), 2);
        QCOMPARE(pane.page(), page);
    }

    void linksFollowTheRules_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");  // the page's text afterwards
        QTest::addColumn<QString>("viewer"); // the topic the viewer opened at; empty for none
        // The test starts on the page with "Nome do painel", so this row proves that the pane
        // moved, and the rows expecting that text prove that it stayed.
        QTest::newRow("same file") << "numero"
                                   << "Numero do painel" << QString();
        QTest::newRow("help topic") << "topico"
                                    << "Nome do painel"
                                    << "EN_US_NUV_QMH.CHM::\\Help_topics\\Panel\\A.HTM";
        QTest::newRow("shortcut") << "atalho"
                                  << "Nome do painel" << QString();
        QTest::newRow("web") << "web"
                             << "Nome do painel" << QString();
        QTest::newRow("mail") << "correio"
                              << "Nome do painel" << QString();
    }
    void linksFollowTheRules() {
        QFETCH(QString, link);
        QFETCH(QString, shown);
        QFETCH(QString, viewer);
        TFormWebHelp pane;
        QStringList opened;
        // Collects the topics handed over. With no handler set, as in
        // theViewerOpensAtATopicOrAtTheDefaultOne(), the real viewer opens.
        pane.OnOpenViewer = [&opened](const QString& topic) { opened << topic; };
        pane.resize(500, 300);
        pane.show();
        // clickLink() works from laid-out positions, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.ShowPage(m_help->address(QStringLiteral("Embedded_Topics\\Panel\\Panel_Name.HTM")));
        QVERIFY(clickLink(pane.wbHelp(), link));
        QVERIFY2(pane.wbHelp()->toPlainText().contains(shown), qPrintable(pane.wbHelp()->toPlainText()));
        // Comparing whole lists also catches a topic opened twice, or a viewer opened for a
        // dropped link.
        QCOMPARE(opened, viewer.isEmpty() ? QStringList() : QStringList{m_help->folder + viewer});
    }

    void theViewerOpensAtATopicOrAtTheDefaultOne() {
        TFormWebHelp pane;
        // ShowPage() applies the link rules too, so a help topic given directly goes to the viewer
        // just as a clicked one does.
        pane.ShowPage(m_help->address(QStringLiteral("Help_topics\\Panel\\A.HTM")));
        // Not followed in the pane: the viewer shows it.
        QCOMPARE(pane.navigations(), 0);
        QVERIFY(helpViewer());
        QVERIFY(helpViewer()->isVisible());
        QVERIFY(helpViewer()->browser()->toPlainText().contains(QLatin1String("Topico A")));
        // Without a "::" part the viewer falls back to the file's default topic.
        QVERIFY(ShowHelpTopic(m_help->folder + QStringLiteral("EN_US_NUV_QMH.CHM")));
        QVERIFY(helpViewer()->browser()->toPlainText().contains(QLatin1String("Indice")));
        QVERIFY(!ShowHelpTopic(m_help->folder + QStringLiteral("missing.chm")));
    }

    void theInspectorSendsTheRowsPageWhenTheRowChanges() {
        InspectorWindow w;
        QVERIFY(w.open());
        TFormWebHelp* pane = w.inspector->helpPane();
        QVERIFY(w.select(QStringLiteral("PANEL"), QStringLiteral("Panel_ID")));
        QVERIFY(pane->wbHelp()->toPlainText().contains(QLatin1String("Numero do painel")));
        // Opening the window and selecting a row may already have navigated, so later counts are
        // relative to this one.
        const int navigations = pane->navigations();
        // The key goes to whichever widget select() left with the focus, as a user's key press
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(pane->wbHelp()->toPlainText().contains(QLatin1String("Nome do painel")));
        QCOMPARE(pane->navigations(), navigations + 1);
        // A row without a page in the file shows nothing new, and asks once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The request counts as a navigation even though the file has no such page. Painting the
        // window afterwards must not repeat it.
        QCOMPARE(pane->navigations(), navigations + 2);
        w.window->grab();
        QCoreApplication::processEvents();
        QCOMPARE(pane->navigations(), navigations + 2);
        // Back to a row that has a page, so that the saved picture shows the pane filled.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(w.window->grab().save(QStringLiteral(Q4726_BUILD_DIR "/inspector_help.png")));
    }
};

// The test needs widgets, so this main creates a QApplication. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestHelpPane)
#include "tst_helppane.moc"
