// The status reports with a period, asked for a period that reaches into the other year's file, on a
// dealer's folder as the program made it: December's late sale and payment entered in the old year
// after the carry-over, the balances carried again and checked, and January worked in. A list of
// balances carries into the period what its first day's year file holds, and takes the period's lines
// from both files; a list that reads one file says plainly that the period must lie in one year.
// Asked from either year, the figures are the same.
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/YearFiles.h"
#include "customers/BalanceCheck.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/LedgerQueries.h"
#include "ledger/YearEnd.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/ReportFrame.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

namespace report_period_years_test {

namespace {

const QString kMessageTitle = QStringLiteral("Orvane");

// One search of the receivables: the period and the row it lists.
struct Receivables
{
    const char* first;
    const char* last;
    const char* row;
};

class ReportPeriodYearsTest : public dealer_folder::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dealer_folder::Test::SetUp());
        // December, after the carry-over: 10 L sold (12,000) and 30,000 collected on the 10th.
        dealer_folder::StartOn(m_app, QDate(2026, 12, 10));
        ASSERT_EQ(dealer_folder::EnterSale(dealer_folder::TodaysDay(), QStringLiteral("10")).toStdString(), "");
        ASSERT_EQ(dealer_folder::EnterCollection(dealer_folder::TodaysDay(), QStringLiteral("30000")).toStdString(), "");
        // The balances carried again, and the new year's checked as the re-carry asks.
        const RecarryResult recarried = RecarryBalances(YearFilePath(2026), YearFilePath(2027), {}, {});
        ASSERT_EQ(recarried.outcome, RecarryResult::Done) << RecarryFailureText(recarried.error).toStdString();
        dealer_folder::CloseProgram();
        dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
        ASSERT_TRUE(CheckBalances(ActiveDB).ok);
        dealer_folder::CloseProgram();
        for (const QString& name : { dealer_folder::kOldYearFile, dealer_folder::kNewYearFile })
            ASSERT_TRUE(QFile::copy(rdb(name), m_kept.filePath(name)));
    }
    // The year files as the set-up left them, put back.
    bool restoreYearFiles() const
    {
        bool ok = true;
        for (const QString& name : { dealer_folder::kOldYearFile, dealer_folder::kNewYearFile }) {
            QFile::remove(rdb(name));
            ok = QFile::copy(m_kept.filePath(name), rdb(name)) && ok;
        }
        return ok;
    }

    static ReportFrame* openWindow(const char* menu, const char* window)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(QString::fromUtf8(menu));
        auto* w = qobject_cast<ReportFrame*>(ui::Forms::find(QString::fromLatin1(window)));
        if (w) drive::showActive(w);
        return w;
    }
    // The period typed into its boxes and searched, by the keys.
    static void search(ReportFrame* w, const QString& first, const QString& last)
    {
        w->txtInput_1->setFocus();
        drive::typeText(QString(first).remove(u'-'));
        drive::press(Qt::Key_Return);
        ASSERT_EQ(drive::focused(), w->txtInput_2);
        drive::typeText(QString(last).remove(u'-'));
        drive::press(Qt::Key_Return);
        // A window with a box after the period goes on to it; the search button takes Enter.
        if (drive::focused() != w->btnSearch) w->btnSearch->setFocus();
        drive::press(Qt::Key_Return);
    }
    // The customer chosen by its name in the counterpart box, as the operator finds it.
    static void chooseCustomer(ReportFrame* w)
    {
        w->txtInput_0->setFocus();
        drive::typeText(QStringLiteral("한빛"));
        drive::press(Qt::Key_Return);
        ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    }
    // The receivables window searched for each period in turn, with the program working in the year.
    static void expectReceivables(ReportFrame* w, std::initializer_list<Receivables> cases)
    {
        for (const Receivables& c : cases) {
            SCOPED_TRACE(std::string(c.first) + " ~ " + c.last);
            {
                ScriptedResponder noBox;
                search(w, QString::fromLatin1(c.first), QString::fromLatin1(c.last));
            }
            EXPECT_EQ(shown(w, 6), c.row);
        }
    }
    // The filled rows, a line each, the cells as the grid holds them (figures without grouping).
    static std::string shown(ReportFrame* w, int cols) { return rowsShown(w, cols).join(u'\n').toStdString(); }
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

    TerminateCatcher m_ending;
    QTemporaryDir m_kept;
};

// What 한빛상회 carried into the period, bought, was given off, paid and owed at its end: 50,000 it owed
// when the year began; 120,000 bought on 2026-11-20 with 20,000 paid on it; 12,000 bought and 30,000
// paid on 2026-12-10; 60,000 bought on 2027-01-05.
TEST_F(ReportPeriodYearsTest, TheReceivablesAskedInTheNewYear)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    ReportFrame* w = openWindow("mnu판매미수금", "frmAmount");
    ASSERT_NE(w, nullptr);
    expectReceivables(w,
        { { "2026-12-01", "2027-01-05", "한빛상회|150000|72000|0|30000|192000" },
            { "2026-11-01", "2027-01-05", "한빛상회|50000|192000|0|50000|192000" },
            { "2026-12-01", "2026-12-31", "한빛상회|150000|12000|0|30000|132000" },
            { "2027-01-01", "2027-01-05", "한빛상회|132000|60000|0|0|192000" } });
    // With the customer chosen, its lines are read by its code: the same figures.
    chooseCustomer(w);
    expectReceivables(w, { { "2026-12-01", "2027-01-05", "한빛상회|150000|72000|0|30000|192000" } });
}

TEST_F(ReportPeriodYearsTest, TheReceivablesAskedInTheOldYear)
{
    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    ReportFrame* w = openWindow("mnu판매미수금", "frmAmount");
    ASSERT_NE(w, nullptr);
    expectReceivables(w,
        { { "2026-12-01", "2027-01-05", "한빛상회|150000|72000|0|30000|192000" },
            { "2026-12-01", "2026-12-31", "한빛상회|150000|12000|0|30000|132000" },
            { "2027-01-01", "2027-01-05", "한빛상회|132000|60000|0|0|192000" } });
}

// The customer's ledger over the year's end: the balance carried into 2026-12-01, December's lines
// from the old year's file and January's from the new one's, the running balance going on across
// them, and the subtotal of both.
TEST_F(ReportPeriodYearsTest, TheCustomerLedgerRunsOnFromTheOldYearIntoTheNew)
{
    const QStringList ledger {
        QStringLiteral("한빛상회||<전기이월>||||||150000"),
        QStringLiteral("|2026-12-10|실내등유|10|1200|12000|0|0|162000"),
        QStringLiteral("|2026-12-10|<수금>|||||30000|132000"),
        QStringLiteral("|2027-01-05|실내등유|50|1200|60000|0|0|192000"),
        QStringLiteral("||<소계>|60||72000|0|30000|192000"),
    };
    for (const int year : { 2027, 2026 }) {
        SCOPED_TRACE(year);
        dealer_folder::StartOn(m_app, year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 28));
        ReportFrame* w = openWindow("mnu판매고객별", "frmMutuality");
        ASSERT_NE(w, nullptr);
        {
            ScriptedResponder noBox;
            search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-05"));
        }
        EXPECT_EQ(shown(w, 9), ledger.join(u'\n').toStdString());
        // With the customer chosen, its lines are read by its code: the same ledger.
        chooseCustomer(w);
        {
            ScriptedResponder noBox;
            search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-05"));
        }
        EXPECT_EQ(shown(w, 9), ledger.join(u'\n').toStdString());
        dealer_folder::CloseProgram();
    }
}

// The per-oil totals read both years' lines; the lists by staff or vehicle and by district, which read
// one year file, say that the period reaches over two years and keep the list they showed, and read
// a period of the other year from that year's file.
TEST_F(ReportPeriodYearsTest, TheOtherListsReadBothYearsOrSaySo)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    ReportFrame* oils = openWindow("mnu판매석유별", "frmOilTrade");
    ASSERT_NE(oils, nullptr);
    {
        ScriptedResponder noBox;
        search(oils, QStringLiteral("2026-11-01"), QStringLiteral("2027-01-05"));
    }
    EXPECT_EQ(shown(oils, 6), "실내등유|160|192000|0|20000|172000");
    ui::Forms::destroyAll();

    struct OneFile
    {
        const char* menu;
        const char* window;
        int cols;
        const char* december; // what the December list shows, "" for nothing
    };
    const OneFile lists[] = { { "mnu판매담당별", "frmVCharge", 10, "2026-12-10" }, { "mnu지역별", "frmVillage", 5, "" } };
    for (const OneFile& list : lists) {
        SCOPED_TRACE(list.menu);
        ReportFrame* w = openWindow(list.menu, list.window);
        ASSERT_NE(w, nullptr);
        {
            ScriptedResponder noBox;
            search(w, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"));
        }
        const QStringList december = rowsShown(w, list.cols);
        if (*list.december) {
            EXPECT_TRUE(december.join(u'\n').contains(QString::fromLatin1(list.december)))
                << december.join(u'\n').toStdString();
        }
        {
            ScriptedResponder messages;
            messages.expect(QStringLiteral("조회 기간이 2026년과 2027년에 걸쳐 있습니다. 이 현황은 한 해의 자료 파일만 "
                                           "읽으므로 한 해씩 나누어 조회하십시오."),
                kMessageTitle);
            search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-05"));
            EXPECT_FALSE(messages.pending());
        }
        EXPECT_EQ(rowsShown(w, list.cols), december);
        ui::Forms::destroyAll();
    }
}

// The other year's file as it may be found: gone, not a database, or being written at another desk,
// a process of its own. A first day whose year has no file, or a file that cannot be read, is said
// and the list shown stays; a later year without a file has no lines to give; another desk's write
// in that file neither keeps the list from reading nor is kept from committing.
TEST_F(ReportPeriodYearsTest, TheOtherYearsFileGoneUnreadableOrBeingWritten)
{
    const QString older = rdb(dealer_folder::kOldYearFile);
    const QString newer = rdb(dealer_folder::kNewYearFile);
    struct Case
    {
        const char* what;
        int year;
        std::function<void()> found; // the file as it is found
        const char* box; // "" for none
        const char* row; // the list searched over the year's end; "" for the list before it
    };
    const Case cases[] = {
        { "the old year's file gone", 2027, [&] { QFile::remove(older); },
            "시작일자에 해당하는 database를 찾을 수 없습니다.", "" },
        { "the old year's file not a database", 2027,
            [&] {
                QFile::remove(older);
                QFile file(older);
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray(8192, 'x'));
            },
            "OIL2026.MDB 파일을 읽을 수 없습니다.", "" },
        { "the new year's file gone", 2026, [&] { QFile::remove(newer); }, "",
            "한빛상회|150000|12000|0|30000|132000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(restoreYearFiles());
        dealer_folder::StartOn(m_app, c.year == 2026 ? QDate(2026, 12, 28) : QDate(2027, 1, 6));
        ReportFrame* w = openWindow("mnu판매미수금", "frmAmount");
        ASSERT_NE(w, nullptr);
        const QString own = c.year == 2026 ? QStringLiteral("2026-12-01") : QStringLiteral("2027-01-01");
        const QString ownEnd = c.year == 2026 ? QStringLiteral("2026-12-31") : QStringLiteral("2027-01-05");
        {
            ScriptedResponder noBox;
            search(w, own, ownEnd);
        }
        const QStringList before = rowsShown(w, 6);
        ASSERT_EQ(before.size(), 1);
        c.found();
        {
            ScriptedResponder boxes;
            if (*c.box) boxes.expectContains(QString::fromUtf8(c.box));
            search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-05"));
            EXPECT_FALSE(boxes.pending());
            EXPECT_EQ(boxes.shown().size(), *c.box ? 1 : 0) << boxes.shown().join(u'\n').toStdString();
        }
        EXPECT_EQ(shown(w, 6), *c.row ? std::string(c.row) : before.join(u'\n').toStdString());
        dealer_folder::CloseProgram();
    }

    // Another desk in the middle of a write in the old year's file while this one lists over the
    // year's end from the new one.
    ASSERT_TRUE(restoreYearFiles());
    DbPeer otherDesk({ QStringLiteral("holdwrite"), older }, m_app.settingsFolder());
    ASSERT_TRUE(otherDesk.waitReady()) << otherDesk.errors().toStdString();
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    ReportFrame* w = openWindow("mnu판매미수금", "frmAmount");
    ASSERT_NE(w, nullptr);
    {
        ScriptedResponder noBox;
        search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-05"));
        EXPECT_EQ(noBox.shown(), QStringList {});
    }
    EXPECT_EQ(shown(w, 6), "한빛상회|150000|72000|0|30000|192000");
    EXPECT_EQ(otherDesk.finish(), QStringLiteral("ready\ncommitted\n"));
}

} // namespace

} // namespace report_period_years_test
