/*
 * Runs pdftotext -bbox on a PDF and parses its XHTML output with QXmlStreamReader into words, each
 * with a page number and a box converted from points to inches. readPdfWords fills a PdfText, and
 * textInside and wordsOutside then filter it by page and rectangle with the same containment test.
 * find filters it by exact text. A failed or timed-out tool run leaves ok false with no pages. An
 * XML error keeps what was read before it and leaves ok false.
 */
#include "platform/print/PdfWords.h"

#include <QProcess>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

// Keeps the words whose text equals the argument exactly, in the order readPdfWords stored them;
// no match gives an empty list.
QList<PdfWord> PdfText::find(const QString& text) const
{
    QList<PdfWord> found;
    for (const PdfWord& word : words)
        if (word.text == text) found << word;
    return found;
}

PdfText readPdfWords(const QString& path)
{
    PdfText result;
    QProcess tool;
    // With '-' as the output file, pdftotext writes the bounding-box XHTML to standard output,
    // which is read below in one piece.
    tool.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    // A start failure, a timeout after 30 seconds, a crash or a nonzero exit each return the
    // default PdfText: ok false, zero pages, no words.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return result;
    // pdftotext gives coordinates in PDF points, 72 to the inch, so an xMin of 144 becomes a left
    // of 2.0.
    constexpr double kPointsPerInch = 72.0;
    QXmlStreamReader xml(tool.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) {
            // Pages are counted as their elements open, so each word that follows takes the number
            // of the page it lies in, starting at 1.
            ++result.pages;
        } else if (xml.name() == QLatin1String("word")) {
            const auto attributes = xml.attributes();
            PdfWord word;
            word.page = result.pages;
            word.left = attributes.value(QLatin1String("xMin")).toDouble() / kPointsPerInch;
            word.top = attributes.value(QLatin1String("yMin")).toDouble() / kPointsPerInch;
            word.right = attributes.value(QLatin1String("xMax")).toDouble() / kPointsPerInch;
            word.bottom = attributes.value(QLatin1String("yMax")).toDouble() / kPointsPerInch;
            // readElementText consumes the word's content through its end element, so the loop
            // resumes after the word.
            word.text = xml.readElementText();
            result.words << word;
        }
    }
    // hasError is true on malformed or truncated XML; the words read before the error stay in the
    // result.
    result.ok = !xml.hasError();
    return result;
}

namespace {

// Edges count as inside, so a word touching the box edge is inside and one crossing it by any
// amount is outside; because textInside and wordsOutside share this test, each word of a page
// lands in exactly one of them.
bool inside(const PdfWord& w, const QRectF& box)
{
    return w.left >= box.left() && w.right <= box.right() && w.top >= box.top() && w.bottom <= box.bottom();
}

} // namespace

QString textInside(const PdfText& text, int page, const QRectF& box)
{
    QList<PdfWord> found;
    for (const PdfWord& w : text.words)
        if (w.page == page && inside(w, box)) found << w;
    // Sorting by top first lets each line be gathered below as one contiguous run.
    std::sort(found.begin(), found.end(), [](const PdfWord& a, const PdfWord& b) { return a.top < b.top; });
    // Words whose tops lie within a tenth of an inch of a line's first share that line.
    QString joined;
    for (qsizetype first = 0; first < found.size();) {
        qsizetype end = first + 1;
        // The gap is measured from the run's first word, not the previous one, so tops of 1.00,
        // 1.08 and 1.16 give the lines {1.00, 1.08} and {1.16}.
        while (end < found.size() && found[end].top - found[first].top <= 0.1)
            ++end;
        std::sort(found.begin() + first, found.begin() + end,
            [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        for (qsizetype i = first; i < end; ++i)
            joined += found[i].text;
        first = end;
    }
    return joined;
}

QStringList wordsOutside(const PdfText& text, int page, const QRectF& box)
{
    QStringList out;
    for (const PdfWord& w : text.words)
        if (w.page == page && !inside(w, box))
            out << QStringLiteral("%1 (%2-%3, %4-%5)")
                       .arg(w.text)
                       .arg(w.left, 0, 'f', 3)
                       .arg(w.right, 0, 'f', 3)
                       .arg(w.top, 0, 'f', 3)
                       .arg(w.bottom, 0, 'f', 3);
    return out;
}
