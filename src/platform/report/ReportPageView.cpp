/*
 * Draws one page of a shared document as a fixed-size widget at a zoom factor: scale() turns
 * points into device pixels through the logical DPI, sizeHint() multiplies the page's point size
 * by it, and paintEvent() passes that scale to paintPage(). setPage() clamps to the pages that
 * exist, and setZoom() ignores non-positive or unchanged factors and then resizes the widget to
 * the new hint.
 */
#include "platform/report/ReportPageView.h"

#include "platform/report/ReportRenderer.h"

#include <QPainter>
#include <QtMath>

namespace report {

ReportPageView::ReportPageView(std::shared_ptr<const ReportDocument> document, QWidget* parent)
    : QWidget(parent)
    , m_document(std::move(document))
{
    setObjectName(QStringLiteral("pageView"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
}

void ReportPageView::setPage(int page)
{
    // With no pages the upper bound is still 0, so the page stays 0.
    page = qBound(0, page, qMax(0, m_document->pageCount() - 1));
    if (page == m_page) return;
    m_page = page;
    update();
}

void ReportPageView::setZoom(double zoom)
{
    if (zoom <= 0 || qFuzzyCompare(zoom, m_zoom)) return;
    m_zoom = zoom;
    updateGeometry();
    resize(sizeHint());
    update();
}

double ReportPageView::scale() const
{
    // For example, zoom 1.0 at 96 DPI gives 1.333 pixels per point, so a 595-point wide page is
    // 794 pixels wide after qCeil.
    return m_zoom * logicalDpiX() / 72.0;
}

QSize ReportPageView::sizeHint() const
{
    const QSizeF points = m_document->pageSizePoints();
    return QSize(qCeil(points.width() * scale()), qCeil(points.height() * scale()));
}

void ReportPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintPage(painter, *m_document, m_page, scale());
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace report
