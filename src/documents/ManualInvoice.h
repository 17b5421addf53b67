// Tax invoices entered by hand: a typed total split into supply and VAT, and the lines of one save
// written to the register together, each with the next serial of its deal month.
#pragma once

#include "documents/TaxRegister.h"

#include <QList>
#include <QString>
#include <optional>

// What a typed total turned out to be.
enum class ManualTotalError { None, Empty, NotNumber, OutOfRange };

struct ManualTotal
{
    ManualTotalError error = ManualTotalError::None;
    VatSplit split;
};

// The total as typed (whole won, thousands separators and a leading sign allowed) split as an amount
// that holds its tax: supply = 10/11 of the total rounded to the nearest won, VAT = total - supply.
ManualTotal SplitManualTotal(const QString& typed);

// What an operator sees for the message of a refused total; empty for None.
QString ManualTotalMessage(ManualTotalError error);

// One line of the entry, ready to be written.
struct ManualLine
{
    qint32 supply = 0;
    qint32 vat = 0;
    qint32 total = 0;
    QString item;
};

// Writes every line as an invoice of its own (DealSeq manual) in one transaction: all or nothing.
// The deal date ("YYYY-MM-DD", or "YYYY-MM" for its first day) picks the month whose next serials
// the lines take, in order; the serials written are returned in *serials. Names longer than the
// register holds are cut to fit. False, with nothing written (error says why), when a date is no
// date, the buyer has no name, there is no line, a line has no item, the month runs out of serials
// or the register refuses.
bool SaveManualInvoices(TaxRegister& reg, const QString& issueDate, const QString& dealDate, qint32 cuCode,
    const QString& cuName, const QList<ManualLine>& lines, QStringList* serials, dao::Error* error);
