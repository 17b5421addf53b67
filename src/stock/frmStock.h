// The current-stock chart: one coloured bar per active oil with its name and quantity, drawn from a
// hidden sheet; three sample bars while the ledger does not keep the stock.
#pragma once

#include "core/Global.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

namespace grid {
class Grid;
}

// The chart's frame in twips: width W, height H and the baseline B (from the picture's top).
struct StockChartFrame
{
    int width = 0;
    int height = 0;
    int baseline = 0;
};
StockChartFrame StockChartFrameFor(int pictureWidth, int pictureHeight);

// One bar in twips: its top left corner and size (a negative stock hangs below the baseline, so its
// top is the baseline's height or lower), the point its labels are centred on, and its colour.
struct StockChartBar
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0; // signed: negative below the baseline
    int labelCentre = 0;
    QColor color;
};

// Bar colours by position from 1; after the eleventh the table starts again.
QColor StockBarColor(int position);

// The bars of stocks drawn with the largest stock M (whole; 0: every bar flat on the baseline).
QList<StockChartBar> LayoutStockChart(
    const QList<double>& stocks, qint64 largest, const StockChartFrame& frame);

class frmStock : public QWidget
{
    Q_OBJECT

public:
    frmStock();
    ~frmStock() override;

    // Reads the stock again (or the sample bars) and redraws.
    void Refresh_Sheet();
    // Redraws the chart from the sheet.
    void DrawGraphic();

    // What the picture shows now, one image pixel per screen pixel.
    const QImage& picture() const { return m_picture; }
    StockChartFrame frame() const { return m_frame; }
    qint64 largestStock() const { return m_largest; }
    const QList<StockChartBar>& bars() const { return m_bars; }

    grid::Grid* grdList = nullptr;
    QWidget* picStock = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitPicture();
    void DrawAxes();
    void PrintLabel(int x, int y, const QString& text, int alignment);
    void DrawBar(int x, int y, int width, int height, const QColor& color, int alignment);
    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;
    void closeWindow();

    QImage m_picture;
    StockChartFrame m_frame;
    qint64 m_largest = 0;
    QList<StockChartBar> m_bars;
    bool m_placed = false;
};
