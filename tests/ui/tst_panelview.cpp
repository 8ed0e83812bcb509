// The panel view: the codes its pictures and tabs send, its lists and node buttons, the parts it shows, the
// frame drag, and that showing a panel's expansion modules writes nothing to the panel file.
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "PanelFormFixture.h"
#include "model/groups/PropExpansionModules.h"
#include "ui/panel/Panel4726Frame.h"

using namespace q4726;

namespace {

// Stands in for the main window. Commands are logged as "code:extend" and value changes as
// "name=value", while the values map plays the panel. The hooks capture this, so a fixture must
// not be moved once built. The view is the last member and is destroyed first, while the lists its
// hooks use still exist.
struct ViewFixture {
    QStringList sent;
    QStringList written;
    QHash<QString, QString> values;
    std::unique_ptr<TFramePanel4726> view;

    // Edition 0 is the Brenlox view and 1 the Dalvor view, which most tests use.
    explicit ViewFixture(int edition = 1) {
        view = std::make_unique<TFramePanel4726>(edition);
        TViewHooks hooks;
        hooks.command = [this](int code, bool extend) {
            sent << QStringLiteral("%1:%2").arg(code).arg(int(extend));
        };
        // A name that is not in the map gives an empty text, so a fixture without values acts like
        // a view without a panel.
        hooks.valueQuery = [this](const QString& name) { return values.value(name); };
        // The change is logged and also stored, so the next query returns what was just written,
        // as a panel would.
        hooks.valueChange = [this](const QString& name, const QString& value) {
            written << name + QLatin1Char('=') + value;
            values[name] = value;
        };
        view->setHooks(hooks);
    }
    // Searches all descendants by object name and gives null when the name or the type does not
    // match. The default type suits tests that only click a control or look at its state.
    template <typename T = QWidget>
    T* find(const QString& name) const {
        return view->findChild<T*>(name);
    }
    QTabBar* tabBar() const { return view->pages()->findChild<QTabBar*>(); }
    // The user chooses a tab.
    void chooseTab(int page) {
        // Goes through the tab bar as a user does, and not through ShowPage, which must send
        // nothing. The view has to be shown and laid out first for the tab to have a usable
        // rectangle.
        QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(page).center());
    }
};

// An unreadable file gives a marker text, so it cannot be mistaken for an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// Each run builds a new view, so the logs start empty and no page, selection or colour is left
// over from another test. The slots are defined inside the class, each data slot just before the
// test it feeds.
class TestPanelView : public QObject {
    Q_OBJECT

private slots:
    // Every control of the pictures and what it sends; parts act on the press, with Ctrl as the argument.
    void controlsSendTheirCodes_data() {
        // The press column marks controls that must act on the mouse press. The others get a full
        // click. The number after the colon is 1 only when Ctrl was held.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("press");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QStringList>("sent");
        const QStringList none;
        QTest::newRow("Dalvor front") << "imgDalvorWithoutFB" << false << false << QStringList{"10:0"};
        QTest::newRow("Dalvor FB front") << "imgDalvorFB" << false << false << QStringList{"10:0"};
        QTest::newRow("Brenlox front sends nothing") << "ImgPanelBrenlox" << false << false << none;
        QTest::newRow("Dalvor banner")
            << "fcLabel4726_2DalvorBanner1" << false << false << QStringList{"1012:0"};
        QTest::newRow("Brenlox banner")
            << "fcLabel4726_2BrenloxBanner2" << false << false << QStringList{"1012:0"};
        QTest::newRow("loop controller") << "ImgLoopController" << false << false << QStringList{"1061:0"};
        QTest::newRow("network manager") << "imgNetworkManager" << false << false << QStringList{"1063:0"};
        QTest::newRow("zone indicator") << "ImgZoneIndicator" << false << false << QStringList{"1064:0"};
        QTest::newRow("relay card sends nothing") << "ImgRelayCard" << false << false << none;
        QTest::newRow("loop 1 button") << "fcBtnConfigLoop1" << false << false << QStringList{"1081:0"};
        QTest::newRow("loop 4 button") << "fcBtnConfigLoop4" << false << false << QStringList{"1084:0"};
        QTest::newRow("fire panel") << "pnlOutputFire" << true << false << QStringList{"1031:0"};
        QTest::newRow("fault picture") << "imgOutputFault" << true << false << QStringList{"1032:0"};
        // The codes run on with the number: Out n sends 1032 + n, so Out1 is 1033 and Out8 is
        // 1040, and relay n goes on with 1040 + n, up to 1048.
        QTest::newRow("Out1") << "imgOut1" << true << false << QStringList{"1033:0"};
        QTest::newRow("Out3 with Ctrl") << "imgOut3" << true << true << QStringList{"1035:1"};
        QTest::newRow("Out8 panel") << "pnlOut8" << true << false << QStringList{"1040:0"};
        QTest::newRow("relay 1") << "imgRelay1" << true << false << QStringList{"1041:0"};
        QTest::newRow("relay 8 panel with Ctrl") << "pnlRelay8" << true << true << QStringList{"1048:1"};
        QTest::newRow("input 1") << "imgPanelInput1" << true << false << QStringList{"1021:0"};
        QTest::newRow("input 2 with Ctrl") << "ImgPanelInput2" << true << true << QStringList{"1022:1"};
        // Day n sends 10101 + n, from Monday as 10102 to Sunday as 10108.
        QTest::newRow("Monday") << "imgDay1" << true << false << QStringList{"10102:0"};
        QTest::newRow("Saturday panel") << "pnlDay6" << true << false << QStringList{"10107:0"};
        QTest::newRow("Sunday with Ctrl") << "imgDay7" << true << true << QStringList{"10108:1"};
        QTest::newRow("connect") << "btnConnect" << false << false << QStringList{"5001:0"};
        QTest::newRow("read") << "btnReadFromPanel" << false << false << QStringList{"5002:0"};
        QTest::newRow("write") << "btnWriteToPanel" << false << false << QStringList{"5003:0"};
        // The picture sends the same code as the communication tab.
        QTest::newRow("TCP/IP") << "Img4726TCPIP" << false << false << QStringList{"1071:0"};
        QTest::newRow("buzzer sends nothing") << "imgBuzzer" << false << false << none;
    }
    void controlsSendTheirCodes() {
        QFETCH(QString, control);
        QFETCH(bool, press);
        QFETCH(bool, ctrl);
        QFETCH(QStringList, sent);
        ViewFixture f;
        QWidget* widget = f.find(control);
        // Stops with the control's name in the message when a row names a control that does not
        // exist, before anything is sent to a null widget.
        QVERIFY2(widget, qPrintable(control));
        const Qt::KeyboardModifiers keys = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        if (press) {
            // The log is compared between press and release and again at the end. The first check
            // proves that the press sent the code, the second that the release did not send it
            // twice.
            QTest::mousePress(widget, Qt::LeftButton, keys, QPoint(5, 5));
            // On the press already.
            QCOMPARE(f.sent, sent);
            QTest::mouseRelease(widget, Qt::LeftButton, keys, QPoint(5, 5));
        } else {
            QTest::mouseClick(widget, Qt::LeftButton, keys, QPoint(5, 5));
        }
        QCOMPARE(f.sent, sent);
        // Choosing a part is a command only and must not change a value of the panel.
        QCOMPARE(f.written, QStringList());
    }

    // Only one module panel is marked at a time: each click paints its own panel and gives the one
    // before it the normal button colour back.
    void modulePanelsPaintedRed() {
        ViewFixture f;
        // Taken from the view's own palette, so the test does not depend on the style or colour
        // scheme it runs under.
        const QColor face = f.view->palette().color(QPalette::Button);
        const auto colour = [&](const char* name) {
            return f.find(QString::fromLatin1(name))->palette().color(QPalette::Window);
        };
        QTest::mouseClick(f.find("ImgLoopController"), Qt::LeftButton);
        QCOMPARE(colour("pnlLoopController"), QColor(255, 0, 0));
        QCOMPARE(colour("pnlNetworkManager"), face);
        QTest::mouseClick(f.find("imgNetworkManager"), Qt::LeftButton);
        QCOMPARE(colour("pnlLoopController"), face);
        QCOMPARE(colour("pnlNetworkManager"), QColor(255, 0, 0));
        // A third choice clears the second mark too. The relay card was never clicked and must not
        // have changed through the clicks on the others.
        QTest::mouseClick(f.find("ImgZoneIndicator"), Qt::LeftButton);
        QCOMPARE(colour("pnlNetworkManager"), face);
        QCOMPARE(colour("pnlRelayCard"), face);
    }

    // A tab the user chooses sends its page's code; the main window's ShowPage and hiding send none.
    void tabsSendTheirCodes_data() {
        // Page 1 has no row, because the test hides it: it is the front of the other brand.
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("Dalvor front") << 0 << QStringList{"10:0"};
        QTest::newRow("modules") << 2 << QStringList{"1060:0"};
        QTest::newRow("devices") << 3 << QStringList{"1080:0"};
        QTest::newRow("zones") << 4 << QStringList{"1090:0"};
        QTest::newRow("outputs") << 5 << QStringList{"1030:0"};
        QTest::newRow("inputs") << 6 << QStringList{"1020:0"};
        QTest::newRow("output groups") << 7 << QStringList{"4000:0"};
        QTest::newRow("day/night") << 8 << QStringList{"10101:0"};
        QTest::newRow("communication") << 9 << QStringList{"1071:0"};
        QTest::newRow("networked") << 10 << QStringList{"6000:0"};
        QTest::newRow("repeated") << 11 << QStringList{"6100:0"};
    }
    void tabsSendTheirCodes() {
        QFETCH(int, page);
        QFETCH(QStringList, sent);
        ViewFixture f;
        f.view->HidePage(1);
        // Wide enough for the row of tabs, since the click has to land on a tab inside the bar.
        f.view->resize(1400, 500);
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        // Starts on a page other than the one under test, so the click is a real change: page 3
        // starts from 4, the others from 3.
        f.view->ShowPage(page == 3 ? 4 : 3);
        QCOMPARE(f.sent, QStringList());
        f.chooseTab(page);
        // The page number is still the index although page 1 is hidden: hiding a tab does not
        // renumber those after it.
        QCOMPARE(f.view->pages()->currentIndex(), page);
        QCOMPARE(f.sent, sent);
        f.sent.clear();
        // For page 2 this shows page 3, hides it while it is current and makes it visible again.
        // Hiding the current page forces another one to the front, and even that change must send
        // nothing.
        f.view->ShowPage(page == 2 ? 3 : 2);
        f.view->HidePage(f.view->pages()->currentIndex());
        f.view->SetPageVisible(page == 2 ? 3 : 2, true);
        QCOMPARE(f.sent, QStringList());
        QCOMPARE(f.written, QStringList());
    }

    void tabsOfTheBrand_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("position");
        QTest::newRow("Brenlox at the top") << 0 << int(QTabWidget::North);
        QTest::newRow("Dalvor at the bottom") << 1 << int(QTabWidget::South);
    }
    void tabsOfTheBrand() {
        QFETCH(int, edition);
        QFETCH(int, position);
        ViewFixture f(edition);
        QCOMPARE(int(f.view->pages()->tabPosition()), position);
        QCOMPARE(f.view->pages()->count(), 12);
        // Both editions hold the same twelve pages in this order. The position in the list is the
        // page number that ShowPage, HidePage and SetPageVisible take, so a page inserted in the
        // middle would shift those numbers.
        const QStringList sheets{"tsPanel4726_Dalvor",
                                 "tsPanel4726_Brenlox",
                                 "tsExpansionModules",
                                 "tsDevices",
                                 "tsZones",
                                 "tsPanelOutput",
                                 "tsPanelInput",
                                 "tsOutputGroup",
                                 "tsDayNightSettings",
                                 "tsCommunication",
                                 "tsNetworkedPanel",
                                 "tsRepeatedPanels"};
        for (int page = 0; page < 12; ++page)
            QCOMPARE(f.view->pages()->widget(page)->objectName(), sheets[page]);
    }

    void zoneList() {
        ViewFixture f;
        // 128 zones counted from 10 run to 10 + 127 = 137.
        f.values = {{"Max_Zones", "128"}, {"Initial_Zone", "10"}};
        f.view->FillZoneList();
        auto* list = f.find<QListWidget>("lbZone");
        QCOMPARE(list->count(), 128);
        QCOMPARE(list->item(0)->text(), QStringLiteral("10"));
        QCOMPARE(list->item(127)->text(), QStringLiteral("137"));
        QCOMPARE(list->currentRow(), 0);
        f.view->resize(600, 600);
        f.view->show();
        f.view->ShowPage(4);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // The code follows the row and not the number shown: the first row reads 10 but sends
        // 2001. It is sent even though that row was already the current one.
        QCOMPARE(f.sent, QStringList({"2001:0"}));
        f.sent.clear();
        // The view takes a double click only over the item that the press before it was on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(2)).center());
        // The click that comes first sends a code as well, so the test only asks whether 3003,
        // 3000 plus the third row, is among those sent.
        QVERIFY(f.sent.contains(QStringLiteral("3003:0")));
        f.sent.clear();
        // The button takes the current row, which the double click has left on the third.
        QTest::mouseClick(f.find("fcBtnZoneConfig"), Qt::LeftButton);
        QCOMPARE(f.sent, QStringList({"3003:0"}));
        // Without a panel the list is empty and the button sends the bare code.
        f.values.clear();
        f.view->FillZoneList();
        QCOMPARE(list->count(), 0);
        // Emptied again after the refill, so that only what the button sends is compared.
        f.sent.clear();
        QTest::mouseClick(f.find("fcBtnZoneConfig"), Qt::LeftButton);
        QCOMPARE(f.sent, QStringList({"3000:0"}));
    }

    // Programmable groups send 4000 plus the row: group 1 is in row 2 and sends 4002, group 50 is
    // in row 51 and sends 4051. The two fixed entries have codes of their own, outside that run.
    void outputGroupList_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sent");
        QTest::newRow("sounder") << 0 << "Sirene"
                                 << "4100:0";
        QTest::newRow("fire brigade") << 1 << "Bombeiros"
                                      << "4200:0";
        QTest::newRow("first programmable") << 2 << "Grupo programável 1"
                                            << "4002:0";
        QTest::newRow("last programmable") << 51 << "Grupo programável 50"
                                           << "4051:0";
    }
    void outputGroupList() {
        QFETCH(int, row);
        QFETCH(QString, caption);
        QFETCH(QString, sent);
        ViewFixture f;
        // No values are set here: the 52 entries do not depend on what a panel reports.
        f.view->FillOutputGroupList();
        auto* list = f.find<QListWidget>("lbOutputGroup");
        QCOMPARE(list->count(), 52);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->item(row)->text(), caption);
        f.view->resize(600, 600);
        f.view->show();
        f.view->ShowPage(7);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        // Row 51 may lie below the visible part of the list, and a click at its rectangle would
        // then miss the viewport.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(row)).center());
        // One code for a click and a double click together: unlike the zone list, this list sends
        // nothing on a single click.
        QCOMPARE(f.sent, QStringList{sent});
        f.sent.clear();
        QTest::mouseClick(f.find("sbOutputGroup"), Qt::LeftButton);
        QCOMPARE(f.sent, QStringList{sent});
    }

    // Panels 1, 5 and 9 in the project, this one is 5: only the other two take part, and only clicks write.
    void nodeButtons_data() {
        QTest::addColumn<bool>("repeated");
        QTest::newRow("networked") << false;
        QTest::newRow("repeated") << true;
    }
    void nodeButtons() {
        QFETCH(bool, repeated);
        // Both pages follow the same rules and differ only in the prefix of the value names, so
        // one test body serves them.
        const QString prefix =
            repeated ? QStringLiteral("Repeated_Panel_") : QStringLiteral("Network_Panel_");
        ViewFixture f;
        f.values = {{"Panel_Exists_1", "Yes"},
                    {"Panel_Exists_5", "Yes"},
                    {"Panel_Exists_9", "Yes"},
                    {"Panel_ID", "5"},
                    {prefix + "9", "Yes"}};
        // Opening the page reads the values. The two checks on the logs further down make sure
        // that this neither writes nor sends.
        f.view->ShowPage(repeated ? 11 : 10);
        QStringList enabled;
        // All 32 buttons are tried, so a button enabled for a panel that is not in the project, or
        // for the panel itself, shows up in the list.
        for (int n = 1; n <= 32; ++n) {
            if (f.view->nodeButton(repeated, n)->isEnabled())
                enabled << QString::number(n);
        }
        QCOMPARE(enabled, QStringList({"1", "9"}));
        QVERIFY(!f.view->nodeButton(repeated, 1)->isOn());
        QVERIFY(f.view->nodeButton(repeated, 9)->isOn());
        QCOMPARE(f.written, QStringList());
        QCOMPARE(f.sent, QStringList());

        QTest::mouseClick(f.view->nodeButton(repeated, 1), Qt::LeftButton);
        QTest::mouseClick(f.view->nodeButton(repeated, 9), Qt::LeftButton);
        QTest::mouseClick(f.view->nodeButton(repeated, 5), Qt::LeftButton); // disabled: nothing
        // Switching off writes an explicit "No" and does not just drop the value.
        QCOMPARE(f.written, QStringList({prefix + "1=Yes", prefix + "9=No"}));
        QVERIFY(f.view->nodeButton(repeated, 1)->isOn());
        QVERIFY(!f.view->nodeButton(repeated, 9)->isOn());
        f.written.clear();
        QTest::mouseClick(f.find(repeated ? "btnRepeatedAll" : "btnNetworkAll"), Qt::LeftButton);
        // Panel 1 was already on and is written all the same: the button sets every enabled panel,
        // not only those that differ. Disabled ones, such as 5, are left out.
        QCOMPARE(f.written, QStringList({prefix + "1=Yes", prefix + "9=Yes"}));
        f.written.clear();
        QTest::mouseClick(f.find(repeated ? "btnRepeatedNone" : "btnNetworkNone"), Qt::LeftButton);
        QCOMPARE(f.written, QStringList({prefix + "1=No", prefix + "9=No"}));
        // The state is drawn from the values again, without writing, when the page is refreshed.
        f.written.clear();
        // Changed directly in the map and not through a hook, as when the panel's data changes
        // elsewhere. The button still shows the earlier "No" until the refresh.
        f.values[prefix + "1"] = QStringLiteral("Yes");
        f.view->RefreshAll();
        QVERIFY(f.view->nodeButton(repeated, 1)->isOn());
        QCOMPARE(f.written, QStringList());
    }

    // Which loop groups and configure-loop buttons the outputs page shows.
    void outputsPage_data() {
        // The digits in the last column are the loops expected to show. Num_Loop gives loops 1 up
        // to its number, text that is no number counts as one loop, and the controller adds 3 and
        // 4. So "x" with the controller gives 134, without loop 2.
        QTest::addColumn<QString>("numLoop");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one loop") << "1"
                                  << "No"
                                  << "1";
        QTest::newRow("two loops") << "2"
                                   << "No"
                                   << "12";
        QTest::newRow("unreadable") << ""
                                    << "No"
                                    << "1";
        QTest::newRow("unreadable, controller") << "x"
                                                << "Yes"
                                                << "134";
        QTest::newRow("two loops, controller") << "2"
                                               << "Yes"
                                               << "1234";
    }
    void outputsPage() {
        QFETCH(QString, numLoop);
        QFETCH(QString, controller);
        QFETCH(QString, shown);
        ViewFixture f;
        f.values = {{"Num_Loop", numLoop}, {"Loop_Controller", controller}};
        // The relay group belongs to part 7, and the last check expects it to be hidden after this
        // call with part 6.
        f.view->ShowPart(6, true);
        f.view->RefreshAll();
        QString groups;
        QString buttons;
        for (int loop = 1; loop <= 4; ++loop) {
            // isHidden() is used because the view is never shown: isVisible() would be false for
            // every child, whereas isHidden() tells whether the widget itself was hidden.
            if (!f.find(QStringLiteral("gbLoop%1").arg(loop))->isHidden())
                groups += QString::number(loop);
            if (!f.find(QStringLiteral("fcBtnConfigLoop%1").arg(loop))->isHidden())
                buttons += QString::number(loop);
        }
        QCOMPARE(groups, shown);
        // The group boxes and the configure buttons are on different pages but have to agree on
        // the loops.
        QCOMPARE(buttons, shown);
        QVERIFY(f.find("gbRelays")->isHidden());
    }

    // Each row names one control that must be shown and one that must be hidden after the call.
    // Codes 1 to 4 choose between the two pictures of a front, so showing one has to hide its
    // partner.
    void partsOfThePictures_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("hiddenName");
        QTest::newRow("Dalvor without FB") << 1 << true << "imgDalvorWithoutFB"
                                           << "imgDalvorFB";
        QTest::newRow("Dalvor with FB") << 2 << true << "imgDalvorFB"
                                        << "imgDalvorWithoutFB";
        QTest::newRow("Brenlox without FB") << 3 << true << "ImgPanelBrenloxWithoutFB"
                                            << "ImgPanelBrenlox";
        QTest::newRow("Brenlox with FB") << 4 << true << "ImgPanelBrenlox"
                                         << "ImgPanelBrenloxWithoutFB";
        QTest::newRow("loop controller hidden") << 5 << false << "pnlNetworkManager"
                                                << "pnlLoopController";
        QTest::newRow("network manager hidden") << 8 << false << "pnlLoopController"
                                                << "pnlNetworkManager";
        // The loop 3 button serves as the control that must stay hidden: showing the relays may
        // not bring it up.
        QTest::newRow("relays shown") << 7 << true << "gbRelays"
                                      << "fcBtnConfigLoop3";
        // The loop buttons have the codes 10 + loop, so 13 is loop 3 and 11 is loop 1.
        QTest::newRow("loop 3 button shown") << 13 << true << "fcBtnConfigLoop3"
                                             << "fcBtnConfigLoop4";
        QTest::newRow("loop 1 button hidden") << 11 << false << "fcBtnConfigLoop2"
                                              << "fcBtnConfigLoop1";
    }
    void partsOfThePictures() {
        QFETCH(int, code);
        QFETCH(bool, visible);
        QFETCH(QString, shownName);
        QFETCH(QString, hiddenName);
        ViewFixture f;
        f.view->ShowPart(code, visible);
        QVERIFY(!f.find(shownName)->isHidden());
        QVERIFY(f.find(hiddenName)->isHidden());
    }

    // The reverse of the command codes: from a code to the panel around a picture, never the
    // picture itself. Outputs, relays and days use the numbers that their controls send.
    void controlForCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("input 1") << 1021 << "pnlInput1";
        QTest::newRow("fire") << 1031 << "pnlOutputFire";
        QTest::newRow("fault") << 1032 << "pnlOutputFault";
        QTest::newRow("Out1") << 1033 << "pnlOut1";
        QTest::newRow("Out8") << 1040 << "pnlOut8";
        QTest::newRow("relay 1") << 1041 << "pnlRelay1";
        QTest::newRow("relay 8") << 1048 << "pnlRelay8";
        QTest::newRow("auxiliary") << 1049 << "pnlAuxOutput";
        QTest::newRow("buzzer") << 1050 << "pnlBuzzer";
        QTest::newRow("zone indicator") << 1064 << "pnlZoneIndicator";
        QTest::newRow("regional") << 1065 << "pnlRegionalModule";
        QTest::newRow("serial 0") << 1066 << "pnlSerialPort0";
        QTest::newRow("serial 2") << 1068 << "pnlSerialPort2";
        QTest::newRow("TCP/IP") << 1071 << "pnlTCPIP";
        QTest::newRow("USB") << 1072 << "pnlUSB";
        QTest::newRow("Monday") << 10102 << "pnlDay1";
        QTest::newRow("Sunday") << 10108 << "pnlDay7";
        QTest::newRow("holiday") << 10109 << "pnlHoliday";
        // Codes for the panel as a whole, the loop controller and a single zone have no control
        // here and must give null.
        QTest::newRow("panel: none") << 10 << "";
        QTest::newRow("loop controller: none") << 1061 << "";
        QTest::newRow("zone: none") << 2001 << "";
    }
    void controlForCode() {
        QFETCH(int, code);
        QFETCH(QString, name);
        ViewFixture f;
        QWidget* control = f.view->ControlForCode(code);
        // Null is turned into an empty name first, so rows that expect no control can be compared
        // without calling objectName() on a null pointer.
        QCOMPARE(control ? control->objectName() : QString(), name);
    }

    // The banner lines go to the front of the view's brand, whichever picture tab is visible at the time.
    void bannerOnTheBrandsFront_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("hiddenPage");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("otherLabel");
        // The edition decides and not the visible front: here page 1, the Brenlox front, is
        // hidden, and its labels still have to receive the text.
        QTest::newRow("Brenlox, its tab hidden at start") << 0 << 1 << "fcLabel4726_2BrenloxBanner1"
                                                          << "fcLabel4726_2DalvorBanner1";
        QTest::newRow("Brenlox") << 0 << 0 << "fcLabel4726_2BrenloxBanner1"
                                 << "fcLabel4726_2DalvorBanner1";
        QTest::newRow("Dalvor") << 1 << 1 << "fcLabel4726_2DalvorBanner1"
                                << "fcLabel4726_2BrenloxBanner1";
    }
    void bannerOnTheBrandsFront() {
        QFETCH(int, edition);
        QFETCH(int, hiddenPage);
        QFETCH(QString, label);
        QFETCH(QString, otherLabel);
        ViewFixture f(edition);
        f.view->HidePage(hiddenPage);
        f.values = {{"Line_1", "Piso 0"}};
        f.view->RefreshAll();
        QCOMPARE(f.find<QLabel>(label)->text(), QStringLiteral("Piso 0"));
        // Each front has a second picture with its own label, named with FB at the end. Both get
        // the line, so it is right whichever of the two is shown.
        QCOMPARE(f.find<QLabel>(label + QStringLiteral("FB"))->text(), QStringLiteral("Piso 0"));
        QCOMPARE(f.find<QLabel>(otherLabel)->text(), QString());
    }

    void bannerAndCommButtons() {
        ViewFixture f(0);
        f.view->HidePage(0);
        f.values = {{"Line_1", "Piso 0"}, {"Line_2", "Entrada"}};
        f.view->RefreshAll();
        QCOMPARE(f.find<QLabel>("fcLabel4726_2BrenloxBanner1")->text(), QStringLiteral("Piso 0"));
        QCOMPARE(f.find<QLabel>("fcLabel4726_2BrenloxBanner2")->text(), QStringLiteral("Entrada"));
        QCOMPARE(f.find<QLabel>("fcLabel4726_2DalvorBanner1")->text(), QString());
        // Button 0 is the connect button; its caption can be replaced while the program runs.
        f.view->SetButtonCaption(0, QStringLiteral("Desligar"));
        QCOMPARE(f.find<QPushButton>("btnConnect")->text(), QStringLiteral("Desligar"));
        // The two calls together must disable the write button and the choice of connection
        // method, and leave the connect button usable.
        f.view->EnableCommButton(2, false);
        f.view->EnableCommButton(3, false);
        QVERIFY(!f.find("btnWriteToPanel")->isEnabled());
        QVERIFY(f.find("btnConnect")->isEnabled());
        QVERIFY(!f.find("rgConnectionMethod")->isEnabled());
    }

    void helpButtonAsksForContext50() {
        ViewFixture f;
        QList<int> contexts;
        // Help has a handler of its own, set apart from the command hook, and receives the context
        // number.
        f.view->setHelpHandler([&](int context) { contexts << context; });
        QTest::mouseClick(f.find("btnHelp"), Qt::LeftButton);
        QCOMPARE(contexts, QList<int>{50});
    }

    // The drag moves the frame by the distance travelled, kept inside its parent.
    void dragStaysInsideTheParent_data() {
        // The frame starts at (50, 50), so moving by (30, 20) ends at (80, 70). Where one
        // direction goes too far only that one is limited: (-200, 10) gives x = 0 but y = 60.
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("right and down") << QPoint(30, 20) << QPoint(80, 70);
        QTest::newRow("beyond the left edge") << QPoint(-200, 10) << QPoint(0, 60);
        QTest::newRow("beyond the top") << QPoint(5, -300) << QPoint(55, 0);
        // The frame is 600 by 500 in a parent of 1000 by 800, which leaves 1000 - 600 = 400 and
        // 800 - 500 = 300 as the largest position.
        QTest::newRow("beyond the right and bottom") << QPoint(5000, 5000) << QPoint(400, 300);
    }
    void dragStaysInsideTheParent() {
        QFETCH(QPoint, by);
        QFETCH(QPoint, at);
        QWidget parent;
        parent.resize(1000, 800);
        ViewFixture f;
        f.view->setParent(&parent);
        f.view->setGeometry(50, 50, 600, 500);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QWidget* page = f.view->pages()->currentWidget();
        const QPoint p1(300, 200);
        QTest::mousePress(page, Qt::LeftButton, {}, p1);
        // No move event is sent between press and release, so the position has to be right from
        // the release point alone.
        QTest::mouseRelease(page, Qt::LeftButton, {}, p1 + by);
        QCOMPARE(f.view->pos(), at);
        // While the parent is set, both it and the fixture's unique_ptr would delete the view.
        // Detaching it leaves one owner.
        f.view->setParent(nullptr);
    }

    // Showing a panel's modules sets the boxes from its values and writes nothing, even after a panel whose
    // boxes were ticked; only a user's click writes.
    void showingTheModulesWritesNothing_data() {
        // The rows cover both directions: boxes going from ticked to clear and from clear to
        // ticked. Either change could be taken for a user's click and written back.
        QTest::addColumn<TPanelType>("firstType");
        QTest::addColumn<TPanelType>("secondType");
        QTest::addColumn<QString>("firstController");
        QTest::addColumn<QString>("secondController");
        QTest::newRow("after a panel with the controller")
            << TPanelType::ptQMH_AF2 << TPanelType::ptQMH_AF1 << "Yes"
            << "No";
        QTest::newRow("after a panel without it") << TPanelType::ptQZ_F2 << TPanelType::ptQZ_F2 << "No"
                                                  << "Yes";
    }
    void showingTheModulesWritesNothing() {
        QFETCH(TPanelType, firstType);
        QFETCH(TPanelType, secondType);
        QFETCH(QString, firstController);
        QFETCH(QString, secondController);
        PanelFormFixture first;
        PanelFormFixture second;
        QVERIFY(first.create(firstType));
        QVERIFY(second.create(secondType));
        // Both modules of a panel get the same value, so one expected state serves for both check
        // boxes.
        QVERIFY(first.set(first.panel().expansionModules(), "Loop_Controller", firstController));
        QVERIFY(first.set(first.panel().expansionModules(), "Network_Manager", firstController));
        QVERIFY(second.set(second.panel().expansionModules(), "Loop_Controller", secondController));
        QVERIFY(second.set(second.panel().expansionModules(), "Network_Manager", secondController));
        const QString secondFile = second.work + QStringLiteral("PANEL01.XML");
        // The file is dated two days back, so that even a rewrite with identical bytes shows in
        // its modification time.
        const QDateTime old = QDateTime::currentDateTime().addDays(-2);
        {
            // The file must be open for its time to be set. The block closes it again before its
            // bytes are read for the later comparison.
            QFile file(secondFile);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const QByteArray bytes = readAll(secondFile);

        // The value service of whichever panel is shown, writing through to its file.
        PanelFormFixture* shown = &first;
        TFramePanel4726 view(1);
        TViewHooks hooks;
        hooks.valueQuery = [&](const QString& name) {
            return shown->panel().expansionModules()->GetPropText(name);
        };
        // Every write goes to the value service, whose module events run on any write, even of the same
        // value.
        QStringList writes;
        hooks.valueChange = [&](const QString& name, const QString& value) {
            writes << name + QLatin1Char('=') + value;
            shown->set(shown->panel().expansionModules(), name, value);
        };
        view.setHooks(hooks);
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* tabs = view.pages()->findChild<QTabBar*>();
        auto* loopBox = view.findChild<QCheckBox*>("cbLoopController");
        auto* networkBox = view.findChild<QCheckBox*>("cbNetworkManager");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QCOMPARE(loopBox->isChecked(), firstController == QLatin1String("Yes"));
        // Leaves the modules page first, so that the next click on its tab is a real page change
        // and reads the second panel's values.
        view.ShowPage(0);
        shown = &second;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QCOMPARE(view.pages()->currentIndex(), 2);
        QCOMPARE(loopBox->isChecked(), secondController == QLatin1String("Yes"));
        QCOMPARE(networkBox->isChecked(), secondController == QLatin1String("Yes"));
        // Loading once more, with the boxes already right, must be just as silent.
        view.LoadModuleChecks();
        // Four checks for the same rule: no hook call, the same bytes, the same file time and no
        // message from the second panel.
        QCOMPARE(writes, QStringList());
        QCOMPARE(readAll(secondFile), bytes);
        QCOMPARE(QFileInfo(secondFile).lastModified(), old);
        QCOMPARE(second.messages(), QStringList());

        // The user's click is written.
        QTest::mouseClick(networkBox, Qt::LeftButton, {}, QPoint(6, networkBox->height() / 2));
        QCOMPARE(networkBox->isChecked(), secondController != QLatin1String("Yes"));
        // Exactly one entry: a click on one box must not write the other.
        QCOMPARE(writes,
                 QStringList{QStringLiteral("Network_Manager=") + (networkBox->isChecked() ? "Yes" : "No")});
        const QString flipped =
            secondController == QLatin1String("Yes") ? QStringLiteral("No") : QStringLiteral("Yes");
        // Opens the file afresh, so the value compared is the saved one.
        std::unique_ptr<OpenPanel> again = second.reread();
        QVERIFY(again);
        QCOMPARE(again->panel->expansionModules()->GetPropText("Network_Manager"), flipped);
        QVERIFY(readAll(secondFile) != bytes);
    }

    void screenshots_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("file");
        QTest::newRow("Brenlox front") << 0 << 1 << "panelview_brx_front.png";
        QTest::newRow("Brenlox outputs") << 0 << 5 << "panelview_brx_outputs.png";
        QTest::newRow("Dalvor front") << 1 << 0 << "panelview_wod_front.png";
        QTest::newRow("Dalvor modules") << 1 << 2 << "panelview_wod_modules.png";
        QTest::newRow("Dalvor networked") << 1 << 10 << "panelview_wod_network.png";
    }
    void screenshots() {
        QFETCH(int, edition);
        QFETCH(int, page);
        QFETCH(QString, file);
        ViewFixture f(edition);
        // Enough values to fill each pictured page: banner lines, two loops with the controller,
        // and three panels of which this one is 2 and panel 3 is networked.
        f.values = {{"Line_1", "PISO 0 ENTRADA"},
                    {"Line_2", "SISTEMA NORMAL"},
                    {"Num_Loop", "2"},
                    {"Loop_Controller", "Yes"},
                    {"Panel_ID", "2"},
                    {"Panel_Exists_1", "Yes"},
                    {"Panel_Exists_2", "Yes"},
                    {"Panel_Exists_3", "Yes"},
                    {"Network_Panel_3", "Yes"},
                    {"Network_Manager", "Yes"}};
        // Hides the front of the other brand: page 0 for the Brenlox edition, page 1 for the
        // Dalvor one.
        f.view->HidePage(edition == 0 ? 0 : 1);
        f.view->RefreshAll();
        f.view->LoadModuleChecks();
        f.view->ShowPage(page);
        f.view->resize(720, 520);
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        const QImage shot = f.view->grab().toImage();
        QVERIFY(!shot.isNull());
        // The build has to define Q4726_BUILD_DIR as a string literal, because it is joined with
        // the slash at compile time.
        const QString path = QStringLiteral(Q4726_BUILD_DIR "/") + file;
        QVERIFY2(shot.save(path), qPrintable(path));
    }
};

// Supplies main(). The .moc file below it is needed because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TestPanelView)
#include "tst_panelview.moc"
