/*
 * Serves a two-column table, caption and value, for the visible settings of one object. The names
 * are copied into m_names when an object is set or recounted, and row numbers index that copy,
 * while captions and values are read from the object at each data() call. A change in visibility
 * therefore needs recount(), whereas a changed value needs just valuesChanged().
 */
#include "ui/inspector/PropertyRowsModel.h"

#include <QLocale>

#include "model/text/ResStrings.h"
#include "ui/inspector/EditorCore.h"

namespace q4726 {

namespace {

const QString kPassword = QStringLiteral("Password");

} // namespace

// The last character is dropped whatever it is, so "IP3" gives the same four names as "IP1".
QStringList octetNames(const QString& rowName) {
    const QString stem = rowName.left(rowName.size() - 1);
    return {stem + QLatin1Char('1'), stem + QLatin1Char('2'), stem + QLatin1Char('3'),
            stem + QLatin1Char('4')};
}

QStringList coderNames() {
    return {QStringLiteral("Coder1"), QStringLiteral("Coder2"), QStringLiteral("Coder3"),
            QStringLiteral("Coder4")};
}

PropertyRowsModel::PropertyRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList PropertyRowsModel::visibleNames(TPropBase& object) {
    QStringList names;
    const int n = object.VisibleCount();
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names.append(object.VisibleName(i));
    return names;
}

void PropertyRowsModel::setObject(TPropBase* object) {
    beginResetModel();
    m_object = object;
    m_names = object ? visibleNames(*object) : QStringList();
    endResetModel();
}

QString PropertyRowsModel::nameAt(int row) const {
    return row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
}

int PropertyRowsModel::rowOf(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i) {
        // Letter case is ignored here, while rowsDiffer() compares the names exactly and in order.
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool PropertyRowsModel::rowsDiffer() const {
    // The QPointer turns null when the object is destroyed. Leftover names then count as a
    // difference, so the next recount() empties the table.
    if (!m_object)
        return !m_names.isEmpty();
    return visibleNames(*m_object) != m_names;
}

bool PropertyRowsModel::recount() {
    if (!rowsDiffer())
        return false;
    // A reset makes views drop their selection and current index, which is why an unchanged list
    // returns before this point.
    beginResetModel();
    m_names = m_object ? visibleNames(*m_object) : QStringList();
    endResetModel();
    return true;
}

void PropertyRowsModel::valuesChanged() {
    // Without rows the last index would be built from row -1 and be invalid. The caption column is
    // left out of the signal.
    if (!m_names.isEmpty())
        emit dataChanged(index(0, ValueColumn), index(int(m_names.size()) - 1, ValueColumn));
}

int PropertyRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_names.size());
}

int PropertyRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

Qt::ItemFlags PropertyRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant PropertyRowsModel::data(const QModelIndex& index, int role) const {
    // The object can be gone while its names still fill the rows, so the pointer is tested as well
    // as the row.
    if (!index.isValid() || index.row() >= m_names.size() || !m_object)
        return QVariant();
    TPropBase& object = *m_object;
    const QString& name = m_names.at(index.row());
    // Views call data() while painting, and an exception must not travel through Qt's code.
    try {
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == CaptionColumn)
                return captionText(object, name);
            return valueText(object, name);
        case Qt::CheckStateRole:
            // The mask drops the top bit of the kind byte, so 0x0F and 0x8F both count as kind 15.
            // KindRole hands out the byte unmasked.
            if (index.column() == ValueColumn && (object.GetEditorKind(name) & 0x7F) == 15)
                return isTicked(object, name) ? Qt::Checked : Qt::Unchecked;
            return QVariant();
        case NameRole:
            return name;
        case KindRole:
            return int(object.GetEditorKind(name));
        case ReadOnlyRole:
            return object.IsReadOnly(name);
        case HelpTopicRole: {
            QString url;
            object.GetHelpTopic(name, url);
            return url;
        }
        default:
            return QVariant();
        }
    } catch (...) {
        // A setting that cannot be read shows nothing.
        return QVariant();
    }
}

// The spaces are taken off before the lookup and put back after it: "  Zona" is translated as
// "Zona" and gets its two spaces again.
QString PropertyRowsModel::captionText(TPropBase& object, const QString& name) {
    const QString caption = object.GetCaption(name);
    qsizetype spaces = 0;
    while (spaces < caption.size() && caption.at(spaces) == QLatin1Char(' '))
        ++spaces;
    return QString(spaces, QLatin1Char(' ')) + Translate(caption.mid(spaces));
}

bool PropertyRowsModel::isTicked(TPropBase& object, const QString& name) {
    return readSetting(&object, name).toUpper() == QLatin1String("YES");
}

QString PropertyRowsModel::valueText(TPropBase& object, const QString& name) {
    const uint8_t kind = object.GetEditorKind(name) & 0x7F;
    // Tested before the kind, so this setting is masked whatever editor it has. A value of six
    // characters shows six asterisks.
    if (name.compare(kPassword, Qt::CaseInsensitive) == 0)
        return QString(readSetting(&object, name).size(), QLatin1Char('*'));
    switch (kind) {
    case 1:
        return Translate(QStringLiteral("(Memo)"));
    case 5: {
        const QString value = readSetting(&object, name);
        // "N/A" is no date and passes through unchanged; other text that does not parse as a date
        // shows as empty.
        if (value == QLatin1String("N/A"))
            return value;
        const std::optional<QDate> date = parseDateText(value);
        return date ? QLocale().toString(*date, QLocale::ShortFormat) : QString();
    }
    case 7: {
        QStringList parts;
        // The four coder settings are read whatever the row's own name is; 1, 2, 3 and 4 show as
        // 1-2-3-4.
        for (const QString& n : coderNames())
            parts.append(QString::number(textAsNumber(readSetting(&object, n))));
        return parts.join(QLatin1Char('-'));
    }
    case 8:
    case 9: {
        QStringList parts;
        // Row "IP1" with the values 192, 168, 0 and 10 shows 192.168.0.10.
        for (const QString& n : octetNames(name))
            parts.append(readSetting(&object, n));
        return parts.join(QLatin1Char('.'));
    }
    case 14:
        return Translate(QStringLiteral("(Hora de Verão)"));
    case 15:
        // The tick comes from CheckStateRole, so the cell carries no text beside it.
        return QString();
    case 16:
        return readSetting(&object, name);
    default:
        break;
    }
    const QString value = readSetting(&object, name);
    const SettingKind type = object.KindOf(name);
    // A plain text or number is shown as it stands; only a value with a caption of its own is shown by it.
    if (type != SettingKind::Enumeration && !object.HasEnumCaption(name, value))
        return value;
    return Translate(object.GetEnumCaption(name, value));
}

} // namespace q4726
