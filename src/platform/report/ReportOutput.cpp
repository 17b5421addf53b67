/*
 * Holds the engine's process-wide state in function-local statics: the application title, which
 * also names where the preview setting is stored, and the installed print target hook.
 * sendToPrinter hands the requested target to the hook, when one is set, and then writes a PDF if
 * the result carries a path, or else prints to the result's printer name.
 */
#include "platform/report/ReportOutput.h"

#include "platform/report/ReportRenderer.h"
#include "platform/settings/Settings.h"

#include <utility>

namespace report {

namespace {

// A function-local static, so a title exists before anyone sets one; setApplicationTitle replaces
// it for every later call.
QString& title()
{
    static QString value = QStringLiteral("Orvane");
    return value;
}

PrintTargetHook& hook()
{
    static PrintTargetHook installed;
    return installed;
}

const QString kPreviewKey = QStringLiteral("ReportPreview");

} // namespace

void setApplicationTitle(const QString& value)
{
    title() = value;
}

QString applicationTitle()
{
    return title();
}

bool previewFirst()
{
    // Only a stored "0" turns preview off; a missing setting defaults to "1", and surrounding
    // spaces are ignored.
    return settings::value(applicationTitle(), settings::SetupSection, kPreviewKey, QStringLiteral("1")).trimmed()
        != QLatin1String("0");
}

void setPreviewFirst(bool preview)
{
    settings::setValue(
        applicationTitle(), settings::SetupSection, kPreviewKey, preview ? QStringLiteral("1") : QStringLiteral("0"));
}

PrintTargetHook setPrintTargetHook(PrintTargetHook newHook)
{
    // Gives back the previous hook so a caller can put it back later.
    return std::exchange(hook(), std::move(newHook));
}

bool sendToPrinter(const ReportDocument& document, const QString& printerName, QString* error)
{
    PrintTarget target { printerName, {} };
    if (hook()) target = hook()(target);
    // A PDF path from the hook wins over any printer name.
    if (!target.pdfPath.isEmpty()) return writePdf(document, target.pdfPath, error);
    return printDocument(document, target.printerName, error);
}

} // namespace report
