/*
 * Carries panel settings between property text and dataset fields by means of lookup tables, one
 * per setting group. A read or write first picks the group's table, then finds the entry for the
 * property name, then puts a dataset cursor on the row and converts or copies the value. The
 * tables are built once and shared, while the row found is only a cursor position, so it has to be
 * used before another call moves that dataset. Activation groups bypass the tables and depend on
 * the zone last remembered by locateZone.
 */
#include <array>
#include <stdexcept>

#include "model/files/dmPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "model/panel/PanelBinding.h"

namespace q4726 {

// --- the group tables
// ----------------------------------------------------------------------------------------

const FieldBinding* GroupBinding::find(const QString& propName) const {
    // The size check matters for a table whose field list is shorter than its name table, such as
    // a default-constructed one: the name is then unbound and the result is null.
    const int index = settingNameIndex(names, propName);
    return index >= 0 && size_t(index) < fields.size() ? &fields[size_t(index)] : nullptr;
}

// Entries are placed by the position of their name in the name table, so they may be listed in any
// order. Names left out keep a default-constructed FieldBinding, which find returns as a non-null
// entry.
GroupBinding makeGroup(SettingNames names,
                       std::initializer_list<std::pair<const char*, FieldBinding>> entries, QString dataset,
                       QString keyField) {
    GroupBinding group;
    group.names = names;
    group.fields.resize(size_t(settingNames(names).size()));
    group.dataset = std::move(dataset);
    group.keyField = std::move(keyField);
    for (const auto& [name, binding] : entries) {
        const int index = settingNameIndex(names, QString::fromLatin1(name));
        // A misspelt name would otherwise leave its setting silently unbound.
        if (index < 0)
            throw std::logic_error(std::string("setting not in its name table: ") + name);
        // When a name is listed twice, the later entry replaces the earlier one.
        group.fields[size_t(index)] = binding;
    }
    return group;
}

const GroupBinding& groupBinding(PanelGroup group) {
    // Built on the first call and kept for the rest of the run, so the references and entry
    // pointers handed out stay valid. If building throws, the next call tries again.
    static const auto all = [] {
        // Zone has to remain the last enumerator: a group placed after it would get no table, and
        // the at() below would throw for it.
        constexpr size_t count = size_t(PanelGroup::Zone) + 1;
        std::array<GroupBinding, count> groups;
        for (size_t i = 0; i < count; ++i) {
            const auto g = PanelGroup(i);
            switch (g) {
            case PanelGroup::Panel:
                groups[i] = panelSettingsBinding();
                break;
            case PanelGroup::DayNight:
            case PanelGroup::SerialPort:
            case PanelGroup::Input:
            case PanelGroup::Output:
            case PanelGroup::Zone:
                groups[i] = rowGroupBinding(g);
                break;
            default:
                groups[i] = panelRowBinding(g);
                break;
            }
        }
        return groups;
    }();
    return all.at(size_t(group));
}

// The binding an object's setting is read and written through: the holiday is a day-night object whose
// settings live in the Holiday group.
const GroupBinding& settingBinding(PanelGroup group, int element) {
    // The test is on the element too, so other day-night objects keep the DayNight table.
    if (group == PanelGroup::DayNight && element == TPanel4726_2::kHolidayDay)
        group = PanelGroup::Holiday;
    return groupBinding(group);
}

// --- the handlers
// --------------------------------------------------------------------------------------------

void TPanel4726_2::StoreField(Dataset& row, const QString& field, const QString& value) {
    EditField(row, field, value);
    row.store().applyUpdates();
}

// Posts the change to the dataset but does not apply it to the store; StoreField adds that step.
// On failure the edit is cancelled, so the row does not stay in edit state, and the exception goes
// on to the caller.
void TPanel4726_2::EditField(Dataset& row, const QString& field, const QString& value) {
    row.edit();
    try {
        row.setField(field, value);
        row.post();
    } catch (...) {
        row.cancel();
        throw;
    }
}

// Leaves applying the updates to the caller, which lets several records go out together.
void TPanel4726_2::AppendRecord(Dataset& records, const std::vector<std::pair<QString, QString>>& fields) {
    records.append();
    try {
        for (const auto& [field, value] : fields)
            records.setField(field, value);
        records.post();
    } catch (...) {
        records.cancel();
        throw;
    }
}

// A binding without a dataset name refers to the single panel row, and the element is then
// ignored. Otherwise the result is the dataset itself with its cursor on the element's row, or
// null if there is no such row.
Dataset* TPanel4726_2::locateRow(const GroupBinding& binding, int element) {
    if (binding.dataset.isEmpty())
        return &m_data.dsPanel();
    Dataset& rows = m_data.panelStore().dataset(binding.dataset);
    return rows.locateNumber(binding.keyField, element) ? &rows : nullptr;
}

void TPanel4726_2::ReadSetting(PanelGroup group, int element, const QString& propName, QString& text) {
    const GroupBinding& binding = settingBinding(group, element);
    const FieldBinding* entry = binding.find(propName);
    // An entry with a fallback text turns a failed read into that text; for other entries the
    // Error reaches the caller.
    if (entry && !entry->failedReadText.isEmpty()) {
        try {
            readField(binding, entry, element, text);
        } catch (const Error&) {
            text = entry->failedReadText;
        }
        return;
    }
    readField(binding, entry, element, text);
}

void TPanel4726_2::readField(const GroupBinding& binding, const FieldBinding* entry, int element,
                             QString& text) {
    Dataset* row = locateRow(binding, element);
    if (!row) {
        // Without this flag the caller's text stays as it was passed in, which is how a missing
        // row can leave an object's present value alone.
        if (binding.absentReadClears)
            text.clear();
        return;
    }
    // Checked before the clearing below, since such a setting has no field and keeps the text the
    // caller supplied.
    if (entry && entry->field.isEmpty() && entry->keepsText)
        return;
    text.clear();
    if (!entry || entry->field.isEmpty())
        return;
    const QString stored = row->field(entry->field);
    text = entry->read ? entry->read(*row, stored) : stored;
}

bool TPanel4726_2::WriteSetting(PanelGroup group, int element, const QString& propName, const QString& text) {
    const GroupBinding& binding = settingBinding(group, element);
    const FieldBinding* entry = binding.find(propName);
    if (entry && !entry->failedReadText.isEmpty()) {
        // Answered as stored whatever happens, so the failure is at least told.
        try {
            return writeField(binding, entry, element, text);
        } catch (const Error& e) {
            DoMessage(e.message());
            return true;
        }
    }
    return writeField(binding, entry, element, text);
}

// The result tells whether the value counts as accepted. A missing row answers as the group's
// table says, an unknown name is refused, and a setting without a field is accepted only if its
// entry is marked so.
bool TPanel4726_2::writeField(const GroupBinding& binding, const FieldBinding* entry, int element,
                              const QString& text) {
    Dataset* row = locateRow(binding, element);
    if (!row)
        return binding.absentWrite;
    if (!entry)
        return false;
    if (entry->field.isEmpty())
        return entry->unbound == FieldBinding::Unbound::Accepted;
    // The conversion receives the field's present content as well as the new text, so it can build
    // the new value from both.
    const QString value = entry->write ? entry->write(*row, row->field(entry->field), text) : text;
    StoreField(*row, entry->field, value);
    return true;
}

// --- the shared activation-group object
// ----------------------------------------------------------------------

bool TPanel4726_2::locateZone(int zone) {
    if (!m_data.dsZone().locateNumber(QStringLiteral("Id"), zone))
        return false;
    // Remembered only after the zone is found; a failed lookup leaves the activation-group object
    // tied to the previous zone.
    m_actGroupZone = zone;
    return true;
}

// The group row of the zone the object was last given: located again, so that anything else walking the zones
// in between cannot send its edits to another zone.
Dataset* TPanel4726_2::locateActGroup(qint32 groupId) {
    if (!m_data.dsZone().locateNumber(QStringLiteral("Id"), m_actGroupZone))
        return nullptr;
    Dataset& groups = m_data.dsZoneActGroup();
    return groups.locateNumber(QStringLiteral("Id"), groupId) ? &groups : nullptr;
}

void TPanel4726_2::ActGroupRead(qint32 groupId, QString& text, const QString& propName) {
    text.clear();
    Dataset* row = locateActGroup(groupId);
    if (!row)
        return;
    // Position 0 in the name table is the id and position 1 the delay; other names leave the text
    // empty.
    const int index = settingNameIndex(SettingNames::ActivationGroup, propName);
    if (index == 0)
        text = row->field(QStringLiteral("Id"));
    else if (index == 1)
        text = row->field(QStringLiteral("Delay"));
}

bool TPanel4726_2::ActGroupWrite(qint32 groupId, const QString& text, const QString& propName) {
    Dataset* row = locateActGroup(groupId);
    // With no row to write to, the value is accepted and nothing is stored. False is kept for a
    // name that is not in the table.
    if (!row)
        return true;
    const int index = settingNameIndex(SettingNames::ActivationGroup, propName);
    if (index < 0)
        return false;
    StoreField(*row, index == 0 ? QStringLiteral("Id") : QStringLiteral("Delay"), text);
    return true;
}

} // namespace q4726
