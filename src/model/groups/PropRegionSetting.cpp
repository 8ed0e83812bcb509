/*
 * Binds the regional mode to its field and gives the setting and two of its value names their
 * captions, in metadata shared by the class.
 */
#include "model/groups/PropRegionSetting.h"

namespace q4726 {

TPropRegionSetting::TPropRegionSetting(QObject* owner) : TPropBase(owner) {
    const QString mode = QStringLiteral("Regional_Mode");
    AddEnum(mode, &m_regionalMode);
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetCaption(mode, QStringLiteral("Modo regional"));
        SetEnumCaption(mode, QStringLiteral("NBN"), QStringLiteral("Belga_NBNS21-100"));
        SetEnumCaption(mode, QStringLiteral("EN54_Evacuation"), QStringLiteral("EN54 Evacuação"));
    }
}

} // namespace q4726
