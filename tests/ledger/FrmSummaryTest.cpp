// The brief totals on one small ledger, read as a first-year file (opening-balance rows present) and
// as a carried file (none): the same figures per mode and class, the carried balance from
// Customer.BaseNoPay, the stored balance on the left and the computed one on the right; and the
// dialog showing them with its captions.
#include "ledger/FrmSummary.h"

#include "ledger/LedgerFixture.h"
#include "ledger/SummaryTotals.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace frm_summary_test {

namespace {

class FrmSummaryTest : public LedgerFixture
{
protected:
    void TearDown() override
    {
        ui::Forms::destroyAll();
        LedgerFixture::TearDown();
    }

    // Customers: 1 ordinary, 2 wholesale, 3 a supplier, 4 an ordinary one owing -1,234 with nothing
    // in the ledger. Customer 1 also has a line written while it was listed as wholesale; a
    // reservation, an opening stock and a payment's discount add nothing; a purchase line carries an
    // odd class and still counts on the purchase side.
    void seedTotals(bool firstYear)
    {
        exec({ QStringLiteral("DELETE FROM Trade"), QStringLiteral("DELETE FROM Customer"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                           "(1, 0, '가나', 1000, 51000), (2, 2, '도매', 2000, 12000), (3, 1, '공급', 5000, 805000), "
                           "(4, 0, '다라', 0, -1234)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, Quantity, SaleUnit, DC, SaleAll, "
                           "Collect, Reserve) VALUES "
                           "(10, 1, 0, 1, 1, 100, 100000, 0, 100000, 30000, 0),"
                           "(11, 1, 0, 1, 1, 20, 20500, 500, 20000, 0, 0),"
                           "(12, 1, 2, 2, 2, 50, 50000, 0, 50000, 10000, 0),"
                           "(13, 1, 0, 4, 0, 0, 0, 0, 0, 0, 1),"
                           "(14, 1, 2, 1, 1, 7, 7000, 0, 7000, 0, 0),"
                           "(20, 5, 0, 1, -1, 0, 120000, 500, 120000, 40000, 0),"
                           "(21, 5, 2, 2, -1, 0, 40000, 0, 40000, 30000, 0),"
                           "(22, 5, 1, 3, -1, 0, 1008000, 0, 1008000, 200000, 0),"
                           "(30, 0, 1, 3, 1, 1000, 1000000, 0, 1000000, 0, 0),"
                           "(31, 0, 0, 3, 1, 3, 3000, 0, 3000, 3000, 0),"
                           "(32, 2, 9, -1, 1, 500, 0, 0, 0, 0, 0)") });
        if (firstYear)
            exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, SaleAll) VALUES "
                                  "(40, 4, NULL, 1, 1000), (41, 4, NULL, 2, 2000), (42, 4, NULL, 3, 5000)") });
    }

    static QStringList shown(const SummaryTotals& t)
    {
        return { SummaryFigure(t.Carried), SummaryFigure(t.Goods), SummaryFigure(t.Paid), SummaryFigure(t.Balance) };
    }
};

TEST_F(FrmSummaryTest, SameFiguresInAFirstYearAndInACarriedFile)
{
    struct Case
    {
        const char* what;
        int mode;
        int gubun;
        const char* code;
        QStringList customer;
        QStringList year;
    };
    const Case cases[] = {
        // The payment's discount of 500 settled as much as its amount: paid 70,500.
        { "an ordinary customer", 1, 0, "1", { "1,000 ", "120,000 ", "70,500 ", "51,000 " },
            { "1,000 ", "120,000 ", "70,500 ", "50,500 " } },
        { "the same customer's line of the wholesale class", 1, 2, "1", { "1,000 ", "7,000 ", "0 ", "51,000 " },
            { "2,000 ", "57,000 ", "40,000 ", "19,000 " } },
        { "a wholesale customer", 1, 2, "2", { "2,000 ", "50,000 ", "40,000 ", "12,000 " },
            { "2,000 ", "57,000 ", "40,000 ", "19,000 " } },
        { "a supplier: purchase lines of any class", 0, 1, "3", { "5,000 ", "1,003,000 ", "203,000 ", "805,000 " },
            { "5,000 ", "1,003,000 ", "203,000 ", "805,000 " } },
        { "nothing in the ledger, a negative balance", 1, 0, "4", { "0 ", "0 ", "0 ", "-1,234 " },
            { "1,000 ", "120,000 ", "70,500 ", "50,500 " } },
        { "a customer that no longer exists", 1, 0, "99", { "0 ", "0 ", "0 ", "0 " },
            { "1,000 ", "120,000 ", "70,500 ", "50,500 " } },
    };
    for (const bool firstYear : { true, false }) {
        seedTotals(firstYear);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (firstYear ? " (first year)" : " (carried)"));
            EXPECT_EQ(shown(ShowCustomerTotals(*ActiveDB, c.mode, c.gubun, QString::fromLatin1(c.code))), c.customer);
            EXPECT_EQ(shown(ShowYearTotals(*ActiveDB, c.mode, c.gubun)), c.year);
        }
    }
}

TEST_F(FrmSummaryTest, DialogShowsCaptionsAndFiguresOfEachOpening)
{
    seedTotals(false);
    const auto texts = [](const auto& labels) {
        QStringList out;
        for (const QLabel* l : labels) out << l->text();
        return out;
    };

    // A file made before the sums had their indexes gets them at the first opening.
    exec({ QStringLiteral("DROP INDEX Trade_SaleSums"), QStringLiteral("DROP INDEX Trade_PaymentSums") });
    FrmSummary* w = ui::Forms::get<FrmSummary>();
    w->InitForm(0, 1, QStringLiteral("3"), QStringLiteral("공급"), QStringLiteral("2026"));
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM sqlite_master WHERE name IN ('Trade_SaleSums', 'Trade_PaymentSums') ORDER BY name")),
        (QStringList { "Trade_PaymentSums", "Trade_SaleSums" }));
    drive::showActive(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("거래 약식 집계"));
    EXPECT_EQ(w->SSPanel4->text(), QStringLiteral("거래처별 집계"));
    EXPECT_EQ(w->SSPanel2->text(), QStringLiteral("거래처명"));
    EXPECT_EQ(w->pnltrader->text(), QStringLiteral(" 공급"));
    EXPECT_EQ(w->pnlDate->text(), QStringLiteral("2026년 집계"));
    EXPECT_EQ(texts(w->pnlInfohead), (QStringList { "전기이월", "구매총액", "지불총액", "미 불 액" }));
    EXPECT_EQ(texts(w->pnltitle), (QStringList { "전기이월", "구매총액", "지불총액", "미불총액" }));
    EXPECT_EQ(texts(w->pnlInfo), (QStringList { "5,000 ", "1,003,000 ", "203,000 ", "805,000 " }));
    EXPECT_EQ(texts(w->pnlSum), (QStringList { "5,000 ", "1,003,000 ", "203,000 ", "805,000 " }));
    // Nothing the operator reads is cut off.
    for (QLabel* l : w->findChildren<QLabel*>())
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text())) << l->objectName().toStdString();

    // Opened again for another line: every caption and figure is that line's.
    w->InitForm(1, 0, QStringLiteral("4"), QStringLiteral("다라"), QStringLiteral("2025"));
    EXPECT_EQ(w->pnltrader->text(), QStringLiteral(" 다라"));
    EXPECT_EQ(w->pnlDate->text(), QStringLiteral("2025년 집계"));
    EXPECT_EQ(texts(w->pnlInfohead), (QStringList { "전기이월", "판매총액", "수금총액", "미 수 금" }));
    EXPECT_EQ(texts(w->pnltitle), (QStringList { "전기이월", "판매총액", "수금총액", "미수총액" }));
    EXPECT_EQ(texts(w->pnlInfo), (QStringList { "0 ", "0 ", "0 ", "-1,234 " }));
    EXPECT_EQ(texts(w->pnlSum), (QStringList { "1,000 ", "120,000 ", "70,500 ", "50,500 " }));

    // Esc closes the dialog; so does its button.
    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<FrmSummary>());
    w = ui::Forms::get<FrmSummary>();
    w->InitForm(1, 0, QStringLiteral("1"), QStringLiteral("가나"), QStringLiteral("2026"));
    drive::showActive(w);
    w->btnQuit->click();
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<FrmSummary>());
}

} // namespace

} // namespace frm_summary_test
