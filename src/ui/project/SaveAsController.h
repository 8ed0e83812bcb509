#pragma once

#include <QString>

#include "model/project/ProjectIndexFolders.h"

namespace q4726 {

class IPrompter;
class TPropProject;

// The save-as dialog's logic without widgets: the version numbers with their minimums, and the save of Work
// into a new version folder.
class TSaveAsController {
public:
    struct Part {
        int value = 0;
        int minimum = 0;
    };

    TSaveAsController(QString dataRoot, TPropProject& project, IPrompter* prompter);

    // Shows the name and takes the current version from the project's highest version folder; each part's
    // value and minimum become that version's numbers. A project without versions starts at 00_00_00.
    void SetProjectName(const QString& name);
    QString projectName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    const Part& major() const { return m_parts[0]; }
    const Part& minor() const { return m_parts[1]; }
    const Part& build() const { return m_parts[2]; }
    // Another major than the current one starts its minor and build at 00 with no minimum; the current one
    // brings back the current minor and build. Likewise the minor for the build, under the current major.
    void setMajor(int value);
    void setMinor(int value);
    void setBuild(int value);
    QString version() const;

    // The notes as shown: the index's Changes with its stored line breaks made "\n".
    QString notes() const { return m_notes; }
    void setNotes(const QString& text);

    // OK: true when Work was saved as the new version and the index points at it. False keeps the dialog
    // open with the message shown, and then nothing has changed: not Work, nor the index, nor its folder.
    bool Accept();

    // Called after each step of the copy into the new version; lets a test stop the save at any of them.
    SaveStepHook AfterSaveStep;

private:
    void tell(const QString& text);

    QString m_dataRoot;
    TPropProject& m_index;
    IPrompter* m_prompter;
    QString m_name;
    QString m_notes;
    Part m_parts[3];
    int m_current[3] = {1, 0, 0};
};

} // namespace q4726
