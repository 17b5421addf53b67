// The line printer every printed form goes through: text placed at positions, character columns and
// lines on the page, sent to a printer by name or into a PDF file, one print job per document.
// Which printer is "current", and the folder that takes every job as a PDF instead, live here too.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QFont;
class QFontMetricsF;
class QPainter;
class QPrinter;

namespace print {

enum class Unit { Twips, Inches };

// The number a failed job reports, as the printer error the forms' messages are written against.
constexpr int ErrPrinter = 482;

struct Error
{
    int number = 0;
    QString description;

    bool isSet() const { return number != 0; }
};

// Installed printers by device name, in the system's order. Tests set the list (and the default)
// themselves; an empty optional goes back to the system's printers.
QStringList installedPrinters();
QString defaultPrinter(); // "" when the system names none
void setPrinterList(const std::optional<QStringList>& names, const QString& defaultName = {});

// The printer the next job goes to. A name that is not installed (or "") means the default printer,
// or the first installed one when there is no default; "" only when no printer is installed.
QString currentPrinter();
void setCurrentPrinter(const QString& name);

// When set, every job of the program is written as a PDF file with a name of its own into this
// folder instead of going to a printer (setting Orvane, 환경설정, PdfFolder; "" = off).
QString pdfFolder();
void setPdfFolder(const QString& folder);
// A file name in the folder that no other job has taken; the name's aside file (AsidePath), which the
// job is written into, is created empty and held (HoldAside) to claim it. Leftovers of killed jobs in
// the folder are removed first.
QString claimPdfPath(const QString& folder);
// Removes the aside files of PDFs that killed jobs of any copy of the program left in the folder.
void removeLeftoverPdfs(const QString& folder);

// One printer object: position, unit and font as settings that outlast a job; a job starts with the
// first visible text and ends with endDoc(). Positions are measured from the top left corner of the
// printable area (of the paper itself for PDF output, A4), to the top of the text.
class LinePrinter
{
public:
    LinePrinter();
    ~LinePrinter(); // ends an open job as endDoc() does
    LinePrinter(const LinePrinter&) = delete;
    LinePrinter& operator=(const LinePrinter&) = delete;

    // Sends the jobs of this object to that PDF file instead ("" = the PDF folder or the current
    // printer). The file is replaced by each job once the job is whole.
    void setOutputFile(const QString& path);
    QString outputFile() const { return m_outputFile; }
    // The PDF file the latest job wrote; "" when it went to a printer.
    QString lastFile() const { return m_lastFile; }

    Unit unit() const { return m_unit; }
    void setUnit(Unit unit);
    // A length in inches expressed in the current unit, and back.
    double fromInches(double inches) const;
    double toInches(double length) const;

    double currentX() const;
    double currentY() const;
    void setCurrentX(double x);
    void setCurrentY(double y);

    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    bool fontBold() const { return m_fontBold; }
    void setFontName(const QString& family);
    void setFontSize(double points);
    void setFontBold(bool bold);
    QColor foreColor() const { return m_color; }
    void setForeColor(const QColor& color) { m_color = color; }

    // Metrics of the font in effect, in the current unit: the width of one character column (the
    // font's average character width), the height of one text line, the width of a text.
    double columnWidth() const;
    double lineHeight() const;
    double textWidth(const QString& text) const;

    // Moves to character column n (1 = the left edge); when the position is already past it, to
    // that column of the next line.
    void tab(int column);
    // Prints at the position and moves it to the end of the text. Blanks move the position only.
    void print(const QString& text);
    // Prints the text within `width` (current unit) from the position, never past it: a text too wide
    // is set smaller, down to `smallest` points; past that it is broken at blanks (or anywhere in a
    // word too long) into lines of that size one below the other, as many as `lines`, and what they
    // cannot hold is cut with "…". The font in effect stays; the position ends after the first line.
    void printWithin(const QString& text, double width, double smallest, int lines = 1);
    // Whether printWithin prints the whole text.
    bool fitsWithin(const QString& text, double width, double smallest, int lines = 1) const;
    // Prints a figure right-aligned in the field `width` wide (current unit) that begins at the
    // position: one too wide is set smaller on the same baseline, down to `smallest` points. A figure
    // is never cut: false, with nothing printed, when even that size cannot hold it. The font in
    // effect stays; the position ends at the field's end.
    bool printFigure(const QString& text, double width, double smallest);
    // Whether printFigure prints the figure.
    bool figureFits(const QString& text, double width, double smallest) const;
    // The width of the paper's printable area in the current unit (A4 before a job has begun).
    double pageWidth() const;

    // Back to the left edge, one line of the font in effect lower.
    void endLine();
    void printLine(const QString& text = {});

    // Ends the page: the position goes back to the top left corner, and the next page begins with
    // the next visible text; a page break that nothing follows is dropped.
    void newPage();
    // The page the position is on, from 1.
    int page() const { return m_page + m_pendingBreaks; }

    // Begins the job now instead of with the first visible text, so that a printer or PDF folder
    // that cannot take it is known before anything else is done. False when it cannot begin
    // (lastError() says why).
    bool startDoc();
    // Ends the job and hands it to the printer (or closes the file); no job at all when nothing
    // was printed, also when it was begun by startDoc(). False when the job failed (lastError()
    // says why).
    bool endDoc();
    // Drops the job: nothing reaches the printer, a PDF file begun is removed.
    void killDoc();

    bool isPrinting() const { return m_painter != nullptr; }
    // The failure of the job in progress; output is ignored until endDoc() or killDoc().
    // Kept until the next job begins.
    const Error& lastError() const { return m_error; }

private:
    bool ensureJob();
    bool fail(const QString& description);
    void dropJob(bool removeFile);
    void resetPosition();
    struct Fitted
    {
        double points = 0;
        QStringList lines;
        bool whole = true;
    };
    Fitted fit(const QString& text, double width, double smallest, int lines) const;
    QFont makeFont(double points) const;
    QFont makeFont() const;
    std::unique_ptr<QFontMetricsF> metricsAt(double points) const;
    const QFontMetricsF& metrics() const;
    double deviceDpi() const;
    void fontChanged();

    QString m_outputFile;
    QString m_lastFile;
    Unit m_unit = Unit::Twips;
    double m_x = 0; // inches
    double m_y = 0;
    QString m_fontName;
    double m_fontSize = 9.75;
    bool m_fontBold = false;
    QColor m_color = Qt::black;

    std::unique_ptr<QPrinter> m_device;
    std::unique_ptr<QPainter> m_painter;
    QString m_jobFile;
    int m_page = 1;
    int m_pendingBreaks = 0;
    bool m_drawn = false; // the job holds visible text
    bool m_blocked = false; // the job failed: output is ignored until it is ended
    Error m_error;
    mutable std::unique_ptr<QFontMetricsF> m_metrics;
    mutable double m_metricsDpi = 0;
};

// The program's printer object, which the printing helpers and every printed form use.
LinePrinter& printer();

} // namespace print
