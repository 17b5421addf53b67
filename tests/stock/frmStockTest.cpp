// The current-stock chart: the bars' geometry for known stocks, their colours, and what the window
// draws from the oils' stock or, while the stock is not linked, from its sample bars.
#include "stock/frmStock.h"

#include "app/frmMain.h"
#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <array>

namespace frm_stock_test {

namespace {

// The layout is checked from numbers alone, without a window. StockChartFrameFor turns the
// picture's size into a frame: 3000 wide gives 2700, and 2620 high gives 2400. The baseline is
// 2440, which is the top of the tallest bar (y 40) plus the full height of 2400.
TEST(StockChartLayout, BarsForKnownStocks)
{
    // A picture of 3000 x 2620 twips: W 2700, H 2400, baseline 2440.
    const StockChartFrame frame = StockChartFrameFor(3000, 2620);
    EXPECT_EQ(frame.width, 2700);
    EXPECT_EQ(frame.height, 2400);
    EXPECT_EQ(frame.baseline, 2440);

    // The largest stock is given separately rather than worked out from the list. In the third
    // case it is 0 while the list holds 0 and -10.
    struct Case
    {
        const char* label;
        QList<double> stocks;
        qint64 largest;
        // x, y, width, height, label centre of each bar
        QList<std::array<int, 5>> bars;
    };
    // Heights are stock / largest × 2400, and y is the baseline minus the height. For example,
    // 1000/4000 × 2400 = 600 and 2440 − 600 = 1840. A stock of −50 gives −1200, so y = 2440 + 1200
    // = 3640. A stock of 1 gives 24 and y 2416. Bars start at 250 and step by s: 900 in the first
    // case, 338 in the second. With a largest stock of 0 every height is 0. Those bars are 1181
    // wide and step by 1350. The label centre is 250 + 590.5 = 840.5, which rounds to even as 840.
    const Case cases[] = {
        // s = 900, w = round(787.5) = 788 (halves to even), centre round(x + 394).
        { "three bars, the largest reaching 40 twips below the top", { 1000, 2000, 4000 }, 4000,
            { { 250, 1840, 788, 600, 644 }, { 1150, 1240, 788, 1200, 1544 },
                { 2050, 40, 788, 2400, 2444 } } },
        // s = round(337.5) = 338, w = round(295.75) = 296.
        { "a negative stock hangs below the baseline", { 100, -50, 0, 1, 1, 1, 1, 1 }, 100,
            { { 250, 40, 296, 2400, 398 }, { 588, 3640, 296, -1200, 736 }, { 926, 2440, 296, 0, 1074 },
                { 1264, 2416, 296, 24, 1412 }, { 1602, 2416, 296, 24, 1750 }, { 1940, 2416, 296, 24, 2088 },
                { 2278, 2416, 296, 24, 2426 }, { 2616, 2416, 296, 24, 2764 } } },
        { "no stock above 0: every bar flat on the baseline", { 0, -10 }, 0,
            { { 250, 2440, 1181, 0, 840 }, { 1600, 2440, 1181, 0, 2190 } } },
        { "no oil, no bar", {}, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The bars come back in the order of the stocks, one for each stock.
        const QList<StockChartBar> bars = LayoutStockChart(c.stocks, c.largest, frame);
        ASSERT_EQ(bars.size(), c.bars.size());
        for (qsizetype i = 0; i < bars.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const std::array<int, 5> got { bars[i].x, bars[i].y, bars[i].width, bars[i].height,
                bars[i].labelCentre };
            EXPECT_EQ(got, c.bars[i]);
            // Each bar's colour is the table colour at its 1-based position.
            EXPECT_EQ(bars[i].color, StockBarColor(int(i) + 1));
        }
    }
}

// Positions 1 to 11 read the table directly. Position 12 and position 23 both give position 1's
// colour, so the colours repeat every 11 bars.
TEST(StockChartLayout, ColoursFollowTheTableAndStartAgainAfterTheEleventh)
{
    EXPECT_EQ(StockBarColor(1), QColor(255, 192, 128));
    EXPECT_EQ(StockBarColor(10), QColor(0, 0, 255));
    EXPECT_EQ(StockBarColor(11), QColor(0, 0, 0));
    EXPECT_EQ(StockBarColor(12), StockBarColor(1));
    EXPECT_EQ(StockBarColor(23), StockBarColor(1));
}

class frmStockTest : public CustomerFixture
{
protected:
    // The form is fetched through ui::Forms, shown, and waited on until the window system exposes
    // it. Only then are its picture and bars read.
    frmStock* shownChart()
    {
        frmStock* window = ui::Forms::get<frmStock>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    // The picture's pixel at a point given in twips.
    static QColor pixelAt(const frmStock* window, double xTwips, double yTwips)
    {
        // Fifteen twips make one pixel here, and the division truncates: 150 twips is pixel 10,
        // and 44 twips is pixel 2.
        return window->picture().pixelColor(int(xTwips / 15.0), int(yTwips / 15.0));
    }
    // A line one pixel wide lands on one of the pixels around its position.
    static bool blackNear(const frmStock* window, double xTwips, double yTwips)
    {
        // The check looks at a 3 × 3 block of pixels, one pixel (15 twips) either side of the
        // point in each direction.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (pixelAt(window, xTwips + 15 * dx, yTwips + 15 * dy) == QColor(Qt::black)) return true;
        return false;
    }
    static QColor background(const frmStock* window)
    {
        // The top-right pixel of the picture stands for the background colour in the checks.
        return window->picture().pixelColor(window->picture().width() - 1, 0);
    }

    void addOil(int code, const QString& name, const QString& stock, bool active = true)
    {
        // Stock goes into the SQL unquoted. So "NULL" stores a null stock and "500.5" stores a
        // fraction. Used is 1 for an active oil and 0 otherwise, and Disp is always 1.
        exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Stock, Used, Disp) VALUES (%1, '%2', %3, %4, 1)")
                   .arg(code)
                   .arg(name, stock)
                   .arg(active ? 1 : 0) });
    }
};

// With StockLinked false, the stored stock of 99999 plays no part. The largest stock is 40000, the
// three sample names fill column 2, and column 1 stays empty. The picture covers the whole window.
TEST_F(frmStockTest, WithoutLinkedStockTheSampleBarsAreDrawn)
{
    addOil(1, QStringLiteral("경유"), QStringLiteral("99999"));
    StockLinked = false;
    frmStock* window = shownChart();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("현재 재고량 (2026년)"));
    EXPECT_EQ(window->picStock->geometry(), window->rect());
    EXPECT_EQ(window->largestStock(), 40000);
    const QStringList names { "실내등유", "보일러등유", "경유" };
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(window->grdList->cellText(2, row), names[row - 1]);
        EXPECT_EQ(window->grdList->cellText(1, row), QString());
    }
    const StockChartFrame frame = window->frame();
    const QList<StockChartBar>& bars = window->bars();
    ASSERT_EQ(bars.size(), 3);
    const int heights[] = { frame.height / 2, frame.height * 3 / 4, frame.height };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(bars[i].height, heights[i], 1);
        EXPECT_EQ(bars[i].y + bars[i].height, frame.baseline);
        // The drawn bar: its colour inside, the background above it.
        const double inside = bars[i].x + 30;
        EXPECT_EQ(pixelAt(window, inside, frame.baseline - 30), StockBarColor(i + 1));
        EXPECT_EQ(pixelAt(window, inside, bars[i].y + bars[i].height * 3 / 4), StockBarColor(i + 1));
        // 45 twips is three pixels above the bar's top, where only background should show.
        EXPECT_EQ(pixelAt(window, inside, bars[i].y - 45), background(window));
    }
    // The axes.
    EXPECT_TRUE(blackNear(window, 150, 20));
    EXPECT_TRUE(blackNear(window, 60, frame.baseline));
}

// Oil 2 is inactive, so its 90000 neither adds a row nor becomes the largest stock. Oil 3's −100
// gives a bar with negative height whose colour shows below the baseline. Oil 4's null stock is
// listed as 0.
TEST_F(frmStockTest, LinkedStockDrawsTheActiveOilsAndEscCloses)
{
    addOil(1, QStringLiteral("등유"), QStringLiteral("500.5"));
    addOil(2, QStringLiteral("폐유"), QStringLiteral("90000"), false);
    addOil(3, QStringLiteral("경유"), QStringLiteral("-100"));
    addOil(4, QStringLiteral("휘발유"), QStringLiteral("NULL"));
    StockLinked = true;
    frmStock* window = shownChart();
    EXPECT_EQ(window->grdList->maxRows(), 3);
    EXPECT_EQ(window->grdList->cellText(2, 2), QStringLiteral("경유"));
    EXPECT_EQ(window->grdList->cellText(3, 3), QStringLiteral("0"));
    EXPECT_EQ(window->largestStock(), 500); // 500.5 halves to even
    const QList<StockChartBar>& bars = window->bars();
    ASSERT_EQ(bars.size(), 3);
    const StockChartFrame frame = window->frame();
    EXPECT_EQ(bars[1].y, frame.baseline - bars[1].height);
    EXPECT_LT(bars[1].height, 0);
    EXPECT_EQ(pixelAt(window, bars[1].x + 30, frame.baseline + 30), StockBarColor(2));

    // The stock of that moment on each refresh.
    exec({ QStringLiteral("UPDATE Oil SET Stock = 1000 WHERE Code = 4") });
    // After oil 4's stock becomes 1000, the refresh reads it again. That stock is now the largest,
    // so its bar reaches y 40, the top of the frame.
    window->Refresh_Sheet();
    EXPECT_EQ(window->largestStock(), 1000);
    EXPECT_EQ(window->bars()[2].y, 40);

    // Esc on the picture unloads the form itself, not only its window.
    QTest::keyClick(window->picStock, Qt::Key_Escape);
    EXPECT_FALSE(ui::Forms::isLoaded<frmStock>());
}

// With only an inactive oil, every pixel equals the background, so not even the axes are drawn.
TEST_F(frmStockTest, WithNoActiveOilThePictureStaysEmpty)
{
    addOil(1, QStringLiteral("폐유"), QStringLiteral("100"), false);
    StockLinked = true;
    frmStock* window = shownChart();
    EXPECT_TRUE(window->bars().isEmpty());
    const QImage& picture = window->picture();
    const QColor empty = background(window);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixelColor(x, y), empty) << x << "," << y;
}

// Here the form lives in an MDI sub-window. Its left edge is 2500 / 15 = 166.67 pixels, rounded to
// 167, from the viewport's right edge. The sub-window offers no maximise button.
TEST_F(frmStockTest, AsAChildOfTheMainWindowItSitsAtTheTopRight)
{
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    frmStock* window = ui::Forms::get<frmStock>();
    main->ShowChild(window);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    // 2500 twips from the right edge of the client area.
    EXPECT_EQ(frame->geometry().topLeft(), QPoint(main->mdiArea()->viewport()->width() - 167, 0));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->bars().size(), 3);
}

// With 12 active oils, the 11th bar takes the table's last colour (black) and the 12th takes the
// first colour again.
TEST_F(frmStockTest, TheTwelfthBarTakesTheFirstColourAgain)
{
    for (int code = 1; code <= 12; ++code)
        addOil(code, QStringLiteral("유%1").arg(code), QStringLiteral("100"));
    StockLinked = true;
    frmStock* window = shownChart();
    const QList<StockChartBar>& bars = window->bars();
    ASSERT_EQ(bars.size(), 12);
    EXPECT_EQ(bars[10].color, QColor(0, 0, 0));
    EXPECT_EQ(bars[11].color, StockBarColor(1));
}

} // namespace

} // namespace frm_stock_test
