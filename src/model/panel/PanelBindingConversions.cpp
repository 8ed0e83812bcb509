/*
 * Converts single setting texts between their stored and shown forms, without touching a row or
 * keeping state. The address functions complete the address first and then share one search for
 * the octet's bounds, so reading and replacing cut at the same places.
 */
#include "model/panel/PanelBindingConversions.h"

#include "model/settings/PropertyComponent.h"

namespace q4726 {

namespace {

QString completedAddress(const QString& address) {
    if (address.isEmpty())
        return QStringLiteral("0.0.0.0");
    QString text = address;
    for (qsizetype dots = address.count(QLatin1Char('.')); dots < 3; ++dots)
        text += QStringLiteral(".0");
    return text;
}

// The characters [start, end) of octet n in a completed address.
void octetBounds(const QString& address, int n, qsizetype& start, qsizetype& end) {
    qsizetype dots[3];
    qsizetype from = 0;
    for (qsizetype& dot : dots) {
        dot = address.indexOf(QLatin1Char('.'), from);
        from = dot + 1;
    }
    start = n == 1 ? 0 : dots[n - 2] + 1;
    end = n == 4 ? address.size() : dots[n - 1];
}

bool isProgrammable(const QString& outputType) {
    return outputType.compare(QLatin1String("PRO"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString addressOctet(const QString& address, int n) {
    if (n < 1 || n > 4)
        return QString();
    const QString text = completedAddress(address);
    qsizetype start = 0;
    qsizetype end = 0;
    octetBounds(text, n, start, end);
    return text.mid(start, end - start);
}

QString withAddressOctet(const QString& address, int n, const QString& octet) {
    QString text = completedAddress(address);
    // An octet number out of range still returns the completed address, not the text passed in.
    if (n < 1 || n > 4)
        return text;
    qsizetype start = 0;
    qsizetype end = 0;
    octetBounds(text, n, start, end);
    text.replace(start, end - start, octet);
    return text;
}

QString invertedYesNo(const QString& text) {
    return text == QLatin1String("Yes") ? QStringLiteral("No") : QStringLiteral("Yes");
}

QString panelRepeaterFromStored(const QString& stored) {
    return stored == QLatin1String("0") ? QStringLiteral("No") : QStringLiteral("Yes");
}

QString panelRepeaterToStored(const QString& shown, const QString& stored) {
    if (shown.toUpper() == QLatin1String("NO"))
        return QStringLiteral("0");
    return stored == QLatin1String("0") ? QStringLiteral("1") : stored;
}

QString outputGroupFromStored(const QString& outputType, const QString& stored) {
    if (!isProgrammable(outputType))
        return stored;
    // Widened to 64 bits before the shift, so the largest int cannot overflow.
    return QString::number(qint64(settingTextToInt(stored)) + 1);
}

QString outputGroupToStored(const QString& outputType, const QString& shown) {
    if (!isProgrammable(outputType))
        return shown;
    return QString::number(qint64(settingTextToInt(shown)) - 1);
}

QString nodeSetText(const QString& stored) {
    // Pads on the right, so each character keeps its node: "101" still means nodes 1 and 3. Longer
    // text is not cut.
    return stored.size() >= kNodeCount ? stored : stored.leftJustified(kNodeCount, QLatin1Char('0'));
}

} // namespace q4726
