/*
 * Shows a laid-out report one page at a time in its own window, with page buttons, a zoom list,
 * printing and PDF saving. When it is built from an unfinished layout job, it writes the first
 * page at once and then writes further pages in small timer-driven steps between the operator's
 * input. It drops the job once the job reports no more work or runs out of memory. Changing the
 * page asks the job to write that page first, and printing or saving finishes the writing ahead
 * before the document is output. The window deletes itself when closed.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportRenderer.h"
#include "platform/print/LinePrinter.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/FileErrors.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <new>

namespace report {

namespace {

// Zoom percentages offered in the list; each item stores its factor, e.g. 125 becomes 1.25.
constexpr int kZooms[] = { 50, 75, 100, 125, 150, 200 };
// Rows written between two looks at the operator's input: a page, a few milliseconds' work.
constexpr int kRowsPerStep = 50;

} // namespace

// Builds the window around the job's document; a finished job is not kept, since nothing is left
// to write.
ReportPreview::ReportPreview(
    std::shared_ptr<ReportLayoutJob> layout, const QString& printerName, QWidget* parent)
    : ReportPreview(layout->document(), printerName, parent)
{
    if (layout->isFinished()) return;
    m_layout = std::move(layout);
    m_layout->layOutThrough(currentPage());
    // A zero timer runs only once control is back in the event loop, so the window can appear with
    // its first page before more pages are written.
    QTimer::singleShot(0, this, &ReportPreview::layOutMore);
}

ReportPreview::~ReportPreview()
{
    // A long list's pages and rows go with the preview (the page shown holds them too), and what
    // they held is given back.
    m_layout.reset();
    delete m_view;
    m_document.reset();
    shell::giveBackFreedMemory();
}

void ReportPreview::layOutMore()
{
    // The job may already be gone after finishLayout(), after showPage() saw it finish, or after a
    // failed step.
    if (!m_layout) return;
    bool more = false;
    try {
        more = m_layout->layOutRows(kRowsPerStep);
    } catch (const std::bad_alloc&) {
        // A list that cannot be laid out whole is not previewed nor printed in part.
        m_layout.reset();
        shell::giveBackFreedMemory();
        // The window is hidden and deleted later rather than deleted here, because this call is
        // still running inside its own timer slot.
        hide();
        showError(::FileErrorText(ENOMEM));
        deleteLater();
        return;
    }
    // Each step schedules the next one through the event loop, so input is handled between steps.
    if (more)
        QTimer::singleShot(0, this, &ReportPreview::layOutMore);
    else
        m_layout.reset(); // pages not held are written when they are shown or printed
}

void ReportPreview::finishLayout()
{
    if (!m_layout) return;
    m_layout->finish();
    m_layout.reset();
}

ReportPreview::ReportPreview(
    std::shared_ptr<const ReportDocument> document, const QString& printerName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_document(std::move(document))
    , m_printerName(printerName)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The operator knows a report by its title; the file name is only the fallback of a report without one.
    setWindowTitle(QStringLiteral("미리보기 - %1")
                       .arg(m_document->title.isEmpty() ? m_document->name : m_document->title));

    m_prev = ui::makeButton(this, "btnPrev", QStringLiteral("◀ 이전"));
    m_next = ui::makeButton(this, "btnNext", QStringLiteral("다음 ▶"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setMinimumWidth(80);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    for (int z : kZooms)
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Set before the signal is connected, so no setZoom() call happens; 100% matches the view's
    // starting zoom of 1.0.
    m_zoom->setCurrentIndex(2);
    QPushButton* print = ui::makeButton(this, "btnPrint", QStringLiteral("인쇄"));
    QPushButton* pdf = ui::makeButton(this, "btnSavePdf", QStringLiteral("PDF 저장"));
    QPushButton* close = ui::makeButton(this, "btnClose", QStringLiteral("닫기"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_prev);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addSpacing(12);
    bar->addWidget(m_zoom);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addWidget(close);

    // Created without a parent; the scroll area takes it over through setWidget().
    m_view = new ReportPageView(m_document);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_prev, &QPushButton::clicked, this, &ReportPreview::previousPage);
    connect(m_next, &QPushButton::clicked, this, &ReportPreview::nextPage);
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
        [this](int index) { setZoom(m_zoom->itemData(index).toDouble()); });
    connect(print, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(pdf, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // A whole page's width in view, and as much of its height as the screen allows.
    const QSize page = m_view->sizeHint();
    // For example, a 794×1123 page becomes 854×1203 with the bar and margins, and on a 1920×1040
    // available screen it is bounded to 1728×936, giving 854×936.
    QSize size(page.width() + 60, page.height() + 80);
    if (const QScreen* screen = QApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size);
    // During construction there is no job yet, so this only draws and labels page 0.
    showPage(0);
}

int ReportPreview::currentPage() const
{
    return m_view->page();
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::showPage(int page)
{
    // The page is written before the view draws it, and the job is released as soon as every page
    // is written.
    if (m_layout) {
        m_layout->layOutThrough(page);
        if (m_layout->isFinished()) m_layout.reset();
    }
    m_view->setPage(page);
    // Reads back the clamped page, so the label and buttons never go past either end.
    const int current = m_view->page();
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(current + 1).arg(m_document->pageCount()));
    m_prev->setEnabled(current > 0);
    m_next->setEnabled(current + 1 < m_document->pageCount());
    // Each new page is shown from its top-left corner.
    m_scroll->ensureVisible(0, 0);
}

void ReportPreview::nextPage()
{
    showPage(currentPage() + 1);
}

void ReportPreview::previousPage()
{
    showPage(currentPage() - 1);
}

void ReportPreview::setZoom(double zoom)
{
    m_view->setZoom(zoom);
    const int index = m_zoom->findData(zoom);
    // Only factors in the list are selected there; the index change calls back into this method,
    // and the view ignores the unchanged zoom.
    if (index >= 0 && index != m_zoom->currentIndex()) m_zoom->setCurrentIndex(index);
}

bool ReportPreview::printReport()
{
    // Writes ahead before the whole document is sent.
    finishLayout();
    QString error;
    bool printed = false;
    {
        // A year's thousands of pages take a while.
        const ui::BusyCursor busy;
        printed = sendToPrinter(*m_document, m_printerName, &error);
    }
    if (printed) return true;
    showError(error);
    return false;
}

bool ReportPreview::savePdf()
{
    finishLayout();
    // The folder the prints go to, where the operator set one; else the documents folder.
    QString folder = print::pdfFolder();
    // Falls back to the documents folder when the configured folder is empty or is not a
    // directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(this, QStringLiteral("PDF 저장"),
        QDir(folder).filePath(m_document->name + QStringLiteral(".pdf")), QStringLiteral("PDF 파일 (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSavePdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    ui::speakKorean(&dialog);
    // A cancelled dialog returns false without any message.
    if (ui::runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    QString error;
    bool written = false;
    {
        const ui::BusyCursor busy;
        written = writePdf(*m_document, dialog.selectedFiles().constFirst(), &error);
    }
    if (written) return true;
    showError(error);
    return false;
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    // PageDown and PageUp turn pages, Escape closes the window, and every other key goes to
    // QWidget.
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ReportPreview::showError(const QString& text)
{
    ui::showMessage(text, applicationTitle(), ui::Buttons::Ok, ui::Icon::Critical);
}

} // namespace report
