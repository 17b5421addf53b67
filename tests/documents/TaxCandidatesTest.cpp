// Candidates by month and over the period against the grouping statement they must agree with, on a
// ledger whose buyer names differ only in case, are Null or empty, are shared by several customers or
// order differently once folded; the first row by code giving the shown name and oil though rows of
// later dates came first; and every candidate's invoice marking exactly the rows it summed.
#include "TaxFixture.h"

namespace tax_candidates_test {

namespace {

// The candidates as the grouping statement forms them, one line each, the values as the candidate
// holds them.
std::string statementLines(const CandidateConditions& c)
{
    const QString group = c.grouping == TaxGrouping::ByMonth ? QStringLiteral("substr(DealDate, 1, 7), ") : QString();
    RsPtr rs = ActiveDB->openSnapshot(
        QStringLiteral("SELECT %1CuCode, CuComp, total(ifnull(SaleAll, 0)), min(Code), OilName, count(*) FROM Trade "
                       "WHERE Section = 1 AND Tax = 0 AND Reserve = 0 AND DealDate BETWEEN ? AND ? "
                       "GROUP BY %1CuCode, CuComp ORDER BY %1CuCode, CuComp")
            .arg(group.isEmpty() ? QStringLiteral("'', ") : group),
        { c.startDate, c.lastDate });
    QStringList out;
    for (; rs && !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(rs->value(0).toString(), QString::number(rs->value(1).toInt()),
                       rs->value(2).isNull() ? QStringLiteral("<null>") : rs->value(2).toString(),
                       QString::number(qint64(rs->value(3).toDouble())), rs->value(5).toString(), rs->value(6).toString());
    return out.join(u'\n').toStdString();
}

QStringList candidateList(const QList<TaxCandidate>& list)
{
    QStringList out;
    for (const TaxCandidate& t : list)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(t.month, QString::number(t.cuCode),
                       t.cuComp.isNull() ? QStringLiteral("<null>") : t.cuComp.toString(), QString::number(t.amount),
                       t.oilName, QString::number(t.rows));
    return out;
}

std::string candidateLines(const QList<TaxCandidate>& list)
{
    return candidateList(list).join(u'\n').toStdString();
}

} // namespace

class TaxCandidatesTest : public TaxFixture
{
protected:
    void SetUp() override
    {
        TaxFixture::SetUp();
        if (HasFatalFailure()) return;
        // Codes from 100 on; each customer's later dates get the lower codes, so the rows of a
        // group do not come in code order.
        exec({ QStringLiteral(
            "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, SaleUnit, "
            "SaleAll, DealDate, Reserve, Tax) VALUES "
            "(100, 1, 0, 5, 'abc상회', 1, '경유', 1, 1000, 1000, 1000, '2026-03-28', 0, 0),"
            "(101, 1, 0, 5, 'ABC상회', 1, '등유', 1, 1000, 2000, 2000, '2026-03-02', 0, 0),"
            "(102, 1, 0, 5, 'Abc상회', 1, '휘발유', 1, 1000, 4000, 4000, '2026-02-10', 0, 0),"
            "(103, 1, 0, 5, NULL, 1, '등유', 1, 1000, 8000, 8000, '2026-03-12', 0, 0),"
            "(104, 1, 0, 5, '', 1, '등유', 1, 1000, 16000, 16000, '2026-03-12', 0, 0),"
            "(105, 1, 0, 5, NULL, 1, '경유', 1, 1000, NULL, 0, '2026-03-01', 0, 0),"
            "(106, 1, 0, 6, '공유상사', 1, '등유', 1, 1000, 32000, 32000, '2026-03-15', 0, 0),"
            "(107, 1, 0, 7, '공유상사', 1, '등유', 1, 1000, 64000, 64000, '2026-03-15', 0, 0),"
            "(108, 1, 0, 6, '공유상사', 1, '경유', 1, 1000, 128000, 128000, '2026-02-15', 0, 0),"
            "(109, 1, 0, 8, 'Ärger', 1, '등유', 1, 1000, 1, 1, '2026-03-20', 0, 0),"
            "(110, 1, 0, 8, 'ärger', 1, '등유', 1, 1000, 2, 2, '2026-03-20', 0, 0),"
            "(111, 1, 0, 8, 'Zeta', 1, '등유', 1, 1000, 4, 4, '2026-03-20', 0, 0),"
            "(112, 1, 0, 8, '_under', 1, '등유', 1, 1000, 8, 8, '2026-03-20', 0, 0),"
            "(113, 1, 0, 8, 'zeta', 1, '경유', 1, 1000, 16, 16, '2026-03-19', 0, 0),"
            "(114, 1, 0, 8, 'Zeta', 1, '등유', 1, 1000, 32, 32, '2026-03-21', 1, 0),"
            "(115, 1, 0, 8, 'Zeta', 1, '등유', 1, 1000, 64, 64, '2026-03-21', 0, 1),"
            "(116, 2, 0, 8, 'Zeta', 1, '등유', 1, 1000, 128, 128, '2026-03-21', 0, 0),"
            "(117, 1, 0, 8, 'Zeta', 1, '등유', 1, 1000, 256, 256, '2026-04-01', 0, 0),"
            "(118, 1, 0, 9, 'Zeta', 1, '등유', 1, 1000, 512, 512, '2026-01-31', 0, 0)") });
    }
    static CandidateConditions febMarch(TaxGrouping grouping)
    {
        return { grouping, QStringLiteral("2026-02-01"), QStringLiteral("2026-03-31"), 0 };
    }
};

// Both groupings over one and two months agree with the statement line for line; the shape of the
// groups checked once by hand so that an agreeing pair of faults shows too.
TEST_F(TaxCandidatesTest, CandidatesAgreeWithTheGroupingStatementOnTrickyNames)
{
    for (const CandidateConditions& c : { march(TaxGrouping::ByPeriod), march(TaxGrouping::ByMonth),
             febMarch(TaxGrouping::ByPeriod), febMarch(TaxGrouping::ByMonth) }) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.grouping)).arg(c.startDate).toStdString());
        EXPECT_EQ(statementLines(c), candidateLines(candidates(c)));
    }
    QStringList five, eight;
    for (const QString& line : candidateList(candidates(febMarch(TaxGrouping::ByPeriod)))) {
        if (line.startsWith(QStringLiteral("|5|"))) five << line;
        if (line.startsWith(QStringLiteral("|8|"))) eight << line;
    }
    EXPECT_EQ((QStringList { QStringLiteral("|5|<null>|8000|등유|2"), QStringLiteral("|5||16000|등유|1"),
                  QStringLiteral("|5|abc상회|7000|경유|3") }),
        five);
    EXPECT_EQ((QStringList { QStringLiteral("|8|_under|8|등유|1"), QStringLiteral("|8|Zeta|20|등유|2"),
                  QStringLiteral("|8|Ärger|1|등유|1"), QStringLiteral("|8|ärger|2|등유|1") }),
        eight);
}

// What the quick reading cannot take as it is (a fraction of a won, an amount left Null, a row
// without a customer code) still lists as the statement does.
TEST_F(TaxCandidatesTest, UnusualValuesStillListAsTheStatementDoes)
{
    const QString changes[] = {
        QStringLiteral("UPDATE Trade SET SaleAll = SaleAll + 0.5 WHERE CuCode = 8"),
        // An earlier file's line without an amount, its gross amount filled in: it bills what its
        // balance counts, nothing.
        QStringLiteral("UPDATE Trade SET SaleAll = NULL WHERE Code = 112"),
        QStringLiteral("UPDATE Trade SET CuCode = NULL WHERE Code = 111"),
        QStringLiteral("UPDATE Trade SET CuComp = CAST('Zeta' AS BLOB) WHERE Code = 113"),
    };
    for (const QString& change : changes) {
        SCOPED_TRACE(change.toStdString());
        exec({ change });
        for (const CandidateConditions& c : { febMarch(TaxGrouping::ByPeriod), febMarch(TaxGrouping::ByMonth) })
            EXPECT_EQ(statementLines(c), candidateLines(candidates(c)));
    }
}

// Every candidate of the period recorded in turn: each invoice marks as many rows as the candidate
// counted, and at the end no open sale of the period is left unmarked.
TEST_F(TaxCandidatesTest, EachInvoiceMarksExactlyTheRowsItsCandidateSummed)
{
    for (const CandidateConditions& c : { febMarch(TaxGrouping::ByMonth), febMarch(TaxGrouping::ByPeriod) }) {
        SCOPED_TRACE(int(c.grouping));
        exec({ QStringLiteral("UPDATE Trade SET Tax = 0 WHERE Code <> 115") });
        for (const TaxCandidate& t : candidates(c)) {
            const int before = rows(QStringLiteral("SELECT count(*) FROM Trade WHERE Tax = 1")).value(0).toInt();
            ASSERT_TRUE(record(c, t)) << t.cuCode << " " << t.cuComp.toString().toStdString();
            EXPECT_EQ(before + t.rows, rows(QStringLiteral("SELECT count(*) FROM Trade WHERE Tax = 1")).value(0).toInt());
        }
        EXPECT_EQ("0", rows(QStringLiteral("SELECT count(*) FROM Trade WHERE Section = 1 AND Tax = 0 AND Reserve = 0 "
                                           "AND DealDate BETWEEN '2026-02-01' AND '2026-03-31'"))
                           .value(0));
    }
}

} // namespace tax_candidates_test
