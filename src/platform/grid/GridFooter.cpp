/*
 * Keeps footer widgets lined up under the grid's columns. Each placed widget records a column
 * range, and arrange() sets every widget's left and right edges from the row header's position and
 * the columns' viewport positions. It runs again whenever header sections resize, header
 * geometries change, or the horizontal scroll moves. It also runs when the grid or its viewport
 * (through the event filters) or the footer itself is resized, moved or shown.
 */
#include "platform/grid/GridFooter.h"

#include "platform/grid/Grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace grid {

GridFooter::GridFooter(Grid* grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
{
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &GridFooter::arrange);
    connect(header, &QHeaderView::geometriesChanged, this, &GridFooter::arrange);
    connect(grid->verticalHeader(), &QHeaderView::geometriesChanged, this, &GridFooter::arrange);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridFooter::arrange);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

void GridFooter::place(QWidget* widget, int firstCol, int lastCol)
{
    widget->setParent(this);
    m_items.append(Item { widget, firstCol, lastCol });
    updateGeometry();
    arrange();
}

QSize GridFooter::sizeHint() const
{
    int height = 0;
    for (const Item& item : m_items)
        height = std::max(height, item.widget->sizeHint().height());
    // Width 0 leaves the width to the layout; the height is that of the tallest placed widget, 0
    // when none is placed.
    return { 0, height };
}

bool GridFooter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void GridFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void GridFooter::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    arrange();
}

int GridFooter::leftOf(int col) const
{
    // Column 0 is the row-header strip; its edge goes through global coordinates because the
    // header and this footer have different parents.
    if (col == 0) return mapFromGlobal(m_grid->verticalHeader()->mapToGlobal(QPoint(0, 0))).x();
    // Grid column col is view column col - 1, and columnViewportPosition already counts the
    // horizontal scroll, so a column scrolled left gives a negative edge.
    const QPoint inViewport(m_grid->columnViewportPosition(col - 1), 0);
    return mapFromGlobal(m_grid->viewport()->mapToGlobal(inViewport)).x();
}

int GridFooter::rightOf(int col) const
{
    if (col == 0) return leftOf(0) + m_grid->verticalHeader()->width();
    return leftOf(col) + m_grid->columnWidth(col - 1);
}

void GridFooter::arrange()
{
    for (const Item& item : m_items) {
        const int left = leftOf(item.firstCol);
        const int right = rightOf(item.lastCol);
        // The width stops at 0 when the right edge lies left of the left edge, as for a range
        // given last-first.
        item.widget->setGeometry(left, 0, std::max(right - left, 0), height());
    }
}

} // namespace grid
