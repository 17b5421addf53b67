// One line of the sales and purchase entry grid as the ledger operations read and write it, the
// stored ledger row behind it, and what an operation hands back to the window.
#pragma once

#include "core/Global.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The line's cells as texts, numbered as the grid numbers its columns, with the window state the
// operations depend on. A line whose row-code cell is empty has no ledger row yet.
struct TradeLine {
    enum Cell {
        CellDate = 1, // "MM-DD"
        CellCustomer,
        CellKind, // "판매"/"수금" in sale mode, "구매"/"지불" in purchase mode
        CellOil,
        CellQuantity,
        CellPrice,
        CellAmount,
        CellDC,
        CellCollect,
        CellUnpaid,
        CellCharge,
        CellCuCode,
        CellOCode,
        CellCCode,
        CellCode,
    };
    static constexpr int CellCount = 15;

    QString& cell(int n) { return cells[size_t(n)]; }
    const QString& cell(int n) const { return cells[size_t(n)]; }
    bool hasRow() const { return !cell(CellCode).trimmed().isEmpty(); }
    // The kind cell names a payment ("수금" or "지불").
    bool isPaymentLine() const;
    void clearCells() { cells.fill(QString()); }

    std::array<QString, CellCount + 1> cells; // [0] unused
    int TradeMode = SectionSale; // 0 purchase mode, 1 sale mode
    int CuClass = CuGeneral; // 1 in purchase mode; 0 ordinary or 2 wholesale in sale mode
    QString Year; // the year shown, four digits
    QString SavedCellText; // the edited cell's text when its editing began
    bool StockLinked = false;
    // The stamp of the row as the window last listed or wrote it (TradeRowShape); a write is refused
    // when the row no longer holds what the line shows, and a line without one writes nothing.
    std::optional<qint64> Stamp;
};

// The kind cell's text of a goods line or of a payment in that mode.
QString KindText(int tradeMode, bool payment);

// A Trade row as stored, read inside the operation's transaction: the before-values of every change.
struct TradeRow {
    qint64 Code = 0;
    int Section = 0;
    int CuSection = 0;
    qint64 CuCode = 0;
    QString CuComp;
    qint64 OCode = 0;
    QString OilName;
    double Quantity = 0;
    double Cost = 0;
    qint64 SaleUnit = 0;
    qint64 DC = 0;
    qint64 SaleAll = 0;
    qint64 Collect = 0;
    qint64 CCode = 0;
    QString Charge;
    QString DealDate; // "yyyy-MM-dd" or empty
    QString DeciDate;
    qint64 Stamp = 0; // read with the row

    bool isPayment() const { return Section == SectionCollect; }
    // The counterpart code as the balance procedures take it.
    QString cuCodeText() const { return QString::number(CuCode); }
    qint64 unpaid() const { return SaleAll - Collect; }
};

// The line's cells as the ledger holds the row; the window state stays.
void FillLineFromRow(const TradeRow& row, TradeLine& line);

enum class LedgerStatus {
    Done, // written (messages, if any, are notices: a counterpart or oil no longer there)
    Refused, // the input was refused before anything was written
    Failed, // a step failed; everything the operation wrote is rolled back
};

// What an operation hands back besides the line: how it ended and the texts the window shows, in
// order, each in an OK box. A refused or failed outcome's first message names the step.
struct LedgerOutcome {
    LedgerStatus status = LedgerStatus::Done;
    QStringList messages;
    // Refused because another desk changed or deleted the row since the line was read; the line then
    // holds what is stored, or, the row gone, nothing.
    bool changedElsewhere = false;
    bool rowGone = false;

    bool done() const { return status == LedgerStatus::Done; }
    QString message() const { return messages.value(0); }

    static LedgerOutcome refused(const QString& message) { return { LedgerStatus::Refused, { message } }; }
    static LedgerOutcome failed(const QString& message) { return { LedgerStatus::Failed, { message } }; }
    // Takes in a step's outcome: its messages are added, a refusal or failure becomes this
    // outcome's. True while the operation may go on.
    bool absorb(const LedgerOutcome& step)
    {
        // The step that stopped the operation is the one its first message names.
        if (step.done()) {
            messages += step.messages;
        } else {
            messages = step.messages + messages;
            status = step.status;
        }
        return done();
    }
};

// A record code from a cell: a whole number in 32 bits with blanks around it, or nothing.
std::optional<qint32> CodeOf(const QString& text);
// A line's oil cell names no oil: empty, 0 or -1.
bool IsNoOil(const QString& oilCode);
// "yyyy-MM-dd" from the year shown and an "MM-DD" cell; nothing when that is no date of that year.
std::optional<QString> TradeDate(const QString& year, const QString& monthDay);
