/*
 * Turns a message into one flushed UTF-8 line and answers at once, without waiting for a user.
 */
#include "app/TextPrompter.h"

namespace q4726 {

QString TTextPrompter::lineOf(TPromptKind kind, const QString& caption, const QString& text) {
    // The kind's number picks the word, so the words must stand in the order of the enum's values.
    const char* kinds[] = {"information", "warning", "error", "question"};
    QString line = QStringLiteral("q4726 %1: %2: %3").arg(QLatin1String(kinds[int(kind)]), caption, text);
    // The pair goes first so that it becomes one blank; replaced singly it would leave two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

TPromptButton TTextPrompter::defaultAnswer(uint32_t buttons) {
    // The order is the preference: No and Cancel offered together give No.
    for (const TPromptButton b : {pbOk, pbNo, pbCancel}) {
        if (buttons & b)
            return b;
    }
    return pbNone;
}

TPromptButton TTextPrompter::ask(TPromptKind kind, const QString& caption, const QString& text,
                                 uint32_t buttons) {
    const QByteArray line = lineOf(kind, caption, text).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
    std::fflush(m_out);
    return defaultAnswer(buttons);
}

} // namespace q4726
