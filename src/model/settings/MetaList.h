#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace q4726 {

// A hash of the text that two texts equal without regard to case share: each UTF-16 unit folded as
// QString::compare folds it (a low surrogate by the character it completes).
inline uint32_t foldedHash(const QString& text) {
    uint32_t h = 2166136261u ^ uint32_t(text.size());
    char16_t previous = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        char16_t folded = c;
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                folded = char16_t(c + ('a' - 'A'));
        } else if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(previous)) {
            folded = QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(previous, c)));
        } else if (!QChar::isSurrogate(c)) {
            folded = char16_t(QChar::toCaseFolded(char32_t(c)));
        }
        previous = c;
        h = (h ^ folded) * 16777619u;
    }
    return h;
}

// An ordered list of entries keyed by text: lookups ignore case and take the first match, entries keep the
// order they were added in, and setting an existing key updates it in place. Copies share their entries until
// one of them changes, so that the objects of a class can hold the same list.
template <typename T>
class MetaList {
public:
    using Entry = std::pair<QString, T>;

    int indexOf(const QString& key) const {
        if (!m_data)
            return -1;
        const uint32_t h = foldedHash(key);
        const std::vector<uint32_t>& hashes = m_data->hashes;
        for (size_t i = 0; i < hashes.size(); ++i) {
            if (hashes[i] == h && m_data->entries[i].first.compare(key, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }

    const T* find(const QString& key) const {
        const int i = indexOf(key);
        return i < 0 ? nullptr : &m_data->entries[size_t(i)].second;
    }

    void set(const QString& key, T value) {
        const int i = indexOf(key);
        if (i < 0)
            append(key, std::move(value));
        else
            valueAt(i) = std::move(value);
    }
    void append(const QString& key, T value) {
        Data& d = writable();
        d.entries.emplace_back(key, std::move(value));
        d.hashes.push_back(foldedHash(key));
    }

    // Adds the key unless present; true when it was added.
    bool add(const QString& key) {
        if (contains(key))
            return false;
        append(key, T{});
        return true;
    }
    // Removes the first entry with the key; true when there was one.
    bool remove(const QString& key) {
        const int i = indexOf(key);
        if (i < 0)
            return false;
        Data& d = writable();
        d.entries.erase(d.entries.begin() + i);
        d.hashes.erase(d.hashes.begin() + i);
        return true;
    }

    void clear() { m_data.reset(); }
    int count() const { return m_data ? int(m_data->entries.size()) : 0; }
    const Entry& at(int i) const { return m_data->entries[size_t(i)]; }
    // The value of an entry, for changing it in place; the key stays.
    T& valueAt(int i) { return writable().entries[size_t(i)].second; }
    const std::vector<Entry>& entries() const { return m_data ? m_data->entries : empty(); }
    // Whether both lists are the same shared entries (not merely equal ones).
    bool sharesWith(const MetaList& other) const { return m_data == other.m_data; }

private:
    struct Data {
        std::vector<Entry> entries;
        std::vector<uint32_t> hashes; // foldedHash of each key, in the same order
    };

    Data& writable() {
        if (!m_data)
            m_data = std::make_shared<Data>();
        else if (m_data.use_count() > 1)
            m_data = std::make_shared<Data>(*m_data);
        return *m_data;
    }
    static const std::vector<Entry>& empty() {
        static const std::vector<Entry> none;
        return none;
    }

    std::shared_ptr<Data> m_data;
};

} // namespace q4726
