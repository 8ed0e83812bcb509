/*
 * Binds the module choice to its field and captions five of its value names, in metadata shared by
 * the class.
 */
#include "model/groups/PropRegionalModule.h"

namespace q4726 {

TPropRegionalModule::TPropRegionalModule(QObject* owner) : TPropBase(owner) {
    const QString regional = QStringLiteral("Regional");
    AddEnum(regional, &m_regional);
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        // The keys keep the "rm" prefix of the enum's value names; only the captions are meant for
        // display.
        SetEnumCaption(regional, QStringLiteral("rmNone"), QStringLiteral("Nada"));
        SetEnumCaption(regional, QStringLiteral("rmVDS"), QStringLiteral("VDS"));
        SetEnumCaption(regional, QStringLiteral("rmCMSI"), QStringLiteral("CMSI"));
        SetEnumCaption(regional, QStringLiteral("rmDutchEvac"), QStringLiteral("EvacHol"));
        SetEnumCaption(regional, QStringLiteral("rmDialer"), QStringLiteral("Comunic."));
    }
}

} // namespace q4726
