// The statement window "거래명세표 발행": the sale lines of a period, narrowed to a customer, an oil and
// a vehicle, every line ticked at first; the ticked lines kept in the selection store at once, and
// printed as statements on a full or half A4 sheet.
#pragma once

#include "documents/DealStore.h"
#include "documents/StatementPrint.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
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

class FrmDealList : public QWidget
{
    Q_OBJECT

public:
    // Grid columns.
    enum Col {
        ColDate = 1, ColName, ColOil, ColNorm, ColQuant, ColCost, ColAmount, ColTick, ColDealDate, ColCuCode,
        ColOCode, ColCode, ColCharge
    };

    FrmDealList();
    ~FrmDealList() override;

    // The period of this month, the store made and opened, the supplier block read and the list
    // loaded with every line ticked.
    void InitForm();

    int LineCount() const { return m_lineCount; }
    bool isTicked(int row) const;
    quint8 CustomerClass() const { return m_customerClass; }
    DealStore* store() const { return m_store.get(); }

    // Controls, named as the operator's windows name them.
    QLineEdit* txtName = nullptr;
    QLineEdit* txtOil = nullptr;
    QLineEdit* txtCarNum = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtOCode = nullptr;
    QLineEdit* txtCCode = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnMode = nullptr;
    std::array<ui::MaskEdit*, 2> txtDate {};
    std::array<QRadioButton*, 2> OptGubun {};
    QCheckBox* ChkVat = nullptr;
    QCheckBox* ChkAll = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnPrinter = nullptr;
    grid::Grid* grdList = nullptr;
    QLabel* pnlSum = nullptr;

public slots:
    void btnFind_Click();
    void btnMode_Click();
    void btnPrint_Click();
    void btnPrinter_Click();
    void btnSet_Click();
    void btnExit_Click();
    void ChkAll_Click();
    void ChkVat_Click();
    void grdList_BlockSelected(int col, int row, int col2, int row2);
    void grdList_DblClick(int col, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void LoadStatementList();
    bool AddStatementLine(int row);
    bool RemoveStatementLine(int row);
    QString GetOilName(qint32 code);
    QString GetChargeName(qint32 code);
    StatementLine lineOf(int row) const;
    void SetTick(int row, bool ticked);
    void ShowTotal();
    void SearchCustomer();
    void SearchOil();
    void SearchCharge();
    // A name typed into a filter box since its pick (or never picked) is searched as Enter in that box
    // does, and the command that asked waits to be pressed again: true then.
    bool searchPendingPick();
    StatementVat vatMode() const;
    void storeFailed();

    std::unique_ptr<DealStore> m_store;
    // The listed lines, row by row, as the store takes them.
    QList<StatementLine> m_lines;
    // The year file of the listed period's last day: the buyers' and balances' year.
    QString m_yearFilePath;
    // The listed period's earlier year files, latest first: where a buyer that file does not hold is.
    QStringList m_olderYearFilePaths;
    int m_lineCount = 0;
    quint8 m_customerClass = 0;
    bool m_inDoubleClick = false;
    TaxSupplier m_supplier;
    int m_statementLeftMargin = 0;
    bool m_placed = false;
};
