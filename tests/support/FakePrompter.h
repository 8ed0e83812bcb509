#pragma once

#include <QList>
#include <QString>
#include <deque>

#include "model/Prompter.h"

namespace q4726 {

// Answers questions from a queue of scripted buttons and records what was asked.
class FakePrompter : public IPrompter {
public:
    struct Asked {
        TPromptKind kind;
        QString caption;
        QString text;
        uint32_t buttons;
    };

    TPromptButton ask(TPromptKind kind, const QString& caption, const QString& text,
                      uint32_t buttons) override {
        asked.append({kind, caption, text, buttons});
        if (answers.empty())
            return (buttons & pbOk) ? pbOk : pbNone;
        const TPromptButton answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<TPromptButton> answers;
    QList<Asked> asked;
};

} // namespace q4726
