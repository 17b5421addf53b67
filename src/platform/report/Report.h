// The report a window prints: connection, report file, formulas, record selection and sort fields,
// run to the preview, a printer or a PDF file.
#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <memory>

namespace dao {
class Database;
}

namespace rows {
class RowSource;
}

namespace report {

class ReportLayoutJob;
class ReportPreview;

// Every text from a window is checked against the definition and the table's columns before use;
// values reach the database only as bound parameters.
class Report
{
public:
    // The connection the report reads its table through (the one that filled a work table).
    void setDatabase(std::shared_ptr<dao::Database> database) { m_database = std::move(database); }
    // The definition's path; found without regard to case, "\" taken as a folder separator.
    void setReportFileName(const QString& path) { m_fileName = path; }
    // "name = 'value'" by index, as the windows number them; an index never set stays untouched and
    // an empty text removes it.
    void setFormula(int index, const QString& text);
    // "{Table.Column} = value"; empty: every row.
    void setSelectionFormula(const QString& text) { m_selection = text; }
    // "+{table.column}" or "-{table.column}" by index; an empty text removes it.
    void setSortField(int index, const QString& text);
    // The rows come from the source, not from the definition's table: nothing is read from the
    // database. The source's order is the print order: the definition's own order and group field
    // are the source's promise (a group breaks wherever its field changes from one row to the
    // next), and a selection formula or a sort field is refused with it. The columns the definition
    // uses must be among the source's; there is no closing row to leave out. The report (and a
    // preview it opens) holds the source while it may still lay out pages.
    void setRows(std::shared_ptr<const rows::RowSource> rows) { m_rows = std::move(rows); }

    void setDestination(Destination destination) { m_destination = destination; }
    void setPrinterName(const QString& name) { m_printerName = name; }
    void setPdfPath(const QString& path) { m_pdfPath = path; }

    // Runs the report now. A failure is shown as a message naming the file, table, column or
    // formula at fault, and the result is false.
    bool run();
    // The checks, the rows and the layout of run(), without output; nullptr (after the message)
    // on failure.
    std::shared_ptr<const ReportDocument> prepare();

    QString lastError() const { return m_lastError; }
    // The preview window the last run opened, while it is open.
    ReportPreview* preview() const;

private:
    // The checks and the rows; the pages are written by the job as its caller asks.
    std::shared_ptr<ReportLayoutJob> start();
    void failed(const QString& message);

    std::shared_ptr<dao::Database> m_database;
    std::shared_ptr<const rows::RowSource> m_rows;
    QString m_fileName;
    QMap<int, QString> m_formulas;
    QString m_selection;
    QMap<int, QString> m_sortFields;
    Destination m_destination = Destination::Setting;
    QString m_printerName;
    QString m_pdfPath;
    QString m_lastError;
    QPointer<ReportPreview> m_preview;
};

} // namespace report
