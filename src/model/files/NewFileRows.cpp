/*
 * Fills one new dataset row from name and value pairs, between append and post.
 */
#include "model/files/NewFileRows.h"

#include "platform/RowStore.h"

namespace q4726 {

void addNewFileRow(Dataset& ds, NewFileValues values) {
    ds.append();
    for (const auto& [field, value] : values)
        ds.setField(QString::fromLatin1(field), value);
    ds.post();
}

} // namespace q4726
