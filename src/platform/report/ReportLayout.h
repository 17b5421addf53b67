// Lays a definition's bands out over the selected rows: pages with their headers and footers,
// group breaks with group sums, report totals, and the formulas and page numbers in the texts.
#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <QDate>
#include <QMap>
#include <QVariant>
#include <memory>

namespace dao {
class Recordset;
}

namespace rows {
class RowSource;
}

namespace report {

// The rows a layout reads, by row and column: a table's recordset or the rows a window gives.
// Nothing is copied; each cell is read when a page needs it.
class LayoutRows
{
public:
    virtual ~LayoutRows() = default;
    virtual int rowCount() const = 0;
    // -1 when there is no such column; the name is matched without regard to case.
    virtual int columnIndex(const QString& name) const = 0;
    virtual QVariant value(int row, int column) const = 0;
};

std::unique_ptr<LayoutRows> layoutRows(std::unique_ptr<dao::Recordset> rows);
std::unique_ptr<LayoutRows> layoutRows(std::shared_ptr<const rows::RowSource> rows);

// A report laid out page by page, so the first page can be shown at once. Constructing it settles
// where every band goes (the page count, and so "{pages}", is known at once) and where each page
// begins; a page's elements are written when the document is asked for it, with the same result as
// one go, and a long report holds only the pages asked for last. Settling the pages reads only the
// group field and the summed columns of each row (nothing when the report has neither); a page's
// other cells are read when it is written. The rows are taken in their order; columns are found by name without regard to case (the caller has checked
// that they exist). formulas holds every formula's final text.
class ReportLayoutJob
{
public:
    // The rows are held for as long as the job or its document may write a page.
    ReportLayoutJob(ReportDefinition definition, std::unique_ptr<LayoutRows> rows,
        QMap<QString, QString> formulas, const QDate& printDate);
    ~ReportLayoutJob();
    ReportLayoutJob(const ReportLayoutJob&) = delete;
    ReportLayoutJob& operator=(const ReportLayoutJob&) = delete;

    // Every page is there from the start; document()->page() writes one when it is not held.
    std::shared_ptr<ReportDocument> document() const;
    // Pages written ahead, in order, while the operator looks at the first.
    int pagesDone() const;
    bool isFinished() const;

    // Writes the page (0-based) now when it is not held.
    void layOutThrough(int page);
    // Writes the next page ahead; false once every page is written, or once the pages written
    // ahead would no longer all be held (a long report's later pages are written when asked for).
    bool layOutRows(int rows);
    // Writes ahead as far as layOutRows() goes.
    void finish();

    class Layout; // the walk through the rows, shared with layoutReport()

private:
    std::shared_ptr<ReportDocument> m_document;
    std::shared_ptr<Layout> m_layout;
    int m_ahead = 0;
};

// The whole report in one go.
ReportDocument layoutReport(const ReportDefinition& definition, dao::Recordset& rows,
    const QMap<QString, QString>& formulas, const QDate& printDate);
ReportDocument layoutReport(const ReportDefinition& definition, const LayoutRows& rows,
    const QMap<QString, QString>& formulas, const QDate& printDate);

} // namespace report
