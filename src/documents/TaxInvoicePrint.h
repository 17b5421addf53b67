// One tax invoice as it is drawn on the pre-printed stationery: two copies a page, 35 lines apart,
// everything at character columns and 1/6-inch lines of the program's printer, the amounts digit by
// digit in the form's boxes.
#pragma once

#include "core/Global.h"
#include "documents/TaxCandidates.h"

#include <QColor>
#include <QString>
#include <optional>

// The shop's own block, from its User row.
struct TaxSupplier
{
    QString Regist;
    QString Company;
    QString Name;
    QString Address; // Addr1, a blank, Addr2
    QString Conditions;
    QString Item;
};

// The buyer's block, from its Customer row.
struct TaxBuyer
{
    QString C_Name;
    QString U_Name;
    QString sa_number;
    QString Addr1;
    QString BirthDay;
    QString Regist;
};

// The Customer row of the code in the year file of db (the shared connection's by default): the
// buyer as that year knows it. Nothing (error says why) when the code names no customer or the read
// failed.
std::optional<TaxBuyer> ReadTaxBuyer(const QString& code, dao::Error* error, const DbPtr& db = nullptr);

// What one invoice prints.
struct TaxInvoiceSheet
{
    QString serial; // "YYMM-NNN"
    QString issueDate; // "YYYY-MM-DD"
    QString dealDate; // "YYYY-MM" or "YYYY-MM-DD"
    double quantity = 0;
    double cost = 0;
    qint32 supply = 0;
    qint32 vat = 0;
    QString item;
    TaxGrouping grouping = TaxGrouping::ByUnitPrice;
    QString receiptWord;
    TaxBuyer buyer;
    TaxSupplier supplier;
};

// The smallest size a text or figure of the stationery is set in to fit its box.
inline constexpr double FormSmallestPoints = 6;

// A text of the stationery printed from the printer's position within the room up to `right` (a
// position in the printer's unit; 0: the paper's printable edge less a margin): one too long for its
// box is set smaller, and then broken onto the line below, before it could run into the next box or
// off the paper.
void PrintFormText(const QString& text, double right = 0);

// Places the text at (x, y) of the program's printer in its current unit, in that colour, size and
// weight (which stay set), and ends the line.
void DrawTaxText(double x, double y, const QString& text, const QColor& color, int points, bool bold);

// The figure of the invoice that does not fit its field or digit boxes even set small, as
// "field : figure"; "" when every figure prints whole. The printer is prepared by InitPrinterPage.
QString TaxInvoiceUnfit(const TaxInvoiceSheet& sheet);

// Draws copy `copy` (0 the upper, 1 the lower) of the invoice at the left offset `left` (columns)
// and the top offset TopLines. The printer is prepared by InitPrinterPage.
void PrintTaxInvoiceCopy(const TaxInvoiceSheet& sheet, int copy, int left);
