/*
 * Opens a panel file in a temporary data module just long enough to copy out one field.
 */
#include "model/files/PanelTypeOfFile.h"

#include "model/files/dmPanel4726_2.h"

namespace q4726 {

QString GetPanelTypeOfFile(const QString& folder, const QString& fileName, const QString& programFolder) {
    TdmPanel4726_2 module;
    if (!programFolder.isEmpty())
        module.setProgramFolder(programFolder);
    QString message;
    // Set before OpenFile, whose failure text it keeps for the exception.
    module.OnMessage = [&](const QString& text) { message = text; };
    if (!module.OpenFile(folder, fileName))
        throw Error(message);
    Dataset& panel = module.dsPanel();
    panel.first();
    // Copied before the module is closed.
    const QString type = panel.field(QStringLiteral("PanelType"));
    module.SetActive(false);
    return type;
}

} // namespace q4726
