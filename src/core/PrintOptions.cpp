/*
 * Reads each document kind's margins and recorded printer from the settings, switches the current
 * printer for a print job and puts it back afterwards, and sets up the shared line printer.
 * SelectPrinterFor must run before RestoreSavedPrinter, because the two share SavedPrinter. The
 * printer's page setup and TopLines together place each printed line.
 */
#include "core/PrintOptions.h"

#include "core/Global.h"
#include "platform/print/LinePrinter.h"
#include "platform/report/ReportOutput.h"
#include "platform/settings/Settings.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

const QString kMarginApp = QStringLiteral("Orlune");
const QString kDriveSection = QStringLiteral("Drive");
const QString kDmSection = QStringLiteral("DM출력");

// By name, not by position: the list of installed printers may change while a document prints.
QString SavedPrinter;

// Rounds as the program's whole-number conversions do, halves to the even neighbour.
double wholeNumber(double value)
{
    // std::nearbyint follows the default rounding mode, so a stored margin of 2.5 becomes 2 and
    // 3.5 becomes 4.
    return std::nearbyint(value);
}

} // namespace

QString PrintKindSection(int byGubun)
{
    switch (byGubun) {
    case PrintKindDM:
        return kDmSection;
    case PrintKindStatement:
        return QStringLiteral("거래명세표");
    case PrintKindTaxInvoice:
        return QStringLiteral("세금계산서");
    default:
        return {};
    }
}

std::optional<double> ParseMargin(const QString& text)
{
    // Plain decimals only: "12", "-3." and ".5" pass, while "1e3", "0x10" and an empty text fail
    // here.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // The value must fit qint16, from -32768 to 32767: "40000" yields nothing.
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return value;
}

std::optional<double> StoredMargin(const QString& section, const QString& key)
{
    return ParseMargin(settings::value(kMarginApp, section, key));
}

PrintOffsets DocumentOffsets(int byGubun)
{
    const QString section = PrintKindSection(byGubun);
    const auto left = StoredMargin(section, QStringLiteral("LeftMargin"));
    const auto top = StoredMargin(section, QStringLiteral("TopMargin"));
    switch (byGubun) {
    case PrintKindDM:
        return { left.value_or(1), top.value_or(7) };
    case PrintKindStatement:
        return { left ? wholeNumber(*left) : 0, top ? wholeNumber(*top) : 0 };
    case PrintKindTaxInvoice:
        // For example, a stored top of "2.5" rounds to 2 and gives 3, and a missing one gives 1.
        return { left ? wholeNumber(*left) + 1 : 1, top ? wholeNumber(*top) + 1 : 1 };
    default:
        return {};
    }
}

QString RecordedPrinterApp(const QString& section)
{
    // Only direct mail's printer is recorded under the margin application; statements and tax
    // invoices use AppTitle.
    return section == kDmSection ? kMarginApp : AppTitle;
}

QString GetDefaultPrinter()
{
    const QString name = print::defaultPrinter().trimmed();
    // A blank or whitespace-only name gives the placeholder text, so callers always receive
    // something to show.
    return name.isEmpty() ? QStringLiteral("기본프린터가 없음") : name;
}

void SelectPrinterFor(const QString& key)
{
    // Saved before any switch, even when nothing is recorded, so RestoreSavedPrinter always
    // returns to this printer.
    SavedPrinter = print::currentPrinter();
    const QString recorded = settings::value(RecordedPrinterApp(key), kDriveSection, key);
    if (!recorded.isEmpty() && print::installedPrinters().contains(recorded))
        print::setCurrentPrinter(recorded);
}

void RestoreSavedPrinter()
{
    if (!SavedPrinter.isEmpty() && print::installedPrinters().contains(SavedPrinter))
        print::setCurrentPrinter(SavedPrinter);
}

void InitPrinterPage()
{
    print::LinePrinter& printer = print::printer();
    printer.setUnit(print::Unit::Inches);
    printer.setFontName(QStringLiteral("굴림체"));
    printer.setFontSize(9.75);
    printer.setFontBold(false);
    printer.setForeColor(Qt::black);
}

void PrintAtLine(qint16 n)
{
    print::LinePrinter& printer = print::printer();
    // For example, TopLines 7 and n 3 give 10/6, about 1.67 inches from the top.
    printer.setCurrentY(printer.fromInches((int(TopLines) + int(n)) / 6.0));
}

void ConnectReportPrinting()
{
    report::setApplicationTitle(AppTitle);
    // What prints killed mid-job at this or another desk left in the PDF folder goes at the start.
    print::removeLeftoverPdfs(print::pdfFolder());
    report::setPrintTargetHook([](const report::PrintTarget& requested) {
        report::PrintTarget target = requested;
        const QString folder = print::pdfFolder();
        // A set PDF folder takes precedence: the printer name is dropped and the job goes to a
        // freshly claimed file there.
        if (!folder.isEmpty()) return report::PrintTarget { QString(), print::claimPdfPath(folder) };
        if (target.printerName.isEmpty()) target.printerName = print::currentPrinter();
        return target;
    });
}
