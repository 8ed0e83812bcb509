#pragma once

namespace q4726 {

class RowStore;

// Gathers the applies of one user action made of many edits into a single write at commit. Posts still take
// effect one by one; only the writing waits, so the file after commit is the one the applies one by one would
// have left, provided the action's last step applies. Scopes nest: the outermost commit writes.
class BatchScope {
public:
    explicit BatchScope(RowStore& store);
    // A scope left without commit (an exception on the way) writes nothing; its changes stay pending and the
    // next apply writes them.
    ~BatchScope();
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

    // Ends the scope; the outermost one writes the tree when an apply was asked for and changes are pending.
    // Throws q4726::Error as an apply does, with the changes still pending.
    void commit();

private:
    RowStore& m_store;
    bool m_ended = false;
};

} // namespace q4726
