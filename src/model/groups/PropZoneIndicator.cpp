#include "model/groups/PropZoneIndicator.h"

namespace q4726 {

TPropZoneIndicator::TPropZoneIndicator(QObject* owner) : TPropBase(owner) {
    const QString indicator = QStringLiteral("Zone_Indicator");
    AddEnum(indicator, &m_zoneIndicator);
    HelpFolder = QStringLiteral("Expansion_Modules\\");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        // Registered in mixed case; caption lookups ignore case, so they serve the upper-case value names.
        SetEnumCaption(indicator, QStringLiteral("Zone_None"), QStringLiteral("Sem zona"));
        SetEnumCaption(indicator, QStringLiteral("Zone_20"), QStringLiteral("20 zonas"));
        SetEnumCaption(indicator, QStringLiteral("Zone_40"), QStringLiteral("40 zonas"));
    }
}

} // namespace q4726
