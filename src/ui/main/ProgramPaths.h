#pragma once

#include <QDateTime>
#include <QString>

namespace q4726 {

// The edition a program file name stands for: the name without its folder, every "_" made "-", upper-cased,
// one trailing ".EXE" dropped; "NUV-QZ" is edition 0 (Brenlox), every other name edition 1 (Dalvor).
int EditionFromFileName(const QString& fileName);

// The help file and the prefix of its embedded topics for an edition.
QString helpFileNameOfEdition(int edition);
QString helpTopicPrefixOfEdition(int edition);
// The help files' language prefix for a catalogue language index; "EN_US_" outside the table.
QString helpLanguagePrefix(int languageIndex);

// Where the program lives and keeps its data.
struct TProgramPaths {
    // argv[0] as the program was started.
    QString startedAs;
    // The program file as started, absolute; a link stays the link, so its name gives the edition.
    QString programFile;
    // The program file's folder, ending in "/": help files are looked up there.
    QString programFolder;
    // Projects, Template, Work, Communication and the support files, ending in "/".
    QString dataRoot;
    // The modification time of the file the program file resolves to: the support files' date.
    QDateTime programTime;
};

// The program file for argv[0]: made absolute when it names a folder, otherwise looked up along PATH.
QString programFileOf(const QString& startedAs);

// The data root for a program folder: the folder itself when it can be written, else the per-user
// application data folder, created (readable by its owner only) when missing. Ends in "/".
QString dataRootFor(const QString& programFolder);

TProgramPaths programPathsOf(const QString& startedAs);

} // namespace q4726
