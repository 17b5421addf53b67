// The laid-out report: pages of texts, lines and boxes at fixed places in points. The preview, the
// printer and the PDF file all draw this one model, so what the operator previews is what prints.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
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

struct ReportDocument
{
    QString name; // the report file's name without folder and suffix
    QString title; // the definition's title with its formulas filled in; "" when it has none
    QPageSize pageSize { QPageSize::A4 };
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<ReportPage> pages;

    QSizeF pageSizePoints() const
    {
        const QSizeF s = pageSize.size(QPageSize::Point);
        return orientation == QPageLayout::Portrait ? s : s.transposed();
    }
    int pageCount() const { return int(pages.size()); }
};

} // namespace report
