/*
 * Draws the current-stock chart. Refresh_Sheet fills the hidden grid from the Oil query, or with
 * three sample rows when StockLinked is false, and records the largest stock. DrawGraphic reads
 * the grid back, lays out the bars with LayoutStockChart, and paints bars, labels and axes into
 * m_picture, which StockPictureBox shows. All layout is done in twips and turned into pixels only
 * when painting. A resize, or YearNews::opened, makes the chart refit and redraw.
 */
#include "stock/frmStock.h"

#include "core/StoredValues.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "platform/grid/Grid.h"
#include "platform/text/Format.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

namespace {

// Layout values are in twips; a value is divided by this only when it is painted, so 150 twips
// become 10 pixels.
constexpr double kTwipsPerPixel = 15.0;
// 2500 by 3440 twips at 15 twips a pixel, less the frame and the title bar.
namespace stock_local {
constexpr int kWidth = 158;
constexpr int kHeight = 199;
// The outer width used to place the frame: 2500 / 15 gives 166.67, which rounds to 167 pixels back
// from the client area's right edge.
constexpr int kOuterWidthTwips = 2500;

// Refresh_Sheet reads the columns by index 0, 1, 2, so the column order of this SELECT matters.
const char* const kOilSql = "SELECT Code, Name, Stock FROM Oil WHERE Used = 1 AND Disp = 1 ORDER BY Code";

// Grid columns count from 1, and row 0 holds the headings, so data rows start at 1.
constexpr int kCodeCol = 1, kNameCol = 2, kStockCol = 3;
} // namespace stock_local

// StockBarColor cycles through these eleven colours by bar position.
const QColor kBarColors[] = {
    { 255, 192, 128 },
    { 255, 255, 128 },
    { 128, 255, 128 },
    { 128, 255, 255 },
    { 128, 128, 255 },
    { 255, 128, 255 },
    { 255, 128, 128 },
    { 255, 128, 0 },
    { 0, 192, 0 },
    { 0, 0, 255 },
    { 0, 0, 0 },
};

int roundTwips(double value)
{
    return int(text::roundHalfEven(value));
}

double toPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

// The picture box: it shows the window's drawing, kept in an image so that it survives being
// covered and uncovered.
class StockPictureBox : public QWidget
{
public:
    // The box keeps a pointer to frmStock's member image, so it paints whatever DrawGraphic last
    // put there, even after that image is reallocated.
    StockPictureBox(const QImage* picture, QWidget* parent)
        : QWidget(parent)
        , m_picture(picture)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, *m_picture);
    }

private:
    const QImage* m_picture;
};

} // namespace

// Example: a 158 by 199 pixel picture is 2370 by 2985 twips. That gives a frame 2070 wide and 2765
// high, with the baseline at 2805.
StockChartFrame StockChartFrameFor(int pictureWidth, int pictureHeight)
{
    StockChartFrame frame;
    frame.width = pictureWidth - 300;
    frame.height = pictureHeight - 220;
    frame.baseline = frame.height + 40;
    return frame;
}

QColor StockBarColor(int position)
{
    constexpr int count = int(std::size(kBarColors));
    // Positions below 1 count as 1. Position 12 gives (12 - 1) % 11 = 0, which is the first colour
    // again.
    return kBarColors[((std::max(position, 1) - 1) % count)];
}

// Each bar gets an equal share of the frame's width and fills seven eighths of it, and its height
// scales its stock against largest. Example: width 2070 and 3 stocks give spacing 690, bars at x
// 250, 940 and 1630, and width 604. A stock of 30000 against 40000 with height 2765 gives 2074, so
// y is 2805 - 2074 = 731.
QList<StockChartBar> LayoutStockChart(
    const QList<double>& stocks, qint64 largest, const StockChartFrame& frame)
{
    QList<StockChartBar> bars;
    const int n = int(stocks.size());
    // With no stocks it returns at once, so the division by n never meets zero.
    if (n == 0) return bars;
    const int spacing = roundTwips(double(frame.width) / n);
    for (int i = 1; i <= n; ++i) {
        StockChartBar bar;
        bar.x = (i - 1) * spacing + 250;
        bar.width = roundTwips(spacing - spacing / 8.0);
        // A negative stock gives a negative height, so y falls below the baseline.
        bar.height = largest != 0 ? roundTwips(frame.height * stocks[i - 1] / double(largest)) : 0;
        bar.y = frame.baseline - bar.height;
        bar.labelCentre = roundTwips(bar.x + bar.width / 2.0);
        bar.color = StockBarColor(i);
        bars << bar;
    }
    return bars;
}

frmStock::frmStock()
{
    setWindowTitle(QStringLiteral("현재 재고량"));
    // Closing the window does not delete the object.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setFixedSize(stock_local::kWidth, stock_local::kHeight);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    grdList->setMaxCols(stock_local::kStockCol);
    grdList->setMaxRows(0);
    grdList->setCellText(stock_local::kCodeCol, 0, QStringLiteral("코드"));
    grdList->setCellText(stock_local::kNameCol, 0, QStringLiteral("석 유 명"));
    grdList->setCellText(stock_local::kStockCol, 0, QStringLiteral("현재재고량"));
    grdList->hide();

    picStock = new StockPictureBox(&m_picture, this);
    picStock->setObjectName(QStringLiteral("picStock"));
    QFont font(QStringLiteral("돋움"));
    font.setPointSizeF(8.25);
    picStock->setFont(font);
    picStock->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the window goes to the picture box, which receives every key; the event
    // filter below then catches Escape.
    setFocusProxy(picStock);
    // Every key of the window comes here first.
    picStock->installEventFilter(this);
    // This must run before Refresh_Sheet, because the layout reads m_frame.
    fitPicture();
    Refresh_Sheet();
    // It charts the stock of the year the sales entry's list shows, and follows the list.
    connect(&YearNews::hub(), &YearNews::opened, this, &frmStock::Refresh_Sheet);
}

void frmStock::fitPicture()
{
    picStock->setGeometry(0, 0, width(), height());
    const int widthTwips = roundTwips(picStock->width() * kTwipsPerPixel);
    const int heightTwips = roundTwips(picStock->height() * kTwipsPerPixel);
    m_frame = StockChartFrameFor(widthTwips, heightTwips);
}

frmStock::~frmStock() = default;

void frmStock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPicture();
    Refresh_Sheet();
}

void frmStock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Runs only inside an MDI sub-window, and only on the first show; m_placed stops later shows
    // from moving it back.
    if (!frame || m_placed) return;
    m_placed = true;
    // Placed once at the top right of the client area, in a fixed frame.
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    frame->adjustSize();
    // The frame is fixed at the size adjustSize gave it, so the user cannot resize it.
    frame->setFixedSize(frame->size());
    if (QMdiArea* area = frame->mdiArea())
        frame->move(area->viewport()->width() - roundTwips(stock_local::kOuterWidthTwips / kTwipsPerPixel), 0);
    frame->show();
}

void frmStock::Refresh_Sheet()
{
    setWindowTitle(CaptionWithYear(QStringLiteral("현재 재고량"), ActiveDB));
    // m_largest only grows inside the loop, so it starts at 0. If every stock is zero or negative
    // it stays 0, and every bar lies flat.
    m_largest = 0;
    grdList->clearSheet();
    if (StockLinked) {
        RsPtr rs = OpenDB(QString::fromLatin1(stock_local::kOilSql), true);
        // The row count comes from recordCount before the loop, and rows are then filled from 1.
        grdList->setMaxRows(rs ? rs->recordCount() : 0);
        int row = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++row;
            const double stock = StoredNumber(rs->value(2));
            grdList->setCellText(stock_local::kCodeCol, row, rs->value(0).toString());
            grdList->setCellText(stock_local::kNameCol, row, rs->value(1).toString());
            // Written with up to 15 significant digits, so DrawGraphic can parse the number back.
            grdList->setCellText(stock_local::kStockCol, row, QString::number(stock, 'g', 15));
            if (stock > double(m_largest)) m_largest = text::roundHalfEven(stock);
        }
    } else {
        // The sample rows have no code; their largest, 40000, is set directly.
        const QString names[]
            = { QStringLiteral("실내등유"), QStringLiteral("보일러등유"), QStringLiteral("경유") };
        const QString stocks[]
            = { QStringLiteral("20000"), QStringLiteral("30000"), QStringLiteral("40000") };
        grdList->setMaxRows(3);
        for (int row = 1; row <= 3; ++row) {
            grdList->setCellText(stock_local::kNameCol, row, names[row - 1]);
            grdList->setCellText(stock_local::kStockCol, row, stocks[row - 1]);
        }
        m_largest = 40000;
    }
    DrawGraphic();
}

void frmStock::DrawGraphic()
{
    // The image is reallocated only when the picture box changed size; otherwise it is cleared
    // with the window colour and reused.
    if (m_picture.size() != picStock->size()) m_picture = QImage(picStock->size(), QImage::Format_RGB32);
    // Cleared first, so bars() reports nothing stale when the image is null or the sheet is empty.
    m_bars.clear();
    if (m_picture.isNull()) return;
    m_picture.fill(picStock->palette().color(QPalette::Active, QPalette::Window));

    const int n = grdList->maxRows();
    if (n > 0) {
        QStringList texts;
        QList<double> stocks;
        for (int row = 1; row <= n; ++row) {
            QString v = grdList->cellText(stock_local::kStockCol, row);
            // An empty stock cell counts as 0, and so does one that fails to parse.
            if (v.isEmpty()) v = QStringLiteral("0");
            texts << v;
            stocks << text::parseNumber(v).value_or(0.0);
        }
        m_bars = LayoutStockChart(stocks, m_largest, m_frame);
        // m_bars has one entry per stock, so indexing it up to n stays in range.
        for (int i = 0; i < n; ++i) {
            const StockChartBar& bar = m_bars[i];
            DrawBar(bar.x, bar.y, bar.width, bar.height, bar.color, 1);
            // The name sits 40 twips below the bar's top and the quantity one text line lower;
            // both are centred on labelCentre.
            PrintLabel(bar.labelCentre, bar.y + 40, grdList->cellText(stock_local::kNameCol, i + 1), 2);
            const QString quantity = text::formatQuantity(stocks[i]);
            PrintLabel(bar.labelCentre, roundTwips(textHeight(quantity) + bar.y + 40), quantity, 2);
        }
        DrawAxes();
    }
    picStock->update();
}

// The vertical axis runs the full height at 150 twips, the horizontal one along the baseline. The
// "0" label is right-aligned to end at 110 twips.
void frmStock::DrawAxes()
{
    const int width = roundTwips(m_picture.width() * kTwipsPerPixel);
    const int height = roundTwips(m_picture.height() * kTwipsPerPixel);
    QPainter painter(&m_picture);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(toPixels(150), 0), QPointF(toPixels(150), toPixels(height)));
    painter.drawLine(
        QPointF(0, toPixels(m_frame.baseline)), QPointF(toPixels(width), toPixels(m_frame.baseline)));
    painter.end();
    PrintLabel(110, m_frame.baseline + 40, QStringLiteral("0"), 0);
}

void frmStock::PrintLabel(int x, int y, const QString& text, int alignment)
{
    // Alignment 0 makes x the right end of the text, 2 its centre, and any other value its left
    // end. The ascent is added so the text's top sits at y.
    int left = x;
    if (alignment == 0)
        left = x - textWidth(text);
    else if (alignment == 2)
        left = x - textWidth(text) / 2;
    QPainter painter(&m_picture);
    painter.setFont(picStock->font());
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(QPointF(toPixels(left), toPixels(y) + painter.fontMetrics().ascent()), text);
}

void frmStock::DrawBar(int x, int y, int width, int height, const QColor& color, int alignment)
{
    // Same alignment codes as PrintLabel; DrawGraphic passes 1, so x stays the left edge.
    // normalized() makes the rectangle valid when the height is negative.
    if (alignment == 0)
        x -= width;
    else if (alignment == 2)
        x -= roundTwips(width / 2.0);
    QPainter painter(&m_picture);
    painter.setPen(QPen(color, 0));
    painter.setBrush(color);
    painter.drawRect(
        QRectF(QPointF(toPixels(x), toPixels(y)), QPointF(toPixels(x + width), toPixels(y + height)))
            .normalized());
}

int frmStock::textWidth(const QString& text) const
{
    // Measured in pixels with the picture's font, then converted to twips to match the layout.
    return roundTwips(QFontMetricsF(picStock->font()).horizontalAdvance(text) * kTwipsPerPixel);
}

// The text is ignored: the result is the font's line height.
int frmStock::textHeight(const QString&) const
{
    return roundTwips(QFontMetricsF(picStock->font()).height() * kTwipsPerPixel);
}

bool frmStock::eventFilter(QObject* watched, QEvent* event)
{
    // Escape pressed on the picture box closes the window; every other event goes on as usual.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmStock::keyPressEvent(QKeyEvent* event)
{
    // Catches Escape when the window itself, not the picture box, has the focus.
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmStock::closeWindow()
{
    CloseChildWindow(this);
}
