#pragma once

#include <cstdio>

#include "model/Prompter.h"

namespace q4726 {

// A prompter that writes every message as one line to a stream instead of showing a box, for a program
// started with --messages=stderr (where no one could answer a box). Each question gets its default answer:
// OK when offered, else No, else Cancel, else none.
class TTextPrompter : public IPrompter {
public:
    explicit TTextPrompter(std::FILE* out) : m_out(out) {}

    TPromptButton ask(TPromptKind kind, const QString& caption, const QString& text,
                      uint32_t buttons) override;

    // The line written for a message: "q4726 <kind>: <caption>: <text>", line breaks made blanks.
    static QString lineOf(TPromptKind kind, const QString& caption, const QString& text);
    static TPromptButton defaultAnswer(uint32_t buttons);

private:
    std::FILE* m_out;
};

} // namespace q4726
