#include "documents/ManualInvoice.h"

#include "core/DateBoxes.h"
#include "platform/text/Chars.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// A typed date as the register keeps it; a deal month gives its first day. "" when not a date.
QString storedDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, StoredDateFormat);
    if (!d.isValid() && t.size() == 7) d = QDate::fromString(t + QStringLiteral("-01"), StoredDateFormat);
    return d.isValid() ? d.toString(StoredDateFormat) : QString();
}

bool failWith(dao::Error* error, const dao::Error& e, const QString& fallback = {})
{
    if (error) {
        *error = e;
        if (!error->isSet()) *error = { dao::ErrGeneral, fallback, QStringLiteral("FrmNewAcount") };
    }
    return false;
}

bool failWith(dao::Error* error, const QString& description)
{
    return failWith(error, dao::Error {}, description);
}

} // namespace

ManualTotal SplitManualTotal(const QString& typed)
{
    ManualTotal result;
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        result.error = ManualTotalError::Empty;
        return result;
    }
    // Whole won only: digits with an optional sign, grouped by thousands as the cell shows them
    // again after the split.
    static const QRegularExpression whole(QStringLiteral("^[-+]?(\\d{1,3}(,\\d{3})+|\\d+)$"));
    if (!whole.match(t).hasMatch()) {
        result.error = ManualTotalError::NotNumber;
        return result;
    }
    QString digits = t;
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 total = digits.toLongLong(&ok);
    const auto split = ok ? SplitVat(total, VatMode::Included) : std::nullopt;
    if (!split) {
        result.error = ManualTotalError::OutOfRange;
        return result;
    }
    result.split = *split;
    return result;
}

QString ManualTotalMessage(ManualTotalError error)
{
    switch (error) {
    case ManualTotalError::None:
        return {};
    case ManualTotalError::Empty:
        return QStringLiteral("합계금액을 입력해주세요");
    case ManualTotalError::NotNumber:
        return QStringLiteral("합계금액은 원 단위의 숫자로 입력해주세요");
    case ManualTotalError::OutOfRange:
        return QStringLiteral("합계금액이 너무 큽니다.\r\n-2,147,483,648에서 2,147,483,647 사이로 입력해주세요");
    }
    return {};
}

bool SaveManualInvoices(TaxRegister& reg, const QString& issueDate, const QString& dealDate, qint32 cuCode,
    const QString& cuName, const QList<ManualLine>& lines, QStringList* serials, dao::Error* error)
{
    const QString issue = storedDate(issueDate);
    const QString deal = storedDate(dealDate);
    if (issue.isEmpty() || deal.isEmpty()) return failWith(error, QStringLiteral("날짜가 올바르지 않습니다."));
    // The register's columns are narrower than the customer register's; a name is kept as far as it fits.
    const QString name = text::firstChars(cuName.trimmed(), 40);
    if (name.isEmpty()) return failWith(error, QStringLiteral("매출처가 없습니다."));
    if (lines.isEmpty()) return failWith(error, QStringLiteral("저장할 내역이 없습니다."));
    for (const ManualLine& line : lines)
        if (line.item.trimmed().isEmpty()) return failWith(error, QStringLiteral("품목이 없습니다."));

    dao::Database& db = *reg.db();
    dao::Transaction tx(db);
    if (!tx.isActive()) return failWith(error, db.lastError());
    QStringList written;
    for (const ManualLine& line : lines) {
        // Each serial is read after the line before was inserted, inside the transaction, so the
        // lines of one save take consecutive serials of their month.
        const auto serial = reg.NextTaxSerial(deal.left(4), deal.mid(5, 2));
        if (!serial) return failWith(error, reg.lastError());
        // Remembered ledger rows and grouping of a serial no invoice carries any more belong to nothing.
        for (const char* table : { "TaxLink", "TaxGroup" }) {
            db.execute(QStringLiteral("DELETE FROM %1 WHERE SeqNum = ?").arg(QLatin1String(table)), { *serial });
            if (db.lastError().isSet()) return failWith(error, db.lastError());
        }
        const int inserted = db.execute(
            QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, "
                           "VatKum, SumKum, DealList) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { int(DealSeqManual), *serial, issue, deal, cuCode, name, line.supply, line.vat, line.total,
                text::firstChars(line.item, 50) });
        if (inserted != 1) return failWith(error, db.lastError(), QStringLiteral("세금계산서 내역이 저장되지 않았습니다."));
        written << *serial;
    }
    if (!tx.commit()) return failWith(error, db.lastError());
    if (serials) *serials = written;
    return true;
}
