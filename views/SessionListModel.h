#pragma once
// The item model under the session-list frame: it stores nothing but the number of rows and
// asks the frame for every text, so the rows are always read live from the document. A change
// of the row count adds or removes rows at the end, which keeps the selection of the rows that
// stay, and marks every row as changed.
#include <QAbstractTableModel>

class TSessionLst;

class SessionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SessionListModel(TSessionLst* frame);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetRowCount(int count);
    // A column was added to the frame.
    void ColumnAdded();

private:
    TSessionLst* Frame;
    int Rows = 0;
    int Columns = 0;
};
