/*
 * Lays out the project tree as plain node values and reads from the project's XML files the
 * attributes that bear on it. A type text read by readPanelTypeOfFile becomes a number in
 * panelTypeOfStored, and that number is what the image, repeater, edition and child-node functions
 * take. panelChildren gives the full layout for a type, while refreshedOutputs and refreshedLoops
 * fit the output and loop nodes to the panel's own loop values, using the same node codes. No
 * state is kept between calls.
 */
#include "ui/project/ProjectTreeBuilder.h"

#include <QLocale>

#include "model/settings/GlobalTypes.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/XmlReader.h"

namespace q4726::tree {

namespace {

// Indexed by panel type modulo 12, so types 0 to 11 and 12 to 23 share the entries. panelImage
// depends on the order, isPanelImage only on the values.
constexpr int kPanelImages[] = {6, 7, 8, 10, 11, 12, 14, 15, 16, 18, 19, 20};

QString ct(const char* text) {
    return Translate(QString::fromUtf8(text));
}

TTreeNode leaf(const char* caption, int code) {
    return TTreeNode{ct(caption), code, -1, {}};
}

TTreeNode outputNode(int index) {
    // One table of eight captions paired with 1033 to 1040.
    return TTreeNode{Translate(QStringLiteral("Out%1").arg(index)), 1032 + index, -1, {}};
}

// Blanks around the number are accepted, so " 2 " gives 2. Empty text, other text or a number too
// large for int gives the fallback.
int numberOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Keeps the names of the open elements as a stack and compares its end with the wanted path, so
// the path may begin at any depth.
class AttributeFinder : public XmlElementHandler {
public:
    AttributeFinder(const QStringList& path, const QString& attribute)
        : m_path(path), m_attribute(attribute.toUtf8()) {}

    void startElement(QByteArrayView name, std::span<const XmlAttributeView> attributes) override {
        // Pushed even once the value is found, because endElement pops one name per element and
        // the two must stay paired.
        m_stack.append(QString::fromUtf8(name));
        if (found || m_stack.size() < m_path.size())
            return;
        // Lines the path up with the end of the stack: with three open elements and a path of two,
        // the path's entries meet stack entries 1 and 2.
        for (qsizetype i = 0; i < m_path.size(); ++i) {
            if (m_stack[m_stack.size() - m_path.size() + i] != m_path[i])
                return;
        }
        // A matching element without the attribute leaves found false, so a later match can still
        // supply the value.
        for (const XmlAttributeView& a : attributes) {
            if (a.name == QByteArrayView(m_attribute)) {
                value = QString::fromUtf8(a.value);
                found = true;
                return;
            }
        }
    }
    void endElement() override {
        if (!m_stack.isEmpty())
            m_stack.removeLast();
    }

    bool found = false;
    QString value;

private:
    QStringList m_path;
    QByteArray m_attribute;
    QStringList m_stack;
};

} // namespace

bool isPanelImage(int image) {
    return std::find(std::begin(kPanelImages), std::end(kPanelImages), image) != std::end(kPanelImages);
}

// Type 14 takes index 2 and so image 8, the same as type 2. The -1 of an unknown type passes
// through and means no image.
int panelImage(int panelType) {
    if (panelType >= 0 && panelType <= 23)
        return kPanelImages[panelType % 12];
    return panelType;
}

// Every third type counts; with the exception below, these are 2, 5, 8, 14, 17 and 20.
bool isRepeater(int panelType) {
    // The SC+FB repeaters (11, 23) keep every child.
    return panelType >= 0 && panelType <= 23 && panelType % 3 == 2 && panelType % 12 != 11;
}

// The -1 of an unknown type fails for editions 0 and 1 but passes for any other.
bool typeFitsEdition(int edition, int panelType) {
    if (edition == 0)
        return panelType >= 0 && panelType < 12;
    if (edition == 1)
        return panelType >= 12 && panelType <= 23;
    return true;
}

// The comparison is exact, letter case included, so an empty channel fits neither edition 0 nor
// edition 1.
bool channelFitsEdition(int edition, const QString& channel) {
    if (edition == 0)
        return channel == QLatin1String("Brenlox");
    if (edition == 1)
        return channel == QLatin1String("Dalvor");
    return true;
}

std::vector<TTreeNode> projectItems() {
    return {TTreeNode{ct("Contacto"), 1, 4, {}}, TTreeNode{ct("Definições regionais"), 4, 2, {}},
            TTreeNode{ct("Util."), 2, 1, {}}};
}

// Nodes stand in the tree in the order they are pushed. A repeater goes without the loop, zone,
// output group, day/night and network nodes.
std::vector<TTreeNode> panelChildren(int panelType) {
    std::vector<TTreeNode> children;
    if (panelType < 0 || panelType > 23)
        return children;
    const bool full = !isRepeater(panelType);
    children.push_back(leaf("Banner", 1012));
    // Each node with children is filled before it is moved into the list, since the list holds its
    // own value and later additions to the local would not reach it.
    TTreeNode modules = leaf("Módulos de expansão", 1060);
    modules.children.push_back(leaf("Indicador zona", 1064));
    children.push_back(std::move(modules));
    if (full) {
        TTreeNode loops = leaf("Disp.", 1080);
        for (int loop = 1; loop <= 4; ++loop)
            loops.children.push_back(TTreeNode{ct("Loop ") + QString::number(loop), 1080 + loop, -1, {}});
        children.push_back(std::move(loops));
        children.push_back(leaf("Zonas", 1090));
    }
    TTreeNode outputs = leaf("Outputs painel", 1030);
    for (int out = 1; out <= 4; ++out)
        outputs.children.push_back(outputNode(out));
    for (int relay = 1; relay <= 8; ++relay)
        outputs.children.push_back(TTreeNode{ct("Relé ") + QString::number(relay), 1040 + relay, -1, {}});
    children.push_back(std::move(outputs));
    TTreeNode inputs = leaf("Inputs painel", 1020);
    for (int input = 1; input <= 2; ++input) {
        // The number goes in after translation, so a translated caption has to keep %d or both
        // inputs would read alike.
        QString caption = ct("Input painel %d ");
        caption.replace(QLatin1String("%d"), QString::number(input));
        inputs.children.push_back(TTreeNode{caption, 1020 + input, -1, {}});
    }
    children.push_back(std::move(inputs));
    if (full) {
        children.push_back(leaf("Grupo de Ouput", 4000));
        TTreeNode days = leaf("Definições Dia/Noite", 10101);
        // Day names follow Qt's default locale instead of Translate. The codes run from 10102 for
        // Monday to 10108 for Sunday.
        const QLocale locale;
        // Monday to Saturday, then Sunday.
        for (int day = 1; day <= 7; ++day)
            days.children.push_back(
                TTreeNode{locale.dayName(day, QLocale::ShortFormat), 10101 + day, -1, {}});
        children.push_back(std::move(days));
    }
    TTreeNode comm = leaf("Comunicação", 1070);
    comm.children.push_back(leaf("TCP/IP", 1071));
    children.push_back(std::move(comm));
    if (full)
        children.push_back(leaf("Painéis em rede", 6000));
    children.push_back(leaf("Painéis repet.", 6100));
    return children;
}

// The loop count decides first: "1" gives two numbered outputs and "2" four, whatever the
// controller text. Only another or unreadable count looks at the controller, where "Yes" gives
// eight. The fire and fault outputs are there in every case.
std::vector<TTreeNode> refreshedOutputs(const QString& numLoopText, const QString& loopControllerText) {
    std::vector<TTreeNode> nodes{leaf("Output Fogo", 1031), leaf("Output Falha", 1032)};
    const int loops = numberOr(numLoopText, 0);
    int count = 0;
    if (loops == 1)
        count = 2;
    else if (loops == 2)
        count = 4;
    else if (loopControllerText == QLatin1String("Yes"))
        count = 8;
    for (int out = 1; out <= count; ++out)
        nodes.push_back(outputNode(out));
    return nodes;
}

// Loops 1 and 2 follow the count, loops 3 and 4 only the controller text: "2" with "Yes" gives all
// four, "4" without "Yes" gives just the first two.
std::vector<TTreeNode> refreshedLoops(const QString& numLoopText, const QString& loopControllerText) {
    std::vector<TTreeNode> nodes;
    const int loops = numberOr(numLoopText, 0);
    if (loops >= 1 && loops <= 4)
        nodes.push_back(TTreeNode{ct("Loop ") + QStringLiteral("1"), 1081, -1, {}});
    if (loops >= 2 && loops <= 4)
        nodes.push_back(TTreeNode{ct("Loop ") + QStringLiteral("2"), 1082, -1, {}});
    if (loopControllerText == QLatin1String("Yes")) {
        nodes.push_back(TTreeNode{ct("Loop ") + QStringLiteral("3"), 1083, -1, {}});
        nodes.push_back(TTreeNode{ct("Loop ") + QStringLiteral("4"), 1084, -1, {}});
    }
    return nodes;
}

// Identifier 7 becomes 07; the width is a minimum, so a longer number is not cut.
QString newPanelCaption(int panelId) {
    return ct("PAINEL") + QStringLiteral("%1").arg(panelId, 2, 10, QLatin1Char('0'));
}

// An attribute that is present but empty looks the same to the caller as one that is absent.
QString readXmlAttribute(const QString& path, const QStringList& elementPath, const QString& attribute) {
    AttributeFinder finder(elementPath, attribute);
    loadXmlFileElements(path, finder);
    return finder.value;
}

QString readProjectChannel(const QString& commonPath) {
    return readXmlAttribute(commonPath, {QStringLiteral("Project")}, QStringLiteral("Channel"));
}

QString readPanelTypeOfFile(const QString& path) {
    return readXmlAttribute(path, {QStringLiteral("Panel"), QStringLiteral("Info")},
                            QStringLiteral("PanelType"));
}

// The stored text lacks the "pt" prefix that TextToPanelType is given here. Its Error for an
// unknown name is turned into -1, so callers need no handler.
int panelTypeOfStored(const QString& stored) {
    if (stored.isEmpty())
        return -1;
    try {
        return int(TextToPanelType(QStringLiteral("pt") + stored));
    } catch (const Error&) {
        return -1;
    }
}

} // namespace q4726::tree
