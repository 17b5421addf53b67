/*
 * Keeps the tax-invoice register: it opens the register file on its own connection, hands out
 * serials per deal month, records invoices from a year file's ledger and deletes them again, and
 * lists them. LedgerAttached attaches the year file under the name "ledger" for one operation, so
 * a single transaction on the register's connection writes both files. Every public method first
 * clears m_error and returns through fail(), so lastError() always explains the last false or
 * empty result. Recording and deleting each attach the ledger first and open the transaction
 * afterwards, so the transaction ends before the year file is detached.
 */
#include "documents/TaxRegister.h"

#include "core/SchemaUpgrade.h"
#include "core/YearFiles.h"
#include "platform/text/Chars.h"

#include <QDate>
#include <QFileInfo>

namespace {

const QString kTable = QStringLiteral("세금계산서");

// A year file attached to the register's connection under the name "ledger" for one operation.
// SQLite commits a transaction over attached files atomically only with a rollback journal, which is
// the mode every file of the program is in.
class LedgerAttached
{
public:
    // Opens no transaction itself; the caller attaches first and then begins the transaction, so
    // the file stays attached for the whole transaction.
    LedgerAttached(dao::Database& db, const QString& path)
        : m_db(db)
    {
        // The path is resolved without regard to case, and that resolved path is the one attached.
        const QString resolved = dao::resolvePathNoCase(path);
        // ATTACH would create a missing file.
        if (path.isEmpty() || !QFileInfo(resolved).isFile()) {
            m_error = { dao::ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                QStringLiteral("DAO.Workspace") };
            return;
        }
        // ok() is true only when ATTACH reported no error; only then does the destructor detach.
        m_db.execute(QStringLiteral("ATTACH DATABASE ? AS ledger"), { resolved });
        m_error = m_db.lastError();
        m_attached = !m_error.isSet();
        // The engine names its own file; the file at fault is the year file.
        if (m_error.number == dao::ErrNotADatabase)
            m_error.description = QStringLiteral("Unrecognized database format '%1'.").arg(resolved);
    }
    ~LedgerAttached()
    {
        if (m_attached) m_db.execute(QStringLiteral("DETACH DATABASE ledger"));
    }
    LedgerAttached(const LedgerAttached&) = delete;
    LedgerAttached& operator=(const LedgerAttached&) = delete;

    bool ok() const { return m_attached; }
    const dao::Error& error() const { return m_error; }

private:
    dao::Database& m_db;
    dao::Error m_error;
    bool m_attached = false;
};

// Only the bare file name is stored in TaxLink; DeleteTaxInvoice joins it to DBFolder again, so
// linked year files are looked for in the data folder.
QString ledgerFileName(const QString& path)
{
    return QFileInfo(dao::resolvePathNoCase(path)).fileName();
}

// A stored date as the register keeps it; a deal month gives its first day. "" when not a date.
QString registerDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    // Only a seven-character text is tried as a month, e.g. "2024-03" becomes "2024-03-01";
    // "2024-3" is six characters and gives "".
    if (!d.isValid() && t.size() == 7) d = QDate::fromString(t + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

std::unique_ptr<TaxRegister> TaxRegister::open(dao::Error* error)
{
    dao::Error local;
    // Each failure below resets db, so a register that lacks its table or link tables is never
    // returned half-usable, and the error in local is passed to the caller.
    DbPtr db = dao::Database::open(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")), false, &local);
    if (db && !db->findTable(kTable, true)) {
        local = { dao::ErrObjectNotFound,
            QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '세금계산서'."),
            QStringLiteral("DAO.Database") };
        db.reset();
    }
    if (db && !EnsureTaxLinkTable(db)) {
        local = db->lastError();
        db.reset();
    }
    if (!db) {
        if (error) *error = local;
        return nullptr;
    }
    return std::make_unique<TaxRegister>(std::move(db));
}

TaxRegister::TaxRegister(DbPtr db)
    : m_db(std::move(db))
{
}

bool TaxRegister::fail(const dao::Error& error)
{
    m_error = error;
    // A failure that carries no error number still leaves a general message, so a false return
    // always has a reason.
    if (!m_error.isSet()) m_error = { dao::ErrGeneral, QStringLiteral("작업이 중단되었습니다."), QStringLiteral("FrmTax") };
    return false;
}

bool TaxRegister::fail(const QString& description)
{
    return fail(dao::Error { dao::ErrGeneral, description, QStringLiteral("FrmTax") });
}

std::optional<QString> TaxRegister::NextTaxSerial(const QString& year, const QString& month)
{
    m_error.clear();
    // The month is expected as two digits: year "2024" and month "03" give the prefix "2403".
    // RecordTaxInvoice always passes two digits, taken from a yyyy-MM-dd date.
    const QString prefix = year.right(2) + month;
    // Contains the prefix, as the serials were always searched; a well-formed serial can hold it only
    // at its start.
    RsPtr rs = m_db->openSnapshot(
        QStringLiteral("SELECT SeqNum FROM 세금계산서 WHERE SeqNum LIKE ? ORDER BY SeqNum DESC LIMIT 1"),
        { QString(QLatin1Char('*') + prefix + QLatin1Char('*')) });
    if (!rs) {
        fail(m_db->lastError());
        return std::nullopt;
    }
    int next = 1;
    // The number is the last three characters of the highest serial plus one: "2403-017" gives 18
    // and then "2403-018". An empty month starts at 1.
    if (!rs->eof()) next = rs->value(0).toString().right(3).toInt() + 1;
    // SeqNum holds eight characters: a month ends at its 999th serial.
    if (next > 999) {
        fail(QStringLiteral("%1년 %2월의 일련번호가 모두 사용되었습니다.").arg(year).arg(month.toInt()));
        return std::nullopt;
    }
    // The number is padded to three digits, so 7 becomes "007".
    return prefix + QLatin1Char('-') + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
}

bool TaxRegister::RecordTaxInvoice(TaxInvoice& invoice, const TaxSource& source)
{
    m_error.clear();
    const QString issueDate = registerDate(invoice.IssueDate);
    const QString dealDate = registerDate(invoice.DealDate);
    // The candidate list's last day has to be a full yyyy-MM-dd date, because the stored EndDate
    // is derived from it.
    const QDate lastDay = QDate::fromString(source.conditions.lastDate, QStringLiteral("yyyy-MM-dd"));
    if (issueDate.isEmpty() || dealDate.isEmpty() || !lastDay.isValid())
        return fail(QStringLiteral("날짜가 올바르지 않습니다."));
    // The register's columns are narrower than the ledger's; a name is kept as far as it fits.
    const QString cuName = text::firstChars(invoice.CuName, 40);
    const QString dealList = text::firstChars(invoice.DealList, 50);
    if (cuName.isEmpty() || dealList.isEmpty()) return fail(QStringLiteral("상호 또는 품목이 없습니다."));

    // Declared before the transaction, so it is destroyed after it and the year file is still
    // attached while the transaction is committed or abandoned.
    LedgerAttached ledger(*m_db, source.ledgerPath);
    if (!ledger.ok()) return fail(ledger.error());
    const QString file = ledgerFileName(source.ledgerPath);
    {
        dao::Transaction tx(*m_db);
        if (!tx.isActive()) return fail(m_db->lastError());

        // The serial is read inside the transaction, so reading the highest serial and inserting
        // the new one happen within the same transaction.
        const auto serial = NextTaxSerial(dealDate.left(4), dealDate.mid(5, 2));
        if (!serial) return false;
        // Remembered rows and grouping of a serial no invoice carries any more belong to nothing.
        for (const char* table : { "TaxLink", "TaxGroup" }) {
            m_db->execute(QStringLiteral("DELETE FROM %1 WHERE SeqNum = ?").arg(QLatin1String(table)), { *serial });
            if (m_db->lastError().isSet()) return fail(m_db->lastError());
        }

        const QString startDate = source.conditions.startDate;
        // EndDate is one day past the last day, e.g. lastDate "2024-03-31" is stored as
        // "2024-04-01".
        const QString endDate = lastDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        const int inserted = m_db->execute(
            QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, "
                           "VatKum, SumKum, DealList, Cost, Quant, OCode, StartDate, EndDate) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { int(DealSeqTrade), *serial, issueDate, dealDate, invoice.CuCode, cuName, invoice.SaleKum,
                invoice.VatKum, invoice.SumKum, dealList, invoice.Cost, invoice.Quant, source.conditions.oilFilter,
                startDate, endDate });
        // Exactly one row must be inserted; any other count abandons the transaction.
        if (inserted != 1) return fail(m_db->lastError());

        // The same conditions with the "ledger." prefix select the candidate's rows in the
        // attached year file, both for the check and for the link and mark steps below.
        const CandidateRowsCondition rows = CandidateRows(source.conditions, source.candidate, QStringLiteral("ledger."));
        // The rows must still be the ones the candidate summed: an invoice never states an amount
        // other than that of the rows it marks.
        const QString summed = QStringLiteral("SELECT count(*), total(%1) FROM ledger.Trade WHERE ")
                                   .arg(CandidateAmountSql(QStringLiteral("ledger.")));
        RsPtr now = m_db->openSnapshot(summed + rows.where, rows.params);
        if (!now) return fail(m_db->lastError());
        // The year file's amounts are re-summed inside the transaction. The total is cut to a
        // whole number before it is compared with the candidate's amount.
        const int count = now->value(0).toInt();
        if (count == 0 || qint64(now->value(1).toDouble()) != source.candidate.amount)
            return fail(QStringLiteral("집계한 뒤 거래 내역이 바뀌었습니다."));

        QVariantList linkParams { *serial, file };
        linkParams += rows.params;
        const int linked = m_db->execute(
            QStringLiteral("INSERT INTO TaxLink (SeqNum, LedgerFile, Code) SELECT ?, ?, Code FROM ledger.Trade WHERE ")
                + rows.where,
            linkParams);
        // Each summed row must get exactly one link row; a different count means the rows changed
        // between the sum and the link.
        if (linked != count || m_db->lastError().isSet()) return fail(m_db->lastError());
        // Marking goes through the link rows just written, so exactly the rows remembered under
        // this serial and file get Tax = 1.
        const int marked = m_db->execute(
            QStringLiteral("UPDATE ledger.Trade SET Tax = 1 WHERE Code IN "
                           "(SELECT Code FROM main.TaxLink WHERE SeqNum = ? AND LedgerFile = ?)"),
            { *serial, file });
        if (marked != count || m_db->lastError().isSet()) return fail(m_db->lastError());
        if (m_db->execute(QStringLiteral("INSERT INTO TaxGroup (SeqNum, Grouping) VALUES (?, ?)"),
                { *serial, int(source.conditions.grouping) })
            != 1)
            return fail(m_db->lastError());
        if (!tx.commit()) return fail(m_db->lastError());

        // The invoice is updated only after a successful commit, so on failure the caller's
        // invoice keeps its input values.
        invoice.SeqNum = *serial;
        invoice.IssueDate = issueDate;
        invoice.DealDate = dealDate;
        invoice.CuName = cuName;
        invoice.DealList = dealList;
        invoice.OCode = source.conditions.oilFilter;
        invoice.StartDate = startDate;
        invoice.EndDate = endDate;
    }
    return true;
}

const RowShape& TaxRegister::InvoiceShape()
{
    // The columns listed here, keyed by SeqNum, make up the stamp that ListRegister selects and
    // that DeleteTaxInvoice checks the listed row against.
    static const RowShape shape { QStringLiteral("세금계산서"), QStringLiteral("SeqNum"),
        { QStringLiteral("DealSeq"), QStringLiteral("IssueDate"), QStringLiteral("DealDate"), QStringLiteral("CuCode"),
            QStringLiteral("CuName"), QStringLiteral("SaleKum"), QStringLiteral("VatKum"), QStringLiteral("SumKum"),
            QStringLiteral("DealList"), QStringLiteral("Cost"), QStringLiteral("Quant"), QStringLiteral("OCode"),
            QStringLiteral("StartDate"), QStringLiteral("EndDate") } };
    return shape;
}

bool TaxRegister::DeleteTaxInvoice(const RowStamp& listed, QString* unreopened)
{
    m_error.clear();
    m_changedElsewhere = false;
    const QString serial = listed.key.toString();
    if (unreopened) unreopened->clear();
    RsPtr row = m_db->openSnapshot(
        QStringLiteral("SELECT StartDate, EndDate, OCode, CuCode, Cost FROM 세금계산서 WHERE SeqNum = ?"), { serial });
    if (!row) return fail(m_db->lastError());
    // A serial that no longer exists counts as done, before any file is attached.
    if (row->eof()) return true;
    RsPtr files = m_db->openSnapshot(
        QStringLiteral("SELECT DISTINCT LedgerFile FROM TaxLink WHERE SeqNum = ?"), { serial });
    if (!files) return fail(m_db->lastError());
    // One attach can reach only one year file, so an invoice linked to rows in two files is
    // refused instead of being partly reopened.
    if (files->recordCount() > 1) return fail(QStringLiteral("세금계산서 %1의 거래 내역이 여러 파일에 있습니다.").arg(serial));

    const QVariant cuCode = row->value(QStringLiteral("CuCode"));
    const QString startDate = row->value(QStringLiteral("StartDate")).toString();
    const QString endDate = row->value(QStringLiteral("EndDate")).toString();
    // Which rows to reopen: those the register remembers, or for an invoice recorded before it
    // remembered them, the rows of its stored conditions in the shared connection's file.
    QString ledgerPath;
    QString reopen;
    QVariantList params;
    if (!files->eof()) {
        const QString file = files->value(0).toString();
        ledgerPath = JoinPath(DBFolder, file);
        // The rows it covered, whatever customer a correction has put on them since.
        reopen = QStringLiteral("UPDATE ledger.Trade SET Tax = 0 WHERE Code IN "
                                "(SELECT Code FROM main.TaxLink WHERE SeqNum = ? AND LedgerFile = ?)");
        params = { serial, file };
    } else if (!startDate.isEmpty() && !endDate.isEmpty() && ActiveDB && ActiveDB->isOpen()) {
        // Its lines lie in the year file of its days, whichever year the program works in.
        ledgerPath = ActiveDB->path();
        const std::optional<int> worked = YearOf(ActiveDB);
        const int year = startDate.left(4).toInt();
        // A start date in another year takes that year's file, e.g. StartDate "2023-11-01" while
        // working in 2024 uses YearFilePath(2023).
        if (worked && year > 0 && year != *worked) ledgerPath = YearFilePath(year);
        reopen = QStringLiteral("UPDATE ledger.Trade SET Tax = 0 WHERE DealDate BETWEEN ? AND ? AND CuCode = ?");
        params = { startDate, endDate, cuCode };
        const qint32 oCode = row->value(QStringLiteral("OCode")).toInt();
        const double cost = row->value(QStringLiteral("Cost")).toDouble();
        // A stored OCode or Cost of 0 adds no condition, so such an invoice reopens all of that
        // customer's rows in the period.
        if (oCode != 0) {
            reopen += QStringLiteral(" AND OCode = ?");
            params << oCode;
        }
        if (cost != 0) {
            // Both sides are rounded to two decimals before the comparison, so a unit price stored
            // with tiny differences still matches.
            reopen += QStringLiteral(" AND round(Cost, 2) = round(?, 2)");
            params << cost;
        }
    }

    std::optional<LedgerAttached> ledger;
    if (!reopen.isEmpty() && !QFileInfo(dao::resolvePathNoCase(ledgerPath)).isFile()) {
        // A year file that is gone holds no marks to reopen; the invoice must still be deletable.
        if (unreopened) *unreopened = ledgerPath;
        reopen.clear();
    }
    if (!reopen.isEmpty()) {
        ledger.emplace(*m_db, ledgerPath);
        if (!ledger->ok()) return fail(ledger->error());
    }
    // The stamp is checked inside the transaction, so the row cannot change between the check and
    // the deletes below.
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return fail(m_db->lastError());
    // The serial may have been deleted and issued again to another buyer since the list was read:
    // only the invoice the list showed is deleted, and one already gone leaves nothing to do.
    switch (listed.check(*m_db, InvoiceShape())) {
    case RowCheck::Same:
        break;
    case RowCheck::Gone:
        return true;
    case RowCheck::Changed:
        m_changedElsewhere = true;
        return fail(MsgChangedElsewhere);
    case RowCheck::Failed:
        return fail(m_db->lastError());
    }
    if (!reopen.isEmpty()) {
        // A reopen that matches no rows is not an error; only an engine error stops the delete.
        m_db->execute(reopen, params);
        if (m_db->lastError().isSet()) return fail(m_db->lastError());
    }
    for (const char* table : { "TaxLink", "TaxGroup" }) {
        m_db->execute(QStringLiteral("DELETE FROM %1 WHERE SeqNum = ?").arg(QLatin1String(table)), { serial });
        if (m_db->lastError().isSet()) return fail(m_db->lastError());
    }
    const int deleted = m_db->execute(QStringLiteral("DELETE FROM 세금계산서 WHERE SeqNum = ?"), { serial });
    // At least one row must be deleted, because the stamp check has just found it.
    if (deleted < 1 || m_db->lastError().isSet()) return fail(m_db->lastError());
    if (!tx.commit()) return fail(m_db->lastError());
    return true;
}

std::optional<IssuedForm> TaxRegister::IssuedFormOf(const QString& serial)
{
    m_error.clear();
    RsPtr rs = m_db->openSnapshot(
        QStringLiteral("SELECT ifnull(DealSeq, 0), ifnull(Cost, 0), ifnull(Quant, 0), "
                       "(SELECT min(Grouping) FROM TaxGroup WHERE TaxGroup.SeqNum = 세금계산서.SeqNum), "
                       "(SELECT min(LedgerFile) FROM TaxLink WHERE TaxLink.SeqNum = 세금계산서.SeqNum) "
                       "FROM 세금계산서 WHERE SeqNum = ?"),
        { serial });
    if (!rs) {
        fail(m_db->lastError());
        return std::nullopt;
    }
    IssuedForm form;
    // A serial with no row gives an empty form (no grouping, zero price and quantity), not a
    // failure.
    if (rs->eof()) return form;
    form.cost = rs->value(1).toDouble();
    form.quantity = rs->value(2).toDouble();
    form.ledgerFile = rs->value(4).toString();
    const QVariant grouping = rs->value(3);
    const int g = grouping.toInt();
    // A stored grouping is used only when it lies within the enum's range; any other value falls
    // through to the checks below.
    if (!grouping.isNull() && g >= int(TaxGrouping::ByUnitPrice) && g <= int(TaxGrouping::ByPeriod))
        form.grouping = TaxGrouping(g);
    else if (rs->value(0).toInt() != DealSeqManual && form.cost != 0 && form.quantity != 0)
        form.grouping = TaxGrouping::ByUnitPrice;
    return form;
}

RsPtr TaxRegister::ListRegister(bool byUnitPrice)
{
    m_error.clear();
    const QString columns = QStringLiteral(
        "SELECT IssueDate, DealDate, CuName, SaleKum, VatKum, SumKum, DealList, SeqNum, CuCode, Cost, Quant, %1 "
        "FROM 세금계산서 ").arg(InvoiceShape().stampSql());
    RsPtr rs = m_db->openSnapshot(columns
        + (byUnitPrice ? QStringLiteral("WHERE Cost <> 0 AND Quant <> 0 ORDER BY SeqNum")
                       : QStringLiteral("ORDER BY ifnull(DealSeq, 0) = 1, SeqNum")));
    if (!rs) fail(m_db->lastError());
    return rs;
}
