/*
 * Keeps two sets of nodes, configured and repeated, as text fields of the panel row with one
 * character per node, '1' for a member and '0' otherwise. The public methods pick the field and
 * share the same helpers, which read the whole text, change one character and store it back at
 * once through StoreField.
 */
#include "model/files/dmPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "model/panel/PanelBindingConversions.h"
#include "platform/BatchScope.h"

namespace q4726 {

namespace {

const QString kConfigured = QStringLiteral("ConfiguredNodes");
const QString kRepeated = QStringLiteral("RepeatedNodes");

// Nodes count from 1 while the text counts from 0, so node 1 is character 0 and node kNodeCount is
// the last one.
bool validNode(int node) {
    return node >= 1 && node <= kNodeCount;
}

} // namespace

bool TPanel4726_2::isNodeIn(const QString& field, int node) {
    return validNode(node) && nodeSetText(m_data.dsPanel().field(field)).at(node - 1) == QLatin1Char('1');
}

void TPanel4726_2::storeNodes(const QString& field, const QString& nodes) {
    StoreField(m_data.dsPanel(), field, nodes);
}

// False means nothing was written, either because the node is out of range or because it is
// already in the set. An Error while storing goes to the caller, unlike in removeNode.
bool TPanel4726_2::addNode(const QString& field, int node) {
    if (!validNode(node) || isNodeIn(field, node))
        return false;
    QString nodes = nodeSetText(m_data.dsPanel().field(field));
    nodes[node - 1] = QLatin1Char('1');
    storeNodes(field, nodes);
    return true;
}

// Taking out a node that is not in the set still stores the text and returns true. An Error is
// shown as a message and answered with false.
bool TPanel4726_2::removeNode(const QString& field, int node) {
    if (!validNode(node))
        return false;
    try {
        QString nodes = nodeSetText(m_data.dsPanel().field(field));
        nodes[node - 1] = QLatin1Char('0');
        storeNodes(field, nodes);
        return true;
    } catch (const Error& e) {
        DoMessage(e.message());
        return false;
    }
}

bool TPanel4726_2::AddConfiguredNode(int node) {
    return addNode(kConfigured, node);
}

bool TPanel4726_2::RemoveConfiguredNode(int node) {
    return removeNode(kConfigured, node);
}

bool TPanel4726_2::IsNodeConfigured(int node) {
    return isNodeIn(kConfigured, node);
}

bool TPanel4726_2::ClearConfiguredNodes() {
    storeNodes(kConfigured, QString(kNodeCount, QLatin1Char('0')));
    return true;
}

bool TPanel4726_2::SetAllNodesConfigured() {
    // Cleared first as always; the file is written once, with the end result.
    BatchScope batch(m_data.panelStore());
    ClearConfiguredNodes();
    storeNodes(kConfigured, QString(kNodeCount, QLatin1Char('1')));
    batch.commit();
    return true;
}

bool TPanel4726_2::AddRepeatedNode(int node) {
    return addNode(kRepeated, node);
}

bool TPanel4726_2::RemoveRepeatedNode(int node) {
    return removeNode(kRepeated, node);
}

bool TPanel4726_2::IsNodeRepeated(int node) {
    return isNodeIn(kRepeated, node);
}

} // namespace q4726
