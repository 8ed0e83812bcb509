/*
 * Registers the host name, twelve address octets and the port, each bound to its own field. The
 * shared metadata groups each set of four octets under its first one, which alone stays visible,
 * and sets the limits. The character filter is separate from these limits and opens up typing for
 * the host name alone.
 */
#include "model/groups/PropTCPIP.h"

namespace q4726 {

TPropTCPIP::TPropTCPIP(QObject* owner) : TPropBase(owner) {
    const QString port = QStringLiteral("TCP_IP_Port");
    AddText(QStringLiteral("Host_Name"), &m_hostName);
    // Setting names count from 1 and array slots from 0, so IP1 is bound to m_ip[0] and IP4 to
    // m_ip[3].
    for (int i = 0; i < 4; ++i)
        AddInteger(QStringLiteral("IP%1").arg(i + 1), &m_ip[i]);
    // The handlers know the mask octets under this spelling.
    for (int i = 0; i < 4; ++i)
        AddInteger(QStringLiteral("SubnetMask%1").arg(i + 1), &m_subnetMask[i],
                   {QStringLiteral("SubNetMask%1").arg(i + 1), {}, false});
    for (int i = 0; i < 4; ++i)
        AddInteger(QStringLiteral("Gateway%1").arg(i + 1), &m_gateway[i]);
    AddInteger(port, &m_port);

    HelpFolder = QStringLiteral("Communication\\");
    HelpPrefix = QStringLiteral("TCPIP_");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetCaption(QStringLiteral("Host_Name"), QStringLiteral("Nome host"));
        SetMaxLength(QStringLiteral("Host_Name"), 20);
        const QString addresses[] = {QStringLiteral("IP"), QStringLiteral("SubnetMask"),
                                     QStringLiteral("Gateway")};
        const QString captions[] = {QStringLiteral("IP"), QStringLiteral("Subnet Mask"),
                                    QStringLiteral("Gateway")};
        // For a = 1 this captions SubnetMask1 and makes it the editing row, then hides SubnetMask2
        // to SubnetMask4. The length and the maximum go to all four, since each remains a setting
        // of its own.
        for (int a = 0; a < 3; ++a) {
            const QString first = addresses[a] + QLatin1Char('1');
            SetCaption(first, captions[a]);
            // The inspector edits the four octets as one row on the first one.
            SetEditorKind(first, ekFourOctets);
            for (int i = 1; i <= 4; ++i) {
                const QString octet = addresses[a] + QString::number(i);
                if (i > 1)
                    HideProperty(octet);
                SetMaxLength(octet, 3);
                SetMaxValue(octet, 255);
            }
        }
        SetCaption(port, QStringLiteral("PORTO TCP/IP"));
        SetMinValue(port, 1025);
        SetMaxValue(port, 65535);
        // Five characters are just enough for 65535.
        SetMaxLength(port, 5);
        const QString portText = QStringLiteral("Porta deve situar-se entre %1 e %2").arg(1025).arg(65535);
        SetErrorText(port, ecBelowMin, portText);
        SetErrorText(port, ecAboveMax, portText);
    }
}

// Starts from an empty set, so any setting other than the host name gets no characters at all. The
// name comparison is case-sensitive.
void TPropTCPIP::GetAllowedChars(const QString& propName, TCharSet& chars) {
    chars.latin1.reset();
    chars.beyondLatin1 = false;
    if (propName != QLatin1String("Host_Name"))
        return;
    chars.latin1.set('.');
    for (char c = '0'; c <= '9'; ++c)
        chars.latin1.set(size_t(c));
    for (char c = 'A'; c <= 'Z'; ++c)
        chars.latin1.set(size_t(c));
    for (char c = 'a'; c <= 'z'; ++c)
        chars.latin1.set(size_t(c));
    // The counter is an int because a signed char cannot reach 255.
    for (int c = 126; c <= 255; ++c)
        chars.latin1.set(size_t(c));
    // As for every text, characters beyond Latin-1 stand for the code page's upper half.
    chars.beyondLatin1 = true;
}

} // namespace q4726
