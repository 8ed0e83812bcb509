/*
 * Converts between a list of translations and the line-based bytes of a language module. read()
 * guards the file's type and size and hands the bytes to parse(), which checks the signature line,
 * then decodes and unescapes one line per entry. format() is the way back, through escapeEntry().
 * The line number carries the catalogue position, so no line may be skipped or split: empty lines
 * become empty entries, and line breaks inside a text are escaped.
 */
#include "model/text/LanguageModule.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace q4726 {

namespace {

// False for a lone backslash or an unknown escape.
bool unescapeEntry(const QString& line, QString& text) {
    text.clear();
    text.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c != QLatin1Char('\\')) {
            text.append(c);
            continue;
        }
        // Steps onto the character after the backslash; when there is none, the backslash was the
        // last character of the line and the entry is refused.
        if (++i == line.size())
            return false;
        switch (line.at(i).unicode()) {
        case 'n':
            text.append(QLatin1Char('\n'));
            break;
        case 'r':
            text.append(QLatin1Char('\r'));
            break;
        case 't':
            text.append(QLatin1Char('\t'));
            break;
        case '\\':
            text.append(QLatin1Char('\\'));
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

// Handles the same four characters as unescapeEntry(), so a text survives the round trip; a raw
// line break left in would shift every later entry by one position.
QString LanguageModule::escapeEntry(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray LanguageModule::format(const QStringList& entries) {
    QByteArray out(signature);
    out += '\n';
    for (const QString& e : entries) {
        out += escapeEntry(e).toUtf8();
        out += '\n';
    }
    return out;
}

LanguageModule LanguageModule::parse(const QByteArray& bytes) {
    LanguageModule module;
    // Repeats the size check of read(), because parse() can be called with bytes from elsewhere
    // and because the file may have grown after that check.
    if (bytes.size() > maxBytes) {
        module.error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        return module;
    }
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    int lineNumber = 0;
    bool signatureSeen = false;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        // The rest is empty after a final line break, so that break adds no extra entry; a last
        // line without one still counts.
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);

        if (!signatureSeen) {
            if (line != QByteArrayView(signature)) {
                module.error = QStringLiteral("not a language module (no signature line)");
                return module;
            }
            signatureSeen = true;
            continue;
        }
        // Tested before the append, so exactly maxEntries entries are accepted and the next line,
        // even an empty one, is the error.
        if (module.entries.size() == maxEntries) {
            module.error = QStringLiteral("more than %1 entries").arg(maxEntries);
            return module;
        }
        // Stateless: a sequence cut at the line's end is an error, not carried into the next line.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString decoded = decoder(line);
        QString text;
        if (decoder.hasError()) {
            module.error = QStringLiteral("line %1 is not UTF-8").arg(lineNumber);
            return module;
        }
        if (!unescapeEntry(decoded, text)) {
            module.error = QStringLiteral("line %1 holds an unknown escape").arg(lineNumber);
            return module;
        }
        module.entries.append(text);
    }
    if (!signatureSeen)
        module.error = QStringLiteral("not a language module (empty)");
    return module;
}

LanguageModule LanguageModule::read(const QString& path) {
    LanguageModule module;
    const QFileInfo info(path);
    if (!info.isFile()) {
        module.error = QStringLiteral("no such file");
        return module;
    }
    if (info.size() > maxBytes) {
        module.error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        return module;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        module.error = file.errorString();
        return module;
    }
    // The size may have changed since it was checked: never read past the cap, and allocate only what the
    // file holds unless it grew.
    QByteArray bytes = file.read(qMin(file.size(), maxBytes) + 1);
    // At most maxBytes + 1 bytes are read in all; the one extra byte is what lets parse() tell a
    // file beyond the cap from one exactly at it.
    if (bytes.size() <= maxBytes && (file.isSequential() || !file.atEnd()))
        bytes += file.read(maxBytes + 1 - bytes.size());
    // A failed read also just returns fewer bytes, so without this check a cut file would pass as
    // a short module.
    if (file.error() != QFileDevice::NoError) {
        module.error = file.errorString();
        return module;
    }
    return parse(bytes);
}

} // namespace q4726
