// Lays a definition's bands out over the selected rows: pages with their headers and footers,
// group breaks with group sums, report totals, and the formulas and page numbers in the texts.
#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <QDate>
#include <QMap>
#include <memory>

namespace dao {
class Recordset;
}

namespace report {

// A report being laid out page by page, so the first page can be shown while the rest is written.
// Constructing it settles where every band goes (the page count, and so "{pages}", is known at
// once); the pages' elements are then written in row order, in steps, with the same result as one
// go. The rows are taken in the recordset's order; columns are found by name without regard to
// case (the caller has checked that they exist). formulas holds every formula's final text.
class ReportLayoutJob
{
public:
    ReportLayoutJob(ReportDefinition definition, std::unique_ptr<dao::Recordset> rows,
        QMap<QString, QString> formulas, const QDate& printDate);
    ~ReportLayoutJob();
    ReportLayoutJob(const ReportLayoutJob&) = delete;
    ReportLayoutJob& operator=(const ReportLayoutJob&) = delete;

    // Every page is there from the start; a page's elements are complete once pagesDone() passes it.
    std::shared_ptr<ReportDocument> document() const;
    int pagesDone() const;
    bool isFinished() const;

    // Writes rows until the page (0-based) is complete, or to the end.
    void layOutThrough(int page);
    // Writes about this many more rows; false once everything is written.
    bool layOutRows(int rows);
    void finish();

    class Layout; // the walk through the rows, shared with layoutReport()

private:
    std::unique_ptr<Layout> m_layout;
};

// The whole report in one go.
ReportDocument layoutReport(const ReportDefinition& definition, dao::Recordset& rows,
    const QMap<QString, QString>& formulas, const QDate& printDate);

} // namespace report
