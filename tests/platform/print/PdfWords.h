// Printed text read back from a PDF with pdftotext -bbox: every word with its page and its box in
// inches from the top left corner of the paper.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

struct PdfWord
{
    int page = 0; // from 1
    QString text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct PdfText
{
    bool ok = false; // the file was read
    int pages = 0;
    QList<PdfWord> words;

    // The words of that text, in reading order.
    QList<PdfWord> find(const QString& text) const;
};

PdfText readPdfWords(const QString& path);

// The words of the page whose boxes lie wholly inside the rectangle (inches from the paper's top left),
// line by line and left to right, joined without blanks.
QString textInside(const PdfText& text, int page, const QRectF& box);
// The words of the page whose boxes reach out of the rectangle, each with its box.
QStringList wordsOutside(const PdfText& text, int page, const QRectF& box);
