#pragma once

#include <QString>
#include <cstdint>

namespace q4726 {

// The buttons of a question the program asks; combinable.
enum TPromptButton : uint32_t {
    pbNone = 0,
    pbOk = 1u << 0,
    pbCancel = 1u << 1,
    pbYes = 1u << 2,
    pbNo = 1u << 3,
    pbNoToAll = 1u << 4,
    pbYesToAll = 1u << 5,
};

enum class TPromptKind { Information, Warning, Error, Question };

// Every message box of the program goes through this, so that tests can answer and the model and the
// communication layer need no widgets.
class IPrompter {
public:
    virtual ~IPrompter() = default;
    // Shows the text and gives the button chosen (one of buttons; pbNone when the box was closed otherwise).
    virtual TPromptButton ask(TPromptKind kind, const QString& caption, const QString& text,
                              uint32_t buttons) = 0;

    void inform(const QString& caption, const QString& text) {
        ask(TPromptKind::Information, caption, text, pbOk);
    }
    void error(const QString& caption, const QString& text) { ask(TPromptKind::Error, caption, text, pbOk); }
    bool confirm(const QString& caption, const QString& text) {
        return ask(TPromptKind::Question, caption, text, pbYes | pbNo) == pbYes;
    }
};

// The prompter the program installed at start; null until then.
IPrompter* prompter();
void setPrompter(IPrompter* p);

// Asks through `through`, or the installed prompter when that is null. With neither, nobody can answer: the
// question is logged as an error and answered pbNone, which callers take as "not agreed".
TPromptButton askUser(IPrompter* through, TPromptKind kind, const QString& caption, const QString& text,
                      uint32_t buttons);
inline TPromptButton askUser(TPromptKind kind, const QString& caption, const QString& text,
                             uint32_t buttons) {
    return askUser(nullptr, kind, caption, text, buttons);
}
// A message with only an OK button.
inline void tellUser(TPromptKind kind, const QString& caption, const QString& text) {
    askUser(kind, caption, text, pbOk);
}

} // namespace q4726
