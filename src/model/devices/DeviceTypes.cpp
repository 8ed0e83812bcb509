/*
 * Turns the value name of an operating mode into its display text through one table shared by both
 * brands.
 */
#include "model/devices/DeviceTypes.h"

namespace q4726 {

QString opModeCaption(const QString& valueName) {
    // The same texts for both brands, keyed by the mode without its brand's two-letter prefix.
    static const char* const captions[][2] = {
        {"MCP", "Botoneira"},
        {"MCPW", "Botoneira temporizada"},
        {"SND", "Sirene"},
        {"PRO", "Programável"},
        {"ZMU", "Unid. Zona Conv."},
        {"QVA", "Unid. de Controlo de Extinção"},
        {"LOG", "Log"},
        {"LOGN", "Alarme Técnico"},
        {"UKSB", "Camp. esc. RU"},
        {"RRST", "Reset Remoto"},
        {"EXTFLT", "Falha Externa"},
        {"DET", "DT detector"},
        {"FPROT", "Protecção incêndio"},
    };
    // Checked before the prefix is cut, since mid(2) drops any two characters and "zzMCP" would
    // otherwise find a caption.
    const bool known = enumInfo<TModuleOpModeWOD>().indexOf(valueName) >= 0 ||
                       enumInfo<TModuleOpModeBRX>().indexOf(valueName) >= 0;
    if (!known)
        return QString();
    // "opMCPW" and "xoMCPW" both become "MCPW".
    const QString mode = valueName.mid(2);
    for (const auto& [key, caption] : captions) {
        if (mode.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(caption);
    }
    // Reached only by a mode that is in an enum but has no row in the table.
    return QString();
}

} // namespace q4726
