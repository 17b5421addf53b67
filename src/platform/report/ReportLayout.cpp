// Two passes: the first decides where every band goes (so the number of pages is known), the
// second writes the elements with running sums, page numbers and formula values filled in.
#include "platform/report/ReportLayout.h"

#include "platform/dao/Recordset.h"
#include "platform/text/Format.h"

#include <cmath>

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

struct Placement
{
    const ReportBand* band;
    int row; // the row whose values the band shows; -1 for none
    int page;
    double y; // millimetres from the paper's top
};

class Layout
{
public:
    Layout(const ReportDefinition& def, dao::Recordset& rows, const QMap<QString, QString>& formulas,
        const QDate& printDate)
        : m_def(def)
        , m_rows(rows)
        , m_formulas(formulas)
        , m_printDate(text::formatDate(printDate, QStringLiteral("yyyy-MM-dd")))
    {
        const QSizeF paper = def.pageSize.size(QPageSize::Millimeter);
        m_pageHeight = def.orientation == QPageLayout::Portrait ? paper.height() : paper.width();
        m_groupColumn = def.groupField.isEmpty() ? -1 : rows.fieldIndex(def.groupField);
    }

    ReportDocument run()
    {
        paginate();
        ReportDocument doc;
        doc.title = resolve(m_def.title, 0).trimmed();
        doc.pageSize = m_def.pageSize;
        doc.orientation = m_def.orientation;
        doc.pages.resize(size_t(m_pageCount));
        writeElements(doc);
        return doc;
    }

private:
    // ---- first pass: where the bands go

    void paginate()
    {
        startPage(true);
        const int n = m_rows.recordCount();
        QVariant previous;
        for (int r = 0; r < n; ++r) {
            if (m_groupColumn >= 0) {
                m_rows.move(r);
                const QVariant value = m_rows.value(m_groupColumn);
                if (r == 0 || !sameGroup(value, previous)) {
                    if (r > 0) flow(m_def.groupFooter, r - 1);
                    // A group heading never stands alone at the foot of a page.
                    flow(m_def.groupHeader, r, m_def.detail.height);
                }
                previous = value;
            }
            flow(m_def.detail, r);
        }
        if (m_groupColumn >= 0 && n > 0) flow(m_def.groupFooter, n - 1);
        flow(m_def.reportFooter, n - 1);
        finishPage();
        m_pageCount = m_page + 1;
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
        m_placements.push_back(
            { &m_def.pageFooter, -1, m_page, m_pageHeight - m_def.marginBottom - m_def.pageFooter.height });
    }

    void place(const ReportBand& band, int row)
    {
        if (!band.present) return;
        m_placements.push_back({ &band, row, m_page, m_y });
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

    // ---- second pass: the elements

    void writeElements(ReportDocument& doc)
    {
        m_groupSums.assign(m_def.groupFooter.items.size(), 0.0);
        m_reportSums.assign(m_def.reportFooter.items.size(), 0.0);
        for (const Placement& p : m_placements) {
            if (p.row >= 0) m_rows.move(p.row);
            if (p.band == &m_def.detail) accumulate();
            const std::vector<double>* sums = nullptr;
            if (p.band == &m_def.groupFooter) sums = &m_groupSums;
            if (p.band == &m_def.reportFooter) sums = &m_reportSums;
            write(doc.pages[size_t(p.page)], p, sums);
            if (p.band == &m_def.groupFooter) std::fill(m_groupSums.begin(), m_groupSums.end(), 0.0);
        }
    }

    void accumulate()
    {
        auto add = [this](const ReportBand& band, std::vector<double>& sums) {
            for (size_t i = 0; i < band.items.size(); ++i) {
                const ReportItem& it = band.items[i];
                if (it.type == ReportItem::Type::Count)
                    sums[i] += 1;
                else if (it.type == ReportItem::Type::Sum)
                    sums[i] += numericValue(m_rows.value(it.field));
            }
        };
        add(m_def.groupFooter, m_groupSums);
        add(m_def.reportFooter, m_reportSums);
    }

    void write(ReportPage& page, const Placement& p, const std::vector<double>* sums)
    {
        const std::vector<ReportItem>& items = p.band->items;
        for (size_t i = 0; i < items.size(); ++i) {
            const ReportItem& it = items[i];
            PageElement e;
            e.rect = QRectF((m_def.marginLeft + it.x) * kPointsPerMm, (p.y + it.y) * kPointsPerMm,
                it.width * kPointsPerMm, it.height * kPointsPerMm);
            e.font = it.font;
            e.align = it.align;
            e.lineWidth = it.lineWidth;
            switch (it.type) {
            case ReportItem::Type::Text:
                e.text = resolve(it.text, p.page);
                break;
            case ReportItem::Type::Field:
                e.text = formatValue(m_rows.value(it.field), it);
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

    const ReportDefinition& m_def;
    dao::Recordset& m_rows;
    const QMap<QString, QString>& m_formulas;
    const QString m_printDate;
    double m_pageHeight = 0;
    int m_groupColumn = -1;

    std::vector<Placement> m_placements;
    int m_page = -1;
    int m_pageCount = 0;
    double m_y = 0;
    double m_bodyTop = 0;

    std::vector<double> m_groupSums;
    std::vector<double> m_reportSums;
};

} // namespace

ReportDocument layoutReport(const ReportDefinition& definition, dao::Recordset& rows,
    const QMap<QString, QString>& formulas, const QDate& printDate)
{
    return Layout(definition, rows, formulas, printDate).run();
}

} // namespace report
