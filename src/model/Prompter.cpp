/*
 * Keeps one process-wide prompter pointer and routes each question to the caller's own prompter
 * or, when that is null, to the installed one.
 */
#include "model/Prompter.h"

#include <QDebug>

namespace q4726 {

namespace {
// setPrompter overwrites this pointer without deleting the previous object.
IPrompter* g_prompter = nullptr;
}

IPrompter* prompter() {
    return g_prompter;
}

void setPrompter(IPrompter* p) {
    g_prompter = p;
}

TPromptButton askUser(IPrompter* through, TPromptKind kind, const QString& caption, const QString& text,
                      uint32_t buttons) {
    IPrompter* asker = through ? through : g_prompter;
    if (asker)
        return asker->ask(kind, caption, text, buttons);
    qCritical().noquote()
        << QStringLiteral("No prompter installed to ask the user [%1]: %2").arg(caption, text);
    return pbNone;
}

} // namespace q4726
