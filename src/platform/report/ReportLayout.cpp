// Two walks through the rows: the first decides where every band goes (so the number of pages is
// known) and where each page begins; then each page is written when it is asked for, from its
// beginning, with running sums, page numbers and formula values filled in.
#include "platform/report/ReportLayout.h"

#include "platform/dao/Recordset.h"
#include "platform/rows/RowSource.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace report {

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Work tables of some reports hold amounts as formatted text ("1,234"); they add up all the same.
double numericValue(const QVariant& v)
{
    if (v.isNull()) return 0;
    if (isNumber(v)) return v.toDouble();
    return text::parseNumber(v.toString()).value_or(0);
}

QString plainNumber(double d)
{
    if (std::trunc(d) == d && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

QString formatValue(const QVariant& v, const ReportItem& item)
{
    if (v.isNull()) return {};
    if (!item.numberFormat.isEmpty()) {
        if (isNumber(v)) return text::formatNumber(v.toDouble(), item.numberFormat);
        const auto parsed = text::parseNumber(v.toString());
        return parsed ? text::formatNumber(*parsed, item.numberFormat) : v.toString();
    }
    if (!item.dateFormat.isEmpty()) {
        const QString s = v.toString();
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? text::formatDate(d, item.dateFormat) : s;
    }
    if (v.typeId() == QMetaType::Double) return plainNumber(v.toDouble());
    return v.toString();
}

// Group values compare as the database compares text: without regard to case.
bool sameGroup(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (isNumber(a) && isNumber(b)) return a.toDouble() == b.toDouble();
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

// A table's rows: a snapshot moved to the row asked for.
class RecordsetRows : public LayoutRows
{
public:
    RecordsetRows(std::unique_ptr<dao::Recordset> owned, dao::Recordset& rows)
        : m_own(std::move(owned))
        , m_set(rows)
    {
    }
    int rowCount() const override { return m_set.recordCount(); }
    int columnIndex(const QString& name) const override { return m_set.fieldIndex(name); }
    QVariant value(int row, int column) const override
    {
        if (m_set.absolutePosition() != row) m_set.move(row);
        return m_set.value(column);
    }

private:
    const std::unique_ptr<dao::Recordset> m_own;
    dao::Recordset& m_set;
};

class SourceRows : public LayoutRows
{
public:
    explicit SourceRows(std::shared_ptr<const rows::RowSource> rows)
        : m_rows(std::move(rows))
        , m_columns(m_rows->columns())
        , m_count(m_rows->rowCount())
    {
    }
    int rowCount() const override { return m_count; }
    int columnIndex(const QString& name) const override
    {
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    }
    QVariant value(int row, int column) const override
    {
        // A recordset reads Null off its ends and for a column it lacks; so does a source.
        if (row < 0 || row >= m_count || column < 0 || column >= m_columns.size()) return {};
        return m_rows->value(row, column);
    }

private:
    const std::shared_ptr<const rows::RowSource> m_rows;
    const QStringList m_columns;
    const int m_count;
};

} // namespace

std::unique_ptr<LayoutRows> layoutRows(std::unique_ptr<dao::Recordset> rows)
{
    dao::Recordset& ref = *rows;
    return std::make_unique<RecordsetRows>(std::move(rows), ref);
}

std::unique_ptr<LayoutRows> layoutRows(std::shared_ptr<const rows::RowSource> rows)
{
    return std::make_unique<SourceRows>(std::move(rows));
}

// One walk through the rows decides where the bands go and, when writing, puts their elements on
// a page. The first walk only counts the pages and notes where each begins: the row, the band of
// that row and the running sums. A page is then written from its beginning alone, as often as it is
// asked for, with the same result as one walk through everything before it.
class ReportLayoutJob::Layout : public PageSource
{
public:
    Layout(ReportDefinition def, std::unique_ptr<LayoutRows> owned, const LayoutRows& rows,
        QMap<QString, QString> formulas, const QDate& printDate, ReportDocument& doc)
        : m_def(std::move(def))
        , m_owned(std::move(owned))
        , m_rows(rows)
        , m_formulas(std::move(formulas))
        , m_printDate(text::formatDate(printDate, QStringLiteral("yyyy-MM-dd")))
    {
        const QSizeF paper = m_def.pageSize.size(QPageSize::Millimeter);
        m_pageHeight = m_def.orientation == QPageLayout::Portrait ? paper.height() : paper.width();
        m_groupColumn = m_def.groupField.isEmpty() ? -1 : rows.columnIndex(m_def.groupField);
        m_rowCount = rows.rowCount();
        // Columns are looked up once, not for every row.
        for (const ReportBand* band : { &m_def.detail, &m_def.groupHeader, &m_def.groupFooter,
                 &m_def.reportFooter }) {
            std::vector<int>& columns = m_columns[band];
            for (const ReportItem& it : band->items)
                columns.push_back(it.field.isEmpty() ? -1 : rows.columnIndex(it.field));
        }
        const auto counts = [](const ReportBand& band) {
            for (const ReportItem& it : band.items)
                if (it.type == ReportItem::Type::Sum || it.type == ReportItem::Type::Count) return true;
            return false;
        };
        m_sums = counts(m_def.groupFooter) || counts(m_def.reportFooter);
        m_groupSums.assign(m_def.groupFooter.items.size(), 0.0);
        m_reportSums.assign(m_def.reportFooter.items.size(), 0.0);

        // First walk: the number of pages, which every "{pages}", shows, and where each begins.
        m_writing = false;
        start(0, 0);
        startPage(true);
        while (advance()) { }
        m_pageCount = m_page + 1;

        doc.title = resolve(m_def.title, 0).trimmed();
        doc.pageSize = m_def.pageSize;
        doc.orientation = m_def.orientation;
        doc.pages.resize(size_t(m_pageCount));
        m_writing = true;
    }

    int pageCount() const { return m_pageCount; }

    void writePage(int page, ReportPage& out) override
    {
        out.elements.clear();
        if (page < 0 || page >= m_pageCount) return;
        const PageStart& at = m_starts[size_t(page)];
        const size_t sums = m_groupSums.size() + m_reportSums.size();
        const auto saved = m_savedSums.begin() + ptrdiff_t(size_t(page) * sums);
        std::copy(saved, saved + ptrdiff_t(m_groupSums.size()), m_groupSums.begin());
        std::copy(saved + ptrdiff_t(m_groupSums.size()), saved + ptrdiff_t(sums), m_reportSums.begin());
        m_out = &out;
        start(at.row, at.action);
        m_page = page - 1;
        startPage(page == 0);
        while (advance()) { }
        m_out = nullptr;
    }

private:
    struct PageStart
    {
        int row = 0;
        int action = 0; // the band of the row that opens the page
    };

    void start(int row, int action)
    {
        m_page = -1;
        m_next = row;
        m_action = action;
        m_done = false;
        m_stopped = false;
        m_groupBreak = breaksGroup(row);
    }

    // Whether a row begins a group (rows past the end never do).
    bool breaksGroup(int row)
    {
        if (m_groupColumn < 0 || row >= m_rowCount) return false;
        if (row == 0) return true;
        const QVariant before = m_rows.value(row - 1, m_groupColumn);
        m_row = row;
        return !sameGroup(m_rows.value(m_row, m_groupColumn), before);
    }

    // The bands a row flows, in order: the footer of the group before and its own group's heading
    // when it begins a group, then itself; after the last row the closing bands. false past them.
    bool band(int row, int action, const ReportBand*& band, int& bandRow, double& keepWith) const
    {
        keepWith = 0;
        const int n = m_rowCount;
        std::array<const ReportBand*, 3> bands {};
        std::array<int, 3> rows {};
        int count = 0;
        if (row < n) {
            if (m_groupBreak) {
                if (row > 0) {
                    bands[size_t(count)] = &m_def.groupFooter;
                    rows[size_t(count++)] = row - 1;
                }
                bands[size_t(count)] = &m_def.groupHeader;
                rows[size_t(count++)] = row;
            }
            bands[size_t(count)] = &m_def.detail;
            rows[size_t(count++)] = row;
        } else {
            if (m_groupColumn >= 0 && n > 0) {
                bands[size_t(count)] = &m_def.groupFooter;
                rows[size_t(count++)] = n - 1;
            }
            bands[size_t(count)] = &m_def.reportFooter;
            rows[size_t(count++)] = n - 1;
        }
        if (action >= count) return false;
        band = bands[size_t(action)];
        bandRow = rows[size_t(action)];
        // A group heading never stands alone at the foot of a page.
        if (band == &m_def.groupHeader) keepWith = m_def.detail.height;
        return true;
    }

    // Flows the next band; false once everything is flowed, or when writing one page, at its end.
    bool advance()
    {
        if (m_done || m_stopped) return false;
        const ReportBand* next = nullptr;
        int row = 0;
        double keepWith = 0;
        if (!band(m_next, m_action, next, row, keepWith)) {
            if (m_next < m_rowCount) {
                ++m_next;
                m_action = 0;
                m_groupBreak = breaksGroup(m_next);
                return true;
            }
            finishPage();
            m_done = true;
            return false;
        }
        if (!flow(*next, row, keepWith)) {
            m_stopped = true;
            return false;
        }
        ++m_action;
        return true;
    }

    void startPage(bool first)
    {
        ++m_page;
        if (!m_writing) {
            m_starts.push_back({ m_next, m_action });
            m_savedSums.insert(m_savedSums.end(), m_groupSums.begin(), m_groupSums.end());
            m_savedSums.insert(m_savedSums.end(), m_reportSums.begin(), m_reportSums.end());
        }
        m_y = m_def.marginTop;
        if (first) place(m_def.reportHeader, -1);
        place(m_def.pageHeader, -1);
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        if (!m_def.pageFooter.present) return;
        emitBand(m_def.pageFooter, -1, m_pageHeight - m_def.marginBottom - m_def.pageFooter.height);
    }

    void place(const ReportBand& band, int row)
    {
        if (!band.present) return;
        if (m_sums && &band == &m_def.detail) {
            m_row = row;
            accumulate();
        }
        emitBand(band, row, m_y);
        if (&band == &m_def.groupFooter) std::fill(m_groupSums.begin(), m_groupSums.end(), 0.0);
        m_y += band.height;
    }

    // false when the band begins the next page while one page is being written.
    bool flow(const ReportBand& band, int row, double keepWith = 0)
    {
        if (!band.present) return true;
        const double bottom = m_pageHeight - m_def.marginBottom - m_def.pageFooter.height;
        if (m_y + band.height + keepWith > bottom + 1e-6 && m_y > m_bodyTop + 1e-6) {
            finishPage();
            if (m_writing) return false;
            startPage(false);
        }
        place(band, row);
        return true;
    }

    // ---- the elements, written as each band finds its place

    void emitBand(const ReportBand& band, int row, double y)
    {
        if (!m_writing) return;
        if (row >= 0) m_row = row;
        const std::vector<double>* sums = nullptr;
        if (&band == &m_def.groupFooter) sums = &m_groupSums;
        if (&band == &m_def.reportFooter) sums = &m_reportSums;
        write(*m_out, band, y, sums);
    }

    void accumulate()
    {
        auto add = [this](const ReportBand& band, std::vector<double>& sums) {
            const std::vector<int>& columns = m_columns.at(&band);
            for (size_t i = 0; i < band.items.size(); ++i) {
                const ReportItem& it = band.items[i];
                if (it.type == ReportItem::Type::Count)
                    sums[i] += 1;
                else if (it.type == ReportItem::Type::Sum)
                    sums[i] += numericValue(m_rows.value(m_row, columns[i]));
            }
        };
        add(m_def.groupFooter, m_groupSums);
        add(m_def.reportFooter, m_reportSums);
    }
    void write(ReportPage& page, const ReportBand& band, double y, const std::vector<double>* sums)
    {
        const std::vector<ReportItem>& items = band.items;
        const auto columns = m_columns.find(&band);
        for (size_t i = 0; i < items.size(); ++i) {
            const ReportItem& it = items[i];
            PageElement e;
            e.rect = QRectF((m_def.marginLeft + it.x) * kPointsPerMm, (y + it.y) * kPointsPerMm,
                it.width * kPointsPerMm, it.height * kPointsPerMm);
            e.font = it.font;
            e.align = it.align;
            e.lineWidth = it.lineWidth;
            e.shrinkTo = it.shrinkTo;
            switch (it.type) {
            case ReportItem::Type::Text:
                e.text = resolve(it.text, m_page);
                break;
            case ReportItem::Type::Field:
                e.text = formatValue(m_rows.value(m_row, columns->second[i]), it);
                break;
            case ReportItem::Type::Sum:
            case ReportItem::Type::Count: {
                const double value = sums ? (*sums)[i] : 0;
                e.text = it.numberFormat.isEmpty() ? plainNumber(value)
                                                   : text::formatNumber(value, it.numberFormat);
                break;
            }
            case ReportItem::Type::Line:
                e.kind = PageElement::Kind::Line;
                break;
            case ReportItem::Type::Box:
                e.kind = PageElement::Kind::Box;
                break;
            }
            if (e.kind == PageElement::Kind::Text && e.text.isEmpty()) continue;
            page.elements.push_back(std::move(e));
        }
    }

    QString resolve(const TextTemplate& parts, int page) const
    {
        QString s;
        for (const TextPart& part : parts) {
            switch (part.kind) {
            case TextPart::Kind::Literal:
                s += part.text;
                break;
            case TextPart::Kind::Formula:
                s += m_formulas.value(part.text);
                break;
            case TextPart::Kind::Page:
                s += QString::number(page + 1);
                break;
            case TextPart::Kind::Pages:
                s += QString::number(m_pageCount);
                break;
            case TextPart::Kind::PrintDate:
                s += m_printDate;
                break;
            }
        }
        return s;
    }

    const ReportDefinition m_def;
    const std::unique_ptr<LayoutRows> m_owned;
    const LayoutRows& m_rows;
    // The row the bands read, as a recordset's current row: bands without a row of their own (the
    // page's) read the one last flowed.
    int m_row = 0;
    const QMap<QString, QString> m_formulas;
    const QString m_printDate;
    double m_pageHeight = 0;
    int m_groupColumn = -1;
    int m_rowCount = 0;
    bool m_sums = false; // whether any band sums or counts
    std::map<const ReportBand*, std::vector<int>> m_columns;

    std::vector<PageStart> m_starts; // by page
    std::vector<double> m_savedSums; // by page: the group's sums, then the report's, as the page begins

    bool m_writing = false;
    ReportPage* m_out = nullptr; // the page being written
    int m_next = 0; // the row being flowed
    int m_action = 0; // the band of it that flows next
    bool m_groupBreak = false; // whether that row begins a group
    bool m_done = false;
    bool m_stopped = false;
    int m_page = -1;
    int m_pageCount = 0;
    double m_y = 0;
    double m_bodyTop = 0;

    std::vector<double> m_groupSums;
    std::vector<double> m_reportSums;
};

namespace {

// Pages held at most, counted in elements: a few megabytes, some dozens of a year's pages.
constexpr size_t kHeldElements = 20000;

} // namespace

const ReportPage& ReportDocument::page(int index) const
{
    ReportPage& p = pages[size_t(index)];
    if (!source) return p;
    if (m_held.size() != pages.size()) m_held.assign(pages.size(), false);
    if (m_held[size_t(index)]) return p;
    source->writePage(index, p);
    m_held[size_t(index)] = true;
    m_heldOrder.push_back(index);
    m_heldElements += p.elements.size();
    while (m_heldElements > kHeldElements && m_heldOrder.size() > 1) {
        const int oldest = m_heldOrder.front();
        m_heldOrder.pop_front();
        std::vector<PageElement>& gone = pages[size_t(oldest)].elements;
        m_heldElements -= gone.size();
        std::vector<PageElement>().swap(gone);
        m_held[size_t(oldest)] = false;
        m_letGo = true;
    }
    return p;
}

bool ReportDocument::holds(int index) const
{
    if (!source) return true;
    return index >= 0 && size_t(index) < m_held.size() && m_held[size_t(index)];
}

ReportLayoutJob::ReportLayoutJob(ReportDefinition definition, std::unique_ptr<LayoutRows> rows,
    QMap<QString, QString> formulas, const QDate& printDate)
    : m_document(std::make_shared<ReportDocument>())
{
    const LayoutRows& ref = *rows;
    m_layout = std::make_shared<Layout>(
        std::move(definition), std::move(rows), ref, std::move(formulas), printDate, *m_document);
    m_document->source = m_layout;
}

ReportLayoutJob::~ReportLayoutJob() = default;

std::shared_ptr<ReportDocument> ReportLayoutJob::document() const
{
    return m_document;
}

int ReportLayoutJob::pagesDone() const
{
    return m_ahead;
}

bool ReportLayoutJob::isFinished() const
{
    return m_ahead >= m_document->pageCount();
}

void ReportLayoutJob::layOutThrough(int page)
{
    if (page >= 0 && page < m_document->pageCount()) m_document->page(page);
}

bool ReportLayoutJob::layOutRows(int /*rows*/)
{
    // One page ahead at a time, and no further than the pages held: writing a page only to let it go
    // would be work for nothing.
    if (isFinished()) return false;
    m_document->page(m_ahead++);
    if (m_document->letPagesGo()) m_ahead = m_document->pageCount();
    return !isFinished();
}

void ReportLayoutJob::finish()
{
    while (layOutRows(0)) { }
}

ReportDocument layoutReport(const ReportDefinition& definition, dao::Recordset& rows,
    const QMap<QString, QString>& formulas, const QDate& printDate)
{
    return layoutReport(definition, RecordsetRows(nullptr, rows), formulas, printDate);
}

ReportDocument layoutReport(const ReportDefinition& definition, const LayoutRows& rows,
    const QMap<QString, QString>& formulas, const QDate& printDate)
{
    ReportDocument doc;
    ReportLayoutJob::Layout layout(definition, nullptr, rows, formulas, printDate, doc);
    for (int p = 0; p < layout.pageCount(); ++p)
        layout.writePage(p, doc.pages[size_t(p)]);
    return doc;
}

} // namespace report
