// The sales by district without their window: a period's sale lines of one customer class per
// postal code and customer, limited to the postal codes of districts whose name matches the text,
// and the work table Village that the report file prints.
#pragma once

#include "core/Global.h"
#include "reports/WorkTable.h"

#include <QString>
#include <optional>
#include <vector>

// Bounds are "YYYY-MM-DD" texts; an empty one leaves its side open.
struct VillageFilter
{
    int gubun = CuGeneral;
    QString first;
    QString last;
    // Part of a district name, with the wildcards of the old engine's patterns; blank: any district.
    QString district;
};

struct VillageRow
{
    QString post; // the postal code the row is listed under
    qint64 code = 0;
    QString phone;
    QString addr;
    std::optional<double> quantity; // none when every line's was Null
    std::optional<qint64> sale;
    qint64 count = 0; // the sale lines with an address
};

struct VillageSheet
{
    std::vector<VillageRow> rows;
    qint64 quantityTotal = 0; // the rows' quantities as shown, added
    qint64 saleTotal = 0;
    qint64 countTotal = 0;
};

// The rows by postal code, then address; nullopt after a query failure was shown. A sale line
// counts once under a postal code however many postal-code rows of its code name a district that
// matches.
std::optional<VillageSheet> ReadVillageList(const DbPtr& db, const VillageFilter& filter);

// The quantity as the grid shows it and the print writes it: whole, halves to even.
qint64 VillageQuantity(const VillageRow& row);

// The work table the print fills and the report file of the same name reads.
inline const QString VillageWorkTable = QStringLiteral("Village");

// Drops any Village on db and creates it empty; figures go in 64-bit columns.
bool CreateVillageWorkTable(const DbPtr& db);

// Replaces Village's rows by one per listed row (Seq from 1, texts cut to their columns) and the
// closing row N + 1, all or nothing; a table the connection lacks is made first.
WorkTableWrite WriteVillageWorkTable(const DbPtr& db, const VillageSheet& sheet);
