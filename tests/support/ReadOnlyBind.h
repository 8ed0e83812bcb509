#pragma once

#include <QString>

namespace q4726 {

// A folder bound read-only onto itself for as long as the object lives, as an installed prefix on a
// read-only system is. Unlike taking away the write bits, this holds for root too. Binding needs the right
// to mount; when it is refused, isBound() is false and error() says why, for the test to fail with.
class ReadOnlyBind {
public:
    explicit ReadOnlyBind(const QString& folder);
    ~ReadOnlyBind();
    ReadOnlyBind(const ReadOnlyBind&) = delete;
    ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;

    bool isBound() const { return m_bound; }
    const QString& error() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    bool m_bound = false;
};

} // namespace q4726
