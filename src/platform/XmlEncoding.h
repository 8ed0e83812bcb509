#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>

namespace q4726 {

// The byte form of one declared XML encoding, for writing. UTF-8 is written as such; a single-byte code page
// (windows-1250..1258, ISO-8859-n, ...) through a table that libxml2's converter gives for its bytes, so
// reading and writing agree on every byte. A character the code page lacks is written as a character
// reference.
class XmlEncoding {
public:
    // Throws q4726::Error when libxml2 has no converter for the name or the encoding is not ASCII-based
    // with one byte per character.
    static std::shared_ptr<const XmlEncoding> forName(const QString& name);

    const QString& name() const { return m_name; }
    bool isUtf8() const { return m_utf8; }
    // True when the character can be written as itself.
    bool canEncode(char32_t c) const;

    // Appends the text, which must already be escaped for XML, replacing every character the encoding lacks
    // with "&#N;".
    void append(QByteArray& out, QStringView escaped) const;

private:
    XmlEncoding() = default;
    static std::shared_ptr<const XmlEncoding> build(const QString& name);

    QString m_name;
    bool m_utf8 = false;
    QHash<char32_t, char> m_high; // characters above 0x7F and their byte
};

} // namespace q4726
