/*
 * Prints text at a tracked position, line by line, onto a printer or into a PDF file. The job is
 * opened only when the first visible text arrives. The position is kept in inches in m_x and m_y
 * and converted to and from the caller's unit, twips or inches. Font metrics are cached per size
 * and resolution; outside a job they are measured on a reference image. A PDF is written under an
 * aside path and only put in place by endDoc(). Any failure blocks the job until endDoc() or
 * killDoc().
 */
#include "platform/print/LinePrinter.h"

#include "platform/settings/Settings.h"
#include "platform/shell/AsideHolds.h"
#include "platform/shell/FileErrors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>

namespace print {
namespace {

// fromInches() multiplies by this and toInches() divides: 720 twips are 0.5 inch.
constexpr double kTwipsPerInch = 1440.0;
// Metrics asked for outside a job come from a device of the resolution a PDF job has.
constexpr double kReferenceDpi = 1200.0;
// A position this close to a column counts as on it, so sums of widths never skip a line.
constexpr double kColumnSlack = 1e-9;

const QString kSettingsApp = QStringLiteral("Orvane");
const QString kPdfFolderKey = QStringLiteral("PdfFolder");

// A set names list replaces the installed printers, even when the list is empty; nullopt means Qt
// is asked each time.
struct PrinterList
{
    std::optional<QStringList> names;
    QString defaultName;
};

PrinterList& printerList()
{
    static PrinterList list;
    return list;
}

// Set by setCurrentPrinter() without a check; currentPrinter() uses it only while the name is
// installed.
QString& selectedPrinter()
{
    static QString name;
    return name;
}

// Any character Qt counts as white space; print() and fit() split runs and lines on it.
bool isBlank(QChar ch)
{
    return ch.isSpace();
}

} // namespace

QStringList installedPrinters()
{
    if (printerList().names) return *printerList().names;
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinter()
{
    if (printerList().names) return printerList().defaultName;
    return QPrinterInfo::defaultPrinterName();
}

// The default name is kept only together with a list; nullopt clears both, so the installed
// printers are asked again.
void setPrinterList(const std::optional<QStringList>& names, const QString& defaultName)
{
    printerList() = { names, names ? defaultName : QString() };
}

// Tries the selected name, then the default, then the first installed; with none installed,
// value(0) gives an empty name and ensureJob() fails.
QString currentPrinter()
{
    const QStringList installed = installedPrinters();
    if (installed.contains(selectedPrinter())) return selectedPrinter();
    const QString fallback = defaultPrinter();
    if (installed.contains(fallback)) return fallback;
    return installed.value(0);
}

void setCurrentPrinter(const QString& name)
{
    selectedPrinter() = name;
}

// Trimmed, so a setting of only blanks counts as no folder and jobs go to the printer.
QString pdfFolder()
{
    return settings::value(kSettingsApp, settings::SetupSection, kPdfFolderKey).trimmed();
}

void setPdfFolder(const QString& folder)
{
    settings::setValue(kSettingsApp, settings::SetupSection, kPdfFolderKey, folder);
}

void removeLeftoverPdfs(const QString& folder)
{
    RemoveLeftoverAsides(folder, QStringLiteral(".pdf"), QByteArrayLiteral("%PDF-"));
}

// Numbers 001 to 999 under one time stamp are tried in turn. An EEXIST from HoldAside means
// another claim took the name, so the next number is tried. An empty result means the folder could
// not be made, refused a new file, or every number was taken.
QString claimPdfPath(const QString& folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) return {};
    // Time first, so the files of a folder sort in the order they were printed.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    removeLeftoverPdfs(folder);
    for (int n = 1; n < 1000; ++n) {
        const QString path
            = dir.filePath(QStringLiteral("Orvane-%1-%2.pdf").arg(stamp).arg(n, 3, 10, QChar(u'0')));
        if (QFileInfo::exists(path)) continue;
        // The name is held by the file it is written under until it is whole.
        int e = 0;
        if (HoldAside(AsidePath(path), true, &e)) return path;
        if (e != EEXIST) return {}; // not a clash: the folder refuses new files
    }
    return {};
}

LinePrinter::LinePrinter()
    : m_fontName(QStringLiteral("굴림체"))
{
}

// A job still open when the printer is destroyed is finished as endDoc() finishes it.
LinePrinter::~LinePrinter()
{
    endDoc();
}

void LinePrinter::setOutputFile(const QString& path)
{
    m_outputFile = path;
}

void LinePrinter::setUnit(Unit unit)
{
    m_unit = unit;
}

double LinePrinter::fromInches(double inches) const
{
    return m_unit == Unit::Twips ? inches * kTwipsPerInch : inches;
}

double LinePrinter::toInches(double length) const
{
    return m_unit == Unit::Twips ? length / kTwipsPerInch : length;
}

double LinePrinter::currentX() const
{
    return fromInches(m_x);
}

double LinePrinter::currentY() const
{
    return fromInches(m_y);
}

void LinePrinter::setCurrentX(double x)
{
    m_x = toInches(x);
}

void LinePrinter::setCurrentY(double y)
{
    m_y = toInches(y);
}

void LinePrinter::setFontName(const QString& family)
{
    m_fontName = family;
    fontChanged();
}

void LinePrinter::setFontSize(double points)
{
    m_fontSize = points;
    fontChanged();
}

void LinePrinter::setFontBold(bool bold)
{
    m_fontBold = bold;
    fontChanged();
}

double LinePrinter::columnWidth() const
{
    return fromInches(metrics().averageCharWidth() / deviceDpi());
}

double LinePrinter::lineHeight() const
{
    return fromInches(metrics().lineSpacing() / deviceDpi());
}

double LinePrinter::textWidth(const QString& text) const
{
    return fromInches(metrics().horizontalAdvance(text) / deviceDpi());
}

// Column 1 is the left edge, and column n starts (n - 1) average character widths in. With a width
// of 0.1 inch, tab(11) goes to 1.0 inch. From x = 1.2 it first ends the line, so text never runs
// back over what is already printed.
void LinePrinter::tab(int column)
{
    const double target = std::max(column - 1, 0) * toInches(columnWidth());
    if (m_x > target + kColumnSlack) endLine();
    m_x = target;
}

// Blank-only text, or text while no job can be opened, only advances x, so later columns still
// line up.
void LinePrinter::print(const QString& text)
{
    if (text.isEmpty()) return;
    const double dpi = deviceDpi();
    const bool visible = std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return !isBlank(ch); });
    if (!visible || !ensureJob()) {
        m_x += metrics().horizontalAdvance(text) / dpi;
        return;
    }
    // Breaks asked for by newPage() are made only here, before visible text, so trailing newPage()
    // calls add no empty pages. A failed break blocks the job.
    while (m_pendingBreaks > 0) {
        if (!m_device->newPage()) {
            fail(QStringLiteral("프린터가 새 페이지를 시작하지 못했습니다."));
            return;
        }
        --m_pendingBreaks;
        ++m_page;
    }
    // The pen changes only when the colour differs from the painter's current pen.
    if (m_painter->pen().color() != m_color) m_painter->setPen(m_color);

    // Each run of characters at its own place: a PDF does not keep the blanks of these fonts as
    // blanks, and a run placed by its column reads back where it stands.
    const QFontMetricsF& fm = metrics();
    // m_y is the top of the line, so the baseline lies one ascent below it, in device dots.
    const double baseline = m_y * dpi + fm.ascent();
    double x = m_x * dpi;
    for (qsizetype start = 0; start < text.size();) {
        const bool blank = isBlank(text[start]);
        qsizetype end = start + 1;
        while (end < text.size() && isBlank(text[end]) == blank)
            ++end;
        const QString run = text.mid(start, end - start);
        if (!blank) {
            m_painter->drawText(QPointF(x, baseline), run);
            m_drawn = true;
        }
        x += fm.horizontalAdvance(run);
        start = end;
    }
    m_x = x / dpi;
}

// Text that fits at the current size comes back as one line at that size. Otherwise the size
// shrinks, never below smallest, and smallest is itself capped at the current size. The text is
// then broken into at most `lines` lines, and whole is set false when the last line had to be
// elided.
LinePrinter::Fitted LinePrinter::fit(const QString& text, double width, double smallest, int lines) const
{
    const double room = toInches(width) * deviceDpi();
    Fitted out;
    out.points = m_fontSize;
    const double advance = metrics().horizontalAdvance(text);
    if (advance <= room) {
        out.lines << text;
        return out;
    }
    smallest = std::min(smallest, m_fontSize);
    // Advances grow with the size, so the first guess lies close; a tenth of a point at a time from
    // there.
    double points = std::max(smallest, std::floor(m_fontSize * room / advance * 10) / 10);
    std::unique_ptr<QFontMetricsF> fm = metricsAt(points);
    while (fm->horizontalAdvance(text) > room && points > smallest) {
        points = std::max(smallest, points - 0.1);
        fm = metricsAt(points);
    }
    out.points = points;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        const bool fits = fm->horizontalAdvance(rest) <= room;
        if (fits || out.lines.size() >= lines - 1) {
            if (!fits) {
                rest = fm->elidedText(rest, Qt::ElideRight, room);
                out.whole = false;
            }
            out.lines << rest;
            break;
        }
        // n characters fit. At least one is cut so the loop always moves on. If the character
        // after the fitting part is not blank, the cut moves back to the last blank after the
        // first character, so a word longer than the line is cut mid-word.
        qsizetype n = 0;
        while (n < rest.size() && fm->horizontalAdvance(rest.left(n + 1)) <= room)
            ++n;
        qsizetype cut = std::max<qsizetype>(n, 1);
        if (n > 0 && !isBlank(rest[n])) {
            qsizetype blank = n - 1;
            while (blank > 0 && !isBlank(rest[blank]))
                --blank;
            if (blank > 0) cut = blank;
        }
        out.lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return out;
}

// When fit() changes nothing, the text prints as usual. Otherwise each line starts at the same x
// at the fitted size, and the font is restored afterwards. The position ends at the end of the
// first line, at the original y.
void LinePrinter::printWithin(const QString& text, double width, double smallest, int lines)
{
    const Fitted fitted = fit(text, width, smallest, std::max(lines, 1));
    if (fitted.points == m_fontSize && fitted.lines.size() == 1) {
        print(fitted.lines.value(0));
        return;
    }
    const double size = m_fontSize;
    const double x = m_x;
    const double y = m_y;
    const double ascent = metrics().ascent();
    setFontSize(fitted.points);
    // A text set smaller stands on the line's baseline; one broken into lines hangs from its top.
    if (fitted.lines.size() == 1) m_y += (ascent - metrics().ascent()) / deviceDpi();
    double end = x;
    for (qsizetype i = 0; i < fitted.lines.size(); ++i) {
        m_x = x;
        print(fitted.lines[i]);
        if (i == 0) end = m_x;
        m_y += toInches(lineHeight());
    }
    setFontSize(size);
    m_x = end;
    m_y = y;
}

// Asks fit() only, printing nothing; lines below 1 count as 1.
bool LinePrinter::fitsWithin(const QString& text, double width, double smallest, int lines) const
{
    return fit(text, width, smallest, std::max(lines, 1)).whole;
}

// Right-aligns the trimmed text within width from the current x, shrunk if need be. When it cannot
// fit on one line even at smallest, nothing is printed and false is returned. Afterwards x stands
// at the right edge and y is unchanged.
bool LinePrinter::printFigure(const QString& text, double width, double smallest)
{
    const QString figure = text.trimmed();
    const Fitted fitted = fit(figure, width, smallest, 1);
    if (!fitted.whole) return false;
    const double dpi = deviceDpi();
    const double size = m_fontSize;
    const double x = m_x;
    const double y = m_y;
    const double ascent = metrics().ascent();
    if (fitted.points != size) setFontSize(fitted.points);
    m_y += (ascent - metrics().ascent()) / dpi;
    const double end = x + toInches(width);
    m_x = end - metrics().horizontalAdvance(figure) / dpi;
    print(figure);
    if (fitted.points != size) setFontSize(size);
    m_x = end;
    m_y = y;
    return true;
}

bool LinePrinter::figureFits(const QString& text, double width, double smallest) const
{
    return fit(text.trimmed(), width, smallest, 1).whole;
}

// Without a job, the width of an A4 page is given.
double LinePrinter::pageWidth() const
{
    if (m_device) return fromInches(m_device->width() / deviceDpi());
    return fromInches(QPageSize(QPageSize::A4).size(QPageSize::Inch).width());
}

// The line height is that of the current font, so a size change alters the spacing of lines after
// it.
void LinePrinter::endLine()
{
    m_y += toInches(lineHeight());
    m_x = 0;
}

void LinePrinter::printLine(const QString& text)
{
    print(text);
    endLine();
}

// Only counted: each call since the last visible text becomes one page break before the next one.
void LinePrinter::newPage()
{
    ++m_pendingBreaks;
    m_x = 0;
    m_y = 0;
}

// Opens the job at once instead of waiting for visible text; false while a failure blocks it.
bool LinePrinter::startDoc()
{
    return ensureJob();
}

// A failure since the last end makes the result false. When nothing was drawn, a printer job is
// aborted and a PDF's aside file removed, so no output appears. Otherwise the painter is ended and
// the aside file put in place, and m_lastFile records the result (empty for a printer). Block and
// position are always cleared.
bool LinePrinter::endDoc()
{
    bool ok = !m_blocked;
    if (m_painter && !m_drawn) {
        // Begun but empty: an empty page would be all the printer got.
        if (m_device->outputFormat() == QPrinter::NativeFormat) m_device->abort();
        dropJob(true);
    } else if (m_painter) {
        if (m_painter->end()) {
            m_painter.reset();
            m_device.reset();
            int e = 0;
            if (m_jobFile.isEmpty() || PutAsideInPlace(AsidePath(m_jobFile), m_jobFile, &e)) {
                m_lastFile = m_jobFile;
            } else {
                m_error = { ErrPrinter,
                    QStringLiteral("PDF 파일을 쓰지 못했습니다: ") + m_jobFile + QLatin1Char('\n') + FileErrorText(e) };
                ok = false;
            }
        } else {
            m_error = { ErrPrinter, QStringLiteral("인쇄를 끝내지 못했습니다.") };
            ok = false;
        }
        dropJob(!ok);
    }
    m_blocked = false;
    resetPosition();
    return ok;
}

// Discards the job and its aside file without output, whatever was drawn.
void LinePrinter::killDoc()
{
    if (m_painter && m_device->outputFormat() == QPrinter::NativeFormat) m_device->abort();
    dropJob(true);
    m_blocked = false;
    resetPosition();
}

// The target is chosen in order: the set output file, then a new name claimed in the PDF folder,
// then the current printer. The last error is cleared only when a new job is attempted.
bool LinePrinter::ensureJob()
{
    if (m_painter) return true;
    if (m_blocked) return false;
    m_error = {};

    QString file = m_outputFile;
    if (file.isEmpty()) {
        const QString folder = pdfFolder();
        if (!folder.isEmpty()) {
            file = claimPdfPath(folder);
            if (file.isEmpty()) return fail(QStringLiteral("PDF 파일을 만들 수 없습니다: ") + folder);
        }
    }
    QString printerName;
    if (file.isEmpty()) {
        printerName = currentPrinter();
        if (printerName.isEmpty()) return fail(QStringLiteral("설치된 프린터가 없습니다."));
    }

    m_device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_device->setDocName(kSettingsApp);
    m_jobFile = file;
    // A name from claimPdfPath() is already held; only a set output file is held here, after
    // clearing the leftovers in its folder.
    if (!file.isEmpty() && file == m_outputFile) {
        removeLeftoverPdfs(QFileInfo(file).absolutePath());
        int e = 0;
        if (!HoldAside(AsidePath(file), false, &e)) {
            m_jobFile.clear();
            return fail(QStringLiteral("PDF 파일을 만들 수 없습니다: ") + file + QLatin1Char('\n') + FileErrorText(e));
        }
    }
    if (!file.isEmpty()) {
        m_device->setOutputFormat(QPrinter::PdfFormat);
        // Written aside and put in place whole by endDoc(): a job cut short leaves the earlier file,
        // or none.
        m_device->setOutputFileName(AsidePath(file));
        // No margins and full page, so position (0, 0) is the corner of the sheet.
        m_device->setPageSize(QPageSize(QPageSize::A4));
        m_device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
        m_device->setFullPage(true);
    } else {
        m_device->setPrinterName(printerName);
        // Qt turns a printer it cannot reach into PDF output without a file.
        if (m_device->outputFormat() != QPrinter::NativeFormat || m_device->printerName() != printerName
            || !m_device->isValid())
            return fail(QStringLiteral("프린터를 사용할 수 없습니다: ") + printerName);
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_device.get())) {
        return fail(file.isEmpty() ? QStringLiteral("프린터를 사용할 수 없습니다: ") + printerName
                                   : QStringLiteral("PDF 파일을 만들 수 없습니다: ") + file);
    }
    // The device's resolution differs from the reference one, so the cached metrics must be
    // rebuilt.
    m_metrics.reset();
    m_painter->setFont(makeFont());
    m_painter->setPen(m_color);
    return true;
}

// Returns false so callers can return its result directly. Until endDoc() or killDoc(),
// ensureJob() refuses without trying again.
bool LinePrinter::fail(const QString& description)
{
    m_error = { ErrPrinter, description };
    m_blocked = true;
    dropJob(true);
    return false;
}

// The painter is ended before its device is destroyed. The aside name is always released and is
// deleted first when removeFile is set.
void LinePrinter::dropJob(bool removeFile)
{
    if (m_painter && m_painter->isActive()) m_painter->end();
    m_painter.reset();
    m_device.reset();
    m_metrics.reset();
    m_drawn = false;
    if (!m_jobFile.isEmpty()) {
        if (removeFile) QFile::remove(AsidePath(m_jobFile));
        ReleaseAside(AsidePath(m_jobFile));
    }
    m_jobFile.clear();
}

void LinePrinter::resetPosition()
{
    m_x = 0;
    m_y = 0;
    m_page = 1;
    m_pendingBreaks = 0;
}

QFont LinePrinter::makeFont(double points) const
{
    QFont font(m_fontName);
    font.setPointSizeF(points);
    font.setBold(m_fontBold);
    return font;
}

QFont LinePrinter::makeFont() const
{
    return makeFont(m_fontSize);
}

double LinePrinter::deviceDpi() const
{
    return m_device ? m_device->resolution() : kReferenceDpi;
}

// A 1×1 image carrying the reference resolution: 1200 / 0.0254 gives 47244 dots per metre.
std::unique_ptr<QFontMetricsF> LinePrinter::metricsAt(double points) const
{
    if (m_device) return std::make_unique<QFontMetricsF>(makeFont(points), m_device.get());
    QImage reference(1, 1, QImage::Format_Mono);
    const int dotsPerMeter = qRound(deviceDpi() / 0.0254);
    reference.setDotsPerMeterX(dotsPerMeter);
    reference.setDotsPerMeterY(dotsPerMeter);
    return std::make_unique<QFontMetricsF>(makeFont(points), &reference);
}

// Rebuilt after a font change and whenever the resolution changes, at a job's start or end.
// Otherwise the same object is returned.
const QFontMetricsF& LinePrinter::metrics() const
{
    const double dpi = deviceDpi();
    if (!m_metrics || m_metricsDpi != dpi) {
        m_metrics = metricsAt(m_fontSize);
        m_metricsDpi = dpi;
    }
    return *m_metrics;
}

// Keeps an open painter in step with the new font and drops the cached metrics.
void LinePrinter::fontChanged()
{
    m_metrics.reset();
    if (m_painter) m_painter->setFont(makeFont());
}

// One printer shared by the whole program, created on first use.
LinePrinter& printer()
{
    // Never destroyed: a printer object outliving the application must not touch fonts at exit.
    static LinePrinter* programPrinter = new LinePrinter;
    return *programPrinter;
}

} // namespace print
