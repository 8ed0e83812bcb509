#include "model/devices/GenericDeviceComponent.h"
#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropPanelOutput.h"
#include "model/panel/Panel4726_2.h"
#include "model/text/ResStrings.h"
#include "platform/BatchScope.h"

namespace q4726 {

namespace {

// Deletes every row of the dataset; each delete is applied, and the file is written once at the end.
void deleteAllRows(Dataset& rows) {
    BatchScope batch(rows.store());
    rows.first();
    while (!rows.isEmpty()) {
        rows.deleteRow();
        rows.store().applyUpdates();
    }
    batch.commit();
}

// Appends a row with the fields given, field name and value in turn, and posts it.
void appendRow(Dataset& rows, std::initializer_list<std::pair<QString, QString>> values) {
    rows.append();
    try {
        for (const auto& [field, value] : values)
            rows.setField(field, value);
        rows.post();
    } catch (...) {
        rows.cancel();
        throw;
    }
}

} // namespace

TdmCommon& TPanel4726_2::requireCommon() const {
    if (!m_common || !m_common->isActive())
        throw Error(Translate(QStringLiteral("Os dados comuns do projecto não estão abertos.")));
    return *m_common;
}

void TPanel4726_2::ClearUsers() {
    deleteAllRows(m_data.dsUsers());
}

void TPanel4726_2::CopyUsers() {
    Dataset& from = requireCommon().dsUsers();
    Dataset& to = m_data.dsUsers();
    for (from.first(); !from.eof(); from.next()) {
        appendRow(to, {{QStringLiteral("Id"), from.field(QStringLiteral("UserID"))},
                       {QStringLiteral("Name"), from.field(QStringLiteral("UserName"))},
                       {QStringLiteral("Type"), from.field(QStringLiteral("UserType"))},
                       {QStringLiteral("Pwd"), from.field(QStringLiteral("Password"))}});
    }
    from.first();
    to.store().applyUpdates();
}

void TPanel4726_2::ClearHolidays() {
    deleteAllRows(m_data.dsHolidays());
}

void TPanel4726_2::CopyHolidays() {
    Dataset& from = requireCommon().dsHolidays();
    Dataset& to = m_data.dsHolidays();
    const QString date = QStringLiteral("Date");
    for (from.first(); !from.eof(); from.next())
        appendRow(to, {{date, from.field(date)}});
    from.first();
    to.store().applyUpdates();
}

bool TPanel4726_2::RemoveFromOutputGroup(int group, int loop, int address, const QString& channel) {
    try {
        if (loop == 0) {
            // A programmable output always belongs to one group (its stored 0 is group 1): there is no value
            // that takes it out, so it is left as it is.
            TPropPanelOutput* output = GetPanelOutput(address);
            if (!output || output->IsProgrammable() || !output->HasActivationGroup(group))
                return false;
            return output->TrySetActivationGroup(0);
        }
        TPropModule* module = FindModule(loop, address);
        const QString moduleChannel = m_deviceProtocol == TProtocol::Brenlox ? channel : QString();
        return TPropDevice::LeaveOutputGroup(module, group, 0, moduleChannel);
    } catch (const Error& e) {
        DoMessage(e.message());
        return false;
    }
}

} // namespace q4726
