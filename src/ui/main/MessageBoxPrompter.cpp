/*
 * Turns a prompt request into a modal QMessageBox and the clicked button back into a prompt
 * button. ask goes through the static helpers for icon, buttons and text, and both button
 * directions use the one table kButtons, so a button without a row there can be neither offered
 * nor returned.
 */
#include "ui/main/MessageBoxPrompter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <array>
#include <utility>

namespace q4726 {

namespace {

constexpr std::array<std::pair<TPromptButton, QMessageBox::StandardButton>, 6> kButtons = {{
    {pbOk, QMessageBox::Ok},
    {pbCancel, QMessageBox::Cancel},
    {pbYes, QMessageBox::Yes},
    {pbNo, QMessageBox::No},
    {pbNoToAll, QMessageBox::NoToAll},
    {pbYesToAll, QMessageBox::YesToAll},
}};

} // namespace

QMessageBox::Icon TMessageBoxPrompter::iconOf(TPromptKind kind) {
    switch (kind) {
    case TPromptKind::Information:
        return QMessageBox::Information;
    case TPromptKind::Warning:
        return QMessageBox::Warning;
    case TPromptKind::Error:
        return QMessageBox::Critical;
    case TPromptKind::Question:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons TMessageBoxPrompter::buttonsOf(uint32_t buttons) {
    QMessageBox::StandardButtons result;
    for (const auto& [prompt, standard] : kButtons) {
        if (buttons & prompt)
            result |= standard;
    }
    return result ? result : QMessageBox::StandardButtons(QMessageBox::Ok);
}

TPromptButton TMessageBoxPrompter::promptButtonOf(QMessageBox::StandardButton button) {
    for (const auto& [prompt, standard] : kButtons) {
        if (standard == button)
            return prompt;
    }
    return pbNone;
}

QString TMessageBoxPrompter::displayText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Has to come after the CR LF pass; in the other order each CR LF would become two line
    // breaks.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

TPromptButton TMessageBoxPrompter::ask(TPromptKind kind, const QString& caption, const QString& text,
                                       uint32_t buttons) {
    const QMessageBox::StandardButtons offered = buttonsOf(buttons);
    QMessageBox box(iconOf(kind), caption.isEmpty() ? QCoreApplication::applicationName() : caption,
                    displayText(text), offered, m_parent.data());
    box.exec();
    // clickedButton is also the escape button when the box was closed with Esc or its close button.
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    // With pbYes | pbNo offered, a click on No gives pbNo. Closing a box without any clicked
    // button gives NoButton, which was not offered, and so pbNone.
    return offered.testFlag(chosen) ? promptButtonOf(chosen) : pbNone;
}

} // namespace q4726
