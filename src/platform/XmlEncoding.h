#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>

namespace q4726 {

// The byte form of one declared XML encoding. UTF-8 is written as such; any other through a table that
// libxml2's converter gives for its single bytes. A character the code page lacks is written as a character
// reference. The single-byte code pages (windows-1250..1258, ISO-8859-n, US-ASCII) are also read through the
// same table, one byte to one character, so that reading and writing agree on every byte: libxml2's own
// windows-1255 and windows-1258 converters merge a letter and its mark into one character.
class XmlEncoding {
public:
    // Throws q4726::Error when libxml2 has no converter for the name or the encoding is not ASCII-based
    // with one byte per character.
    static std::shared_ptr<const XmlEncoding> forName(const QString& name);

    const QString& name() const { return m_name; }
    bool isUtf8() const { return m_utf8; }
    // True when the character can be written as itself.
    bool canEncode(char32_t c) const;

    // True when files in this encoding are read through decodeToUtf8().
    bool isSingleByte() const { return m_singleByte; }
    // Appends the bytes, decoded one byte to one character, to `utf8`. Answers the offset of the first byte
    // the code page lacks, appending nothing then, or -1.
    qsizetype decodeToUtf8(QByteArrayView bytes, QByteArray& utf8) const;

    // Appends the text, which must already be escaped for XML, replacing every character the encoding lacks
    // with "&#N;".
    void append(QByteArray& out, QStringView escaped) const;

private:
    XmlEncoding() = default;
    static std::shared_ptr<const XmlEncoding> build(const QString& name);

    QString m_name;
    bool m_utf8 = false;
    bool m_singleByte = false;
    QHash<char32_t, char> m_high; // characters above 0x7F and their byte
    // Bytes 0x80..0xFF in UTF-8 (at most 3 bytes, padded to 4), length 0 where the code page lacks the byte.
    struct Utf8Char {
        char bytes[4];
        quint8 length;
    };
    Utf8Char m_decode[128] = {};
};

} // namespace q4726
