// The tax-invoice register dbTax.mdb: serials per deal month, recording an invoice from the ledger with
// the marks on exactly the rows it covers, deleting one with its marks, and the two list views.
// Recording and deleting each write the register and a year file as one: the year file is attached to
// the register's connection for the operation, so both files change together or not at all.
#pragma once

#include "core/Global.h"
#include "core/RowGuard.h"
#include "documents/TaxCandidates.h"

#include <QString>
#include <optional>

// A row of 세금계산서.
struct TaxInvoice
{
    int DealSeq = DealSeqTrade;
    QString SeqNum;
    QString IssueDate;
    QString DealDate;
    qint32 CuCode = 0;
    QString CuName;
    qint32 SaleKum = 0;
    qint32 VatKum = 0;
    qint32 SumKum = 0;
    QString DealList;
    double Cost = 0;
    double Quant = 0;
    qint32 OCode = 0;
    QString StartDate;
    QString EndDate;
};

// Where the rows of an invoice from the ledger come from: the year file the candidate list was read
// from, the list's conditions and the candidate itself.
struct TaxSource
{
    QString ledgerPath;
    CandidateConditions conditions;
    TaxCandidate candidate;
};

// What an issued invoice's item line was printed from.
struct IssuedForm
{
    std::optional<TaxGrouping> grouping;
    double cost = 0;
    double quantity = 0;
    QString ledgerFile; // the year file its lines lie in; "" when the register does not know it
};

class TaxRegister
{
public:
    // The register file of the data folder on a connection of its own; nothing (error says why)
    // when it cannot be opened.
    static std::unique_ptr<TaxRegister> open(dao::Error* error);
    explicit TaxRegister(DbPtr db);

    const DbPtr& db() const { return m_db; }
    // Why the last operation failed.
    const dao::Error& lastError() const { return m_error; }

    // The next serial of a deal month ("YYMM-NNN"); nothing when the month already holds 999 serials
    // or the register could not be read.
    std::optional<QString> NextTaxSerial(const QString& year, const QString& month);

    // Records an invoice from the ledger: its serial is taken now (written back into the invoice),
    // the row is inserted with the period (StartDate, the day after the last day as EndDate), the oil
    // filter and the unit price, and exactly the candidate's open rows of that year file are marked
    // issued and remembered with the serial. The deal date may be "YYYY-MM" (the month's first day).
    // False, with nothing changed in either file, when any step fails, the rows are no longer what
    // the candidate summed, or the month has no serial left.
    bool RecordTaxInvoice(TaxInvoice& invoice, const TaxSource& source);

    // The columns of an invoice the register list shows: the stamp a delete from the list is checked
    // against, taken by ListRegister as its last column.
    static const RowShape& InvoiceShape();

    // Removes the invoice the list showed (`listed`: its serial and stamp) and reopens the ledger rows
    // it marked (whatever customer they are under now), in the year file it marked them in. When another desk
    // changed it, or deleted it and issued another under the serial, nothing is deleted: false with
    // changedElsewhere(). Invoices recorded before the register remembered its rows reopen
    // the rows of their stored conditions in the shared connection's file. False, with nothing
    // changed, when a step fails; true when no invoice carries the serial (nothing to do). When the
    // year file of its marks no longer exists the invoice is deleted all the same and unreopened
    // names that file.
    bool DeleteTaxInvoice(const RowStamp& listed, QString* unreopened = nullptr);
    // The last delete was refused because the invoice is no longer the one listed.
    bool changedElsewhere() const { return m_changedElsewhere; }

    // How an issued invoice was printed: the grouping it was issued under (one issued by unit price
    // when the register holds nothing else of it; nothing for a manual one or one of an earlier
    // version), its unit price and quantity, and the year file of its lines. Nothing when the register
    // could not be read.
    std::optional<IssuedForm> IssuedFormOf(const QString& serial);

    // The list views: IssueDate, DealDate, CuName, SaleKum, VatKum, SumKum, DealList, SeqNum, CuCode,
    // Cost, Quant and the stamp (InvoiceShape). By unit price: the invoices with a unit price and quantity, by serial; otherwise the
    // invoices from the ledger by serial, then the manual ones by serial.
    RsPtr ListRegister(bool byUnitPrice);

private:
    bool fail(const dao::Error& error);
    bool fail(const QString& description);

    DbPtr m_db;
    dao::Error m_error;
    bool m_changedElsewhere = false;
};
