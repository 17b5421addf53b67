// Draws the laid-out pages: onto any painter at a scale (the preview), into a PDF file, or to a
// printer by name.
#pragma once

#include "platform/report/ReportDocument.h"

#include <QString>

class QPainter;

namespace report {

// Draws one page; scale is device units per point. A text too wide for its item is set smaller down to
// the item's shrinkTo size, and what still does not fit is cut with "…".
void paintPage(QPainter& painter, const ReportDocument& document, int page, double scale);

// Writes every page into a new PDF file. On failure returns false with the reason in *error.
bool writePdf(const ReportDocument& document, const QString& path, QString* error);

// Prints every page on the named printer (empty: the system's default). No printer installed, or
// one that will not start, is a failure with its reason in *error.
bool printDocument(const ReportDocument& document, const QString& printerName, QString* error);

} // namespace report
