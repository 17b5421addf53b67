// Lays a definition's bands out over the selected rows: pages with their headers and footers,
// group breaks with group sums, report totals, and the formulas and page numbers in the texts.
#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <QDate>
#include <QMap>

namespace dao {
class Recordset;
}

namespace report {

// The rows are taken in the recordset's order; columns are found by name without regard to case
// (the caller has checked that they exist). formulas holds every formula's final text.
ReportDocument layoutReport(const ReportDefinition& definition, dao::Recordset& rows,
    const QMap<QString, QString>& formulas, const QDate& printDate);

} // namespace report
