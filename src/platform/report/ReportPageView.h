// One page of a laid-out report drawn as paper on the screen, at a zoom factor.
#pragma once

#include "platform/report/ReportDocument.h"

#include <QWidget>
#include <memory>

namespace report {

class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPageView(std::shared_ptr<const ReportDocument> document, QWidget* parent = nullptr);

    int page() const { return m_page; }
    void setPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // Device pixels per point at the current zoom.
    double scale() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const ReportDocument> m_document;
    int m_page = 0;
    double m_zoom = 1.0;
};

} // namespace report
