/*
 * Holds the rules for project names, version folder names and stored change notes, which the
 * project dialogs and their controllers share. A typed name passes the validator first and
 * judgeProjectName on OK, which repeats the full check and looks for a duplicate on disk. Version
 * names are recognised by one pattern, and parsing and listing both depend on it. The functions
 * keep no state between calls.
 */
#include "ui/project/ProjectNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

#include "model/Prompter.h"
#include "model/project/IProject.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace q4726 {

namespace {

// The underscore is missing on purpose, as the validator puts it in place of a blank. The dot is
// refused, so a name can be neither ".." nor carry an extension.
const QString kRefused = QStringLiteral("\"!#$%&'()*+,./:;<>?@\\^{|}~");

} // namespace

bool isRefusedProjectNameChar(QChar c) {
    return kRefused.contains(c);
}

bool isValidProjectName(const QString& name) {
    if (name.isEmpty() || name.size() > kProjectNameMaxLength || !isSafeFolderName(name))
        return false;
    for (QChar c : name) {
        if (isRefusedProjectNameChar(c) || c.isSpace() || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

// Blanks are replaced before the checks, so "a b" becomes "a_b" and is acceptable, while a tab
// still fails isSpace. The replacement keeps the length, which leaves the cursor position valid.
// Empty input is Intermediate so that the field can be cleared while typing.
QValidator::State TProjectNameValidator::validate(QString& input, int&) const {
    fixup(input);
    if (input.size() > kProjectNameMaxLength)
        return Invalid;
    for (QChar c : input) {
        if (isRefusedProjectNameChar(c) || c.category() == QChar::Other_Control || c.isSpace())
            return Invalid;
    }
    return input.isEmpty() ? Intermediate : Acceptable;
}

void TProjectNameValidator::fixup(QString& input) const {
    // Only the blank the user types; other white space is refused.
    input.replace(QLatin1Char(' '), QLatin1Char('_'));
}

bool isVersionFolderName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{2}_[0-9]{2}_[0-9]{2}$"));
    return pattern.match(name).hasMatch();
}

QStringList versionFoldersOf(const QString& projectFolder) {
    QStringList versions;
    for (const QString& name : listVersions(projectFolder)) {
        if (isVersionFolderName(name))
            versions.append(name);
    }
    return versions;
}

// The fixed offsets 0, 3 and 6 hold only because the pattern was checked first: "02_10_07" gives
// 2, 10 and 7. For another name the three outputs are left untouched.
bool parseVersionName(const QString& name, int& major, int& minor, int& build) {
    if (!isVersionFolderName(name))
        return false;
    major = name.mid(0, 2).toInt();
    minor = name.mid(3, 2).toInt();
    build = name.mid(6, 2).toInt();
    return true;
}

// Pads to two digits but does not cut: 3 gives "03", while 100 gives "100", which
// isVersionFolderName no longer accepts. Callers keep the numbers between 0 and 99.
QString versionName(int major, int minor, int build) {
    const auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return two(major) + QLatin1Char('_') + two(minor) + QLatin1Char('_') + two(build);
}

QString encodeChangeNotes(const QString& shown) {
    QString text = shown;
    // The pair goes first, otherwise "\r\n" would turn into two line breaks. All three kinds of
    // break end up as the one stored form, so decoding gives back "\n" whichever was entered.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String(kStoredLineBreak));
    return text;
}

QString decodeChangeNotes(const QString& stored) {
    QString text = stored;
    text.replace(QLatin1String(kStoredLineBreak), QStringLiteral("\n"));
    return text;
}

QString readChangeNotes(const QString& versionFolder) {
    const QString file = findEntryIgnoringCase(versionFolder, QStringLiteral("Project.XML"));
    if (file.isEmpty())
        return QString();
    try {
        return decodeChangeNotes(LoadProject(file)->Changes());
    } catch (const Error&) {
        return QString();
    }
}

bool isRemainderOf(const QString& oldPath, const QString& newPath) {
    struct stat before {};
    // lstat looks at the entry itself without following a link, so a failure here means the old
    // name is gone and nothing remains.
    if (::lstat(QFile::encodeName(oldPath).constData(), &before) != 0)
        return false;
    struct stat after {};
    if (::stat(QFile::encodeName(oldPath).constData(), &before) != 0 ||
        ::stat(QFile::encodeName(newPath).constData(), &after) != 0)
        return true;
    // The same folder under two names: a path comparison cannot tell, the name case may differ.
    return before.st_dev != after.st_dev || before.st_ino != after.st_ino;
}

TNameVerdict judgeProjectName(const QString& dataRoot, const QString& name, const QString& ownName,
                              IPrompter* prompter) {
    if (name.isEmpty()) {
        askUser(prompter, TPromptKind::Information, QString(),
                Translate(QStringLiteral("Introduza o nome do projecto")), pbOk);
        return TNameVerdict::StayOpen;
    }
    if (!isValidProjectName(name)) {
        askUser(prompter, TPromptKind::Error, QString(),
                Translate(QStringLiteral("Nome de projecto inválido: %1")).arg(name), pbOk);
        return TNameVerdict::StayOpen;
    }
    const QString projects = projectsFolderOf(dataRoot);
    // The name as it is spelled on disk, or empty when there is no such entry.
    const QString found = QFileInfo(findEntryIgnoringCase(projects, name)).fileName();
    // Both comparisons are needed: the entry found and the name entered must each be the project
    // being renamed. Changing "Casa" to "CASA" passes this way, while entering the name of another
    // existing project is a duplicate.
    const bool itself = !ownName.isEmpty() && found.compare(ownName, Qt::CaseInsensitive) == 0 &&
                        name.compare(ownName, Qt::CaseInsensitive) == 0;
    if (!found.isEmpty() && !itself) {
        askUser(prompter, TPromptKind::Error, QString(),
                Translate(QStringLiteral("Projecto duplicado: %1")).arg(name), pbOk);
        return TNameVerdict::Cancel;
    }
    return TNameVerdict::Accept;
}

} // namespace q4726
