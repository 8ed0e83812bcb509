#pragma once

#include <QString>
#include <QStringList>
#include <QValidator>

namespace q4726 {

class IPrompter;

inline constexpr int kProjectNameMaxLength = 32;
inline constexpr int kChangeNotesMaxLength = 650;
// How a line break of the change notes is stored in the Changes attribute.
inline constexpr const char* kStoredLineBreak = "&#13;&#10;";

// The characters a project name may not hold: they would make it a path or no name a stick could carry.
bool isRefusedProjectNameChar(QChar c);
// A name the project folders may be created with: 1 to 32 characters, none refused, none a control
// character, no blank.
bool isValidProjectName(const QString& name);

// The name edits' filter: a blank becomes "_", a refused character refuses the whole input (typed or
// pasted), and so does an input longer than 32 characters.
class TProjectNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

// A version folder's name: MM_mm_bb, three two-digit numbers.
bool isVersionFolderName(const QString& name);
// The version folders of a project folder, highest first; other sub-folders are not versions.
QStringList versionFoldersOf(const QString& projectFolder);
// The three numbers of a version folder's name; false for another name.
bool parseVersionName(const QString& name, int& major, int& minor, int& build);
QString versionName(int major, int minor, int build);

// Change notes as shown (lines joined by "\n") and as stored in the Changes attribute.
QString encodeChangeNotes(const QString& shown);
QString decodeChangeNotes(const QString& stored);
// The change notes of a version folder's Project.XML, read through the XML parser; empty when the file is
// missing or unreadable.
QString readChangeNotes(const QString& versionFolder);

// After a folder was renamed from oldPath to newPath: whether oldPath still names a folder of its own, which
// is then a remainder to delete. On a volume that ignores letter case (or through a link or a second mount)
// the old name may reach the renamed folder itself, which is no remainder.
bool isRemainderOf(const QString& oldPath, const QString& newPath);

// What the project-name dialog does with the name entered when OK is clicked.
enum class TNameVerdict { Accept, StayOpen, Cancel };
// An empty name keeps the dialog open ("Introduza o nome do projecto"); a name the filter refuses keeps it
// open too; a project already in the data root's Projects, its name compared without regard to case, is a
// duplicate ("Projecto duplicado: %s") that cancels the dialog. ownName (the project being renamed) is no
// duplicate of itself.
TNameVerdict judgeProjectName(const QString& dataRoot, const QString& name, const QString& ownName,
                              IPrompter* prompter);

} // namespace q4726
