// The preview window of a report: one page at a time with zoom, paging, "인쇄" and "PDF 저장".
#pragma once

#include "platform/report/ReportDocument.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

class ReportLayoutJob;
class ReportPageView;

class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    // printerName: where "인쇄" sends the pages (empty: the system's default printer).
    ReportPreview(std::shared_ptr<const ReportDocument> document, const QString& printerName,
        QWidget* parent = nullptr);
    // A report still being laid out: its first page shows as soon as it is written, the next ones
    // are written ahead between the operator's actions as far as the document holds them; a page
    // asked for before its turn is written at once, and printing or saving writes each in its turn.
    ReportPreview(std::shared_ptr<ReportLayoutJob> layout, const QString& printerName,
        QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Until isLaidOut(), pages are still being written ahead; document().page() writes any page.
    const ReportDocument& document() const { return *m_document; }
    bool isLaidOut() const { return !m_layout; }
    // Ends the writing ahead.
    void finishLayout();
    int currentPage() const; // 0-based
    double zoom() const;
    ReportPageView* pageView() const { return m_view; }

public slots:
    void showPage(int page);
    void nextPage();
    void previousPage();
    void setZoom(double zoom);
    bool printReport();
    bool savePdf();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showError(const QString& text);
    void layOutMore();

    std::shared_ptr<const ReportDocument> m_document;
    std::shared_ptr<ReportLayoutJob> m_layout; // while pages are written ahead
    QString m_printerName;
    ReportPageView* m_view;
    QScrollArea* m_scroll;
    QPushButton* m_prev;
    QPushButton* m_next;
    QLabel* m_pageLabel;
    QComboBox* m_zoom;
};

} // namespace report
