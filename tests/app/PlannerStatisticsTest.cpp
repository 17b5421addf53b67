// The planner's statistics in the year files and the register: made with a new file, measured at
// start-up on a file that has none, measured again after a batch deletion and a carry-over, brought up
// to date as a connection that wrote closes; and, on a year of a dealer's ledger, every query that
// reads one counterpart's lines for the report, entry, statement and tax windows goes straight to
// that counterpart's lines instead of walking a class or a year.
#include "ledger/LedgerFixture.h"

#include "core/FileBuild.h"
#include "core/SchemaUpgrade.h"
#include "documents/FrmDealList.h"
#include "documents/TaxCandidates.h"
#include "documents/TaxDB.h"
#include "documents/TaxRegister.h"
#include "ledger/LedgerQueries.h"
#include "ledger/PaymentHistory.h"
#include "ledger/SummaryTotals.h"
#include "ledger/YearEnd.h"
#include "ledger/frmTermDel.h"
#include "platform/dao/Statistics.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/AmountList.h"
#include "reports/DealDateList.h"
#include "reports/LastDateList.h"
#include "reports/MutualityList.h"
#include "reports/OilTradeList.h"
#include "reports/ReportLookups.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <sqlite3.h>

namespace planner_statistics_test {

namespace {

// A year of a dealer: 2,000 counterparts (one in twenty a supplier, one in ten a wholesale customer),
// 40,000 lines over every day of the year, one in seven a payment, and the oils' opening stock.
const QStringList kDealerYear {
    QStringLiteral("DELETE FROM Trade"),
    QStringLiteral("DELETE FROM Customer"),
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                   "INSERT INTO Customer (Code, Section, C_Name, TotNoPay, BaseNoPay) SELECT i, "
                   "CASE WHEN i % 20 = 0 THEN 1 WHEN i % 10 = 5 THEN 2 ELSE 0 END, '거래처' || i, 0, 0 FROM n"),
    QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000), "
        "l(i, cu, cls, day) AS (SELECT i, (i * 7919) % 2000 + 1, 0, date('2026-01-01', '+' || ((i * 37) % 365) || ' days') "
        "FROM n) "
        "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, SaleUnit, DC, "
        "SaleAll, Collect, CCode, DealDate, DeciDate, Decision, Reserve, Tax) "
        "SELECT i, CASE WHEN i % 7 = 0 THEN 5 WHEN cu % 20 = 0 THEN 0 ELSE 1 END, "
        "CASE WHEN cu % 20 = 0 THEN 1 WHEN cu % 10 = 5 THEN 2 ELSE 0 END, cu, '거래처' || cu, "
        "CASE WHEN i % 7 = 0 THEN -1 ELSE i % 20 + 1 END, CASE WHEN i % 7 = 0 THEN '' ELSE '석유' || (i % 20 + 1) END, "
        "100, 1000, 100000, 0, 100000, CASE WHEN i % 7 = 0 THEN 100000 ELSE 0 END, i % 50 + 1, day, "
        "CASE WHEN i % 7 = 0 THEN day END, i % 7 = 0, 0, 0 FROM l"),
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                   "INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, Quantity, DealDate) "
                   "SELECT 40000 + i, 2, 9, -1, i, 1000, '2026-01-01' FROM n"),
};

// The first figure of an index's statistics: the rows of its table when they were measured.
int measuredRows(const QString& path, const QString& index)
{
    return rowsOf(path, QStringLiteral("SELECT ifnull((SELECT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE idx = '%1'), -1)")
                            .arg(index))
        .value(0)
        .toInt();
}

bool statisticsKept(const QString& path)
{
    DbPtr db = dao::Database::open(path, false, nullptr, true);
    return db && dao::hasStatistics(*db);
}

// Every statement a connection runs, as written and with its values in place.
class StatementLog
{
public:
    explicit StatementLog(sqlite3* db)
        : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementLog::onStatement, this);
    }
    ~StatementLog() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // The statements that read or write the ledger lines of one counterpart, with values in place.
    QStringList oneCounterpart() const
    {
        static const QRegularExpression counterpart(QStringLiteral(R"(\bCuCode\s*=\s*\?)"));
        static const QRegularExpression ledger(QStringLiteral(R"(\b(FROM|UPDATE)\s+(\w+\.)?Trade\b)"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList out;
        for (const auto& [sql, expanded] : m_seen)
            if (counterpart.match(sql).hasMatch() && ledger.match(sql).hasMatch() && !out.contains(expanded))
                out << expanded;
        return out;
    }

private:
    static int onStatement(unsigned, void* self, void* stmt, void*)
    {
        auto* log = static_cast<StatementLog*>(self);
        auto* s = static_cast<sqlite3_stmt*>(stmt);
        char* expanded = sqlite3_expanded_sql(s);
        log->m_seen.emplace_back(QString::fromUtf8(sqlite3_sql(s)), QString::fromUtf8(expanded));
        sqlite3_free(expanded);
        return 0;
    }

    sqlite3* m_db;
    std::vector<std::pair<QString, QString>> m_seen;
};

// The steps of the plan that read the ledger, each "SCAN ..." or "SEARCH ... USING ... (constraints)".
QStringList ledgerSteps(dao::Database& db, const QString& sql)
{
    QStringList steps;
    RsPtr plan = db.openSnapshot(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    EXPECT_TRUE(plan) << sql.toStdString() << "\n" << db.lastError().description.toStdString();
    if (!plan) return steps;
    static const QRegularExpression onLedger(QStringLiteral(R"(^(SCAN|SEARCH) (\w+\.)?Trade\b)"));
    for (; !plan->eof(); plan->moveNext()) {
        const QString detail = plan->value(QStringLiteral("detail")).toString();
        if (onLedger.match(detail).hasMatch()) steps << detail;
    }
    return steps;
}

// A step that goes to one counterpart's lines (or to single lines by their code); anything else walks
// a class, a period or the whole ledger.
bool goesToTheCounterpart(const QString& step)
{
    static const QRegularExpression direct(QStringLiteral(R"(^SEARCH .*\((.* AND )?(CuCode|Code|rowid)=)"));
    return direct.match(step).hasMatch();
}

} // namespace

class PlannerStatisticsTest : public LedgerFixture
{
protected:
    void TearDown() override
    {
        ui::Forms::destroyAll();
        LedgerFixture::TearDown();
    }

    // Every plan step of every logged one-counterpart statement goes to the counterpart.
    void expectDirect(dao::Database& db, const StatementLog& log, const char* window, int atLeast)
    {
        const QStringList statements = log.oneCounterpart();
        EXPECT_GE(statements.size(), atLeast) << window << ": the window's one-counterpart queries ran";
        for (const QString& sql : statements) {
            const QStringList steps = ledgerSteps(db, sql);
            EXPECT_FALSE(steps.isEmpty()) << window << ": " << sql.toStdString();
            for (const QString& step : steps)
                EXPECT_TRUE(goesToTheCounterpart(step))
                    << window << ": " << step.toStdString() << "\n  for " << sql.toStdString();
        }
    }
};

// The busiest general customer of the dealer's year, asked for the way each window asks.
TEST_F(PlannerStatisticsTest, OneCounterpartsQueriesGoStraightToItsLines)
{
    exec(kDealerYear);
    // The start-up measures a file that has no statistics yet.
    ASSERT_FALSE(dao::hasStatistics(*ActiveDB));
    RefreshStatisticsIfDue(ActiveDB, false);
    ASSERT_TRUE(dao::hasStatistics(*ActiveDB));
    const qint64 code = 1;
    const QString text = QString::number(code);

    {
        SCOPED_TRACE("report windows");
        StatementLog log(ActiveDB->handle());
        ReportFilter mutuality { 1, CuGeneral, true, code, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31") };
        EXPECT_TRUE(ReadMutualityList(ActiveDB, mutuality));
        ReportFilter byDate { 1, CuGeneral, true, code, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31") };
        EXPECT_TRUE(ReadDealDateList(ActiveDB, byDate));
        ReportFilter amount { 1, CuGeneral, true, code, QStringLiteral("2026-01-01"), QStringLiteral("2026-06-15") };
        EXPECT_TRUE(ReadAmountList(ActiveDB, amount));
        ReportFilter oils { 1, CuGeneral, true, code, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31") };
        EXPECT_TRUE(ReadOilTradeList(ActiveDB, oils));
        ReportFilter last { 1, CuGeneral, true, code, {}, {} };
        EXPECT_TRUE(ReadLastDateList(ActiveDB, last));
        PrevTransferOn(ActiveDB, text, QStringLiteral("2026-03-01"));
        expectDirect(*ActiveDB, log, "reports", 5);
    }
    {
        SCOPED_TRACE("entry window");
        StatementLog log(ActiveDB->handle());
        NonPay(*ActiveDB, text);
        InitKum(*ActiveDB, text);
        LastTradeDate(*ActiveDB, text, SectionSale, CuGeneral);
        CustomerInfoOf(*ActiveDB, text, SectionSale, CuGeneral);
        ShowCustomerTotals(*ActiveDB, SectionSale, CuGeneral, text);
        LoadPayments(*ActiveDB, text);
        expectDirect(*ActiveDB, log, "entry", 4);
    }
    {
        SCOPED_TRACE("statement window");
        FrmDealList* w = ui::Forms::get<FrmDealList>();
        w->InitForm();
        StatementLog log(ActiveDB->handle());
        w->txtDate[0]->setText(QStringLiteral("2026-01-01"));
        w->txtDate[1]->setText(QStringLiteral("2026-12-31"));
        w->txtName->setText(QStringLiteral("거래처1"));
        w->txtCode->setText(text);
        w->btnFind_Click();
        EXPECT_GT(w->LineCount(), 0);
        expectDirect(*ActiveDB, log, "statements", 1);
    }
    {
        SCOPED_TRACE("tax window");
        ASSERT_TRUE(CreateTaxDB());
        UpgradeSchemas();
        dao::Error e;
        auto reg = TaxRegister::open(&e);
        ASSERT_TRUE(reg) << e.description.toStdString();
        const CandidateConditions c { TaxGrouping::ByPeriod, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), 0 };
        QList<TaxCandidate> list;
        ASSERT_TRUE(LoadTaxCandidates(ActiveDB, c, &list, &e)) << e.description.toStdString();
        const auto it = std::find_if(list.begin(), list.end(), [&](const TaxCandidate& t) { return t.cuCode == code; });
        ASSERT_NE(it, list.end());
        TaxInvoice invoice;
        invoice.IssueDate = QStringLiteral("2026-03-31");
        invoice.DealDate = QStringLiteral("2026-03");
        invoice.CuCode = qint32(code);
        invoice.CuName = QStringLiteral("거래처1");
        invoice.SaleKum = qint32(it->amount);
        invoice.SumKum = qint32(it->amount);
        invoice.DealList = QStringLiteral("석유");
        QString serial;
        {
            StatementLog log(reg->db()->handle());
            ASSERT_TRUE(reg->RecordTaxInvoice(invoice, TaxSource { ActiveDB->path(), c, *it }))
                << reg->lastError().description.toStdString();
            // An invoice from before the register remembered its rows reopens by its conditions.
            reg->db()->execute(QStringLiteral("DELETE FROM TaxLink"));
            ASSERT_TRUE(reg->DeleteTaxInvoice(
                RowStamp { invoice.SeqNum, TaxRegister::InvoiceShape().read(*reg->db(), invoice.SeqNum) }));
            ASSERT_GE(reg->db()->execute(QStringLiteral("ATTACH DATABASE ? AS ledger"), { ActiveDB->path() }), 0);
            expectDirect(*reg->db(), log, "tax invoices", 2);
            reg->db()->execute(QStringLiteral("DETACH DATABASE ledger"));
        }
    }
}

// Where the statistics come from: a new year file and a new register have them, the start-up
// measures a file without them once (a read-only one is left alone), a batch deletion and a carry-over
// measure again, and a connection that grew a table far beyond its figures updates them as it closes.
// The figures come from a sample, so a measuring shows as figures other than the stand-ins planted
// before it.
TEST_F(PlannerStatisticsTest, StatisticsAreMadeWithTheFilesAndFollowTheirChanges)
{
    const QString index = QStringLiteral("Trade_CuCode");
    const auto plant = [&](const QString& path) {
        execOn(path, { QStringLiteral("UPDATE sqlite_stat1 SET stat = '7 7 7 7' WHERE idx = 'Trade_CuCode'") });
        ASSERT_EQ(7, measuredRows(path, index));
    };
    exec(kDealerYear);
    EXPECT_FALSE(statisticsKept(yearPath));
    RefreshStatisticsIfDue(ActiveDB, false);
    EXPECT_GT(measuredRows(yearPath, index), 10000);

    // The next start finds them and measures nothing; a changed layout is measured.
    plant(yearPath);
    RefreshStatisticsIfDue(ActiveDB, false);
    EXPECT_EQ(7, measuredRows(yearPath, index));
    RefreshStatisticsIfDue(ActiveDB, true);
    EXPECT_GT(measuredRows(yearPath, index), 10000);

    // A read-only year file is not written.
    {
        const QString copy = app.dbFolder() + QStringLiteral("/readonly.mdb");
        ASSERT_TRUE(QFile::copy(yearPath, copy));
        execOn(copy, { QStringLiteral("DROP TABLE sqlite_stat1") });
        QFile::setPermissions(copy, QFileDevice::ReadOwner);
        DbPtr ro = dao::Database::open(copy, false, nullptr, true);
        ASSERT_TRUE(ro);
        RefreshStatisticsIfDue(ro, false);
        EXPECT_FALSE(dao::hasStatistics(*ro));
    }

    // A carried-over year's file is measured as it is made, from what it keeps.
    plant(yearPath);
    const QString next = app.dbFolder() + QStringLiteral("/OIL2027.MDB");
    const FileBuildResult carried = CarryOverYear(yearPath, next);
    ASSERT_TRUE(carried.ok) << carried.engineText.toStdString();
    EXPECT_EQ(20, measuredRows(next, index)) << "the oils' opening stock";
    EXPECT_GT(measuredRows(next, QStringLiteral("Customer_PrimaryKey")), 1000);

    // The register is made with its statistics table.
    ASSERT_TRUE(CreateTaxDB());
    const QString tax = JoinPath(DBFolder, QStringLiteral("dbTax.mdb"));
    EXPECT_EQ(QStringList { QStringLiteral("1") },
        rowsOf(tax, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")));
    EXPECT_TRUE(statisticsKept(tax));

    // A batch deletion measures the ledger again.
    plant(yearPath);
    frmTermDel* del = ui::Forms::get<frmTermDel>();
    drive::showActive(del);
    del->chkDelAll->setChecked(true);
    del->Check1_0->setChecked(false);
    del->Check1_1->setChecked(true);
    del->Check1_2->setChecked(false);
    const int sales = rows(QStringLiteral("SELECT count(*) FROM Trade WHERE Section = 1")).value(0).toInt();
    ASSERT_GT(sales, 0);
    {
        QStringList strips;
        ModalScript script([&](QDialog* dialog) { drive::takeStrip(dialog, strips); });
        ScriptedResponder asked;
        asked.expectContains(QString::number(sales) + QStringLiteral("건의 전표를 삭제하시겠습니까?"), ui::Answer::Yes);
        del->btnSearch->click();
        EXPECT_EQ(QStringList { QString::number(sales) + QStringLiteral("건의 전표를 삭제했습니다.") }, strips);
    }
    EXPECT_NE(7, measuredRows(yearPath, index));

    // Rows added far beyond the figures: the connection that added them measures as it closes. One
    // that only read leaves the file as it was.
    {
        DbPtr db = dao::Database::open(next);
        ASSERT_TRUE(db);
        db->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = 7 AND Section = 1"));
        db->close();
    }
    EXPECT_EQ(20, measuredRows(next, index));
    {
        DbPtr db = dao::Database::open(next);
        ASSERT_TRUE(db);
        ASSERT_GT(db->execute(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                      "INSERT INTO Trade (Code, Section, CuSection, CuCode, DealDate) "
                      "SELECT 100000 + i, 1, 0, i % 500 + 1, '2027-01-02' FROM n")),
            0);
        db->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = 7 AND Section = 1"));
        db->close();
    }
    EXPECT_GT(measuredRows(next, index), 1000);
}

} // namespace planner_statistics_test
