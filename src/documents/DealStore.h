// The statement window's selection store dbDeal.mdb: the ticked sale lines, one row each, with the
// distinct customer-and-date pairs among them, from which the statements are printed. The file lives
// only while the window is open and is held exclusively by it.
#pragma once

#include "core/Global.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>

// One row of 거래명세표.
struct StatementLine
{
    QString DealDate; // "yyyy-MM-dd"
    QString CuName; // the name as the list shows it: empty on a customer's follow-on lines
    QString OName;
    QString Norm;
    double Quant = 0;
    QString Unit; // the unit price as text, StatementUnitText
    qint32 SaleKum = 0;
    qint32 SeqNum = 0; // Trade.Code of the line
    qint32 CuCode = 0;
    QString C_Name; // staff member or vehicle
};
// Moved as its bytes when a long list grows.
Q_DECLARE_TYPEINFO(StatementLine, Q_RELOCATABLE_TYPE);

// What tells one line of the store from every other: its date and its ledger code.
using StatementLineKey = QPair<QString, qint32>;

// The unit price as the store keeps it: "#,###,###.##" with a fraction, "#,###,###" when whole, "0"
// for 0.
QString StatementUnitText(double cost);

// dbDeal.mdb in the data folder.
QString DealDBPath();
// Makes the empty store file with its two tables (at that path; the data folder's by default); false
// (error says why) when it cannot.
bool CreateDealDB(dao::Error* error = nullptr, const QString& path = DealDBPath());
// Removes the store file when it exists; false when it exists and cannot be removed.
bool RemoveDealDB();

class DealStore
{
public:
    // Opens the store file exclusively; nothing (error says why) when it is missing, is no store or
    // another window or program holds it.
    static std::unique_ptr<DealStore> open(dao::Error* error = nullptr);
    ~DealStore();

    const DbPtr& db() const { return m_db; }
    const dao::Error& lastError() const { return m_error; }

    // Writes the line and, when missing, its customer-and-date pair. Names too long for the columns
    // are cut to fit.
    bool AddStatementLine(const StatementLine& line);
    // Deletes the line of that ledger code and date (codes are numbered per year file, and a list
    // may hold two years' lines) and, when its customer has no line of that date left, the pair.
    bool RemoveStatementLine(qint32 seqNum, qint32 cuCode, const QString& dealDate);
    // Both tables emptied, then every line written, as one: on failure the store is as it was.
    bool StoreAll(const QList<StatementLine>& lines);
    // Both tables emptied.
    bool Clear();

    // The sum of SaleKum over the customer's lines; 0 when it has none.
    qint64 GetStatementSum(qint32 cuCode);
    // SaleKum of each of the customer's lines by its date and SeqNum, in date order (SeqNum within a
    // date); false (lastError() says why) when the store cannot be read.
    bool GetStatementAmounts(qint32 cuCode, QList<QPair<StatementLineKey, qint64>>* amounts);

private:
    explicit DealStore(DbPtr db);
    static QVariantList values(const StatementLine& line);
    bool insertLine(const StatementLine& line);
    bool fail();

    DbPtr m_db;
    dao::Error m_error;
};
