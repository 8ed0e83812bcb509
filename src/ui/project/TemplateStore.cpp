/*
 * Keeps panel templates as XML files in one folder under the data root, where a template's name is
 * its file name without the extension. Names are filtered as they are typed and checked again in
 * save, before a path is made of them. Lookups ignore letter case and go to the disk each time, so
 * nothing is cached and changes made outside show at once. Saving, copying out and removing report
 * failure by their result, with a message for the user if the caller passes a place for it.
 */
#include "ui/project/TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace q4726 {

namespace {

// Added as it stands to every name, but compared without regard to case when the folder is listed.
const QString kExtension = QStringLiteral(".XML");

// The characters a template name may not hold; with "." refused too, no name can start with a dot or
// climb out of the folder.
const QString kRefused = QStringLiteral("\"!#$%&'()*+,./:;<>?@\\^{|}~");

// The system's reason, if there is one, comes first, then two spaces and the target path.
QString copyErrorText(const QString& target, const FileFailure& failure) {
    const QString text =
        Translate(QStringLiteral("Erro cópia de fich.: ")) + QDir::toNativeSeparators(target);
    return failure.reason.isEmpty() ? text : failure.reason + QStringLiteral("  ") + text;
}

} // namespace

// A plain text search, not an XML parse: the first occurrence of key counts, wherever it stands.
// An unreadable file and a missing key both give an empty result.
QString ReadAttributeText(const QString& filePath, const QString& key) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray joined;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Line ends are dropped so that a key or value broken across lines is found in one piece.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        joined += line;
    }
    // The key and the value are ASCII in every panel file; Latin-1 keeps other bytes one to one.
    const QString text = QString::fromLatin1(joined);
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return QString();
    // The key ends with "=", and the 1 skips the opening quote. With "PanelType=" found at 20, the
    // value starts at 20 + 10 + 1 = 31 and runs to the next quote, or to the end of the text if
    // there is none.
    const qsizetype start = at + key.size() + 1;
    const qsizetype end = text.indexOf(QLatin1Char('"'), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// Every edition other than 0 is treated alike here and takes 12 to 23.
bool panelTypeOfEdition(TPanelType type, int edition) {
    const int value = static_cast<int>(type);
    return edition == 0 ? value < 12 : value >= 12 && value <= 23;
}

TTemplateStore::TTemplateStore(QString dataRoot) : m_dataRoot(std::move(dataRoot)) {}

QString TTemplateStore::folder() const {
    return pathIgnoringCase(m_dataRoot, QStringLiteral("Template"));
}

QString TTemplateStore::filePath(const QString& name) const {
    return pathIgnoringCase(folder(), name + kExtension);
}

// findEntryIgnoringCase gives an empty path when nothing matches, which the methods below also use
// as their test for a missing template.
bool TTemplateStore::exists(const QString& name) const {
    return !findEntryIgnoringCase(folder(), name + kExtension).isEmpty();
}

QStringList TTemplateStore::names() const {
    QStringList result;
    const QDir dir(folder());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString fileName = info.fileName();
        if (!fileName.endsWith(kExtension, Qt::CaseInsensitive) || isTemporaryFileName(fileName))
            continue;
        const QString name = fileName.chopped(kExtension.size());
        // A file called just ".XML" would give a template without a name.
        if (!name.isEmpty())
            result << name;
    }
    // Sorted again because the extension affects the order: "A-1.XML" sorts before "A.XML", yet
    // "A" comes before "A-1".
    result.sort();
    return result;
}

// A null character means that the typed one is to be dropped, which is how typedName reads it.
QChar TTemplateStore::typedChar(QChar c) {
    if (c == QLatin1Char(' '))
        return QLatin1Char('_');
    if (kRefused.contains(c) || c.category() == QChar::Other_Control)
        return QChar();
    return c;
}

QString TTemplateStore::typedName(const QString& text) {
    QString result;
    for (const QChar c : text) {
        const QChar typed = typedChar(c);
        if (!typed.isNull())
            result += typed;
    }
    return result;
}

// A name is valid when typedName would leave it unchanged: "A B." would become "A_B" and is
// refused, not corrected. An empty result means no error.
QString TTemplateStore::nameError(const QString& name) {
    if (name.isEmpty())
        return Translate(QStringLiteral("Introduza o nome de painel"));
    if (name.size() > kMaxNameLength || typedName(name) != name)
        return Translate(QStringLiteral("Nome de modelo inválido: ")) + name;
    return QString();
}

bool TTemplateStore::save(const QString& name, const QString& panelFile, QString* error) const {
    // The dialog checks the name; this is the last line before a path is made of it.
    if (const QString why = nameError(name); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // The result is not tested, since a folder that could not be made shows up as a failed copy
    // below.
    QDir().mkpath(folder());
    const QString target = filePath(name);
    FileFailure failure;
    if (copyFileReplacing(panelFile, target, &failure))
        return true;
    if (error)
        *error = copyErrorText(target, failure);
    return false;
}

// The message names the target even when it is the template that is missing; the reason in front
// tells the two apart.
bool TTemplateStore::copyTo(const QString& name, const QString& target, QString* error) const {
    const QString source = findEntryIgnoringCase(folder(), name + kExtension);
    FileFailure failure;
    if (source.isEmpty())
        failure.reason = QStringLiteral("No such file");
    else if (copyFileReplacing(source, target, &failure))
        return true;
    if (error)
        *error = copyErrorText(target, failure);
    return false;
}

bool TTemplateStore::remove(const QString& name, QString* error) const {
    const QString path = findEntryIgnoringCase(folder(), name + kExtension);
    QFile file(path);
    if (!path.isEmpty() && file.remove())
        return true;
    // Only a file that was found but could not be deleted adds the system's reason; for a missing
    // template there is none to give.
    if (error) {
        *error = Translate(QStringLiteral("Impossível apagar o ficheiro modelo %1")).arg(name);
        if (!path.isEmpty())
            *error += QStringLiteral(": ") + file.errorString();
    }
    return false;
}

// No value covers both a missing template and one whose type text is unknown, so callers cannot
// tell them apart by the result.
std::optional<TPanelType> TTemplateStore::panelType(const QString& name) const {
    const QString path = findEntryIgnoringCase(folder(), name + kExtension);
    if (path.isEmpty())
        return std::nullopt;
    const QString value = ReadAttributeText(path, QStringLiteral("PanelType="));
    try {
        return TextToPanelType(QStringLiteral("pt") + value);
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace q4726
