/*
 * Binds five enum settings straight to fields, whose initial values come from the class
 * definition. The channel and the protocol are read-only, the two languages are marked, and the
 * localization gets a caption for each of seven value names. These traits are shared by all
 * objects of the class, so they must not depend on a single object.
 */
#include "model/groups/PropProjectSetting.h"

namespace q4726 {

TPropProjectSetting::TPropProjectSetting(QObject* owner) : TPropBase(owner) {
    const QString localization = QStringLiteral("Localization");
    AddEnum(QStringLiteral("Channel"), &m_channel);
    AddEnum(localization, &m_localization);
    AddEnum(QStringLiteral("Protocol"), &m_protocol);
    AddEnum(QStringLiteral("Language_1"), &m_language1);
    AddEnum(QStringLiteral("Language_2"), &m_language2);
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetReadOnly(QStringLiteral("Channel"));
        SetReadOnly(QStringLiteral("Protocol"));
        // The second argument must match the enum's value name; the third is the text for display.
        SetEnumCaption(localization, QStringLiteral("loEN54"), QStringLiteral("EN54 sem bombeiros"));
        SetEnumCaption(localization, QStringLiteral("loEN54FB"), QStringLiteral("EN54 com bombeiros"));
        SetEnumCaption(localization, QStringLiteral("loGerman"), QStringLiteral("Alemão"));
        SetEnumCaption(localization, QStringLiteral("loFrench"), QStringLiteral("Francês"));
        SetEnumCaption(localization, QStringLiteral("loDutchEva"), QStringLiteral("Evacuação Holandesa"));
        SetEnumCaption(localization, QStringLiteral("loScandinavian"), QStringLiteral("Escandinavo"));
        SetEnumCaption(localization, QStringLiteral("loBlackBox"), QStringLiteral("Caixa cega"));
        SetMarked(QStringLiteral("Language_1"), true);
        SetMarked(QStringLiteral("Language_2"), true);
    }
}

} // namespace q4726
