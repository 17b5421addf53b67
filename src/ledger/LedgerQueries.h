// Read-only questions asked of the sales and purchase ledger: by other windows without opening the
// entry window (a balance, a stock, an opening balance), and by the entry window's look-ups. Each
// reads through the connection it is given, or ActiveDB; codes reach the statements as bound values.
#pragma once

#include "platform/dao/Database.h"

#include <QString>

struct TradeLine;

// Customer.TotNoPay of that Code; 0 when there is no such customer, the balance is empty or the code
// is not a number.
int NonPay(const QString& sCode);
int NonPay(dao::Database& db, const QString& sCode);

// The customer's opening balance: SaleAll of its opening-balance row; 0 when there is none, it is
// empty or the code is not a number.
int InitKum(const QString& CuScode);
int InitKum(dao::Database& db, const QString& CuScode);

// The date of the counterpart's last goods line of the window's kind, by Code rather than by date
// (reservations count, payments do not), "yyyy-MM-dd"; today when there is none.
QString LastTradeDate(dao::Database& db, const QString& code, int tradeMode, int cuClass);

// What the entry window's information panel shows of a customer.
struct CustomerInfo {
    bool found = false;
    QString Code;
    QString C_Name;
    QString U_Name;
    QString Tel_Home;
    QString Addr1;
    QString Post;
    QString BNote;
    QString MapFile;
    qint64 TotNoPay = 0;
    QString BalanceText; // "#,###,###" and a blank; "0 " for an empty or zero balance
    QString LastTrade; // LastTradeDate
    QString MapCaption; // "약도있슴" or "약도없슴"
};
CustomerInfo CustomerInfoOf(dao::Database& db, const QString& code, int tradeMode, int cuClass);

// The oil's name, its price for the line's mode written into the price cell as stored (decimals
// kept); "" and the line untouched when there is no such oil.
QString LookupOil(dao::Database& db, const QString& code, TradeLine& line);
// Charge.Name of that code; "" when there is no such record or the name is empty.
QString LookupChargeName(dao::Database& db, const QString& code);
