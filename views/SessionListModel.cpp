/*
 * Serves Qt's table queries from two counts held here and from the frame's texts. The counts
 * change only between Qt's begin and end calls, so attached views stay in step with them.
 */
#include "views/SessionListModel.h"

#include "platform/gui/QtText.h"
#include "views/TSessionLst.h"

SessionListModel::SessionListModel(TSessionLst* frame) : QAbstractTableModel(frame), Frame(frame) {}

int SessionListModel::rowCount(const QModelIndex& parent) const {
    // Table cells have no children, so a valid parent yields zero.
    return parent.isValid() ? 0 : Rows;
}

int SessionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Only the length is given as text; the other cells are painted by the frame.
    if (index.column() == Frame->LengthColumn)
        return ToQt(Frame->CellText(index.row(), index.column()));
    return QStringLiteral(" ");
}

QVariant SessionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(Frame->ColumnList.size()))
        return {};
    return ToQt(Frame->HeaderCaption(section));
}

void SessionListModel::SetRowCount(int count) {
    // Qt's row ranges are inclusive: growing from 3 to 5 announces rows 3 to 4, and shrinking from
    // 5 to 3 removes the same two.
    if (count > Rows) {
        beginInsertRows(QModelIndex(), Rows, count - 1);
        Rows = count;
        endInsertRows();
    } else if (count < Rows) {
        beginRemoveRows(QModelIndex(), count, Rows - 1);
        Rows = count;
        endRemoveRows();
    }
    // Without rows or columns there is no valid corner index to announce.
    if (Rows > 0 && Columns > 0)
        emit dataChanged(index(0, 0), index(Rows - 1, Columns - 1));
}

void SessionListModel::ColumnAdded() {
    beginInsertColumns(QModelIndex(), Columns, Columns);
    ++Columns;
    endInsertColumns();
}
