/*
 * Passes a property's text through its owner's OnWrite and OnRead handlers unchanged; without a
 * handler, writing does nothing and reading returns false.
 */
#include "model/settings/UnescapedTransfer.h"

namespace q4726 {

void writeUnescaped(TPropBase& object, const QString& propName) {
    if (!object.OnWrite)
        return;
    object.OnWrite(&object, propName, object.GetPropText(propName));
}

bool readUnescaped(TPropBase& object, const QString& propName, QString& text) {
    if (!object.OnRead)
        return false;
    // A fresh string keeps the caller's old text from reaching the handler.
    QString stored;
    object.OnRead(&object, propName, stored);
    text = stored;
    return true;
}

} // namespace q4726
