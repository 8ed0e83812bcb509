/*
 * Registers the banner lines as texts of at most 30 characters and hands their reads and writes to
 * helpers that leave them unescaped. The derived banner adds two alarm lines and Portuguese
 * captions to what the base class sets up.
 */
#include "model/groups/PropBanner.h"

#include "model/settings/UnescapedTransfer.h"

namespace q4726 {

TPropBanner::TPropBanner(QObject* owner) : TPropBase(owner) {
    AddText(QStringLiteral("Line_1"), &m_line1);
    AddText(QStringLiteral("Line_2"), &m_line2);
    HelpPrefix = QStringLiteral("BANNER_");
    m_line1 = QStringLiteral("TRV Fire Control");
    m_line2 = QStringLiteral("Powered by WJ");
    // One static object serves all instances of the class; mustBuild() decides whether this
    // construction sets the limits.
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetMaxLength(QStringLiteral("Line_1"), 30);
        SetMaxLength(QStringLiteral("Line_2"), 30);
    }
}

void TPropBanner::WriteValue(const QString& propName) {
    writeUnescaped(*this, propName);
}

bool TPropBanner::ReadValue(const QString& propName, QString& text) {
    return readUnescaped(*this, propName, text);
}

// The base constructor has already registered Line_1 and Line_2, so they can be given captions
// here.
TProp4726Banner::TProp4726Banner(QObject* owner) : TPropBanner(owner) {
    AddText(QStringLiteral("Alarm_Line_1"), &m_alarmLine1);
    AddText(QStringLiteral("Alarm_Line_2"), &m_alarmLine2);
    HelpFolder = QStringLiteral("Banner\\");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetMaxLength(QStringLiteral("Alarm_Line_1"), 30);
        SetMaxLength(QStringLiteral("Alarm_Line_2"), 30);
        SetCaption(QStringLiteral("Line_1"), QStringLiteral("Linha 1"));
        SetCaption(QStringLiteral("Line_2"), QStringLiteral("Linha 2"));
        SetCaption(QStringLiteral("Alarm_Line_1"), QStringLiteral("Linha alarme 1"));
        SetCaption(QStringLiteral("Alarm_Line_2"), QStringLiteral("Linha alarme 2"));
    }
}

} // namespace q4726
