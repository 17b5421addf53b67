/*
 * Draws a laid-out report's pages onto a painter, into a PDF file or onto a printer. paintPage
 * walks one page's elements and multiplies their point coordinates by a scale. Lines and
 * rectangles get a black pen of the element's width, and texts are shrunk, cut and aligned inside
 * their rects. writePdf and printDocument both set a zero-margin page layout from the document and
 * take the scale as device resolution over 72. Each then calls paintPage for every page, starting
 * a new device page before each one except the first.
 */
#include "platform/report/ReportRenderer.h"

#include "platform/print/LinePrinter.h"
#include "platform/shell/AsideHolds.h"
#include "platform/shell/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <optional>

namespace report {

namespace {

// Qt's PDF output writes the blank of the Nanum fonts as U+0001, which breaks the text a reader
// copies or searches; so a text is drawn word by word, each word where it would stand in the line.
void drawWords(QPainter& painter, const QFontMetricsF& fm, const QPointF& start, const QString& text)
{
    // A text without a blank needs no splitting and is drawn in one call.
    if (!text.contains(u' ')) {
        painter.drawText(start, text);
        return;
    }
    qsizetype i = 0;
    while (i < text.size()) {
        // Blanks, leading ones included, are never drawn; they only push the next word's x further
        // right.
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        if (i >= text.size()) break;
        qsizetype end = text.indexOf(u' ', i);
        if (end < 0) end = text.size();
        // Each word's x is the advance of the whole text before it, blanks included, so in "a  b"
        // the "b" starts at the advance of "a  ", where a single drawText would have put it.
        const double x = fm.horizontalAdvance(text.left(i));
        painter.drawText(QPointF(start.x() + x, start.y()), text.mid(i, end - i));
        i = end;
    }
}

// Pages differ only in their texts; fonts repeat, so each distinct font is set up once per page.
class FontCache
{
public:
    FontCache(QPainter& painter, double scale)
        : m_painter(painter)
    {
        // A font's point size is meant on paper: on a device of dpi D the painter already draws it
        // D/72 units per point, so only the part of the scale beyond that is applied to the size.
        const int dpi = painter.device()->logicalDpiY();
        // On a 1200-dpi printer with scale 1200/72 the factor is 1, so sizes stay as given; on a
        // 96-dpi preview at scale 2 it is 2 × 72 / 96 = 1.5.
        m_sizeFactor = scale * 72.0 / (dpi > 0 ? dpi : 72);
    }

    const QFontMetricsF& use(const QFont& font)
    {
        // The comparison uses the unscaled font, the one callers pass; the painter's font and the
        // metrics are rebuilt only when it differs from the last one.
        if (!m_metrics || !(font == m_font)) {
            m_font = font;
            QFont scaled = font;
            scaled.setPointSizeF(font.pointSizeF() * m_sizeFactor);
            m_painter.setFont(scaled);
            m_metrics.emplace(scaled, m_painter.device());
        }
        return *m_metrics;
    }

private:
    QPainter& m_painter;
    double m_sizeFactor = 1;
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
};

} // namespace

void paintPage(QPainter& painter, const ReportDocument& document, int page, double scale)
{
    // A page outside the document draws nothing, and the painter is left untouched.
    if (page < 0 || page >= document.pageCount()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setBrush(Qt::NoBrush);
    FontCache fonts(painter, scale);
    // -1 makes the first line or rectangle set its pen; 0 stands for the plain pen that texts use.
    double penWidth = -1;
    for (const PageElement& e : document.page(page).elements) {
        const QRectF r(
            e.rect.x() * scale, e.rect.y() * scale, e.rect.width() * scale, e.rect.height() * scale);
        if (e.kind != PageElement::Kind::Text) {
            if (e.lineWidth != penWidth) {
                penWidth = e.lineWidth;
                painter.setPen(QPen(Qt::black, penWidth * scale));
            }
            if (e.kind == PageElement::Kind::Line)
                painter.drawLine(r.topLeft(), r.bottomRight());
            else
                painter.drawRect(r);
            continue;
        }
        if (penWidth != 0) {
            penWidth = 0;
            painter.setPen(Qt::black);
        }
        const QFontMetricsF* metrics = &fonts.use(e.font);
        QString text = e.text;
        double width = metrics->horizontalAdvance(text);
        // For example, a 10-point text 120 units wide in a 100-unit rect asks for 10 × 100 / 120 ×
        // 0.99 ≈ 8.25 points, or shrinkTo if that is larger.
        if (width > r.width() && e.shrinkTo > 0 && e.font.pointSizeF() > e.shrinkTo) {
            // Advances scale with the size; a hair less keeps rounding from cutting the last glyph.
            QFont smaller = e.font;
            smaller.setPointSizeF(std::max(e.shrinkTo, e.font.pointSizeF() * r.width() / width * 0.99));
            metrics = &fonts.use(smaller);
            width = metrics->horizontalAdvance(text);
        }
        const QFontMetricsF& fm = *metrics;
        // Still too wide, because shrinkTo held the size up or no shrinking was allowed: the end
        // is cut with an ellipsis and the width measured again for alignment.
        if (width > r.width()) {
            text = fm.elidedText(text, Qt::ElideRight, r.width());
            width = fm.horizontalAdvance(text);
        }
        double x = r.left();
        if (e.align & Qt::AlignRight)
            x = r.right() - width;
        else if (e.align & Qt::AlignHCenter)
            x = r.left() + (r.width() - width) / 2;
        // The font's line height is centred in the rect's height, and the baseline lies the ascent
        // below its top.
        const double baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
        drawWords(painter, fm, QPointF(x, baseline), text);
    }
    painter.restore();
}

bool writePdf(const ReportDocument& document, const QString& path, QString* error)
{
    // The absolute form is used only in error messages.
    const QString shown = QFileInfo(path).absoluteFilePath();
    // Written aside and put in place whole: a job cut short leaves the earlier file, or none.
    const QString aside = AsidePath(path);
    print::removeLeftoverPdfs(QFileInfo(shown).absolutePath());
    int e = 0;
    if (!HoldAside(aside, false, &e)) {
        if (error) *error = QStringLiteral("PDF 파일을 만들 수 없습니다: %1").arg(shown) + QStringLiteral("\n") + FileErrorText(e);
        return false;
    }
    bool written = false;
    {
        QPdfWriter writer(aside);
        writer.setPageLayout(QPageLayout(document.pageSize, document.orientation, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(document.name);
        writer.setCreator(QStringLiteral("Orvane"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            QFile::remove(aside);
            ReleaseAside(aside);
            if (error) *error = QStringLiteral("PDF 파일을 만들 수 없습니다: %1").arg(shown);
            return false;
        }
        const double scale = writer.resolution() / 72.0;
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0) writer.newPage();
            paintPage(painter, document, i, scale);
        }
        // end() finishes the PDF; only a true result lets the aside file be put in place.
        written = painter.end();
    }
    const bool placed = written && PutAsideInPlace(aside, path, &e);
    if (!written) QFile::remove(aside);
    ReleaseAside(aside);
    if (placed) return true;
    if (error)
        *error = QStringLiteral("PDF 파일을 쓰지 못했습니다: %1").arg(shown)
            + (e ? QStringLiteral("\n") + FileErrorText(e) : QString());
    return false;
}

bool printDocument(const ReportDocument& document, const QString& printerName, QString* error)
{
    // With no printer installed at all, this fails even when a name was given.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        if (error) *error = QStringLiteral("설치된 프린터가 없습니다.");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) {
        if (QPrinterInfo::printerInfo(printerName).isNull()) {
            if (error) *error = QStringLiteral("프린터 \"%1\"을(를) 찾을 수 없습니다.").arg(printerName);
            return false;
        }
        printer.setPrinterName(printerName);
    }
    // The full page with zero margins puts point (0,0) at the paper's corner, as in the PDF.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(document.pageSize, document.orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(document.name);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("프린터 \"%1\"에 인쇄할 수 없습니다.").arg(printer.printerName());
        return false;
    }
    const double scale = printer.resolution() / 72.0;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) printer.newPage();
        paintPage(painter, document, i, scale);
    }
    // True only when the painter finished the job; page drawing itself reports nothing.
    return painter.end();
}

} // namespace report
