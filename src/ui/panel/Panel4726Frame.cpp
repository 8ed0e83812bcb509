/*
 * Shows a panel and its parts as tab pages and turns clicks on them into numeric command codes.
 * The constructor builds the pages in a fixed order, and ShowPage, SetPageVisible and pageChanged
 * rely on the resulting page numbers. Settings are read and written by name through the value
 * hooks and user actions leave through the command hook; a hook that is not set is skipped. The
 * Refresh and Fill methods bring values back into the widgets, and blocked signals or m_byProgram
 * keep such changes from passing for the user's. An event filter also lets the mouse drag the
 * whole frame within its parent.
 */
#include "ui/panel/Panel4726Frame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "ui/main/CommandCodes.h"
#include "ui/pictures/Pictures.h"

namespace q4726 {

namespace {

// Accented captions are stored as UTF-8 literals and must be decoded as such before Translate gets
// them.
QString ct(const char* text) {
    return Translate(QString::fromUtf8(text));
}

// The fallback is returned for empty text, for text that is not a whole decimal number and for a
// number too large for int. Spaces around the number are ignored: " 12 " gives 12, while "12a"
// gives the fallback. A plain "0" is a valid value and gives 0.
int numberOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
// provides it on every way out of the scope. The object needs a name, since an unnamed temporary
// would restore the cursor at once.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

const QSize kPartPicture(48, 48);
const QColor kRed(255, 0, 0);

// A child widget does not paint its own Window colour unless autoFillBackground is on, so changing
// the palette alone would show nothing.
void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// --- controls --------------------------------------------------------------------------------------------

TClickable::TClickable(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

// QLabel works out its size from its text or pixmap and takes no notice of a layout. The part
// panels have neither text nor pixmap of their own, only a layout with a picture and a caption, so
// without this they would be given too little room. A TClickable without a layout keeps the
// label's own size.
QSize TClickable::sizeHint() const {
    return layout() ? layout()->totalSizeHint() : QLabel::sizeHint();
}

// The same choice for the minimum, so that a narrow page cannot squeeze a part panel below its
// contents.
QSize TClickable::minimumSizeHint() const {
    return layout() ? layout()->totalMinimumSize() : QLabel::minimumSizeHint();
}

// Accepting the left press keeps Qt from passing it on to the parent. Pictures sit inside panels
// that are TClickable too, and on the output, input and day pages both send the same code, so an
// ignored press would send it twice. Other buttons go to QLabel as usual.
void TClickable::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    emit pressed(event->modifiers());
}

void TClickable::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The control holds the mouse from press to release, so the release arrives here even when the
    // pointer has left it. Checking the position lets the user cancel a click by moving off the
    // control first.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

TNodeButton::TNodeButton(int node, QWidget* parent)
    : QPushButton(QString::number(node), parent), m_node(node) {
    setObjectName(QStringLiteral("NodeButton%1").arg(node));
    setFixedSize(36, 28);
    paintState(false);
}

// The flag and the style change together because nodeClicked toggles from the state shown.
// Changing only the style would make the next click go the wrong way.
void TNodeButton::paintState(bool on) {
    m_on = on;
    setStyleSheet(
        on ? QStringLiteral("QPushButton { background: rgb(0,0,255); color: white; font-weight: bold;"
                            " border: 1px solid black; border-radius: 0px; }")
           : QStringLiteral("QPushButton { background: palette(button); color: black;"
                            " font-weight: normal; border: 1px solid black; border-radius: 8px; }"
                            " QPushButton:disabled { color: gray; border-color: white; }"));
}

void TNodeButton::paintEnabled(bool enabled) {
    setEnabled(enabled);
}

// --- the frame -------------------------------------------------------------------------------------------

TFramePanel4726::TFramePanel4726(int edition, QWidget* parent) : QWidget(parent), m_edition(edition) {
    setObjectName(QStringLiteral("FramePanel4726"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pc4726 = new QTabWidget(this);
    pc4726->setObjectName(QStringLiteral("pc4726"));
    // Edition 0 has its tabs above the pages, the others below them.
    pc4726->setTabPosition(edition == 0 ? QTabWidget::North : QTabWidget::South);
    // Room for a panel front and a row of parts; layouts grow it with larger fonts.
    pc4726->setMinimumSize(680, 440);
    layout->addWidget(pc4726);
    // The order of these calls fixes the page numbers: 0 and 1 are the two fronts, 2 modules, 3
    // devices, 4 zones, 5 outputs, 6 inputs, 7 output groups, 8 days, 9 communication, 10
    // networked and 11 repeated panels. Moving a call or adding one in between means changing the
    // numbers in ShowPage and pageChanged as well.
    buildFronts();
    buildModules();
    buildDevices();
    buildZones();
    buildOutputs();
    buildInputs();
    buildOutputGroups();
    buildDays();
    buildCommunication();
    buildNodes(false);
    buildNodes(true);
    // A press on an empty part of a page goes to that page first, so the pages are watched as well
    // as the frame. Pictures and part panels get the filter when they are made; buttons and lists
    // do not, so pressing them does not start a drag.
    installEventFilter(this);
    for (int i = 0; i < pc4726->count(); ++i)
        pc4726->widget(i)->installEventFilter(this);
    // Connected after the pages exist, because adding the first tab makes it current and emits
    // currentChanged, which would otherwise count as a page change by the user.
    connect(pc4726, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_byProgram)
            pageChanged(index);
    });
}

TFramePanel4726::~TFramePanel4726() = default;

// The sheet is made without a parent because addTab hands it to the tab widget, which then owns
// it. Its page number is the number of tabs added before it.
QWidget* TFramePanel4726::page(const char* name, const char* caption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(name));
    pc4726->addTab(sheet, ct(caption));
    return sheet;
}

// The widget is fixed to the size the drawing was rendered at, so a layout cannot stretch the area
// that takes clicks beyond the picture.
TClickable* TFramePanel4726::picture(const char* name, const QString& drawing, QSize size, QWidget* parent) {
    auto* image = new TClickable(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setPixmap(renderPicture(drawing, size));
    image->setFixedSize(size);
    image->installEventFilter(this);
    return image;
}

// Makes a raised panel with a picture above a caption. The picture keeps the left presses it gets,
// so a caller that wants the whole part to respond must connect both the panel and the picture
// returned through pictureOut. Callers that do not need the picture leave the pointer null. The
// panel's layout stays open for additions, as the module boards use it for their check boxes.
TClickable* TFramePanel4726::partPanel(const char* name, const QString& caption, const char* pictureName,
                                       const QString& drawing, QSize size, QWidget* parent,
                                       TClickable** pictureOut) {
    auto* panel = new TClickable(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->installEventFilter(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    TClickable* image = picture(pictureName, drawing, size, panel);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    auto* label = new QLabel(caption, panel);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    if (pictureOut)
        *pictureOut = image;
    return panel;
}

// The code goes out on the press, not on the release, so a part is already selected when a drag of
// the frame starts from it.
void TFramePanel4726::pressSends(TClickable* control, int code) {
    // Ctrl held while the mouse goes down adds the part to the selection.
    connect(control, &TClickable::pressed, this, [this, code](Qt::KeyboardModifiers modifiers) {
        send(code, modifiers.testFlag(Qt::ControlModifier));
    });
}

void TFramePanel4726::buildFronts() {
    const auto front = [this](const char* sheet, const char* withName, const char* withoutName,
                              const char* brand, std::array<TClickable*, 2>& pair, TClickable*& with,
                              TClickable*& without) {
        QWidget* tab = page(sheet, "Painel");
        auto* layout = new QGridLayout(tab);
        const QSize size(320, 220);
        // Both fronts share one grid cell and only one is meant to show at a time. The plain front
        // is visible at first; ShowPart swaps them.
        with = picture(withName, QStringLiteral("front_%1_fb").arg(QLatin1String(brand)), size, tab);
        without = picture(withoutName, QStringLiteral("front_%1").arg(QLatin1String(brand)), size, tab);
        with->hide();
        layout->addWidget(with, 0, 0, Qt::AlignCenter);
        layout->addWidget(without, 0, 0, Qt::AlignCenter);
        auto* clock = new QLabel(tab);
        clock->setObjectName(QStringLiteral("lblDateTime%1").arg(QLatin1String(brand)));
        layout->addWidget(clock, 1, 0, Qt::AlignCenter);
        // The banner labels sit on the display of whichever front is shown.
        for (TClickable* picture : {with, without}) {
            for (int line = 0; line < 2; ++line) {
                auto* label = new TClickable(picture);
                // The position is relative to the 320 by 220 picture: the first line starts at y
                // 32 and the second at y 60, both ending at x 286. As children of the picture, the
                // labels appear and vanish with it.
                label->setGeometry(34, 32 + line * 28, 252, 24);
                label->setStyleSheet(QStringLiteral("color: rgb(170,255,170); font-family: monospace;"));
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                connect(label, &TClickable::clicked, this, [this] { send(cmd::kBanner); });
                if (picture == without)
                    pair[line] = label;
                label->setObjectName(QStringLiteral("fcLabel4726_2%1Banner%2%3")
                                         .arg(QString::fromLatin1(brand[0] == 'd' ? "Dalvor" : "Brenlox"))
                                         .arg(line + 1)
                                         .arg(picture == with ? QStringLiteral("FB") : QString()));
            }
        }
    };
    front("tsPanel4726_Dalvor", "imgDalvorFB", "imgDalvorWithoutFB", "dalvor", m_dalvorBanner, imgDalvorFB,
          imgDalvorWithoutFB);
    front("tsPanel4726_Brenlox", "ImgPanelBrenlox", "ImgPanelBrenloxWithoutFB", "brenlox", m_brenloxBanner,
          ImgPanelBrenlox, ImgPanelBrenloxWithoutFB);
    connect(imgDalvorFB, &TClickable::clicked, this, [this] { send(cmd::kPanel); });
    connect(imgDalvorWithoutFB, &TClickable::clicked, this, [this] { send(cmd::kPanel); });
}

void TFramePanel4726::buildModules() {
    QWidget* tab = page("tsExpansionModules", "Módulos de expansão");
    auto* layout = new QGridLayout(tab);
    const QSize board(100, 70);
    // Each partPanel call that is given this pointer overwrites it, so a board's picture has to be
    // connected before the next board is built.
    TClickable* image = nullptr;
    TClickable* loop = partPanel("pnlLoopController", ct("Placa loop"), "ImgLoopController",
                                 QStringLiteral("board_loop"), board, tab, &image);
    pnlLoopController = loop;
    cbLoopController = new QCheckBox(ct("Placa loop"), loop);
    cbLoopController->setObjectName(QStringLiteral("cbLoopController"));
    loop->layout()->addWidget(cbLoopController);
    connect(image, &TClickable::clicked, this, [this] {
        paintModulePanels(pnlLoopController);
        send(1061);
    });
    TClickable* network = partPanel("pnlNetworkManager", ct("Placa de rede"), "imgNetworkManager",
                                    QStringLiteral("board_network"), board, tab, &image);
    pnlNetworkManager = network;
    cbNetworkManager = new QCheckBox(ct("Placa de rede"), network);
    cbNetworkManager->setObjectName(QStringLiteral("cbNetworkManager"));
    network->layout()->addWidget(cbNetworkManager);
    connect(image, &TClickable::clicked, this, [this] {
        paintModulePanels(pnlNetworkManager);
        send(1063);
    });
    TClickable* indicator = partPanel("pnlZoneIndicator", ct("Indicador zona"), "ImgZoneIndicator",
                                      QStringLiteral("board_zoneindicator"), board, tab, &image);
    pnlZoneIndicator = indicator;
    auto* cbZoneIndicator = new QCheckBox(ct("Indicador zona"), indicator);
    cbZoneIndicator->setObjectName(QStringLiteral("cbZoneIndicator"));
    cbZoneIndicator->hide();
    // No board matches null, so this click takes the red mark off the others. The indicator is not
    // among the panels that paintModulePanels colours and gets no mark itself.
    connect(image, &TClickable::clicked, this, [this] {
        paintModulePanels(nullptr);
        send(1064);
    });
    pnlRelayCard = partPanel("pnlRelayCard", ct("Placa de relé"), "ImgRelayCard",
                             QStringLiteral("board_relay"), board, tab);
    TClickable* regional = partPanel("pnlRegionalModule", ct("Módulo regional"), "ImgRegionalModule",
                                     QStringLiteral("board_regional"), board, tab);
    auto* cbRegional = new QCheckBox(regional);
    cbRegional->setObjectName(QStringLiteral("cbRegionalModule"));
    cbRegional->hide();
    layout->addWidget(loop, 0, 0);
    layout->addWidget(network, 0, 1);
    layout->addWidget(indicator, 0, 2);
    layout->addWidget(pnlRelayCard, 1, 0);
    layout->addWidget(regional, 1, 1);
    // The relay card and the regional module keep their cells in the grid but start hidden.
    pnlRelayCard->hide();
    regional->hide();
    // Registers the panels under the codes by which ControlForCode finds them; a hidden part can
    // be found as well as a visible one.
    m_controls.insert(1064, indicator);
    m_controls.insert(1065, regional);
    for (int port = 0; port < 3; ++port) {
        // The names need variables of their own because constData points into them. partPanel
        // copies the text into object names, so they only have to last until the call returns.
        const QByteArray name = "pnlSerialPort" + QByteArray::number(port);
        const QByteArray imageName = "ImgSerialPort" + QByteArray::number(port);
        TClickable* serial =
            partPanel(name.constData(), ct("Porta série ") + QString::number(port), imageName.constData(),
                      QStringLiteral("port_serial"), QSize(60, 40), tab);
        serial->hide();
        layout->addWidget(serial, 2, port);
        // Ports 0 to 2 get the codes 1066 to 1068.
        m_controls.insert(1066 + port, serial);
    }
    layout->setRowStretch(3, 1);
    // Only the user's click writes: the boxes are set by LoadModuleChecks with their signals held.
    connect(cbLoopController, &QCheckBox::clicked, this, [this](bool checked) {
        setValue(QStringLiteral("Loop_Controller"), checked ? QStringLiteral("Yes") : QStringLiteral("No"));
    });
    connect(cbNetworkManager, &QCheckBox::clicked, this, [this](bool checked) {
        setValue(QStringLiteral("Network_Manager"), checked ? QStringLiteral("Yes") : QStringLiteral("No"));
    });
}

void TFramePanel4726::buildDevices() {
    QWidget* tab = page("tsDevices", "Disposit.");
    auto* layout = new QVBoxLayout(tab);
    for (int loop = 1; loop <= 4; ++loop) {
        auto* button = new QPushButton(ct("Configurar dispos. loop ") + QString::number(loop), tab);
        button->setObjectName(QStringLiteral("fcBtnConfigLoop%1").arg(loop));
        button->setIcon(QIcon(renderPicture(QStringLiteral("loop"), QSize(24, 24))));
        // All four buttons are created, but only loops 1 and 2 show at first. RefreshOutputs sets
        // their visibility from the panel's values, and ShowPart can switch each one with the
        // codes 11 to 14.
        button->setVisible(loop <= 2);
        // The loop number is added to the base code, which by itself stands for the page and is
        // sent by pageChanged.
        connect(button, &QPushButton::clicked, this, [this, loop] { send(cmd::kLoops + loop); });
        layout->addWidget(button);
        m_configLoop[loop - 1] = button;
    }
    layout->addStretch(1);
}

void TFramePanel4726::buildZones() {
    QWidget* tab = page("tsZones", "Zonas");
    auto* layout = new QVBoxLayout(tab);
    lbZone = new QListWidget(tab);
    lbZone->setObjectName(QStringLiteral("lbZone"));
    layout->addWidget(lbZone);
    auto* button = new QPushButton(ct("Configuração de zona"), tab);
    button->setObjectName(QStringLiteral("fcBtnZoneConfig"));
    layout->addWidget(button);
    // The code counts rows from 1 and not zone numbers: when the list starts at zone 5, its first
    // row still sends kZoneFirst + 1.
    connect(lbZone, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { send(cmd::kZoneFirst + 1 + lbZone->row(item)); });
    // Qt reports the first click of a double click as well, so the zone's own code is sent before
    // the dialog code.
    connect(lbZone, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { send(cmd::kZoneDialog + 1 + lbZone->row(item)); });
    // With no current row the bare kZoneDialog is sent, without a zone. FillZoneList selects the
    // first row, so after a fill this happens only when the list is empty.
    connect(button, &QPushButton::clicked, this, [this] {
        const int row = lbZone->currentRow();
        send(row >= 0 ? cmd::kZoneDialog + 1 + row : cmd::kZoneDialog);
    });
}

void TFramePanel4726::buildOutputs() {
    QWidget* tab = page("tsPanelOutput", "Outputs painel");
    auto* layout = new QGridLayout(tab);
    // Tags: fire 1, fault 2, Out1 to Out8 3 to 10, relays 1 to 8 11 to 18; the code is 1030 + tag.
    const auto output = [this](int tag, const char* name, const char* imageName, const QString& caption,
                               const QString& drawing, QWidget* parent) {
        TClickable* image = nullptr;
        TClickable* panel = partPanel(name, caption, imageName, drawing, kPartPicture, parent, &image);
        // The panel and its picture both send, but only the panel goes into the map, so
        // ControlForCode returns the whole part and not just the drawing.
        pressSends(panel, cmd::kOutputs + tag);
        pressSends(image, cmd::kOutputs + tag);
        m_controls.insert(cmd::kOutputs + tag, panel);
        return panel;
    };
    layout->addWidget(output(1, "pnlOutputFire", "imgOutputFire", ct("Fogo"), QStringLiteral("output"), tab),
                      0, 0);
    layout->addWidget(
        output(2, "pnlOutputFault", "imgOutputFault", ct("Falha"), QStringLiteral("output"), tab), 0, 1);
    for (int loop = 1; loop <= 4; ++loop) {
        auto* group = new QGroupBox(ct("Loop ") + QString::number(loop), tab);
        group->setObjectName(QStringLiteral("gbLoop%1").arg(loop));
        auto* row = new QHBoxLayout(group);
        for (int k = 0; k < 2; ++k) {
            // Each loop has two outputs. For loop 3 and k 1 this gives 2 * 3 - 1 + 1 = 6, so Out6
            // gets tag 8 and sends kOutputs + 8.
            const int out = 2 * loop - 1 + k;
            const QByteArray name = "pnlOut" + QByteArray::number(out);
            const QByteArray imageName = "imgOut" + QByteArray::number(out);
            row->addWidget(output(2 + out, name.constData(), imageName.constData(),
                                  Translate(QStringLiteral("Out%1").arg(out)), QStringLiteral("output"),
                                  group));
        }
        // Two loops share a row and each spans two columns: loop 3 goes to row 2, column 0, and
        // loop 4 to row 2, column 2.
        layout->addWidget(group, 1 + (loop - 1) / 2, (loop - 1) % 2 * 2, 1, 2);
        m_loopGroups[loop - 1] = group;
    }
    gbRelays = new QGroupBox(ct("Relés"), tab);
    gbRelays->setObjectName(QStringLiteral("gbRelays"));
    auto* relays = new QGridLayout(gbRelays);
    for (int relay = 1; relay <= 8; ++relay) {
        const QByteArray name = "pnlRelay" + QByteArray::number(relay);
        const QByteArray imageName = "imgRelay" + QByteArray::number(relay);
        // Relays come after the ten tags already used and fill two rows of four: relay 5 gets tag
        // 15 and stands in row 1, column 0.
        relays->addWidget(output(10 + relay, name.constData(), imageName.constData(),
                                 ct("Relé ") + QString::number(relay), QStringLiteral("relay"), gbRelays),
                          (relay - 1) / 4, (relay - 1) % 4);
    }
    layout->addWidget(gbRelays, 3, 0, 1, 4);
    // Stays hidden until ShowPart is called with code 6 or 7.
    gbRelays->hide();
    // The buzzer and the auxiliary output are parts the inspector can highlight, never shown here.
    TClickable* buzzer =
        partPanel("pnlBuzzer", ct("Buzzer"), "imgBuzzer", QStringLiteral("output"), kPartPicture, tab);
    TClickable* auxiliary = partPanel("pnlAuxOutput", ct("Output aux."), "imgAuxOutput",
                                      QStringLiteral("output"), kPartPicture, tab);
    buzzer->hide();
    auxiliary->hide();
    m_controls.insert(cmd::kAuxiliaryOutput, auxiliary);
    m_controls.insert(cmd::kBuzzer, buzzer);
    layout->setRowStretch(4, 1);
}

void TFramePanel4726::buildInputs() {
    QWidget* tab = page("tsPanelInput", "Inputs painel");
    auto* layout = new QHBoxLayout(tab);
    for (int input = 1; input <= 2; ++input) {
        const QByteArray name = "pnlInput" + QByteArray::number(input);
        const char* imageName = input == 1 ? "imgPanelInput1" : "ImgPanelInput2";
        QString caption = ct("Input painel %d ");
        // The translated text carries a printf-style %d, which QString::arg does not recognise, so
        // it is replaced by hand. The text also ends in a space, trimmed when the caption is used;
        // the key passed to ct keeps it.
        caption.replace(QLatin1String("%d"), QString::number(input));
        TClickable* image = nullptr;
        TClickable* panel = partPanel(name.constData(), caption.trimmed(), imageName, QStringLiteral("input"),
                                      kPartPicture, tab, &image);
        pressSends(image, cmd::kInputs + input);
        pressSends(panel, cmd::kInputs + input);
        m_controls.insert(cmd::kInputs + input, panel);
        layout->addWidget(panel, 0, Qt::AlignTop);
    }
    layout->addStretch(1);
}

void TFramePanel4726::buildOutputGroups() {
    QWidget* tab = page("tsOutputGroup", "Grupos outputs");
    auto* layout = new QVBoxLayout(tab);
    lbOutputGroup = new QListWidget(tab);
    lbOutputGroup->setObjectName(QStringLiteral("lbOutputGroup"));
    layout->addWidget(lbOutputGroup);
    auto* button = new QPushButton(ct("Configuração grupo output"), tab);
    button->setObjectName(QStringLiteral("sbOutputGroup"));
    layout->addWidget(button);
    connect(lbOutputGroup, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { outputGroupChosen(lbOutputGroup->row(item)); });
    // Without a selected row the button does nothing, since there is no group to open.
    connect(button, &QPushButton::clicked, this, [this] {
        if (lbOutputGroup->currentRow() >= 0)
            outputGroupChosen(lbOutputGroup->currentRow());
    });
}

// Rows 0 and 1 are the two fixed groups that FillOutputGroupList puts first, and they have codes
// of their own. The rest use the row itself as the offset: row 2 holds programmable group 1 and
// sends kOutputGroups + 2. Changing the order of the list would therefore change what is sent.
void TFramePanel4726::outputGroupChosen(int row) {
    send(row == 0 ? 4100 : row == 1 ? 4200 : cmd::kOutputGroups + row);
}

void TFramePanel4726::buildDays() {
    QWidget* tab = page("tsDayNightSettings", "Definições Dia/Noite");
    auto* layout = new QHBoxLayout(tab);
    // Shown Sunday first; the tags count Monday 1 to Saturday 6 and Sunday 7.
    static const char* const kDays[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"};
    for (int shown = 0; shown < 7; ++shown) {
        // Position 0, Sunday, gets tag 7, and Monday at position 1 keeps tag 1, so pnlDay7 stands
        // first in the row.
        const int tag = shown == 0 ? 7 : shown;
        const QByteArray name = "pnlDay" + QByteArray::number(tag);
        const QByteArray imageName = "imgDay" + QByteArray::number(tag);
        TClickable* image = nullptr;
        TClickable* panel = partPanel(name.constData(), ct(kDays[shown]), imageName.constData(),
                                      QStringLiteral("day"), kPartPicture, tab, &image);
        pressSends(image, cmd::kDayNight + tag);
        pressSends(panel, cmd::kDayNight + tag);
        m_controls.insert(cmd::kDayNight + tag, panel);
        layout->addWidget(panel, 0, Qt::AlignTop);
    }
    TClickable* holiday =
        partPanel("pnlHoliday", ct("Feriado"), "imgHoliday", QStringLiteral("day"), kPartPicture, tab);
    // The holiday part is hidden and sends nothing when pressed, but ControlForCode can still
    // return it.
    holiday->hide();
    m_controls.insert(10109, holiday);
    layout->addStretch(1);
}

void TFramePanel4726::buildCommunication() {
    QWidget* tab = page("tsCommunication", "Comunicação");
    auto* layout = new QGridLayout(tab);
    const char* const names[] = {"btnConnect", "btnReadFromPanel", "btnWriteToPanel"};
    const char* const captions[] = {"Ligar", "Ler de painel", "Escr. p/ painel"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(ct(captions[i]), tab);
        button->setObjectName(QString::fromLatin1(names[i]));
        // The index is both the offset from kConnect and the number that SetButtonCaption and
        // EnableCommButton take, so the three must stay in step.
        connect(button, &QPushButton::clicked, this, [this, i] { send(cmd::kConnect + i); });
        layout->addWidget(button, i, 0);
        m_commButtons[i] = button;
    }
    auto* help = new QPushButton(ct("Ajuda"), tab);
    help->setObjectName(QStringLiteral("btnHelp"));
    // m_help is tested at the time of the click, so it can be set after the frame has been built.
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help(50);
    });
    layout->addWidget(help, 3, 0);
    TClickable* image = nullptr;
    TClickable* tcpip = partPanel("pnlTCPIP", ct("TCP/IP"), "Img4726TCPIP", QStringLiteral("tcpip"),
                                  QSize(80, 60), tab, &image);
    // Only the picture is connected here, so a click on the caption sends nothing.
    connect(image, &TClickable::clicked, this, [this] { send(1071); });
    m_controls.insert(1071, tcpip);
    layout->addWidget(tcpip, 0, 1, 3, 1, Qt::AlignTop);
    TClickable* usb = partPanel("pnlUSB", ct("USB"), "ImgUSB", QStringLiteral("usb"), QSize(60, 40), tab);
    usb->hide();
    m_controls.insert(1072, usb);
    rgConnectionMethod = new QGroupBox(tab);
    rgConnectionMethod->setObjectName(QStringLiteral("rgConnectionMethod"));
    auto* methods = new QVBoxLayout(rgConnectionMethod);
    // Radio buttons with the same parent exclude one another, so no button group is needed.
    for (const char* method : {"Modem", "Porta COM", "TCP/IP"})
        methods->addWidget(new QRadioButton(ct(method), rgConnectionMethod));
    rgConnectionMethod->hide();
    layout->addWidget(rgConnectionMethod, 4, 0);
    TClickable* modem = picture("ImgModem", QStringLiteral("modem"), QSize(80, 50), tab);
    TClickable* serial = picture("ImgSerial", QStringLiteral("port_serial"), QSize(60, 40), tab);
    modem->hide();
    serial->hide();
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(2, 1);
}

// Makes one of the two node pages, which differ in their names and in the values they stand for.
// The flag also serves as an array index: false picks the first row of m_nodes and m_legends, true
// the second.
QWidget* TFramePanel4726::buildNodes(bool repeated) {
    QWidget* tab =
        repeated ? page("tsRepeatedPanels", "Painéis repetid.") : page("tsNetworkedPanel", "Painéis em rede");
    auto* layout = new QGridLayout(tab);
    for (int n = 1; n <= 32; ++n) {
        auto* button = new TNodeButton(n, tab);
        // Replaces the name given by the TNodeButton constructor, which would be the same on both
        // pages.
        button->setObjectName(QStringLiteral("%1%2").arg(repeated ? "RepeatedNode" : "NetworkNode").arg(n));
        connect(button, &QPushButton::clicked, this,
                [this, repeated, button] { nodeClicked(repeated, button); });
        // The 32 nodes fill four rows of eight: node 9 begins row 1 at column 0, and node 32 ends
        // row 3 at column 7.
        layout->addWidget(button, (n - 1) / 8, (n - 1) % 8);
        m_nodes[repeated][n - 1] = button;
    }
    auto* all = new QPushButton(ct("Sel. todos"), tab);
    all->setObjectName(repeated ? QStringLiteral("btnRepeatedAll") : QStringLiteral("btnNetworkAll"));
    auto* none = new QPushButton(ct("Sel. nenhum"), tab);
    none->setObjectName(repeated ? QStringLiteral("btnRepeatedNone") : QStringLiteral("btnNetworkNone"));
    connect(all, &QPushButton::clicked, this, [this, repeated] { allNodes(repeated, true); });
    connect(none, &QPushButton::clicked, this, [this, repeated] { allNodes(repeated, false); });
    layout->addWidget(all, 4, 0, 1, 4);
    layout->addWidget(none, 4, 4, 1, 4);
    const char* const legends[] = {"Comunicação de painel desactivada", "Comunicação de painel activada"};
    for (int k = 0; k < 2; ++k) {
        // The legends borrow the node button for its look only. They are not in m_nodes, so
        // refreshing or selecting all nodes passes them by; pageChanged paints the first as off
        // and the second as on. Refusing focus keeps the Tab key from stopping on them.
        auto* legend = new TNodeButton(0, tab);
        legend->setText(QStringLiteral("X"));
        legend->setObjectName(QStringLiteral("%1Legend%2").arg(repeated ? "Repeated" : "Network").arg(k));
        legend->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(legend, 5 + k, 0);
        layout->addWidget(new QLabel(ct(legends[k]), tab), 5 + k, 1, 1, 7);
        m_legends[repeated][k] = legend;
    }
    layout->setRowStretch(7, 1);
    return tab;
}

// --- values and commands ---------------------------------------------------------------------------------

QString TFramePanel4726::value(const QString& name) const {
    // Without a hook the answer is empty text, so the numeric getters return their fallbacks and
    // comparisons with "Yes" are false.
    return m_hooks.valueQuery ? m_hooks.valueQuery(name) : QString();
}

// Without a hook the change is dropped, although the control that caused it already shows the new
// state.
void TFramePanel4726::setValue(const QString& name, const QString& text) {
    if (m_hooks.valueChange)
        m_hooks.valueChange(name, text);
}

void TFramePanel4726::send(int code, bool extend) {
    if (m_hooks.command)
        m_hooks.command(code, extend);
}

// An unset or unreadable count gives 0, which leaves the zone list empty.
int TFramePanel4726::GetMaxZones() const {
    return numberOr(value(QStringLiteral("Max_Zones")), 0);
}

int TFramePanel4726::GetInitialZone() const {
    return numberOr(value(QStringLiteral("Initial_Zone")), 0);
}

// The comparison is exact, so only "Yes" in this spelling counts as fitted.
bool TFramePanel4726::GetLoopController() const {
    return value(QStringLiteral("Loop_Controller")) == QLatin1String("Yes");
}

// Falls back to 1, so a panel without a readable count still shows its first loop.
int TFramePanel4726::GetNumLoop() const {
    return numberOr(value(QStringLiteral("Num_Loop")), 1);
}

// --- pages -----------------------------------------------------------------------------------------------

void TFramePanel4726::ShowPage(int page) {
    if (page < 0 || page >= pc4726->count())
        return;
    {
        // pageChanged must not run here, or showing a page from code would send that page's
        // command. The braces end the guard before the refresh below.
        const QScopedValueRollback<bool> guard(m_byProgram, true);
        pc4726->setCurrentIndex(page);
    }
    // As pageChanged is held back, the two node pages have to be brought up to date here. The
    // other pages are shown as they stand.
    if (page == 10)
        RefreshNetworkButtons();
    else if (page == 11)
        RefreshRepeatedButtons();
}

// A hidden tab keeps its index, so the page numbers used elsewhere hold whatever is hidden.
void TFramePanel4726::SetPageVisible(int page, bool visible) {
    if (page < 0 || page >= pc4726->count())
        return;
    // Hiding the current tab moves the current one: that is no user's change.
    const QScopedValueRollback<bool> guard(m_byProgram, true);
    pc4726->setTabVisible(page, visible);
}

void TFramePanel4726::HidePage(int page) {
    SetPageVisible(page, false);
}

// Runs for the user's own tab changes and sends the code of the new page. Some pages also reload
// their widgets: the banner and the module boxes before the command goes out, the outputs and the
// nodes after it. The zone and output-group lists are not refilled here.
void TFramePanel4726::pageChanged(int page) {
    switch (page) {
    case 0:
    case 1:
        RefreshBanner();
        send(cmd::kPanel);
        return;
    case 2:
        LoadModuleChecks();
        send(1060);
        return;
    case 3:
        send(cmd::kLoops);
        return;
    case 4:
        send(cmd::kZones);
        return;
    case 5:
        send(cmd::kOutputs);
        RefreshOutputs();
        return;
    case 6:
        send(cmd::kInputs);
        return;
    case 7:
        send(cmd::kOutputGroups);
        return;
    case 8:
        send(cmd::kDayNight);
        return;
    case 9:
        send(1071);
        return;
    case 10:
    case 11: {
        const bool repeated = page == 11;
        m_legends[repeated][0]->paintState(false);
        m_legends[repeated][1]->paintState(true);
        send(repeated ? cmd::kRepeatedPanels : cmd::kNetworkPanels);
        refreshNodes(repeated);
        return;
    }
    default:
        return;
    }
}

// Gives null for a code that was not registered while the pages were built, so the result has to
// be checked.
QWidget* TFramePanel4726::ControlForCode(int code) {
    return m_controls.value(code, nullptr);
}

// These part numbers are a small set of their own and not the command codes. For 1 to 4 the number
// alone decides and visible is ignored: 1 shows the plain front and hides the other, 2 does the
// opposite, and 3 and 4 do the same for the second brand. Codes 11 to 14 map to the buttons of
// loops 1 to 4. Other numbers do nothing.
void TFramePanel4726::ShowPart(int code, bool visible) {
    switch (code) {
    case 1:
    case 2:
        imgDalvorFB->setVisible(code == 2);
        imgDalvorWithoutFB->setVisible(code == 1);
        return;
    case 3:
    case 4:
        ImgPanelBrenlox->setVisible(code == 4);
        ImgPanelBrenloxWithoutFB->setVisible(code == 3);
        return;
    case 5:
        pnlLoopController->setVisible(visible);
        return;
    case 6:
    case 7:
        gbRelays->setVisible(visible);
        return;
    case 8:
        pnlNetworkManager->setVisible(visible);
        return;
    case 11:
    case 12:
    case 13:
    case 14:
        m_configLoop[code - 11]->setVisible(visible);
        return;
    default:
        return;
    }
}

// --- banner, modules, outputs, lists ---------------------------------------------------------------------

void TFramePanel4726::choosePair() {
    // The edition's front is the one the main window shows. Going by the visible tab would take the other
    // brand's labels while the window swaps the two tabs for the first panel it shows.
    m_pair = m_edition == 0 ? &m_brenloxBanner : &m_dalvorBanner;
}

// Lines count from 1, and other numbers are ignored. The text goes to the plain front of this
// edition and then to its counterpart, so swapping the fronts later needs no new fill.
void TFramePanel4726::SetBannerLine(int line, const QString& text) {
    if (line < 1 || line > 2)
        return;
    choosePair();
    (*m_pair)[line - 1]->setText(text);
    // The front with the FB feature shows the same lines.
    QWidget* front = (*m_pair)[line - 1]->parentWidget();
    // The label's parent is the picture it sits on, which tells which front needs the second copy.
    QWidget* other = front == imgDalvorWithoutFB         ? imgDalvorFB
                     : front == ImgPanelBrenloxWithoutFB ? ImgPanelBrenlox
                                                         : nullptr;
    if (other) {
        const QList<TClickable*> labels =
            other->findChildren<TClickable*>(QString(), Qt::FindDirectChildrenOnly);
        if (labels.size() == 2)
            labels[line - 1]->setText(text);
    }
}

// A value that cannot be read comes back empty and so clears its line.
void TFramePanel4726::RefreshBanner() {
    SetBannerLine(1, value(QStringLiteral("Line_1")));
    SetBannerLine(2, value(QStringLiteral("Line_2")));
}

void TFramePanel4726::LoadModuleChecks() {
    // Setting a box here is no user's click, so nothing is written back.
    const QSignalBlocker loop(cbLoopController);
    const QSignalBlocker network(cbNetworkManager);
    cbLoopController->setChecked(value(QStringLiteral("Loop_Controller")) == QLatin1String("Yes"));
    cbNetworkManager->setChecked(value(QStringLiteral("Network_Manager")) == QLatin1String("Yes"));
}

// Every board is repainted on each call, so at most one is red and the previous one need not be
// remembered. Null returns them all to the normal button colour.
void TFramePanel4726::paintModulePanels(QWidget* red) {
    const QColor face = palette().color(QPalette::Button);
    for (QWidget* panel : {pnlLoopController, pnlRelayCard, pnlNetworkManager})
        paintBackground(panel, panel == red ? kRed : face);
}

// The first two loops follow the loop count, while loops 3 and 4 depend on the loop board alone.
// With Num_Loop 2 and Loop_Controller "No", loops 1 and 2 show; with "Yes" all four do. The
// buttons on the devices page are set along with the output groups, so the two pages agree.
void TFramePanel4726::RefreshOutputs() {
    const int loops = GetNumLoop();
    const bool controller = GetLoopController();
    m_loopGroups[0]->setVisible(loops >= 1);
    m_loopGroups[1]->setVisible(loops >= 2);
    m_configLoop[0]->setVisible(loops >= 1);
    m_configLoop[1]->setVisible(loops >= 2);
    for (int k = 2; k < 4; ++k) {
        m_loopGroups[k]->setVisible(controller);
        m_configLoop[k]->setVisible(controller);
    }
    // Each call hides the relays again, so a caller that wants them visible has to call ShowPart
    // after this.
    gbRelays->hide();
}

// Covers the banner, the outputs and both node pages. The module boxes and the two lists have
// methods of their own, which are not called from here.
void TFramePanel4726::RefreshAll() {
    RefreshBanner();
    RefreshOutputs();
    RefreshNetworkButtons();
    RefreshRepeatedButtons();
}

// Max_Zones is a count and not the highest number: with Initial_Zone 5 and Max_Zones 3 the list
// holds 5, 6 and 7. Signals are held because clearing and selecting would otherwise report changes
// of the current row. The first row is selected only if there is one.
void TFramePanel4726::FillZoneList() {
    const QSignalBlocker blocker(lbZone);
    lbZone->clear();
    const int count = GetMaxZones();
    const int first = GetInitialZone();
    for (int zone = first; zone < first + count; ++zone)
        lbZone->addItem(QString::number(zone));
    if (lbZone->count() > 0)
        lbZone->setCurrentRow(0);
}

// The two fixed groups must come first, because outputGroupChosen tells them by rows 0 and 1.
// Programmable group n then stands in row n + 1, which makes 52 rows in all.
void TFramePanel4726::FillOutputGroupList() {
    const QSignalBlocker blocker(lbOutputGroup);
    lbOutputGroup->clear();
    lbOutputGroup->addItem(ct("Sirene"));
    lbOutputGroup->addItem(ct("Bombeiros"));
    const QString programmable = ct("Grupo programável");
    for (int n = 1; n <= 50; ++n)
        lbOutputGroup->addItem(programmable + QLatin1Char(' ') + QString::number(n));
    lbOutputGroup->setCurrentRow(0);
}

// Takes 0 to 2 in the order the buttons were built; other numbers are ignored.
void TFramePanel4726::SetButtonCaption(int button, const QString& caption) {
    if (button >= 0 && button < 3)
        m_commButtons[button]->setText(caption);
}

// Number 3 is not a button but the whole box of connection methods. Other numbers outside 0 to 2
// are ignored.
void TFramePanel4726::EnableCommButton(int button, bool enabled) {
    if (button >= 0 && button < 3)
        m_commButtons[button]->setEnabled(enabled);
    else if (button == 3)
        rgConnectionMethod->setEnabled(enabled);
}

// --- network nodes ---------------------------------------------------------------------------------------

TNodeButton* TFramePanel4726::nodeButton(bool repeated, int node) const {
    // Nodes count from 1, so node 32 is at index 31. Anything outside 1 to 32 gives null.
    return node >= 1 && node <= 32 ? m_nodes[repeated][node - 1] : nullptr;
}

void TFramePanel4726::RefreshNetworkButtons() {
    refreshNodes(false);
}

void TFramePanel4726::RefreshRepeatedButtons() {
    refreshNodes(true);
}

// Reads every node's state from the panel's values and writes nothing back. A node can be used
// only if its panel exists and is not this panel itself: with Panel_ID 5, button 5 is disabled. An
// unreadable Panel_ID becomes 0, which matches no node.
void TFramePanel4726::refreshNodes(bool repeated) {
    const int own = numberOr(value(QStringLiteral("Panel_ID")), 0);
    const QString prefix = repeated ? QStringLiteral("Repeated_Panel_") : QStringLiteral("Network_Panel_");
    for (TNodeButton* button : m_nodes[repeated]) {
        const int n = button->node();
        const bool exists = value(QStringLiteral("Panel_Exists_%1").arg(n)) == QLatin1String("Yes");
        // This must come before switchNode, which leaves disabled buttons alone and would
        // otherwise decide by the state of the previous refresh.
        button->paintEnabled(exists && n != own);
        switchNode(repeated, button, value(prefix + QString::number(n)) == QLatin1String("Yes"), false);
    }
}

// The single place where a node changes, whether by a click, by the buttons for all nodes or by a
// refresh. A disabled button is neither repainted nor written, which keeps this panel and missing
// ones out of the bulk changes. With write set, switching on networked node 7 stores "Yes" under
// Network_Panel_7.
void TFramePanel4726::switchNode(bool repeated, TNodeButton* button, bool on, bool write) {
    if (!button->isEnabled())
        return;
    button->paintState(on);
    if (write) {
        const QString prefix =
            repeated ? QStringLiteral("Repeated_Panel_") : QStringLiteral("Network_Panel_");
        setValue(prefix + QString::number(button->node()), on ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
}

// The new state is the opposite of the one the button shows; the stored value is not read again
// first.
void TFramePanel4726::nodeClicked(bool repeated, TNodeButton* button) {
    switchNode(repeated, button, !button->isOn(), true);
}

// Writes one value for each enabled node, up to 32 in a row, so the wait cursor stays on until the
// loop is done.
void TFramePanel4726::allNodes(bool repeated, bool on) {
    const WaitCursor wait;
    for (TNodeButton* button : m_nodes[repeated])
        switchNode(repeated, button, on, true);
}

// --- moving the frame ------------------------------------------------------------------------------------

bool TFramePanel4726::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // Global coordinates are used because the press may come from any of the watched
            // widgets, each with an origin of its own.
            m_dragStart = mouse->globalPosition().toPoint();
            setCursor(Qt::SizeAllCursor);
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_dragging) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Cleared here so that the same release, when the page ignores it and Qt passes it up to
        // the frame, does not move the frame a second time.
        m_dragging = false;
        const QPoint delta = mouse->globalPosition().toPoint() - m_dragStart;
        // The frame moves once, on release, by the whole distance. A plain click has no distance
        // and leaves it where it is.
        if (!delta.isNull()) {
            move(pos() + delta);
            keepInsideParent();
        }
        unsetCursor();
    }
    // The event is passed on, so the control under the mouse still gets its own press and release.
    return QWidget::eventFilter(watched, event);
}

void TFramePanel4726::keepInsideParent() {
    QWidget* parent = parentWidget();
    if (!parent || m_keeping)
        return;
    // The move below can raise a move event that leads back here; the flag stops that second
    // round.
    const QScopedValueRollback<bool> guard(m_keeping, true);
    QPoint p = pos();
    // The right and bottom limits come first and the left and top limits last. In a parent 800
    // wide, a frame of 700 at x 150 goes back to 100. In a parent 600 wide the first step gives
    // -100 and the second 0, so a frame larger than its parent keeps its top left corner in view.
    p.setX(std::min(p.x(), parent->width() - width()));
    p.setY(std::min(p.y(), parent->height() - height()));
    p.setX(std::max(p.x(), 0));
    p.setY(std::max(p.y(), 0));
    if (p != pos())
        move(p);
}

// Moves made from code are corrected only while the surrounding window is maximised; a drag is
// always corrected in eventFilter. A frame that is itself the window is left alone.
void TFramePanel4726::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (window() && window() != this && window()->isMaximized())
        keepInsideParent();
}

} // namespace q4726
