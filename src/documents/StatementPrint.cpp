#include "documents/StatementPrint.h"

#include "core/PrintOptions.h"
#include "core/TextHelpers.h"
#include "platform/print/LinePrinter.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

namespace statementprint {
const QString kAmount = QStringLiteral("#,###,###");
const QString kEndMarker = QStringLiteral("========== 이하여백 ==========");

constexpr int kFullRows = 21;
constexpr int kHalfRows = 14;
constexpr int kCopyLines = 35;
} // namespace statementprint

qint64 roundHalfAway(qint64 num, qint64 den)
{
    const qint64 q = num / den;
    const qint64 r = num % den;
    if (2 * std::llabs(r) >= den) return q + (num < 0 ? -1 : 1);
    return q;
}

// An amount, quantity or price as the stationery shows it: 0, and a fraction that rounds to it, as
// "0".
QString amount(double value)
{
    const QString shown = text::formatNumber(value, statementprint::kAmount);
    return shown.isEmpty() ? QStringLiteral("0") : shown;
}

// The items of one printed line, each at column left + c of the font in effect.
namespace statementprint {
class Line
{
public:
    Line(int left, int n, std::optional<double> points = 10.0, bool bold = false)
        : m_left(left)
    {
        PrintAtLine(qint16(n));
        print::LinePrinter& p = print::printer();
        if (points) {
            p.setFontSize(*points);
            p.setFontBold(bold);
        }
    }
    Line& at(int column, const QString& text)
    {
        print::LinePrinter& p = print::printer();
        p.tab(m_left + column);
        p.print(text);
        return *this;
    }
    // A figure right-aligned in the field of `width` columns from column c, set smaller when it is
    // wider, never cut: false, with nothing printed, when it cannot be held.
    bool figure(int column, int width, const QString& text)
    {
        print::LinePrinter& p = print::printer();
        p.tab(m_left + column);
        return p.printFigure(text, width * p.columnWidth(), FormSmallestPoints);
    }
    // Column c set as a box: the text stays left of column `until` (0: the paper's edge).
    Line& within(int column, const QString& text, int until = 0)
    {
        print::LinePrinter& p = print::printer();
        const double right = until ? (m_left + until - 1) * p.columnWidth() : 0;
        p.tab(m_left + column);
        PrintFormText(text, right);
        return *this;
    }
    void end() { print::printer().endLine(); }

private:
    int m_left;
};
} // namespace statementprint

// Where the values of a layout stand; the half sheet's lines are those of the upper copy.
struct Places
{
    int dateLine, dateCol;
    int regLine, regCols[2];
    int nameLine, nameCols[4];
    int addrLine, addrCols[2];
    int kindLine, kindCols[4];
    int totalsLine, totalsCols[4], totalsWidths[4];
    int firstRow, rowStep, rows;
    int itemCols[3]; // date, oil, staff (0: not printed)
    int quantCol, quantWidth, unitCol, unitWidth, supplyCol;
    int vatGap; // the blanks between the row's supply field and its VAT field
};

constexpr int kSupplyWidth = 14;
constexpr int kVatWidth = 11;

const Places kFull { 6, 14, 8, { 18, 60 }, 10, { 13, 41, 60, 89 }, 12, { 13, 60 }, 14, { 13, 33, 60, 82 }, 64,
    { 12, 32, 52, 71 }, { 15, 14, 15, 15 }, 18, 2, statementprint::kFullRows, { 6, 24, 34 }, 60, 7, 71, 8, 80, 2 };
const Places kHalf { 3, 18, 5, { 18, 60 }, 7, { 16, 45, 65, 93 }, 9, { 16, 65 }, 11, { 16, 34, 65, 85 }, 30,
    { 15, 34, 54, 73 }, { 15, 15, 15, 15 }, 15, 1, statementprint::kHalfRows, { 9, 27, 0 }, 59, 11, 71, 11, 83, 3 };

qint32 codeOf(const dao::Recordset& rs)
{
    return rs.value(QStringLiteral("CuCode")).toInt();
}

struct Statement
{
    qint32 cuCode = 0;
    TaxBuyer buyer;
    StatementSplit totals;
    // The supply amount and VAT of each of the customer's lines by its date and SeqNum: the rows of
    // all the customer's statements add up to the totals they carry.
    QHash<StatementLineKey, StatementSplit> rows;
    qint64 balance = 0;
};

class Layout
{
public:
    Layout(const StatementJob& job, const Places& places, bool half)
        : m_job(job)
        , m_p(places)
        , m_half(half)
    {
    }

    enum class Read { Ok, LeftRegister, Failed };
    // The buyer, the totals and the balance of the customer. No statement goes out without its buyer
    // and balance: a customer no longer registered is left out, a failed read ends the job.
    Read read(qint32 cuCode, Statement* s, dao::Error* error)
    {
        dao::Error e;
        DbPtr yearFile = m_job.yearFile ? m_job.yearFile : ActiveDB;
        auto buyer = ReadTaxBuyer(QString::number(cuCode), &e, yearFile);
        for (size_t older = 0; !buyer && e.number == dao::ErrNoCurrentRecord && older < m_job.olderYearFiles.size();
             ++older) {
            yearFile = m_job.olderYearFiles[older];
            e = {};
            buyer = ReadTaxBuyer(QString::number(cuCode), &e, yearFile);
        }
        if (!buyer) {
            if (e.number == dao::ErrNoCurrentRecord) return Read::LeftRegister;
            *error = e;
            return Read::Failed;
        }
        s->cuCode = cuCode;
        s->buyer = *buyer;
        QList<QPair<StatementLineKey, qint64>> lines;
        if (!m_job.store->GetStatementAmounts(cuCode, &lines)) {
            *error = m_job.store->lastError();
            return Read::Failed;
        }
        QList<qint64> amounts;
        amounts.reserve(lines.size());
        for (const auto& line : lines)
            amounts.append(line.second);
        const QList<StatementSplit> splits = StatementRowsSplit(amounts, m_job.vat);
        s->rows.clear();
        for (qsizetype i = 0; i < lines.size(); ++i)
            s->rows.insert(lines[i].first, splits[i]);
        s->totals = StatementTotalsSplit(std::accumulate(amounts.cbegin(), amounts.cend(), qint64(0)), m_job.vat);
        // A balance that cannot be read is not printed as 0.
        const auto balance = GetCustomerNoPay(cuCode, yearFile);
        if (!balance) {
            *error = yearFile ? yearFile->lastError() : dao::Error {};
            return Read::Failed;
        }
        s->balance = *balance;
        return Read::Ok;
    }

    // Notes a customer left out once, by code and the name its lines carry.
    void leaveOut(const dao::Recordset& rs)
    {
        if (!m_job.leftOut) return;
        QString who = QString::number(codeOf(rs));
        const QString name = rs.value(QStringLiteral("CuName")).toString().trimmed();
        if (!name.isEmpty()) who += QLatin1Char(' ') + name;
        if (!m_job.leftOut->contains(who)) m_job.leftOut->append(who);
    }

    // read for the customer whose lines start at rs; one who left the register is noted and their
    // lines are passed over, rs then standing on the next customer's first line.
    Read readAt(dao::Recordset& rs, qint32 cuCode, Statement* s, dao::Error* error)
    {
        const Read answer = read(cuCode, s, error);
        if (answer == Read::LeftRegister) {
            leaveOut(rs);
            while (!rs.eof() && codeOf(rs) == cuCode)
                rs.moveNext();
        }
        return answer;
    }

    void header(const Statement& s, int o)
    {
        const TaxSupplier& shop = m_job.supplier;
        const int L = m_job.left;
        // The full sheet prints its date in the font in effect: the page set-up's for the first
        // statement of a run, the item rows' for every later one.
        const QString date = text::formatDate(shell::today(), QStringLiteral("YYYY년 MM월 DD일"));
        statementprint::Line(L, o + m_p.dateLine, m_half ? std::optional<double>(10.0) : std::nullopt).at(m_p.dateCol, date).end();
        statementprint::Line(L, o + m_p.regLine, 11, true)
            .within(m_p.regCols[0], RegistrationText(shop.Regist), m_p.regCols[1])
            .within(m_p.regCols[1], s.buyer.sa_number)
            .end();
        statementprint::Line(L, o + m_p.nameLine)
            .within(m_p.nameCols[0], shop.Company, m_p.nameCols[1])
            .within(m_p.nameCols[1], shop.Name, m_p.nameCols[2])
            .within(m_p.nameCols[2], s.buyer.C_Name, m_p.nameCols[3])
            .within(m_p.nameCols[3], s.buyer.U_Name)
            .end();
        statementprint::Line(L, o + m_p.addrLine)
            .within(m_p.addrCols[0], shop.Address, m_p.addrCols[1])
            .within(m_p.addrCols[1], s.buyer.Addr1)
            .end();
        statementprint::Line(L, o + m_p.kindLine)
            .within(m_p.kindCols[0], shop.Conditions, m_p.kindCols[1])
            .within(m_p.kindCols[1], shop.Item, m_p.kindCols[2])
            .within(m_p.kindCols[2], s.buyer.BirthDay, m_p.kindCols[3])
            .within(m_p.kindCols[3], s.buyer.Regist)
            .end();
    }

    // False when a figure does not fit its field: the refusal is noted in the job.
    bool totals(const Statement& s, int o)
    {
        const struct
        {
            const char* name;
            qint64 value;
        } figures[] = { { "공급가액 합계", s.totals.supply }, { "부가세 합계", s.totals.vat },
            { "합계", s.totals.total }, { "미수금", s.balance } };
        statementprint::Line line(m_job.left, o + m_p.totalsLine);
        for (int i = 0; i < 4; ++i) {
            const QString shown = amount(double(figures[i].value));
            if (!line.figure(m_p.totalsCols[i], m_p.totalsWidths[i], shown))
                return refuse(s, QString::fromUtf8(figures[i].name), shown);
        }
        line.end();
        return true;
    }

    bool row(const dao::Recordset& rs, const Statement& s, int n)
    {
        const qint64 saleKum = rs.value(QStringLiteral("SaleKum")).toLongLong();
        const StatementSplit split
            = s.rows.value({ rs.value(QStringLiteral("DealDate")).toString(), rs.value(QStringLiteral("SeqNum")).toInt() },
                StatementRowSplit(saleKum, m_job.vat));
        statementprint::Line line(m_job.left, n);
        line.at(m_p.itemCols[0], rs.value(QStringLiteral("DealDate")).toString());
        line.at(m_p.itemCols[1], rs.value(QStringLiteral("OName")).toString());
        const QString staff = rs.value(QStringLiteral("C_Name")).toString();
        if (m_p.itemCols[2] && !staff.isEmpty()) line.at(m_p.itemCols[2], QStringLiteral(" /  ") + staff);
        const double unit = text::parseNumber(rs.value(QStringLiteral("Unit")).toString()).value_or(0);
        const struct
        {
            const char* name;
            int column;
            int width;
            QString shown;
        } figures[] = { { "수량", m_p.quantCol, m_p.quantWidth, amount(rs.value(QStringLiteral("Quant")).toDouble()) },
            { "단가", m_p.unitCol, m_p.unitWidth, amount(unit) },
            { "공급가액", m_p.supplyCol, kSupplyWidth, amount(double(split.supply)) },
            { "부가세", m_p.supplyCol + kSupplyWidth + m_p.vatGap, kVatWidth, amount(double(split.vat)) } };
        for (const auto& f : figures)
            if (!line.figure(f.column, f.width, f.shown)) return refuse(s, QString::fromUtf8(f.name), f.shown);
        line.end();
        return true;
    }

    void endMarker(int n) { statementprint::Line(m_job.left, n).at(14, statementprint::kEndMarker).end(); }

private:
    bool refuse(const Statement& s, const QString& field, const QString& shown)
    {
        if (m_job.refused) {
            QString who = QString::number(s.cuCode);
            if (!s.buyer.C_Name.trimmed().isEmpty()) who += QLatin1Char(' ') + s.buyer.C_Name.trimmed();
            *m_job.refused = QStringLiteral("숫자가 칸에 다 들어가지 않아 거래명세표를 인쇄하지 않았습니다.\r\n"
                                            "매출처 : %1\r\n%2 : %3")
                                 .arg(who, field, shown);
        }
        return false;
    }

    const StatementJob& m_job;
    const Places& m_p;
    bool m_half;
};

// Runs a layout over the store's lines in that order as one job; the job is dropped on a failure.
template <class Walk> bool runJob(const StatementJob& job, const QString& query, dao::Error* error, Walk walk)
{
    if (!job.store) return false;
    std::unique_ptr<dao::Recordset> rs = job.store->db()->openSnapshot(query);
    if (!rs) {
        *error = job.store->db()->lastError();
        return false;
    }
    if (rs->eof()) return true;
    print::LinePrinter& printer = print::printer();
    const auto printerError = [&] {
        const print::Error& e = printer.lastError();
        *error = { e.number ? e.number : print::ErrPrinter, e.description, {} };
    };
    if (!printer.startDoc()) {
        printerError();
        printer.killDoc();
        return false;
    }
    bool printed = false;
    if (!walk(*rs, printed) || printer.lastError().isSet()) {
        if (printer.lastError().isSet()) printerError();
        printer.killDoc();
        return false;
    }
    // Every customer left out: nothing goes to the printer.
    if (!printed) {
        printer.killDoc();
        return true;
    }
    if (!printer.endDoc()) {
        printerError();
        printer.killDoc();
        return false;
    }
    return true;
}

} // namespace

StatementSplit StatementRowSplit(qint64 a, StatementVat mode)
{
    switch (mode) {
    case StatementVat::Exempt:
        return { a, 0, a };
    case StatementVat::Included: {
        const qint64 supply = roundHalfAway(a * 10, 11);
        return { supply, a - supply, a };
    }
    case StatementVat::Separate: {
        const qint64 vat = VatOnTop(a);
        return { a, vat, a + vat };
    }
    }
    return {};
}

QList<StatementSplit> StatementRowsSplit(const QList<qint64>& amounts, StatementVat mode)
{
    QList<StatementSplit> rows;
    rows.reserve(amounts.size());
    for (qint64 a : amounts)
        rows.append(StatementRowSplit(a, mode));
    if (mode == StatementVat::Exempt) return rows;
    // Each row's exact VAT is a/den: its floor and the remainder that orders the rows for the won
    // left over.
    const qint64 den = mode == StatementVat::Included ? 11 : 10;
    struct Share
    {
        qsizetype index;
        qint64 floor;
        qint64 remainder;
        bool roundsUp; // by its own rounding
    };
    QList<Share> shares;
    shares.reserve(amounts.size());
    qint64 floors = 0;
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        qint64 q, r;
        FloorDiv(amounts[i], den, q, r);
        shares.append({ i, q, r, rows[i].vat > q });
        floors += q;
    }
    const qint64 target
        = StatementTotalsSplit(std::accumulate(amounts.cbegin(), amounts.cend(), qint64(0)), mode).vat;
    const qint64 ups = target - floors;
    // Rounding the sum to the nearest won never leaves it outside the floors and ceilings of its parts.
    if (ups < 0 || ups > amounts.size()) return rows;
    std::stable_sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) {
        if (a.remainder != b.remainder) return a.remainder > b.remainder;
        return a.roundsUp && !b.roundsUp;
    });
    for (qsizetype k = 0; k < shares.size(); ++k) {
        const Share& share = shares[k];
        const qint64 vat = share.floor + (k < ups ? 1 : 0);
        const qint64 a = amounts[share.index];
        rows[share.index] = mode == StatementVat::Included ? StatementSplit { a - vat, vat, a }
                                                           : StatementSplit { a, vat, a + vat };
    }
    return rows;
}

StatementSplit StatementTotalsSplit(qint64 t, StatementVat mode)
{
    switch (mode) {
    case StatementVat::Exempt:
        return { t, 0, t };
    case StatementVat::Included:
        return { roundHalfAway(t * 10, 11), roundHalfAway(t, 11), t };
    case StatementVat::Separate: {
        // The tax invoice of the same lines states this VAT: one amount has one VAT on both papers.
        const qint64 vat = VatOnTop(t);
        return { t, vat, t + vat };
    }
    }
    return {};
}

std::optional<qint64> GetCustomerNoPay(qint32 cuCode, const DbPtr& db)
{
    RsPtr rs = db ? OpenDBOn(QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = ?"), db, { cuCode })
                  : OpenDB(QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = ?"), true, { cuCode });
    if (!rs) return std::nullopt;
    return rs->eof() ? 0 : rs->value(0).toLongLong();
}

bool PrintStatementFull(const StatementJob& job, dao::Error* error)
{
    QString order = QStringLiteral("CuCode, DealDate");
    if (job.oilFilter) order += QStringLiteral(", OName");
    if (job.chargeFilter) order += QStringLiteral(", C_Name");
    // SeqNum last keeps lines that tie in the order in the list's order.
    const QString query = QStringLiteral("SELECT * FROM 거래명세표 ORDER BY %1, SeqNum").arg(order);
    return runJob(job, query, error, [&](dao::Recordset& rs, bool& printed) {
        Layout layout(job, kFull, false);
        print::LinePrinter& printer = print::printer();
        while (!rs.eof()) {
            const qint32 code = codeOf(rs);
            Statement s;
            const Layout::Read read = layout.readAt(rs, code, &s, error);
            if (read == Layout::Read::Failed) return false;
            if (read == Layout::Read::LeftRegister) continue;
            if (printed) printer.newPage();
            printed = true;
            bool first = true;
            while (!rs.eof() && codeOf(rs) == code) {
                if (!first) printer.newPage();
                layout.header(s, 0);
                if (first && !layout.totals(s, 0)) return false;
                first = false;
                int k = 0;
                while (!rs.eof() && codeOf(rs) == code && k < statementprint::kFullRows) {
                    if (!layout.row(rs, s, kFull.firstRow + kFull.rowStep * k)) return false;
                    ++k;
                    rs.moveNext();
                }
                if (k < statementprint::kFullRows) layout.endMarker(kFull.firstRow + kFull.rowStep * (k - 1) + 2);
                if (printer.lastError().isSet()) return false;
            }
        }
        return true;
    });
}

bool PrintStatementHalf(const StatementJob& job, dao::Error* error)
{
    const QString query = QStringLiteral("SELECT * FROM 거래명세표 ORDER BY DealDate, CuCode, SeqNum");
    return runJob(job, query, error, [&](dao::Recordset& rs, bool& printed) {
        Layout layout(job, kHalf, true);
        print::LinePrinter& printer = print::printer();
        // Each run of consecutive lines of one customer is a statement, over as many sheets as it
        // needs; every sheet holds the same rows in both copies.
        QList<int> runRows;
        bool firstSheet = true;
        qint32 code = 0;
        Statement s;
        bool sheetStarted = false;
        const auto printSheet = [&]() -> bool {
            if (sheetStarted) printer.newPage();
            sheetStarted = true;
            printed = true;
            for (int copy = 0; copy < 2; ++copy) {
                const int o = copy * statementprint::kCopyLines;
                layout.header(s, o);
                if (firstSheet && !layout.totals(s, o)) return false;
                const int start = rs.absolutePosition();
                int k = 0;
                for (int r : runRows) {
                    rs.move(r);
                    if (!layout.row(rs, s, o + kHalf.firstRow + k)) return false;
                    ++k;
                }
                if (k <= 12)
                    layout.endMarker(o + kHalf.firstRow + k - 1 + 2);
                else if (k == 13)
                    layout.endMarker(o + kHalf.firstRow + k - 1 + 1);
                rs.move(start);
            }
            firstSheet = false;
            runRows.clear();
            return true;
        };
        while (!rs.eof()) {
            const qint32 lineCode = codeOf(rs);
            if (runRows.isEmpty() && (firstSheet || lineCode != code)) {
                code = lineCode;
                firstSheet = true;
                const Layout::Read read = layout.readAt(rs, code, &s, error);
                if (read == Layout::Read::Failed) return false;
                if (read == Layout::Read::LeftRegister) continue;
            }
            runRows.append(rs.absolutePosition());
            rs.moveNext();
            const bool runEnds = rs.eof() || codeOf(rs) != code;
            if (runEnds || runRows.size() == statementprint::kHalfRows) {
                if (!printSheet() || printer.lastError().isSet()) return false;
                // The next sheet of the same run carries no totals; a new run starts afresh.
                firstSheet = runEnds;
            }
        }
        return true;
    });
}
