/*
 * Registers the revisions of two boards as texts that the user cannot edit.
 */
#include "model/groups/PropModuleRevision.h"

namespace q4726 {

TPropModuleRevision::TPropModuleRevision(QObject* owner) : TPropBase(owner) {
    AddText(QStringLiteral("Mainboard_Revision"), &m_mainboardRevision,
            {QStringLiteral("Mainboard_revision"), {}, false});
    AddText(QStringLiteral("UI_Revision"), &m_uiRevision);
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        // Comes after the AddText calls, which register the names used here.
        SetReadOnly(QStringLiteral("Mainboard_Revision"));
        SetReadOnly(QStringLiteral("UI_Revision"));
    }
}

} // namespace q4726
