// Two walks through the rows: the first decides where every band goes (so the number of pages is
// known), the second writes the elements with running sums, page numbers and formula values filled
// in, a few rows at a time if the caller wants the first pages early.
#include "platform/report/ReportLayout.h"

#include "platform/dao/Recordset.h"
#include "platform/text/Format.h"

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

} // namespace

// One walk through the rows decides where the bands go and, when writing, puts their elements on
// the pages. The first walk only counts the pages; the second writes them, and can stop after any
// row and go on later: everything it needs between rows is in the members.
class ReportLayoutJob::Layout
{
public:
    Layout(ReportDefinition def, std::unique_ptr<dao::Recordset> owned, dao::Recordset& rows,
        QMap<QString, QString> formulas, const QDate& printDate)
        : m_def(std::move(def))
        , m_owned(std::move(owned))
        , m_rows(rows)
        , m_formulas(std::move(formulas))
        , m_printDate(text::formatDate(printDate, QStringLiteral("yyyy-MM-dd")))
        , m_document(std::make_shared<ReportDocument>())
    {
        const QSizeF paper = m_def.pageSize.size(QPageSize::Millimeter);
        m_pageHeight = m_def.orientation == QPageLayout::Portrait ? paper.height() : paper.width();
        m_groupColumn = m_def.groupField.isEmpty() ? -1 : rows.fieldIndex(m_def.groupField);
        m_rowCount = rows.recordCount();
        // Columns are looked up once, not for every row.
        for (const ReportBand* band : { &m_def.detail, &m_def.groupHeader, &m_def.groupFooter,
                 &m_def.reportFooter }) {
            std::vector<int>& columns = m_columns[band];
            for (const ReportItem& it : band->items)
                columns.push_back(it.field.isEmpty() ? -1 : rows.fieldIndex(it.field));
        }

        // First walk: the number of pages, which every "{pages}" shows.
        m_writing = false;
        restart();
        while (step()) { }
        m_pageCount = m_page + 1;

        ReportDocument& doc = *m_document;
        doc.title = resolve(m_def.title, 0).trimmed();
        doc.pageSize = m_def.pageSize;
        doc.orientation = m_def.orientation;
        doc.pages.resize(size_t(m_pageCount));

        m_writing = true;
        m_groupSums.assign(m_def.groupFooter.items.size(), 0.0);
        m_reportSums.assign(m_def.reportFooter.items.size(), 0.0);
        restart();
    }

    std::shared_ptr<ReportDocument> document() const { return m_document; }
    bool finished() const { return m_done; }
    int pagesDone() const { return m_done ? m_pageCount : m_page; }

    bool run(int rows)
    {
        for (int i = 0; i < rows && step(); ++i) { }
        return !m_done;
    }

    void runThrough(int page)
    {
        while (!m_done && m_page <= page)
            step();
    }

    void finish()
    {
        while (step()) { }
    }

private:
    void restart()
    {
        m_page = -1;
        m_next = 0;
        m_done = false;
        m_previous = QVariant();
        startPage(true);
    }

    // One row with the group breaks before it; after the last row the closing bands. false when
    // nothing is left.
    bool step()
    {
        if (m_done) return false;
        const int n = m_rowCount;
        const int r = m_next;
        if (r < n) {
            if (m_groupColumn >= 0) {
                m_rows.move(r);
                QVariant value = m_rows.value(m_groupColumn);
                if (r == 0 || !sameGroup(value, m_previous)) {
                    if (r > 0) flow(m_def.groupFooter, r - 1);
                    // A group heading never stands alone at the foot of a page.
                    flow(m_def.groupHeader, r, m_def.detail.height);
                }
                m_previous = std::move(value);
            }
            flow(m_def.detail, r);
            ++m_next;
            return true;
        }
        if (m_groupColumn >= 0 && n > 0) flow(m_def.groupFooter, n - 1);
        flow(m_def.reportFooter, n - 1);
        finishPage();
        m_done = true;
        return false;
    }

    void startPage(bool first)
    {
        ++m_page;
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
        emitBand(band, row, m_y);
        m_y += band.height;
    }

    void flow(const ReportBand& band, int row, double keepWith = 0)
    {
        if (!band.present) return;
        const double bottom = m_pageHeight - m_def.marginBottom - m_def.pageFooter.height;
        if (m_y + band.height + keepWith > bottom + 1e-6 && m_y > m_bodyTop + 1e-6) {
            finishPage();
            startPage(false);
        }
        place(band, row);
    }

    // ---- the elements, written as each band finds its place

    void emitBand(const ReportBand& band, int row, double y)
    {
        if (!m_writing) return;
        if (row >= 0) m_rows.move(row);
        if (&band == &m_def.detail) accumulate();
        const std::vector<double>* sums = nullptr;
        if (&band == &m_def.groupFooter) sums = &m_groupSums;
        if (&band == &m_def.reportFooter) sums = &m_reportSums;
        write(m_document->pages[size_t(m_page)], band, y, sums);
        if (&band == &m_def.groupFooter) std::fill(m_groupSums.begin(), m_groupSums.end(), 0.0);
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
                    sums[i] += numericValue(m_rows.value(columns[i]));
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
                e.text = formatValue(m_rows.value(columns->second[i]), it);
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
    const std::unique_ptr<dao::Recordset> m_owned;
    dao::Recordset& m_rows;
    const QMap<QString, QString> m_formulas;
    const QString m_printDate;
    const std::shared_ptr<ReportDocument> m_document;
    double m_pageHeight = 0;
    int m_groupColumn = -1;
    int m_rowCount = 0;
    std::map<const ReportBand*, std::vector<int>> m_columns;

    bool m_writing = false;
    int m_next = 0; // the next row to take
    bool m_done = false;
    QVariant m_previous; // the group value of the row before
    int m_page = -1;
    int m_pageCount = 0;
    double m_y = 0;
    double m_bodyTop = 0;

    std::vector<double> m_groupSums;
    std::vector<double> m_reportSums;
};

ReportLayoutJob::ReportLayoutJob(ReportDefinition definition, std::unique_ptr<dao::Recordset> rows,
    QMap<QString, QString> formulas, const QDate& printDate)
{
    dao::Recordset& ref = *rows;
    m_layout = std::make_unique<Layout>(
        std::move(definition), std::move(rows), ref, std::move(formulas), printDate);
}

ReportLayoutJob::~ReportLayoutJob() = default;

std::shared_ptr<ReportDocument> ReportLayoutJob::document() const
{
    return m_layout->document();
}

int ReportLayoutJob::pagesDone() const
{
    return m_layout->pagesDone();
}

bool ReportLayoutJob::isFinished() const
{
    return m_layout->finished();
}

void ReportLayoutJob::layOutThrough(int page)
{
    m_layout->runThrough(page);
}

bool ReportLayoutJob::layOutRows(int rows)
{
    return m_layout->run(rows);
}

void ReportLayoutJob::finish()
{
    m_layout->finish();
}

ReportDocument layoutReport(const ReportDefinition& definition, dao::Recordset& rows,
    const QMap<QString, QString>& formulas, const QDate& printDate)
{
    ReportLayoutJob::Layout layout(definition, nullptr, rows, formulas, printDate);
    layout.finish();
    return std::move(*layout.document());
}

} // namespace report
