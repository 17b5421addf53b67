// The shape every status report window shares: the filter row (counterpart, period, search and
// print), the class toggle, the list, the totals row and the customer strip, with the counterpart
// search, the keys and hints, and the work table made when the window loads and dropped when it
// closes, and the print through the work table (or straight from a list the window holds) and the
// report file named like it. Each report window adds its captions, columns, list, the rows it
// prints and the report's formulas.
#pragma once

#include "core/Global.h"
#include "platform/ui/BusyCursor.h"
#include "reports/ReportFilter.h"
#include "reports/WorkTable.h"

#include <QMap>
#include <QString>
#include <optional>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class Grid;
}
namespace ui {
class MaskEdit;
}

namespace rows {
class RowSource;
}

class ReportFrame : public QWidget
{
    Q_OBJECT

public:
    ~ReportFrame() override;

    // Opens the window in a mode (0 purchase, 1 sale): captions, class, layout, today's period and
    // a fresh list. Again while open, it resets the window to that mode.
    void InitForm(const QString& sData = {}, int byMode = 0);

    int mode() const { return byMode; }
    int gubun() const { return byGubun; }
    // Grid rows from row 1 that the last rebuild filled; the print writes exactly these.
    int filledRows() const { return m_filled; }

    QFrame* frmeInput_0 = nullptr;
    std::array<QLabel*, 5> pnlTitle {};
    QLineEdit* txtInput_0 = nullptr;
    ui::MaskEdit* txtInput_1 = nullptr;
    ui::MaskEdit* txtInput_2 = nullptr;
    QLineEdit* txtCusCode = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnPrint = nullptr;
    QLabel* pnlComment = nullptr;
    QPushButton* btnGubun = nullptr;
    grid::Grid* grdList = nullptr;
    std::array<QLineEdit*, 5> txtSum {};
    QWidget* pnlState = nullptr;
    std::array<QLabel*, 3> lblCaption {};

public slots:
    void btnSearch_Click();
    void btnGubun_Click();
    void btnPrint_Click();
    void grdList_Click(int col, int row);

protected:
    // The window's work table and the columns of its list; called from the derived constructor.
    ReportFrame(const QString& workTable, int cols, int minRows, int codeCol);
    void buildControls();

    // The mode's captions and headers.
    virtual void applyMode() = 0;
    virtual void RefreshList() = 0;
    // A window that holds its whole list hands the print the list itself (a year's ledger is a
    // million rows) ...
    virtual std::shared_ptr<const rows::RowSource> printedRows() const { return nullptr; }
    // ... the others fill the work table with the listed rows and the closing row ...
    virtual bool CreateWorkTable(const DbPtr& db)
    {
        Q_UNUSED(db);
        return false;
    }
    virtual WorkTableWrite writeWorkTable(const DbPtr& db)
    {
        Q_UNUSED(db);
        return WorkTableWrite::WriteFailed;
    }
    // ... and hands the report its formulas by index ("name = 'value'"); an index left out stays
    // as the report file has it. The totals line (sSum1, sSum2, ...) is the frame's: the figures of
    // the window's total boxes.
    virtual QMap<int, QString> reportFormulas() const = 0;
    static QString formula(const char* name, const QString& value);
    // A total as the window shows it, in the print's grouping: "465.5", "0.3", "15,900".
    static QString PrintedTotal(const QString& shown);
    // A figure for a total box: whole, halves to the even neighbour, grouped, "0" for nothing.
    static QString sumText(double total);
    // The period the listed rows were read for: the print heads them with it, whatever the boxes
    // hold by then.
    QString listedFirst() const { return m_listedFirst; }
    QString listedLast() const { return m_listedLast; }
    // The hint of a filter box (0 counterpart, 1 and 2 the period).
    virtual QString hint(int index) const;
    // Whether the search button checks the order of the period first.
    virtual bool checksPeriodOrder() const { return true; }
    // A key the window itself handles before the focused control; true when taken.
    virtual bool windowKey(int key);
    // The focus left a filter box.
    virtual void filterLeft(int index);
    // The class the counterpart search offers (frmClientList's byGubun).
    virtual int searchClass() const { return byMode == 1 ? byGubun : 0; }

    // The counterpart filter as it stands: on when the box holds text, by the code the last search
    // chose (none chosen: nothing matches).
    virtual bool counterpartFilterOn() const;
    // Whether the counterpart box shows a name no pick stands for (typed over since its pick, or
    // never searched). A window whose filters read the names as its boxes show them has none.
    virtual bool hasPendingPick() const;
    // Such a name is searched as Enter does, the list shown goes, and the command that asked waits
    // to be pressed again: true then.
    bool searchPendingPick();
    // The filter row as the list reads it: mode, class, the counterpart filter and the period.
    ReportFilter listFilter() const;
    QString firstDay() const;
    QString lastDay() const;
    static bool isDate(const QString& text);
    // The year files a list of the filter's period is read from (PeriodYearFiles).
    static std::optional<std::vector<PeriodFile>> periodFiles(const ReportFilter& filter);
    // The one year file a list that reads a single file takes for the period first ~ last ("" for an
    // open side), as periodFiles gives it. A period whose lines lie in two or more year files is said
    // plainly and gives nullptr, as does a file periodFiles could not give: one file read for it
    // would leave the other years' lines out.
    static DbPtr periodYearConnection(const QString& first, const QString& last);

    // The period boxes the window shows hold a day each; the first that does not is refused and
    // takes the focus.
    bool periodTyped();
    // Whether a period box that holds no date leaves that side of the period open (nothing refused).
    virtual bool periodOpenWithoutDate() const { return false; }

    void setFilledRows(int rows) { m_filled = rows; }
    // Clears every data cell; the row count stays. The list is then of the period in the boxes.
    void clearList();
    // A search that could not list (and said why) left the window without a list: nothing is
    // printed until a search lists again. clearList() makes the window's list printable again.
    void listFailed() { m_printable = false; }
    // The grid lets go of the rows it shows from a list (the designed rows stay, empty), so that the
    // list's memory goes with the window's last hold on it.
    void letGoOfListRows();
    // The rows about to be listed are those of the period in the boxes (clearList notes it too), and
    // of the class chosen.
    void noteListedPeriod();
    // The class of the counterparts the list shown is of; nothing before a first list.
    std::optional<int> listedClass() const { return m_listedClass; }
    // The customer strip for a grid row (its code column).
    virtual void showCustomer(int row);
    // Shows or hides the class row; the grid takes its place while it is hidden.
    virtual void placeClassRow(bool shown);

    QString m_workTable;
    int m_cols;
    int m_minRows;
    int m_codeCol;
    int byMode = 0;
    int byGubun = CuGeneral;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void searchCounterpart();
    int filterIndex(QObject* watched) const;

    int m_filled = 0;
    bool m_printable = false;
    QString m_listedFirst;
    QString m_listedLast;
    std::optional<int> m_listedClass;
    bool m_placed = false;
};

using ui::BusyCursor;
