/*
 * Binds an input's type, control state and fault return timeout straight to fields, with no
 * accessor code in between. Every object makes its own bindings, while captions, visibility and
 * limits are built once into metadata shared by the class.
 */
#include "model/groups/PropPanelInput.h"

namespace q4726 {

TPropPanelInput::TPropPanelInput(QObject* owner) : TPropBase(owner) {
    const QString type = QStringLiteral("Input_Type");
    const QString control = QStringLiteral("Control");
    const QString timeout = QStringLiteral("Fault_Return_Timeout");
    AddEnum(type, &m_inputType);
    AddEnum(control, &m_control);
    AddInteger(timeout, &m_faultReturnTimeout);
    HelpFolder = QStringLiteral("Panel_Input\\");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetEnumCaption(type, QStringLiteral("UKSB"), QStringLiteral("Camp. esc. RU"));
        SetEnumCaption(type, QStringLiteral("RRST"), QStringLiteral("Reset Remoto"));
        SetEnumCaption(type, QStringLiteral("LOGN"), QStringLiteral("Alarme Técnico"));
        SetEnumCaption(type, QStringLiteral("LOG"), QStringLiteral("Log"));
        SetEnumCaption(type, QStringLiteral("EFLT"), QStringLiteral("Falha Externa"));
        SetEnumCaption(control, QStringLiteral("ENB"), QStringLiteral("Activar"));
        SetEnumCaption(control, QStringLiteral("DIS"), QStringLiteral("Desactiv."));
        HideProperty(timeout);
        SetMinValue(timeout, 0);
        SetMaxValue(timeout, 10);
        // Two characters are enough for the highest value, 10.
        SetMaxLength(timeout, 2);
        // One text serves both range errors and reads "entre 0 e 10" once filled in. The numbers
        // repeat the limits set above, so they must change together.
        const QString text =
            QStringLiteral("O temp. esgotado de retorno de falha deve ser entre %1 e %2").arg(0).arg(10);
        SetErrorText(timeout, ecAboveMax, text);
        SetErrorText(timeout, ecBelowMin, text);
    }
}

} // namespace q4726
