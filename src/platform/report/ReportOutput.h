// Where reports go: the operator's preview-or-print setting, the printer seam the print options
// connect to, and the application title the engine's messages and setting are filed under.
#pragma once

#include "platform/report/ReportDocument.h"

#include <QString>
#include <functional>

namespace report {

enum class Destination {
    Setting, // preview first or straight to the printer, as the operator set it
    Preview,
    Printer,
    Pdf,
};

// The title of the engine's message boxes and the application its setting is stored under.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The operator's choice; a report goes to the preview first unless this was switched off.
bool previewFirst();
void setPreviewFirst(bool preview);

// A print job's destination: a printer by name, or a PDF file when pdfPath is set.
struct PrintTarget
{
    QString printerName;
    QString pdfPath;
};
// Decides where a job sent to a printer really goes (the program's print options send every job
// to PDF files when the operator asks for that). Without a hook the named printer is used.
using PrintTargetHook = std::function<PrintTarget(const PrintTarget& requested)>;
PrintTargetHook setPrintTargetHook(PrintTargetHook hook);

// Sends the pages to the printer (or where the hook redirects them); false with *error on failure.
bool sendToPrinter(const ReportDocument& document, const QString& printerName, QString* error);

} // namespace report
