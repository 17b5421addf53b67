// The status reports that read one year file, asked in January for a period of another year or one
// reaching over the year's end: the period's own year file is read, or the operator is told plainly
// and the list shown stays; never a carried balance from the wrong file.
#include "reports/frmAmount.h"

#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "core/YearFiles.h"
#include "ledger/YearEnd.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/ReportFrame.h"
#include "reports/ReportWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace report_period_years_test {

namespace {

class ReportPeriodYearsTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        setUpReports(QDate(2027, 1, 5), QStringLiteral("period.pdf"));
        // A small dealer's November and December: 한빛상회 owed 50,000 on 2026-12-01, bought 300,000 in
        // December and paid 180,000; the year ends at 170,000.
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                              "(1, 0, '한빛상회', 0, 170000)"),
            QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate, DeciDate, OCode, OilName, "
                           "Quantity, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
                           "(1, 0, 1, '한빛상회', '2026-11-10', NULL, 1, '등유', 50, 50000, 0, 50000, 0, 0),"
                           "(1, 0, 1, '한빛상회', '2026-12-05', NULL, 1, '등유', 300, 300000, 0, 300000, 0, 0),"
                           "(5, 0, 1, '한빛상회', NULL, '2026-12-20', -1, '', 0, 0, 0, 0, 180000, 0)") });
        ActiveDB.reset();
        const FileBuildResult carried = CarryOverYear(yearPath, YearFilePath(2027));
        ASSERT_TRUE(carried.ok) << CarryOverFailureText(carried).toStdString();
        nextPath = YearFilePath(2027);
        // January: 20,000 more, in the new year's file, which the program now works in.
        execOn(nextPath,
            { QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate, OCode, OilName, Quantity, "
                             "SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
                             "(1, 0, 1, '한빛상회', '2027-01-05', 1, '등유', 20, 20000, 0, 20000, 0, 0)"),
                QStringLiteral("UPDATE Customer SET TotNoPay = 190000 WHERE Code = 1") });
        ASSERT_TRUE(OpenYearDB(nextPath));
    }

    ReportFrame* openWindow(const char* menu, const char* window)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(QString::fromUtf8(menu));
        auto* w = qobject_cast<ReportFrame*>(ui::Forms::find(QString::fromLatin1(window)));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void search(ReportFrame* w, const char* first, const char* last)
    {
        w->txtInput_1->setText(QString::fromLatin1(first));
        w->txtInput_2->setText(QString::fromLatin1(last));
        w->btnSearch->click();
    }
    static QStringList rowsShown(ReportFrame* w, int cols)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= cols; ++c)
                cells << GetCellText(w->grdList, c, r);
            out << cells.join(u'|');
        }
        return out;
    }

    QString nextPath;
};

// Every status report with a period that reads one year file: a period over the year's end is said,
// naming both years, and the list searched before stays as it was.
TEST_F(ReportPeriodYearsTest, APeriodOverTheYearEndIsSaidAndTheListStays)
{
    struct Case
    {
        const char* menu;
        const char* window;
    };
    const Case cases[] = {
        { "mnu구매미지불", "frmAmount" }, { "mnu판매미수금", "frmAmount" },
        { "mnu구매상호별", "frmMutuality" }, { "mnu판매고객별", "frmMutuality" },
        { "mnu구매석유별", "frmOilTrade" }, { "mnu판매석유별", "frmOilTrade" },
        { "mnu구매담당별", "frmVCharge" }, { "mnu판매담당별", "frmVCharge" },
        { "mnu지역별", "frmVillage" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        ReportFrame* w = openWindow(c.menu, c.window);
        ASSERT_NE(w, nullptr);
        search(w, "2027-01-01", "2027-01-31");
        const QStringList january = rowsShown(w, 6);
        {
            ScriptedResponder messages;
            messages.expect(QStringLiteral("조회 기간이 2026년과 2027년에 걸쳐 있습니다. 이 현황은 한 해의 자료 파일만 "
                                           "읽으므로 한 해씩 나누어 조회하십시오."),
                QStringLiteral("Orvane"));
            search(w, "2026-12-01", "2027-01-05");
            EXPECT_FALSE(messages.pending());
        }
        EXPECT_EQ(rowsShown(w, 6), january);
        ui::Forms::destroyAll();
    }
}

// A period wholly in last year, asked while the program works in the new one: last year's file is
// read, with the balance carried into the period as it stood on its first day.
TEST_F(ReportPeriodYearsTest, APeriodOfLastYearReadsLastYearsFile)
{
    ReportFrame* w = openWindow("mnu판매미수금", "frmAmount");
    ASSERT_NE(w, nullptr);
    search(w, "2026-12-01", "2026-12-31");
    EXPECT_EQ(rowsShown(w, 6), QStringList { QStringLiteral("한빛상회|50,000|300,000|0|180,000|170,000") });
    search(w, "2027-01-01", "2027-01-05");
    EXPECT_EQ(rowsShown(w, 6), QStringList { QStringLiteral("한빛상회|170,000|20,000|0|0|190,000") });

    w = openWindow("mnu판매고객별", "frmMutuality");
    ASSERT_NE(w, nullptr);
    search(w, "2026-12-01", "2026-12-31");
    const QStringList december = rowsShown(w, 10).filter(QStringLiteral("50,000"));
    EXPECT_FALSE(december.isEmpty()) << rowsShown(w, 10).join(u'\n').toStdString();

    // A year without a file is said as the by-date list says it.
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("시작일자에 해당하는 database를 찾을 수 없습니다."), QStringLiteral("Orvane"));
        search(w, "2025-12-01", "2025-12-31");
        EXPECT_FALSE(messages.pending());
    }
}

} // namespace

} // namespace report_period_years_test
