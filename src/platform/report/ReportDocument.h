// The laid-out report: pages of texts, lines and boxes at fixed places in points. The preview, the
// printer and the PDF file all draw this one model, so what the operator previews is what prints.
// A long report writes a page when it is first asked for and keeps only the pages last asked for,
// so that a year's thousands of pages cost no more memory than a few.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace report {

constexpr double kPointsPerMm = 72.0 / 25.4;

struct PageElement
{
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect; // points from the paper's top left; a line runs from topLeft() to bottomRight()
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
    double lineWidth = 0.5; // points
    double shrinkTo = 0; // points: the smallest size a text too wide for rect is set in before it is cut
};

struct ReportPage
{
    std::vector<PageElement> elements;
};

// Writes one page's elements anew, the same each time it is asked.
class PageSource
{
public:
    virtual ~PageSource() = default;
    virtual void writePage(int page, ReportPage& out) = 0;
};

struct ReportDocument
{
    QString name; // the report file's name without folder and suffix
    QString title; // the definition's title with its formulas filled in; "" when it has none
    QPageSize pageSize { QPageSize::A4 };
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Every page; with a source, a page's elements are there only while it is held (page()).
    mutable std::vector<ReportPage> pages;
    std::shared_ptr<PageSource> source;

    QSizeF pageSizePoints() const
    {
        const QSizeF s = pageSize.size(QPageSize::Point);
        return orientation == QPageLayout::Portrait ? s : s.transposed();
    }
    int pageCount() const { return int(pages.size()); }

    // The page with its elements, written now when it is not held; the pages asked for longest ago
    // are let go once those held pass a few megabytes.
    const ReportPage& page(int index) const;
    // Whether the page's elements are held now.
    bool holds(int index) const;
    // Whether any page was let go since the document was made.
    bool letPagesGo() const { return m_letGo; }

private:
    mutable std::vector<bool> m_held;
    mutable std::deque<int> m_heldOrder; // oldest first
    mutable size_t m_heldElements = 0;
    mutable bool m_letGo = false;
};

} // namespace report
