// What every printed document shares: the choice dialog's answers, the top offset of the document
// being printed, the margins and printers recorded per document kind, and the helpers that select a
// document's printer and place its lines on the 1/6-inch grid.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The button chosen in FrmMsg: 1 first, 2 second, 0 cancel or window closed.
inline quint8 MsgChoice = 0;
// The paper option checked when FrmMsg's first button was pressed.
inline quint8 PrintOption = 0;
// The top offset, in lines, of the document being printed; set by its printing, read by PrintAtLine.
inline qint16 TopLines = 0;

// The document kinds (byGubun) of the print-option dialogs.
enum PrintKind : quint8 { PrintKindDM = 0, PrintKindStatement = 1, PrintKindTaxInvoice = 2 };

// The settings section of a document kind: "DM출력", "거래명세표", "세금계산서"; "" for any other value.
QString PrintKindSection(int byGubun);

// A margin as printing reads it: a decimal number (blanks around it allowed) within the range of a
// 16-bit whole number; nothing for an empty text and for anything else.
std::optional<double> ParseMargin(const QString& text);

// The margin stored under Orlune, section = the kind's section, key "LeftMargin" or "TopMargin",
// read as ParseMargin does; nothing when absent.
std::optional<double> StoredMargin(const QString& section, const QString& key);

// The offsets a document prints with, left in character columns and top in lines: direct mail reads
// the stored margins as decimal numbers (1 and 7 when none), statements as whole numbers (0 and 0),
// tax invoices as whole numbers plus 1 (1 and 1 when none). Any other kind: 0 and 0.
struct PrintOffsets
{
    double left = 0;
    double top = 0;
};
PrintOffsets DocumentOffsets(int byGubun);

// The settings entry that records a kind's printer: application Orlune for direct mail and the
// program's title for the others, section "Drive", key = the kind's section.
QString RecordedPrinterApp(const QString& section);

// The system's default printer, or "기본프린터가 없음" when it names none.
QString GetDefaultPrinter();

// Remembers the current printer, then makes the printer recorded for the kind ("거래명세표" or
// "세금계산서") current when it is installed; otherwise the current printer stays.
void SelectPrinterFor(const QString& key);
// The printer remembered by the last SelectPrinterFor becomes current again, when it is still
// installed.
void RestoreSavedPrinter();

// The program's printer in inches, "굴림체" 9.75 pt regular, black.
void InitPrinterPage();
// The next line of the program's printer at (TopLines + n) / 6 inch from the top.
void PrintAtLine(qint16 n);

// Reports print where every other document prints: into the operator's PDF folder when one is
// set, else on the printer the report names or the current one.
void ConnectReportPrinting();
