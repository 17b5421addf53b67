/*
 * Turns a stored ledger row into the entry grid's text cells and reads cell texts back into
 * values: the kind word for a mode, record codes, the no-oil test, and a full date from the shown
 * year and an "MM-DD" cell. FillLineFromRow overwrites every cell and the stamp but leaves the
 * window state, and the parsers give nothing on text they cannot read.
 */
#include "ledger/TradeLine.h"

#include "core/TextHelpers.h"
#include "platform/text/Format.h"

#include <QDate>
#include <QRegularExpression>

bool TradeLine::isPaymentLine() const
{
    const QString kind = cell(CellKind).trimmed();
    // Either mode's payment word counts, whatever the line's TradeMode.
    return kind == QStringLiteral("수금") || kind == QStringLiteral("지불");
}

QString KindText(int tradeMode, bool payment)
{
    // Any mode other than purchase gets the sale words.
    if (tradeMode == SectionPurchase) return payment ? QStringLiteral("지불") : QStringLiteral("구매");
    return payment ? QStringLiteral("수금") : QStringLiteral("판매");
}

namespace {

// Prices and quantities as stored, decimals kept ("1200.5", "0").
QString decimalText(double value)
{
    return NullToStr(QVariant(value));
}

} // namespace

void FillLineFromRow(const TradeRow& row, TradeLine& line)
{
    // A row without a deal date falls back to its decided date, e.g. "2024-03-15" gives the cell
    // "03-15"; a date under ten characters leaves the cell empty.
    const QString date = row.DealDate.isEmpty() ? row.DeciDate : row.DealDate;
    line.cell(TradeLine::CellDate) = date.size() >= 10 ? date.mid(5, 5) : QString();
    line.cell(TradeLine::CellCustomer) = row.CuComp;
    line.cell(TradeLine::CellKind) = KindText(line.TradeMode, row.isPayment());
    line.cell(TradeLine::CellOil) = row.OilName;
    line.cell(TradeLine::CellQuantity) = text::formatQuantity(row.Quantity);
    line.cell(TradeLine::CellPrice) = decimalText(row.Cost);
    line.cell(TradeLine::CellAmount) = QString::number(row.SaleUnit);
    line.cell(TradeLine::CellDC) = QString::number(row.DC);
    line.cell(TradeLine::CellCollect) = QString::number(row.Collect);
    // SaleAll less Collect, e.g. 50000 - 20000 gives "30000".
    line.cell(TradeLine::CellUnpaid) = QString::number(row.unpaid());
    line.cell(TradeLine::CellCharge) = row.Charge;
    line.cell(TradeLine::CellCuCode) = QString::number(row.CuCode);
    line.cell(TradeLine::CellOCode) = QString::number(row.OCode);
    line.cell(TradeLine::CellCCode) = QString::number(row.CCode);
    line.cell(TradeLine::CellCode) = QString::number(row.Code);
    line.Stamp = row.Stamp;
}

std::optional<qint32> CodeOf(const QString& text)
{
    bool ok = false;
    // Blanks are trimmed first, so " 42 " gives 42; digits beyond the int range or any other
    // character make toInt fail.
    const int code = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return code;
}

bool IsNoOil(const QString& oilCode)
{
    const QString code = oilCode.trimmed();
    return code.isEmpty() || code == QStringLiteral("0") || code == QStringLiteral("-1");
}

std::optional<QString> TradeDate(const QString& year, const QString& monthDay)
{
    static const QRegularExpression yearPattern(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression dayPattern(QStringLiteral("^(\\d{2})-(\\d{2})$"));
    if (!yearPattern.match(year.trimmed()).hasMatch()) return std::nullopt;
    const QRegularExpressionMatch day = dayPattern.match(monthDay.trimmed());
    if (!day.hasMatch()) return std::nullopt;
    // QDate refuses days the month lacks, so "2023" with "02-29" gives nothing.
    const QDate date(year.trimmed().toInt(), day.captured(1).toInt(), day.captured(2).toInt());
    if (!date.isValid()) return std::nullopt;
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
