/*
 * Report::run() and prepare() both go through start(), which checks the data source, loads the
 * report definition, maps the table's columns case-insensitively, merges the window's formulas and
 * builds a layout job. The job lays out either the window's own row source or an SQL query over
 * the definition's table, with the record selection, the sort fields and the closing-row filter
 * added. Every failure goes through failed() into m_lastError, and run() or prepare() shows it in
 * a critical message box. run() then hands the job's document to a preview window, a printer or a
 * PDF file, and the Setting destination is turned into one of the first two by previewFirst().
 */
#include "platform/report/Report.h"

#include "platform/dao/Database.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportExpressions.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/rows/RowSource.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/shell/FileErrors.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <new>

namespace report {

namespace {

// The system's text for ENOMEM is used whenever a bad_alloc stops start() or the preview.
QString outOfMemoryText()
{
    return ::FileErrorText(ENOMEM);
}

// The windows write paths the old way ("...\Rpt\Amount.Rpt").
QString localPath(const QString& path)
{
    // The steps are trimming, turning backslashes into slashes, collapsing doubled slashes and
    // resolving without regard to case. The loop is needed because one replace pass leaves a pair
    // behind: "Rpt\\\Amount.Rpt" becomes "Rpt///Amount.Rpt", then "Rpt//Amount.Rpt", then
    // "Rpt/Amount.Rpt".
    QString p = path.trimmed();
    p.replace(u'\\', u'/');
    while (p.contains(QLatin1String("//")))
        p.replace(QLatin1String("//"), QLatin1String("/"));
    return dao::resolvePathNoCase(p);
}

// Null values, strings of blanks only, and any other value that converts to the number 0 count as
// blank. The closing-row test in start() relies on this.
bool isBlank(const QVariant& v)
{
    if (v.isNull()) return true;
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().isEmpty();
    return v.toDouble() == 0;
}

} // namespace

void Report::setFormula(int index, const QString& text)
{
    // Only a text with no characters removes the entry; a text of blanks is kept, unlike in
    // setSortField below.
    if (text.isEmpty())
        m_formulas.remove(index);
    else
        m_formulas.insert(index, text);
}

void Report::setSortField(int index, const QString& text)
{
    // A text of blanks counts as empty here and removes the sort field.
    if (text.trimmed().isEmpty())
        m_sortFields.remove(index);
    else
        m_sortFields.insert(index, text);
}

ReportPreview* Report::preview() const
{
    // m_preview is a QPointer, so this reads null once the preview window has been destroyed.
    return m_preview;
}

void Report::failed(const QString& message)
{
    m_lastError = message;
}

std::shared_ptr<const ReportDocument> Report::prepare()
{
    // The error is cleared first so that the message shown on failure is only the one start() set
    // in this call.
    m_lastError.clear();
    auto job = start();
    if (!job) {
        ui::showMessage(m_lastError, applicationTitle(), ui::Buttons::Ok, ui::Icon::Critical);
        return nullptr;
    }
    // The job finishes its layout before the document is handed out, so the caller gets a
    // completed document.
    job->finish();
    return job->document();
}

std::shared_ptr<ReportLayoutJob> Report::start()
{
    // A row source makes the database optional; without one, an open connection is required before
    // anything else is checked.
    if (!m_rows && (!m_database || !m_database->isOpen())) {
        failed(QStringLiteral("보고서가 읽을 데이터베이스가 열려 있지 않습니다."));
        return nullptr;
    }
    if (m_fileName.trimmed().isEmpty()) {
        failed(QStringLiteral("보고서 파일이 지정되지 않았습니다."));
        return nullptr;
    }
    const QString path = localPath(m_fileName);
    if (!QFileInfo(path).isFile()) {
        failed(QStringLiteral("보고서 파일이 없습니다.\n%1").arg(path));
        return nullptr;
    }
    QString error;
    const auto definition = ReportDefinition::load(path, &error);
    if (!definition) {
        failed(QStringLiteral("보고서 파일이 잘못되었습니다.\n%1\n%2").arg(path, error));
        return nullptr;
    }
    const ReportDefinition& def = *definition;

    // The values are the table's own spelling, so SQL built from these names uses that spelling
    // whatever case the definition or the window wrote.
    QHash<QString, QString> columns; // lower case -> the name as the table (or the source) spells it
    if (m_rows) {
        for (const QString& name : m_rows->columns())
            columns.insert(name.toLower(), name);
    } else {
        const auto fields = m_database->fields(def.table);
        // Running out of memory keeps the database's own description instead of the missing-table
        // message, which would blame the report file.
        if (!fields && m_database->lastError().number == dao::ErrOutOfMemory) {
            failed(m_database->lastError().description);
            return nullptr;
        }
        if (!fields) {
            failed(QStringLiteral(
                "보고서가 읽는 테이블 %1이(가) 데이터베이스에 없습니다.\n보고서 파일: %2\n데이터베이스: %3")
                       .arg(def.table, path, m_database->path()));
            return nullptr;
        }
        for (const dao::FieldDef& f : *fields)
            columns.insert(f.name.toLower(), f.name);
    }
    // It returns nullptr so that a caller can write `return missingColumn(...)` directly from
    // start().
    auto missingColumn = [&](const QString& column, const QString& where) {
        failed(QStringLiteral("테이블 %1에 열 %2이(가) 없습니다. (%3)\n보고서 파일: %4")
                   .arg(def.table, column, where, path));
        return nullptr;
    };
    for (const QString& column : def.columnsUsed())
        if (!columns.contains(column.toLower())) return missingColumn(column, QStringLiteral("보고서 정의"));

    // Formulas: the definition's texts, replaced by what the window set, by name.
    QMap<QString, QString> formulas = def.formulas;
    // The texts are taken in index order because QMap is sorted by key. The name is matched
    // case-insensitively against the definition's formulas, and the definition's spelling is kept
    // as the key, so that insert replaces the value instead of adding a second entry. For example,
    // with "Title" declared, "title = 'X'" sets "Title" to 'X'. When two indices name the same
    // formula, the higher index wins.
    for (const QString& text : std::as_const(m_formulas)) {
        const auto formula = parseFormula(text);
        if (!formula) {
            failed(QStringLiteral("수식의 형식이 잘못되었습니다: %1\n(이름 = '값' 형식이어야 합니다.)")
                       .arg(text));
            return nullptr;
        }
        QString declared;
        for (auto it = formulas.cbegin(); it != formulas.cend(); ++it)
            if (it.key().compare(formula->name, Qt::CaseInsensitive) == 0) declared = it.key();
        if (declared.isEmpty()) {
            failed(QStringLiteral("보고서 파일에 수식 %1이(가) 없습니다.\n보고서 파일: %2")
                       .arg(formula->name, path));
            return nullptr;
        }
        formulas.insert(declared, formula->value);
    }

    if (m_rows) {
        // The window's list is already chosen and in its order; a selection or a sort here would
        // print rows the window does not show, or in another order.
        if (!m_selection.trimmed().isEmpty()) {
            failed(QStringLiteral("화면의 목록을 인쇄하는 보고서에는 레코드 선택식을 쓸 수 없습니다: %1\n보고서 파일: %2")
                       .arg(m_selection, path));
            return nullptr;
        }
        if (!m_sortFields.isEmpty()) {
            failed(QStringLiteral("화면의 목록을 인쇄하는 보고서에는 정렬 필드를 쓸 수 없습니다: %1\n"
                                  "(목록의 순서대로 인쇄됩니다.)\n보고서 파일: %2")
                       .arg(m_sortFields.first(), path));
            return nullptr;
        }
        // The formulas merged above and today's date go into the job, and no SQL is built for a
        // row source.
        auto job = std::make_shared<ReportLayoutJob>(def, layoutRows(m_rows), formulas, shell::today());
        job->document()->name = QFileInfo(path).completeBaseName();
        return job;
    }

    // The WHERE conditions and their bound values are kept in step: each "?" in where gets the
    // value appended to params at the same time.
    QStringList where;
    QVariantList params;
    // The table in a selection or sort text must be the definition's table, compared without
    // regard to case.
    auto checkTable = [&](const QString& table, const QString& text, const QString& what) {
        if (table.compare(def.table, Qt::CaseInsensitive) == 0) return true;
        failed(QStringLiteral("%1의 테이블 %2은(는) 보고서의 테이블 %3이(가) 아닙니다: %4\n보고서 파일: %5")
                   .arg(what, table, def.table, text, path));
        return false;
    };
    if (!m_selection.trimmed().isEmpty()) {
        const auto selection = parseSelection(m_selection);
        if (!selection) {
            failed(QStringLiteral("레코드 선택식을 해석할 수 없습니다: %1").arg(m_selection));
            return nullptr;
        }
        if (!checkTable(selection->table, m_selection, QStringLiteral("레코드 선택식"))) return nullptr;
        // The hash returns "" for an unknown column, which is reported as missing.
        const QString column = columns.value(selection->column.toLower());
        if (column.isEmpty()) return missingColumn(selection->column, QStringLiteral("레코드 선택식"));
        where << dao::quoteIdentifier(column) + QLatin1Char(' ') + selection->op + QStringLiteral(" ?");
        params << selection->value;
    }

    QStringList order;
    // The group field comes first so that a group's rows come together. The window's sort fields
    // follow, then the definition's orderBy. For example, group Dept, sort "-{T.Amount}" and
    // orderBy Id give ORDER BY Dept, Amount DESC, Id, each name quoted.
    if (!def.groupField.isEmpty()) order << dao::quoteIdentifier(columns.value(def.groupField.toLower()));
    for (const QString& text : std::as_const(m_sortFields)) {
        const auto sort = parseSortField(text);
        if (!sort) {
            failed(QStringLiteral("정렬 필드를 해석할 수 없습니다: %1").arg(text));
            return nullptr;
        }
        if (!checkTable(sort->table, text, QStringLiteral("정렬 필드"))) return nullptr;
        const QString column = columns.value(sort->column.toLower());
        if (column.isEmpty()) return missingColumn(sort->column, QStringLiteral("정렬 필드"));
        order << dao::quoteIdentifier(column) + (sort->descending ? QStringLiteral(" DESC") : QString());
    }
    for (const QString& column : def.orderBy)
        order << dao::quoteIdentifier(columns.value(column.toLower()));

    const QString table = dao::quoteIdentifier(def.table);
    if (!def.closingKey.isEmpty()) {
        // The closing row a window writes after its rows is left out, but only when it really is
        // one: a table without it must not lose its last real row.
        const QString key = dao::quoteIdentifier(columns.value(def.closingKey.toLower()));
        // Only the row at the end of the key order is read: the highest key when closingLast is
        // set, otherwise the lowest. If this query fails, no filter is added.
        auto closing = m_database->openSnapshot(
            QStringLiteral("SELECT * FROM %1 ORDER BY %2 %3 LIMIT 1")
                .arg(table, key, def.closingLast ? QStringLiteral("DESC") : QString()));
        if (closing && closing->recordCount() == 1) {
            const int keyIndex = closing->fieldIndex(def.closingKey);
            bool blank = true;
            // The loop stops at the first field other than the key that is not blank, so the
            // filter is added only when every such field is blank.
            for (int i = 0; i < closing->fieldCount() && blank; ++i)
                if (i != keyIndex) blank = isBlank(closing->value(i));
            if (blank) {
                where << key + QStringLiteral(" IS NOT ?");
                params << closing->value(keyIndex);
            }
        }
    }

    // For example, with one selection and the group field, the query is SELECT * FROM T WHERE c =
    // ? ORDER BY g.
    QString sql = QStringLiteral("SELECT * FROM ") + table;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    auto rows = m_database->openSnapshot(sql, params);
    // Running out of memory is told apart from other read failures so that the message does not
    // name the report file.
    if (!rows && m_database->lastError().number == dao::ErrOutOfMemory) {
        // Nothing is wrong with the report file: the rows did not fit in memory.
        failed(m_database->lastError().description);
        return nullptr;
    }
    if (!rows) {
        failed(QStringLiteral("보고서 자료를 읽을 수 없습니다: %1\n보고서 파일: %2")
                   .arg(m_database->lastError().description, path));
        return nullptr;
    }

    auto job = std::make_shared<ReportLayoutJob>(def, layoutRows(std::move(rows)), formulas, shell::today());
    job->document()->name = QFileInfo(path).completeBaseName();
    return job;
}

bool Report::run()
{
    // The preview pointer and the error are reset, so that after a failed run neither refers to an
    // earlier run.
    m_preview = nullptr;
    m_lastError.clear();
    std::shared_ptr<ReportLayoutJob> job;
    try {
        job = start();
    } catch (const std::bad_alloc&) {
        // The rows read so far go with the failed start; the box needs memory too.
        job.reset();
        shell::giveBackFreedMemory();
        failed(outOfMemoryText());
    }
    if (!job) {
        ui::showMessage(m_lastError, applicationTitle(), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    const std::shared_ptr<const ReportDocument> document = job->document();

    Destination destination = m_destination;
    if (destination == Destination::Setting)
        destination = previewFirst() ? Destination::Preview : Destination::Printer;
    // Every destination writes each page as it comes to it: the preview its first page at once, the
    // printer and the file one page after the other, holding no more than a few.

    QString error;
    switch (destination) {
    case Destination::Setting:
    case Destination::Preview: {
        ReportPreview* preview = nullptr;
        try {
            // The preview receives the shared job, which keeps the job and its rows alive after
            // run() returns. Its parent is the active window.
            preview = new ReportPreview(job, m_printerName, QApplication::activeWindow());
        } catch (const std::bad_alloc&) {
            // No preview of a list whose first page could not be laid out.
            shell::giveBackFreedMemory();
            m_lastError = outOfMemoryText();
            ui::showMessage(m_lastError, applicationTitle(), ui::Buttons::Ok, ui::Icon::Critical);
            return false;
        }
        // run() succeeds once the window is shown; printing from the preview is up to that window.
        m_preview = preview;
        preview->show();
        preview->raise();
        preview->activateWindow();
        return true;
    }
    case Destination::Printer:
        // m_printerName is passed as set, and an empty name is left for sendToPrinter to resolve.
        if (sendToPrinter(*document, m_printerName, &error)) return true;
        break;
    case Destination::Pdf:
        if (m_pdfPath.trimmed().isEmpty())
            error = QStringLiteral("PDF 파일의 경로가 지정되지 않았습니다.");
        else if (writePdf(*document, m_pdfPath, &error))
            return true;
        break;
    }
    // Only printer and PDF failures reach this point, with the message that the output call or the
    // empty-path check produced.
    m_lastError = error;
    ui::showMessage(error, applicationTitle(), ui::Buttons::Ok, ui::Icon::Critical);
    return false;
}

} // namespace report
