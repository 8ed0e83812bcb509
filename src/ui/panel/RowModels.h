#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace q4726 {

class TPropDevice;
class TPropPanelOutput;

// A read-only table of texts; rows may be highlighted and one column may be editable.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using EditHandler = std::function<bool(int row, const QString& text)>;

    explicit TextTableModel(QStringList headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    QStringList headers() const { return m_headers; }
    QStringList rowCells(int row) const { return m_cells.at(row); }
    QString cell(int row, int column) const { return m_cells.at(row).value(column); }
    void setHighlighted(const QSet<int>& rows);
    const QSet<int>& highlighted() const { return m_highlighted; }
    // Cells of that column are edited through handler, which stores the text.
    void setEditableColumn(int column, EditHandler handler);
    void setCell(int row, int column, const QString& text);
    // Rows are dragged under this type, tagged with the model's name so that a drop knows its source.
    void setDragType(const QString& mimeType) { m_dragType = mimeType; }

    void resetCells(std::vector<QStringList> cells);

protected:
    void appendCells(const QStringList& cells);

private:
    QStringList m_headers;
    std::vector<QStringList> m_cells;
    QSet<int> m_highlighted;
    int m_editableColumn = -1;
    EditHandler m_edit;
    QString m_dragType;
};

// One candidate or member: a loop device (or one channel of it), or a panel output.
struct DeviceRow {
    TPropDevice* device = nullptr;
    TPropPanelOutput* output = nullptr;
    int loop = 0;
    int address = 0;
    QString channel; // empty for a device without channels
    int channelIndex = 0;
    int outputNumber = 0;
    QString typeCaption;
    bool detector = false;

    bool sameItem(const DeviceRow& other) const {
        return device == other.device && output == other.output && channel == other.channel;
    }
};

// Candidate or member rows; a device channel (or panel output) is listed once.
class DeviceRowModel : public TextTableModel {
    Q_OBJECT
public:
    using TextTableModel::TextTableModel;

    void clear();
    // False, with nothing added, when the item is listed already.
    bool add(const DeviceRow& row, const QStringList& cells);
    int indexOf(const DeviceRow& row) const;
    const DeviceRow& row(int n) const { return m_rows.at(n); }
    int size() const { return int(m_rows.size()); }

private:
    using Key = std::tuple<const void*, const void*, QString>;
    static Key keyOf(const DeviceRow& row) { return {row.device, row.output, row.channel}; }

    std::vector<DeviceRow> m_rows;
    // Row of each listed item, so that a full loop's thousands of channel rows are checked in log time.
    std::map<Key, int> m_index;
};

// The MIME types of the forms' drags.
inline constexpr char kDeviceRowsMime[] = "application/x-q4726-device-rows";
inline constexpr char kOutputGroupMime[] = "application/x-q4726-output-group";

} // namespace q4726
