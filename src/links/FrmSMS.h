// The window in which the operator picks ordinary customers by name, balance or last trade date,
// ticks them and hands them to the text-message or fax program.
#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace grid {
class Grid;
}
namespace ui {
class MaskEdit;
}

class FrmSMS : public QWidget
{
    Q_OBJECT

public:
    FrmSMS();

    // The date of the customer's latest ledger row in the shared connection's year, "" when none.
    QString LastTradeDate(qint64 code);
    // The list's statement for an option, with the name or balance condition when one is given:
    // parameters Section, then that condition's value.
    static QString CustomerListSql(int opt, bool narrowed);

    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 3> optFilter {};
    QLineEdit* txtName = nullptr;
    QLineEdit* txtBalance = nullptr;
    ui::MaskEdit* txtDate_2 = nullptr;
    QCheckBox* chkNoTrade = nullptr;
    QCheckBox* ChkAll = nullptr;
    std::array<QLabel*, 5> Label1 {};
    QLabel* lblCountRec = nullptr;
    grid::Grid* grdList = nullptr;
    QPushButton* btnSearch = nullptr;
    std::array<QPushButton*, 2> btnTrans {};
    QPushButton* btnExit = nullptr;

public slots:
    void btnSearch_Click();
    void btnTrans_Click(int index);
    void btnExit_Click();
    void ChkAll_Click();
    void chkNoTrade_Click();
    void optFilter_Click(int index);
    void grdList_ButtonClicked(int col, int row, bool ticked);
    void grdList_DblClick(int col, int row);
    void grdList_BlockSelected(int col, int row, int col2, int row2);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void SearchCustomers();
    void toggleRow(int row);
    void setCount(int count);
    int option() const;
    bool txtDate_Validate();
    // The balance box holds a number (shown "#,##0") or nothing; otherwise the operator is told.
    bool txtBalance_Validate();

    int m_count = 0;
    bool m_firstActivation = true;
    bool m_placed = false;
};
