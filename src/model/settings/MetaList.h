#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace q4726 {

// An ordered list of entries keyed by text: lookups ignore case and take the first match, entries keep the
// order they were added in, and setting an existing key updates it in place.
template <typename T>
class MetaList {
public:
    using Entry = std::pair<QString, T>;

    int indexOf(const QString& key) const {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first.compare(key, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }

    const T* find(const QString& key) const {
        const int i = indexOf(key);
        return i < 0 ? nullptr : &m_entries[size_t(i)].second;
    }

    void set(const QString& key, T value) {
        const int i = indexOf(key);
        if (i < 0)
            m_entries.emplace_back(key, std::move(value));
        else
            m_entries[size_t(i)].second = std::move(value);
    }
    void append(const QString& key, T value) { m_entries.emplace_back(key, std::move(value)); }

    // Adds the key unless present; true when it was added.
    bool add(const QString& key) {
        if (contains(key))
            return false;
        m_entries.emplace_back(key, T{});
        return true;
    }
    // Removes the first entry with the key; true when there was one.
    bool remove(const QString& key) {
        const int i = indexOf(key);
        if (i < 0)
            return false;
        m_entries.erase(m_entries.begin() + i);
        return true;
    }

    void clear() { m_entries.clear(); }
    int count() const { return int(m_entries.size()); }
    const Entry& at(int i) const { return m_entries[size_t(i)]; }
    Entry& at(int i) { return m_entries[size_t(i)]; }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace q4726
