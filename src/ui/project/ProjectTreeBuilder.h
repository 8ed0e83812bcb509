#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace q4726 {

// A node of the project tree as the builder gives it: no widget, so the layout can be checked on its own.
struct TTreeNode {
    QString caption;
    int code = 0;
    // Index into the edition's navigator images; -1 for none.
    int image = -1;
    std::vector<TTreeNode> children;
};

namespace tree {

inline constexpr int kMaxPanels = 32;
// The images panel nodes carry; also how a panel node is told from the others.
bool isPanelImage(int image);
// Panel types 0 to 23; any other number is its own image.
int panelImage(int panelType);
bool isRepeater(int panelType);
// Edition 0 takes types 0 to 11, edition 1 types 12 to 23, any other edition every type.
bool typeFitsEdition(int edition, int panelType);
// Edition 0 needs the channel "Brenlox", edition 1 "Dalvor", any other edition nothing.
bool channelFitsEdition(int edition, const QString& channel);

// The root's three project-wide items.
std::vector<TTreeNode> projectItems();
// The children of a panel node of the type (none for a type outside 0 to 23).
std::vector<TTreeNode> panelChildren(int panelType);
// What a rebuild puts below the outputs node and the loops node; numLoopText and loopControllerText are the
// panel's "Num_Loop" and "Loop_Controller" values.
std::vector<TTreeNode> refreshedOutputs(const QString& numLoopText, const QString& loopControllerText);
std::vector<TTreeNode> refreshedLoops(const QString& numLoopText, const QString& loopControllerText);
// "PAINEL" and the identifier in two digits.
QString newPanelCaption(int panelId);

// The value of an attribute of the first element whose name path ends with elementPath (outermost first),
// read with the program's XML parser; empty when no such element or attribute exists. Throws q4726::Error
// for a file that is missing or no well-formed XML.
QString readXmlAttribute(const QString& path, const QStringList& elementPath, const QString& attribute);
// The project's channel in Common.XML (Project/@Channel).
QString readProjectChannel(const QString& commonPath);
// A panel or template file's panel type as stored (Panel/Info/@PanelType); empty when it names none.
QString readPanelTypeOfFile(const QString& path);
// The panel type a stored text names, or -1 when it names none.
int panelTypeOfStored(const QString& stored);

} // namespace tree

} // namespace q4726
