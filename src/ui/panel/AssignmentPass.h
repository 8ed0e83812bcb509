#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "ui/panel/RowModels.h"

namespace q4726 {

class IPrompter;

// The pass both kinds of form run to put selected candidates into a zone or an output group: each candidate
// whose current value differs is asked about when it holds another one, then taken.
struct AssignmentPass {
    // The zone or group the candidate holds now.
    std::function<int(const DeviceRow&)> current;
    // Whether taking the candidate needs a confirmation.
    std::function<bool(const DeviceRow&, int current)> needsConfirmation;
    std::function<QString(const DeviceRow&, int current)> question;
    // Clears what a confirmed candidate held before it is taken; may be empty.
    std::function<void(const DeviceRow&)> release;
    // Writes the target into the candidate; false when it could not be stored.
    std::function<bool(const DeviceRow&)> take;
    int target = 0;

    struct Result {
        QList<int> taken; // candidate rows, in list order
        int questions = 0;
        bool stoppedByNoToAll = false;
    };

    // rows: the selected candidate rows in list order.
    Result run(IPrompter* prompter, const DeviceRowModel& candidates, const QList<int>& rows) const;
};

} // namespace q4726
