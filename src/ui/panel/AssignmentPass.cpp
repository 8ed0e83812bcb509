/*
 * Walks the chosen candidate rows once and takes those whose value differs from the target, asking
 * first where the callbacks demand it. Yes to all silences the later questions, No skips one row,
 * and No to all ends the pass but keeps what was already taken.
 */
#include "ui/panel/AssignmentPass.h"

#include "model/Prompter.h"

namespace q4726 {

AssignmentPass::Result AssignmentPass::run(IPrompter* prompter, const DeviceRowModel& candidates,
                                           const QList<int>& rows) const {
    Result result;
    const uint32_t buttons = rows.size() > 1 ? (pbYes | pbNo | pbNoToAll | pbYesToAll) : (pbYes | pbNo);
    bool yesToAll = false;
    for (int n : rows) {
        if (n < 0 || n >= candidates.size())
            continue;
        const DeviceRow& row = candidates.row(n);
        const int now = current(row);
        if (now == target)
            continue;
        if (needsConfirmation(row, now)) {
            if (!yesToAll) {
                ++result.questions;
                const TPromptButton answer =
                    askUser(prompter, TPromptKind::Information, QString(), question(row, now), buttons);
                if (answer == pbNoToAll) {
                    result.stoppedByNoToAll = true;
                    break;
                }
                if (answer == pbYesToAll)
                    yesToAll = true;
                else if (answer != pbYes)
                    continue;
            }
            // Runs under Yes to all as well: it follows the confirmation, not the question.
            if (release)
                release(row);
        }
        if (take(row))
            result.taken << n;
    }
    return result;
}

} // namespace q4726
