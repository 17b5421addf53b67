// A row of widgets kept under a grid's columns, each as wide as the columns it stands for, however
// the columns are sized or scrolled: totals line up with the figures they add up.
#pragma once

#include <QList>
#include <QWidget>

namespace grid {

class Grid;

class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(Grid* grid, QWidget* parent = nullptr);

    // Keeps the widget (reparented here) under the columns firstCol to lastCol; column 0 is the row
    // headers, so a caption can stand under them and the first columns.
    void place(QWidget* widget, int firstCol, int lastCol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct Item
    {
        QWidget* widget;
        int firstCol;
        int lastCol;
    };
    void arrange();
    // The column's left and right edges in this widget's coordinates.
    int leftOf(int col) const;
    int rightOf(int col) const;

    Grid* m_grid;
    QList<Item> m_items;
};

} // namespace grid
