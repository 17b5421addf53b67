// Draws and edits the cells of a Grid by their column's type: a line edit for text and numbers
// (length limit, digits only), a drop-down list for List columns, no editor for tick boxes.
#pragma once

#include <QStyledItemDelegate>

namespace grid {

class Grid;

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(Grid* grid);

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // A line editor's text was given to its cell; taken is false when the cell did not take it (a
    // number cell and a text that is no number in its range) and kept what it held.
    void textCommitted(const QModelIndex& index, const QString& text, bool taken) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Grid* m_grid;
};

} // namespace grid
