#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// The rows of the inspector: one per visible setting of the shown object, caption and value. The row list is
// taken when an object is set and again only by recount(), so a setting hidden meanwhile keeps its row until
// the deferred recount runs.
class PropertyRowsModel : public QAbstractTableModel {
public:
    enum Column { CaptionColumn = 0, ValueColumn = 1 };
    enum Role {
        NameRole = Qt::UserRole + 1, // the setting's name
        KindRole,                    // the editor kind byte
        ReadOnlyRole,
        HelpTopicRole, // the help page address of the setting
    };

    explicit PropertyRowsModel(QObject* parent = nullptr);

    void setObject(TPropBase* object);
    TPropBase* object() const { return m_object.data(); }
    const QStringList& names() const { return m_names; }
    QString nameAt(int row) const;
    // -1 when no row shows that setting.
    int rowOf(const QString& name) const;
    // Takes the object's visible names again; true when they differ from the rows shown.
    bool recount();
    // Whether the object's visible names differ from the rows shown.
    bool rowsDiffer() const;
    // The values may have changed: the value column is painted again.
    void valuesChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The caption of a setting as the inspector shows it: translated, its leading spaces kept.
    static QString captionText(TPropBase& object, const QString& name);
    // The value of a setting as the inspector shows it.
    static QString valueText(TPropBase& object, const QString& name);
    // A check-box row (kind 15) is ticked when its value is "Yes" in any letter case.
    static bool isTicked(TPropBase& object, const QString& name);

private:
    static QStringList visibleNames(TPropBase& object);

    QPointer<TPropBase> m_object;
    QStringList m_names;
};

// The names of the four settings a one-row address or coder edits: the row's name without its last character
// followed by 1 to 4 ("IP1" gives IP1 to IP4).
QStringList octetNames(const QString& rowName);
// The names Coder1 to Coder4.
QStringList coderNames();

} // namespace q4726
