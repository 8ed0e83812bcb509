/*
 * Works out where the program was started from, which edition its file name selects, and where
 * help files and data are found. programPathsOf ties the steps together: the start name gives the
 * program file, that file gives the folder, and the folder decides the data root. The remaining
 * functions are plain lookups by edition or language index.
 */
#include "ui/main/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "model/files/SupportFiles.h"

namespace q4726 {

// Upper-casing comes before the suffix test, so "nuv_qz.exe" becomes "NUV-QZ.EXE", then "NUV-QZ",
// and gives 0.
int EditionFromFileName(const QString& fileName) {
    QString name = QFileInfo(fileName).fileName().replace(QLatin1Char('_'), QLatin1Char('-')).toUpper();
    if (name.endsWith(QLatin1String(".EXE")))
        name.chop(4);
    return name == QLatin1String("NUV-QZ") ? 0 : 1;
}

QString helpFileNameOfEdition(int edition) {
    return edition == 0 ? QStringLiteral("NUV_QZ.CHM") : QStringLiteral("NUV_QMH.CHM");
}

QString helpTopicPrefixOfEdition(int edition) {
    return edition == 0 ? QStringLiteral("NUV_QZ.chm::\\Embedded_Topics\\")
                        : QStringLiteral("NUV_QMH.chm::\\Embedded_Topics\\");
}

QString helpLanguagePrefix(int languageIndex) {
    static const char* const prefixes[] = {
        "NL_NL_", "NL_BE_", "FR_FR_", "FR_BE_", "EN_GB_", "DE_DE_", "NN_NO_", "SV_SE_",
        "ES_ES_", "CA_ES_", "PL_PL_", "PT_PT_", "HU_HU_", "LT_LT_", "IT_IT_", "ET_EE_",
        "DA_DK_", "FI_FI_", "AR_",    "LV_LV_", "RU_RU_", "UK_UA_", "TR_TR_", "EL_GR_",
        "SK_SK_", "IS_IS_", "CS_CZ_", "RO_RO_", "BG_BG_", "hr_HR_", "sr_SP_", "he_IL_",
    };
    // The table has 32 entries, so 0 to 31 are valid; -1 and 32 both take the fallback.
    if (languageIndex < 0 || languageIndex >= int(std::size(prefixes)))
        return QStringLiteral("EN_US_");
    return QString::fromLatin1(prefixes[languageIndex]);
}

// A name with a slash is resolved against the current directory and not searched for on PATH. If
// the search finds nothing, Qt's own idea of the program file is used.
QString programFileOf(const QString& startedAs) {
    if (startedAs.contains(QLatin1Char('/')))
        return QDir::cleanPath(QFileInfo(startedAs).absoluteFilePath());
    const QString found = QStandardPaths::findExecutable(startedAs);
    if (!found.isEmpty())
        return QDir::cleanPath(QFileInfo(found).absoluteFilePath());
    return QCoreApplication::applicationFilePath();
}

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString dataRootFor(const QString& programFolder) {
    const QFileInfo folder(programFolder);
    if (folder.isDir() && folder.isWritable())
        return withSlash(QDir::cleanPath(folder.absoluteFilePath()));
    // An installed program's folder is read-only; its data then belongs to the user. Common.XML holds the
    // panels' passwords, so only the owner may read the folder.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Permissions are narrowed only on a folder created here; an existing one keeps its own. The
    // path is returned even if creation fails.
    if (!QFileInfo(own).isDir() && QDir().mkpath(own))
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return withSlash(own);
}

TProgramPaths programPathsOf(const QString& startedAs) {
    TProgramPaths paths;
    paths.startedAs = startedAs;
    paths.programFile = programFileOf(startedAs);
    const QFileInfo file(paths.programFile);
    paths.programFolder = withSlash(file.absolutePath());
    paths.dataRoot = dataRootFor(paths.programFolder);
    paths.programTime = programFileTime(paths.programFile);
    return paths;
}

} // namespace q4726
