/*
 * Each question turns a text code into a number with CodeOf first and answers with an empty or
 * default value, without querying, when it is not one. Each question then runs one statement with
 * the number bound. The overloads without a connection use ActiveDB and give 0 when none is set.
 * CustomerInfoOf reads the customer row and then asks LastTradeDate for the date shown with it.
 */
#include "ledger/LedgerQueries.h"

#include "core/StoredValues.h"
#include "core/Global.h"
#include "core/TextHelpers.h"
#include "ledger/TradeLine.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"

namespace {

// The first column of the first row for a code, or a null value when the code is not a number.
QVariant valueForCode(dao::Database& db, const QString& sql, const QString& code)
{
    const std::optional<qint32> id = CodeOf(code);
    // A null QVariant becomes 0 under toInt and "" under NullToStr, which the callers rely on.
    if (!id) return {};
    return db.scalar(sql, { *id });
}

} // namespace

int NonPay(const QString& sCode)
{
    // With no active connection, the answer is 0 without any query.
    return ActiveDB ? NonPay(*ActiveDB, sCode) : 0;
}

int NonPay(dao::Database& db, const QString& sCode)
{
    return valueForCode(db, QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = ?"), sCode).toInt();
}

int InitKum(const QString& CuScode)
{
    return ActiveDB ? InitKum(*ActiveDB, CuScode) : 0;
}

int InitKum(dao::Database& db, const QString& CuScode)
{
    // The first opening-balance row in the ledger's own order decides, as when there are several.
    return valueForCode(db,
        QStringLiteral("SELECT SaleAll FROM Trade WHERE Section = 4 AND CuCode = ? ORDER BY Code LIMIT 1"), CuScode)
        .toInt();
}

QString LastTradeDate(dao::Database& db, const QString& code, int tradeMode, int cuClass)
{
    // Today's date is formed first, so every early return can give it.
    const QString today = text::formatDate(shell::today(), QStringLiteral("YYYY-MM-DD"));
    const std::optional<qint32> id = CodeOf(code);
    if (!id) return today;
    // Purchase mode looks at Section 0 rows of any class. Every other mode looks at Section 1 rows
    // of the given cuClass only.
    const QVariant date = tradeMode == SectionPurchase
        ? db.scalar(QStringLiteral("SELECT DealDate FROM Trade WHERE CuCode = ? AND Section = 0 "
                                   "ORDER BY Code DESC LIMIT 1"),
              { *id })
        : db.scalar(QStringLiteral("SELECT DealDate FROM Trade WHERE CuCode = ? AND Section = 1 AND CuSection = ? "
                                   "ORDER BY Code DESC LIMIT 1"),
              { *id, cuClass });
    const QString text = NullToStr(date);
    // A null or empty DealDate falls back to today as well.
    return text.isEmpty() ? today : text;
}

CustomerInfo CustomerInfoOf(dao::Database& db, const QString& code, int tradeMode, int cuClass)
{
    CustomerInfo info;
    const std::optional<qint32> id = CodeOf(code);
    // An unparsed or missing code leaves found false and every field at its default.
    if (!id) return info;
    const auto rs = db.openSnapshot(
        QStringLiteral("SELECT Code, C_Name, U_Name, Tel_Home, Addr1, Post, BNote, MapFile, TotNoPay FROM Customer "
                       "WHERE Code = ?"),
        { *id });
    if (!rs || rs->recordCount() == 0) return info;
    info.found = true;
    info.Code = NullToStr(rs->value(QStringLiteral("Code")));
    info.C_Name = NullToStr(rs->value(QStringLiteral("C_Name")));
    info.U_Name = NullToStr(rs->value(QStringLiteral("U_Name")));
    info.Tel_Home = NullToStr(rs->value(QStringLiteral("Tel_Home")));
    info.Addr1 = NullToStr(rs->value(QStringLiteral("Addr1")));
    info.Post = NullToStr(rs->value(QStringLiteral("Post")));
    info.BNote = NullToStr(rs->value(QStringLiteral("BNote")));
    info.MapFile = NullToStr(rs->value(QStringLiteral("MapFile")));
    info.TotNoPay = StoredWhole(rs->value(QStringLiteral("TotNoPay")));
    // Zero is written directly as 0. Otherwise the number is grouped, so 1234567 becomes
    // "1,234,567 ".
    info.BalanceText = (info.TotNoPay == 0 ? QStringLiteral("0")
                                           : text::formatNumber(double(info.TotNoPay), QStringLiteral("#,###,###")))
        + u' ';
    // The code read back from the row is used here, not the argument.
    info.LastTrade = LastTradeDate(db, info.Code, tradeMode, cuClass);
    info.MapCaption = info.MapFile.isEmpty() ? QStringLiteral("약도없슴") : QStringLiteral("약도있슴");
    return info;
}

QString LookupOil(dao::Database& db, const QString& code, TradeLine& line)
{
    const std::optional<qint32> id = CodeOf(code);
    if (!id) return QString();
    const auto rs = db.openSnapshot(QStringLiteral("SELECT Name, Cost, Sale FROM Oil WHERE Code = ?"), { *id });
    if (!rs || rs->recordCount() == 0) return QString();
    const QVariant price = rs->value(line.TradeMode == SectionSale ? QStringLiteral("Sale") : QStringLiteral("Cost"));
    // A null price writes "0". Otherwise the double's text keeps decimals, so 1500.5 stays 1500.5.
    // The cell is written only once the oil is found.
    line.cell(TradeLine::CellPrice) = price.isNull() ? QStringLiteral("0") : NullToStr(QVariant(price.toDouble()));
    return NullToStr(rs->value(QStringLiteral("Name")));
}

QString LookupChargeName(dao::Database& db, const QString& code)
{
    return NullToStr(valueForCode(db, QStringLiteral("SELECT Name FROM Charge WHERE Code = ?"), code));
}
