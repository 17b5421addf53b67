// Every status report window when memory runs out: the search says so in the operator's words and
// the list it was to replace stays, figures and all; a window left without a list prints nothing;
// the print that cannot read its rows blames the memory, never the report file. The engine's memory
// runs out by a hard limit on its heap, the program's own by the block hook.
#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/shell/BigBlocks.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "reports/ReportFrame.h"
#include "reports/ReportWindowFixture.h"
#include "reports/frmVCharge.h"
#include "support/TestHarness.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <memory>
#include <sqlite3.h>

namespace year_windows_out_of_memory_test {

namespace {

const QString kOutOfMemory = QStringLiteral("메모리가 부족합니다.");
const QString kNoList = QStringLiteral("조회된 목록이 없습니다. 다시 검색하여 주십시오.");

// While it lives the engine has no memory beyond what it holds now; lift() gives it back.
class EngineMemoryRunsOut
{
public:
    EngineMemoryRunsOut()
        : m_hard(sqlite3_hard_heap_limit64(-1))
        , m_soft(sqlite3_soft_heap_limit64(-1))
    {
        sqlite3_hard_heap_limit64(sqlite3_memory_used() + 1);
    }
    ~EngineMemoryRunsOut() { lift(); }
    void lift()
    {
        sqlite3_hard_heap_limit64(m_hard);
        sqlite3_soft_heap_limit64(m_soft);
    }
    EngineMemoryRunsOut(const EngineMemoryRunsOut&) = delete;
    EngineMemoryRunsOut& operator=(const EngineMemoryRunsOut&) = delete;

private:
    sqlite3_int64 m_hard;
    sqlite3_int64 m_soft;
};

// Every box shown is answered and noted; the first may give the memory back as it is answered.
class Boxes
{
public:
    explicit Boxes(std::function<void()> onFirst = {})
        : m_onFirst(std::move(onFirst))
    {
        m_previous = ui::setResponder([this](const ui::MessageRequest& request) {
            m_shown << request.text;
            if (m_shown.size() == 1 && m_onFirst) m_onFirst();
            return ui::Answer::Ok;
        });
    }
    ~Boxes() { ui::setResponder(m_previous); }
    const QStringList& shown() const { return m_shown; }

private:
    std::function<void()> m_onFirst;
    ui::Responder m_previous;
    QStringList m_shown;
};

struct WindowCase
{
    const char* menu;
    const char* window;
    // Whether the window lets go of its list before reading the next (a year's list is never held
    // twice): a search that fails twice leaves it without one. The by-date list opens its year file
    // first, and a shortage there leaves its list as it was.
    bool letsGoFirst;
};

const WindowCase kWindows[] = {
    { "mnu판매고객별", "frmMutuality", true },
    { "mnu판매일자별", "frmDealDate", false },
    { "mnu판매담당별", "frmVCharge", true },
    { "mnu판매석유별", "frmOilTrade", false },
    { "mnu최종판매일", "frmLastDate", false },
    { "mnu판매미수금", "frmAmount", false },
    { "mnu지역별", "frmVillage", false },
};

class YearWindowsOutOfMemoryTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        setUpReports(QDate(2026, 3, 9), QStringLiteral("year.pdf"));
        exec({ QStringLiteral("DELETE FROM PostCode"),
            QStringLiteral("INSERT INTO PostCode (Code, City, Village) VALUES ('100001', '서울 중구', '하수동'),"
                           " ('100002', '서울 중구', '노보동')"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1, Addr2, Post, TotNoPay) VALUES "
                           "(1, 0, '가나상회', '02-123-4567', '서울 중구 하수동 1', '', '100001', 7400),"
                           "(2, 0, '다라상회', '02-222-2222', '서울 중구 노보동 2', '', '100002', 9000)"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                           "(1, '실내등유', 900, 1000, 100, 1, 1), (2, '경유', 1100, 1200, 50, 1, 1)"),
            QStringLiteral(
                "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, Tel_Home, Charge, Post, CuAddr1,"
                " DealDate, DeciDate, OCode, OilName, Quantity, Cost, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
                "(1, 0, 1, '가나상회', '가나상회', '02-123-4567', '김기사', '100001', '서울 중구 하수동 1',"
                " '2026-01-15', NULL, 1, '실내등유', 10, 1000, 10000, 0, 10000, 2000, 0),"
                "(1, 0, 2, '다라상회', '다라상회', '02-222-2222', '12가3456', '100002', '서울 중구 노보동 2',"
                " '2026-02-10', NULL, 2, '경유', 5, 1200, 6000, 0, 6000, 0, 0),"
                "(1, 0, 1, '가나상회', '가나상회', '02-123-4567', '12가3456', '100001', '서울 중구 하수동 1',"
                " '2026-03-05', NULL, 2, '경유', 2, 1200, 2400, 0, 2400, 0, 0),"
                "(1, 0, 2, '다라상회', '다라상회', '02-222-2222', '김기사', '100002', '서울 중구 노보동 2',"
                " '2026-03-12', NULL, 1, '실내등유', 4, 1000, 4000, 0, 4000, 1000, 0),"
                "(5, 0, 1, '가나상회', '가나상회', '02-123-4567', NULL, '100001', '서울 중구 하수동 1',"
                " '2026-02-20', '2026-02-20', 0, NULL, 0, 0, 0, 0, 0, 3000, 0)") });
    }

    void TearDown() override
    {
        shell::SetBlockFaultForTests({});
        ReportWindowFixture::TearDown();
    }

    ReportFrame* open(const WindowCase& c)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(QString::fromUtf8(c.menu));
        auto* w = qobject_cast<ReportFrame*>(ui::Forms::find(QString::fromLatin1(c.window)));
        EXPECT_NE(w, nullptr) << c.window;
        return w;
    }

    static void searchYear(ReportFrame* w)
    {
        w->txtInput_1->setText(QStringLiteral("2026-01-01"));
        w->txtInput_2->setText(QStringLiteral("2026-12-31"));
        w->btnSearch->click();
    }

    // The list as shown, every filled row's every cell, and the totals.
    static QStringList shown(ReportFrame* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= w->grdList->maxCols(); ++c)
                cells << GetCellText(w->grdList, c, r);
            out << cells.join(u'|');
        }
        QStringList sums;
        for (QLineEdit* box : w->txtSum)
            sums << box->text();
        out << QStringLiteral("totals ") + sums.join(u'|');
        return out;
    }
    static std::string text(const QStringList& lines) { return lines.join(u'\n').toStdString(); }
};

// The engine runs out of memory in the search of a shorter period: one box says so, and the year's
// list stays as it was shown, every figure with it; the next search lists.
TEST_F(YearWindowsOutOfMemoryTest, ASearchTheEngineCannotHaveMemoryForSaysSoAndKeepsTheList)
{
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.window);
        ReportFrame* w = open(c);
        ASSERT_NE(w, nullptr);
        searchYear(w);
        const QStringList year = shown(w);
        ASSERT_GT(w->filledRows(), 0);

        w->txtInput_1->setText(QStringLiteral("2026-03-01"));
        {
            EngineMemoryRunsOut limit;
            Boxes boxes([&limit] { limit.lift(); });
            w->btnSearch->click();
            EXPECT_EQ(text(boxes.shown()), kOutOfMemory.toStdString());
        }
        EXPECT_EQ(text(shown(w)), text(year));

        {
            Boxes boxes;
            w->btnSearch->click();
            EXPECT_TRUE(boxes.shown().isEmpty()) << text(boxes.shown());
        }
        EXPECT_GT(w->filledRows(), 0);
        ui::Forms::destroyAll();
    }
}

// The program's own memory runs out while the staff list is built: the same.
TEST_F(YearWindowsOutOfMemoryTest, TheStaffListThatRunsOutOfMemorySaysSoAndKeepsTheList)
{
    auto* w = static_cast<frmVCharge*>(open(kWindows[2]));
    ASSERT_NE(w, nullptr);
    searchYear(w);
    const QStringList year = shown(w);
    ASSERT_GT(w->filledRows(), 0);

    w->txtInput_1->setText(QStringLiteral("2026-03-01"));
    auto ranOut = std::make_shared<std::atomic<bool>>(false);
    shell::SetBlockFaultForTests([ranOut](std::size_t) { return !ranOut->exchange(true); });
    {
        Boxes boxes;
        w->btnSearch->click();
        EXPECT_EQ(text(boxes.shown()), kOutOfMemory.toStdString());
    }
    shell::SetBlockFaultForTests({});
    EXPECT_TRUE(ranOut->load());
    EXPECT_EQ(text(shown(w)), text(year));
}

// A second search in the staff window lets go of the list shown before it reads the next.
TEST_F(YearWindowsOutOfMemoryTest, TheStaffWindowLetsGoOfItsListBeforeReadingTheNext)
{
    auto* w = static_cast<frmVCharge*>(open(kWindows[2]));
    ASSERT_NE(w, nullptr);
    expectASecondSearchLetsGoOfTheFirst(w, [w] { return w->filledRows() > 0; });
}

// Memory that stays short through the search and the list it was to replace leaves the window
// without a list: the print refuses and writes nothing, rather than a totals line with no figures.
TEST_F(YearWindowsOutOfMemoryTest, AWindowLeftWithoutAListPrintsNothing)
{
    for (const WindowCase& c : kWindows) {
        if (!c.letsGoFirst) continue;
        SCOPED_TRACE(c.window);
        ReportFrame* w = open(c);
        ASSERT_NE(w, nullptr);
        searchYear(w);
        ASSERT_GT(w->filledRows(), 0);
        w->txtInput_1->setText(QStringLiteral("2026-03-01"));
        {
            EngineMemoryRunsOut limit;
            Boxes boxes;
            w->btnSearch->click();
            ASSERT_FALSE(boxes.shown().isEmpty());
            for (const QString& box : boxes.shown())
                EXPECT_EQ(box.toStdString(), kOutOfMemory.toStdString());
        }
        EXPECT_EQ(w->filledRows(), 0);
        QFile::remove(pdfPath);
        {
            Boxes boxes;
            w->btnPrint->click();
            EXPECT_EQ(text(boxes.shown()), kNoList.toStdString());
        }
        EXPECT_FALSE(QFile::exists(pdfPath));

        // A search that lists makes the window print again.
        w->btnSearch->click();
        ASSERT_GT(w->filledRows(), 0);
        {
            Boxes boxes;
            w->btnPrint->click();
            EXPECT_TRUE(boxes.shown().isEmpty()) << text(boxes.shown());
        }
        EXPECT_TRUE(QFile::exists(pdfPath));
        ui::Forms::destroyAll();
    }
}

// The print of a window that prints through its work table, the engine out of memory as it writes
// or reads the rows back: out of memory is said as out of memory, and nothing is printed.
TEST_F(YearWindowsOutOfMemoryTest, APrintTheEngineCannotHaveMemoryForSaysSo)
{
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.window);
        ReportFrame* w = open(c);
        ASSERT_NE(w, nullptr);
        searchYear(w);
        ASSERT_GT(w->filledRows(), 0);
        QFile::remove(pdfPath);
        {
            EngineMemoryRunsOut limit;
            Boxes boxes;
            w->btnPrint->click();
            // The windows that hand the print their own list ask the engine for nothing.
            for (const QString& box : boxes.shown())
                EXPECT_EQ(box.toStdString(), kOutOfMemory.toStdString());
            if (!boxes.shown().isEmpty()) {
                EXPECT_FALSE(QFile::exists(pdfPath));
            }
        }
        ui::Forms::destroyAll();
    }
}

} // namespace

} // namespace year_windows_out_of_memory_test
