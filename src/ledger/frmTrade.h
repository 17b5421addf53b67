// The sales and purchase entry window: one month of the ledger (or one counterpart's whole year) in a
// grid with an empty line at the end, the counterpart's information panel below it, the year and
// month lists and the class toggle above. Every write goes through the ledger core; the window only
// moves text between its cells and the core's operations.
#pragma once

#include "core/Global.h"
#include "ledger/LedgerQueries.h"
#include "ledger/TradeLine.h"
#include "stock/OilStore.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct WrittenRows;

namespace grid {
class Grid;
}

// The grid's columns, numbered as the ledger core numbers a line's cells.
enum TradeCol {
    ColDate = 1,
    ColCustomer,
    ColKind,
    ColOil,
    ColQuantity,
    ColPrice,
    ColAmount,
    ColDC,
    ColCollect,
    ColUnpaid,
    ColCharge,
    ColCuCode,
    ColOCode,
    ColCCode,
    ColCode,
};
constexpr int TradeColCount = ColCode;

// The month list's selection, as fixed query text and its values: a mode, a class, an optional
// counterpart and either a month of the year or the whole file.
struct TradeListQuery
{
    QString sql;
    QVariantList params;
};
TradeListQuery BuildTradeListQuery(int tradeMode, int cuClass, const QString& code, bool wholeFile,
    const QString& year, const QString& month);

// The index that lets the month list come in its order without sorting; made when the year file
// lacks it. False when it is missing and could not be made (a read-only file): the list still loads.
bool EnsureTradeListIndex(dao::Database& db);

class frmTrade : public QWidget
{
    Q_OBJECT

public:
    frmTrade();
    ~frmTrade() override;

    // nMode 0 purchase entry, 1 sale entry: sets the window up in that mode and lists the month.
    void InitForm(int nMode = 0);

    // The ledger's answers other windows ask for; none of them needs this window.
    static int NonPay(const QString& sCode) { return ::NonPay(sCode); }
    static double OilStock(const QString& sCode) { return ::OilStock(sCode); }
    static int InitKum(const QString& CuScode) { return ::InitKum(CuScode); }

    // Window state; lost when the window closes.
    int TradeMode = SectionPurchase;
    int CuClass = CuSupplier;
    QString KindText;
    QString EntryDate; // "MM-DD"
    qint32 ListedRows = 0;
    qint32 EntryRow = 0;
    QString SavedCellText;
    QString YearOnFocus;
    bool PopupOpen = false;
    bool NewEntryPending = false;
    bool ConfirmShown = false;
    bool SettingUp = false;

    QLabel* lblYYMM = nullptr; // "작업년월"
    QComboBox* CmbYY = nullptr;
    QLabel* lblYY = nullptr;
    QComboBox* CmbMM = nullptr;
    QLabel* lblMM = nullptr;
    QLabel* lblSection = nullptr; // "고객구분"
    QPushButton* btnSection = nullptr;
    QLabel* pnlCaption = nullptr;
    QPushButton* btnCIDList = nullptr;
    QPushButton* btnSort = nullptr;
    QPushButton* btnExit = nullptr;
    grid::Grid* grdList = nullptr;
    QFrame* pnlLastyear = nullptr;
    QLabel* lblLastYearTitle = nullptr;
    // Why the previous-year panel shows nothing: its file cannot be read, or its customer of that
    // code is another one.
    QLabel* lblLastYearNote = nullptr;
    QLabel* lblLastYear = nullptr;
    grid::Grid* grdLastYear = nullptr;
    QFrame* pnlInfoFrame = nullptr;
    QCheckBox* chkLastYear = nullptr;
    std::array<QLabel*, 7> pnlInfo {}; // the values
    std::array<QLabel*, 7> lblInfo {}; // their captions
    QLabel* lblCard = nullptr;
    QPushButton* btnStock = nullptr;
    QPushButton* btnMap = nullptr;
    QLineEdit* txtCuCode = nullptr;
    QLineEdit* txtOCode = nullptr;
    QLineEdit* txtCCode = nullptr;
    QLineEdit* txtMapFile = nullptr;
    QLineEdit* txtPost = nullptr;
    QLabel* pnlhead = nullptr;

    // Replaces the grid's list: the month shown, or with wholeFile the whole year file; every
    // counterpart of the listed class, or the one whose Code is given. Sets ListedRows.
    void LoadTradeList(const QString& code, bool wholeFile);

    // The year list's year becomes the year worked on: the shared connection and both lists move to
    // its file (when the year differs from the one the list had on focus), then the month is listed.
    void OpenYearFile();
    // The previous year's file beside the year's, or "" when there is none; the panel's label
    // shows the previous year either way.
    QString LastYearDBPath(const QString& year);
    // The previous-year panel with that customer's lines; read only for a customer not shown yet.
    void LoadLastYearList(const QString& code);
    // "" when the previous year's customer of that code is the one this year's file names; else the
    // note saying it is another.
    // What keeps the panel from showing the code's lines of last year, if anything; olderCode gets
    // the code last year's file holds the customer under when the operator joined it to another.
    QString lastYearClash(const QString& code, QString& olderCode);
    // A caller's number (or, for "", the oldest waiting one) into the empty customer cell the cursor
    // is on, and the customer search run with it. False, and the waiting list untouched, anywhere
    // else.
    bool InputFromSeeID(const QString& Telno);

    // The hint line's hint for a new line.
    static QString searchHint();
    // The key help of the status bar while the window is active.
    static QString statusHelp();

public slots:
    void btnSection_Click();
    void btnSort_Click();
    void btnStock_Click();
    void btnMap_Click();
    void btnExit_Click();
    void Form_Activate();
    void CmbYY_GotFocus();
    void CmbYY_Click();
    void CmbMM_Click();
    void chkLastYear_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    void setUpGrid(grid::Grid* grid);
    void placeHintLine();
    void ClearCustomerInfo();
    // The information panel from the customer of that Code; false (and the panel emptied but for
    // the name and code) when there is no such customer.
    bool ShowCustomerInfo(const QString& code);
    // The look-ups of a line's customer, oil and staff cells; true when a record was taken.
    bool SearchCustomerForRow(int row);
    bool SearchOil(int row);
    bool SearchCharge(int row);
    // EntryDate into the empty line's date cell and the cursor to its customer cell.
    void toEmptyLine();
    void grdList_LeaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    // The hint line for the cursor in that column; the unpaid and hidden columns keep the one shown.
    void showHint(int col);
    void grdList_KeyDown(int key, Qt::KeyboardModifiers shift, bool* consume);
    void grdList_KeyUp(int key, Qt::KeyboardModifiers shift);
    void grdList_Click(int col, int row);
    // The oldest waiting caller into the empty customer cell, once the grid has settled; none while
    // the callers are held back.
    void takeWaitingCaller();
    // A click into the current customer cell ends the hold after a search that found nobody.
    void operatorEntersCustomerCell();
    void grdList_GotFocus();
    void grdList_LostFocus();

    // A grid line as the ledger operations read it, with the window's state, and back.
    TradeLine lineAt(int row) const;
    void putLine(const TradeLine& line, int row);
    // The texts an operation hands back, each in an OK box.
    static void showMessages(const LedgerOutcome& outcome);
    // A write refused because another desk changed or deleted the line's row: the line shows what
    // the ledger holds (a row gone leaves the list), the message is told and the cursor waits in
    // that column. False, and nothing done, for any other outcome.
    bool showStoredLine(const LedgerOutcome& out, const TradeLine& line, int row, int col);
    // A write the file refused (held at another desk, a full or read-only disk): the line shows what
    // it showed before the edit, the message is told, and the cell's edit stays open with what the
    // operator typed, for the next Enter or command to write again. False, and nothing done, for any
    // other outcome.
    bool keepTypedAfterFailure(const LedgerOutcome& out, int col, int row);
    // A listed line leaves the grid; the lines below move up.
    void removeListedLine(int row);
    // Of the listed lines `affected` picks, those whose rows no longer hold what the lines show: a
    // changed one shows its row as stored, one whose row is gone leaves the list. The cursor stays on
    // its line; an edit open on a line that changes or moves ends without keeping its text.
    void showStoredLines(const std::function<bool(int row)>& affected);
    // Rows another window of this copy wrote (a payment corrected with F8, a customer saved in the
    // register, the addresses cleaned up): the lines that list them and the panel show them as stored.
    void showWrittenRows(const WrittenRows& rows);
    // The panel's customer as stored now; nothing while the panel shows none.
    void refreshPanel();
    // The line listing the row of that Code; 0 for none.
    int rowOfCode(const QString& code) const;
    // Enter by the active column; true when the window took the key.
    bool enterKey(int col, int row);
    void deleteLine(int row);
    // The customer of the line's code in the panel, or the panel emptied when it has none.
    void showLineCustomer(int row);
    // The hidden pick targets have no place on screen: a pop-up goes under the current cell.
    QWidget* currentCellAnchor();

    // The stamp of each listed line's row by its code, as listed or last written from this window.
    QHash<qint32, qint64> m_stamps;
    // The name the last ShowCustomerInfo found, for the new line's customer cell.
    QString m_customerName;
    // The Code of the customer the panel shows; empty while it shows none.
    QString m_panelCode;
    QWidget* m_cellAnchor = nullptr;
    // The line as it stood when the cell's edit began, and what the ended edit left in its cell.
    TradeLine m_lineBeforeEdit;
    int m_rowBeforeEdit = 0;
    QString m_typed;
    bool m_settlingEdit = false; // while an ended edit's change is asked about and written

    // A cell's editing begins (its text kept) or ends: a change to a written line is asked for
    // where its column asks, then written through the ledger, or the old text put back.
    void grdList_EditMode(int col, int row, bool editing, bool changed);
    void dateEdited(int row, bool changed);
    void customerEdited(int row);
    void kindEdited(int row, bool changed);
    void oilEdited(int row);
    void chargeEdited(int row);
    void amountEdited(int col, int row, bool changed);
    // A text an amount cell could not take: refused as the quantity cell refuses one.
    void grdList_EntryRefused(int col, int row, const QString& typed);
    // A Yes/No question; true for Yes.
    bool confirm(const QString& question, const QString& title);
    // The text the cell had when its editing began, and the cursor back into it.
    void putBack(int col, int row);
    // The counterpart's balance in the panel, as a changed amount leaves it.
    void showBalance(const QString& cuCode);
    // The customer look-up for a line without a row and, when it took one, the row written and the
    // cursor on to the oil; false when it took none.
    bool takeCustomer(int row);
    // F5's brief totals or F8's payment history of the line's counterpart, modal.
    void showCustomerWindow(int key, int row);
    // After a line's last cell: the next line, a new one after the last listed line.
    void toNextLine(int row);

    // The previous year's file the panel reads ("" when there is none), its connection, opened
    // read-only when first needed, and the customer it shows.
    QString m_lastYearPath;
    DbPtr m_lastYearDb;
    QString m_lastYearCode;
    QString m_listedYear; // the year the list was last read for
    bool m_openingYear = false;
    // A search in the customer cell found nobody: the waiting callers stay in the list until the
    // operator moves the cursor, clicks into the cell or changes the month, however often the cell's
    // editor opens again meanwhile (the focus coming back from a box or another window opens it too).
    // A live call is not held back.
    bool m_holdCallers = false;
    bool m_placed = false;
    QMetaObject::Connection m_activation;
    QMetaObject::Connection m_yearFocus;
};
