/*
 * Counts open scopes in the store; a commit that brings the count to zero clears the apply request
 * and writes once if changes are pending.
 */
#include "platform/BatchScope.h"

#include "platform/RowStore.h"

namespace q4726 {

BatchScope::BatchScope(RowStore& store) : m_store(store) {
    ++m_store.m_batchDepth;
}

BatchScope::~BatchScope() {
    if (m_ended)
        return;
    if (--m_store.m_batchDepth == 0)
        m_store.m_applyRequested = false;
}

void BatchScope::commit() {
    if (m_ended)
        return;
    // Set ahead of the write: should writeNow throw, the destructor must not lower the depth a
    // second time.
    m_ended = true;
    if (--m_store.m_batchDepth > 0)
        return;
    const bool requested = m_store.m_applyRequested;
    m_store.m_applyRequested = false;
    if (requested && m_store.isOpen() && m_store.changeCount() > 0)
        m_store.writeNow();
}

} // namespace q4726
