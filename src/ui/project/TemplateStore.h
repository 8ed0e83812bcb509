#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "model/settings/GlobalTypes.h"

namespace q4726 {

// The value of key in a text file read as one text with its lines joined: the text after the key and one
// more character (the opening quote) up to the next double quote. Empty when the key is not there.
QString ReadAttributeText(const QString& filePath, const QString& key);

// Whether a panel type belongs to an edition: 0 takes the types below 12, 1 those from 12 to 23.
bool panelTypeOfEdition(TPanelType type, int edition);

// The panel templates of a data root: Template/<name>.XML, each a byte copy of a panel file.
class TTemplateStore {
public:
    static constexpr int kMaxNameLength = 32;

    explicit TTemplateStore(QString dataRoot);

    QString folder() const;
    // The file of a template, found without regard to letter case (the path to create when none is there).
    QString filePath(const QString& name) const;
    bool exists(const QString& name) const;

    // Every template, by its full name (the file name without its final ".XML"), sorted.
    QStringList names() const;

    // What typing does to a character: a blank becomes "_"; refused characters give a null QChar.
    static QChar typedChar(QChar c);
    // The name as typed, with every blank made "_" and the refused characters dropped.
    static QString typedName(const QString& text);
    // Empty when the name can be a template's file name; else the reason, for the user.
    static QString nameError(const QString& name);

    // Copies a panel file as the template name, replacing a template of that name only once the copy is
    // whole. False with the user's message in error.
    bool save(const QString& name, const QString& panelFile, QString* error) const;
    // Copies the template over a file (a new panel's file in Work).
    bool copyTo(const QString& name, const QString& target, QString* error) const;
    // Deletes the template of exactly that full name.
    bool remove(const QString& name, QString* error) const;
    // The panel type the template's PanelType attribute names; none when it names no known type.
    std::optional<TPanelType> panelType(const QString& name) const;

private:
    QString m_dataRoot;
};

} // namespace q4726
