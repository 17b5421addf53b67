// The tax-invoice window "세금계산서 발행": candidate invoices from the open sales of a period on its
// first tab, the register of issued invoices on its second, with ticking, deletion and the options that
// group the candidates and split the tax.
#pragma once

#include "core/PickWindow.h"
#include "documents/TaxInvoicePrint.h"
#include "documents/TaxRegister.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace grid {
class Grid;
}
namespace ui {
class MaskEdit;
}

class FrmTax : public QWidget
{
    Q_OBJECT

public:
    // Grid columns.
    enum Col {
        ColIssue = 1, ColDeal, ColName, ColQuant, ColCost, ColSupply, ColVat, ColTotal, ColItem, ColTick, ColSerial,
        ColCuCode, ColSeq
    };

    FrmTax();
    ~FrmTax() override;

    // The period from the first of this month to today; with 1 the candidates are read. The supplier
    // texts are read from User.
    void InitForm(quint8 byGubun);

    // The tab shown: 0 candidates, 1 register.
    int currentTab() const;
    int CandidateCount() const { return m_candidateCount; }
    int RegisterCount() const { return m_registerCount; }
    QString ReceiptWord() const { return m_receiptWord; }
    int GroupMode() const { return m_groupMode; }
    bool isTicked(int row) const;
    TaxRegister* taxRegister() const { return m_register.get(); }

    // Places the text at (cX1, cY1) of the printer, in inches, in that colour, size and weight, and
    // ends the line; colour, size and weight stay set.
    void DrawText(double cX1, double cY1, const QString& sText, const QColor& lColor, qint16 cWidth = 1,
        bool bBold = false);

    // Controls, named as the operator's windows name them.
    QTabBar* tabSection = nullptr;
    std::array<ui::MaskEdit*, 2> txtDate {};
    QLineEdit* txtOil = nullptr;
    QLineEdit* txtOCode = nullptr;
    QGroupBox* fraSection = nullptr;
    std::array<QRadioButton*, 2> OptSection {};
    QCheckBox* chkgun = nullptr;
    std::array<QRadioButton*, 4> OptGubun {};
    QCheckBox* ChkVat = nullptr;
    QCheckBox* ChkAll = nullptr;
    grid::Grid* grdList = nullptr;
    QLabel* pnlCount = nullptr;
    std::array<QLabel*, 3> pnlSum {};
    QLabel* pnlFunction = nullptr;
    QLabel* pnlSeq = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPrinter = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnExit = nullptr;

public slots:
    void tabSection_Click(int index);
    void chkgun_Click();
    void ChkVat_Click();
    void ChkAll_Click();
    void OptGubun_Click(int index);
    void OptSection_Click(int index);
    void grdList_DblClick(int col, int row);
    void grdList_BlockSelected(int col, int row, int col2, int row2);
    void btnFind_Click();
    void btnPrint_Click();
    void btnPrinter_Click();
    void btnSet_Click();
    void btnExit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void LoadCandidates();
    void LoadRegister();
    void ReloadCurrent();
    std::optional<VatSplit> Split(qint64 amount) const;
    QString OilNameByCode(qint32 code);
    PickAnswer SearchOil();
    // An oil typed into its box since its pick (or never picked) is searched as Enter does, and the
    // command that asked waits to be pressed again: true then.
    bool searchPendingOil();
    void DeleteCurrentInvoice();
    // The manual entry for a new invoice, modal, dated today.
    void OpenManualEntry();
    void SetTick(int row, bool ticked, const QColor& untickedColor);
    void ShowTotals(const QString& countText, int count, qint64 supply, qint64 tax, qint64 total);
    void ShowError(const dao::Error& error);
    void ShowHint(QObject* watched);
    bool PrintTaxInvoices();
    std::optional<TaxInvoiceSheet> RecordAndReadRow(int row, bool firstTab);
    // 전체선택 tells the truth: ticked exactly while the list has rows and every one is ticked.
    void SyncChkAll();

    std::unique_ptr<TaxRegister> m_register;
    // The listed invoices' stamps by serial: a delete from the list removes only the invoice it showed.
    QHash<QString, qint64> m_listedStamps;
    dao::Error m_loadError;
    // The candidates listed, row by row, each with the year file and the days of the period it was
    // read from, and what the list was read under.
    QList<TaxSource> m_candidates;
    CandidateConditions m_loaded;
    int m_candidateCount = 0;
    int m_registerCount = 0;
    int m_groupMode = 0;
    QString m_receiptWord = QStringLiteral("영수");
    // The supplier block of the printed invoices.
    TaxSupplier m_supplier;
    // The left offset of the invoices being printed, in columns.
    int m_left = 1;
    bool m_placed = false;
    // A print run is under way: it yields to the event loop, and nothing may start another one or
    // take the window from under it.
    bool m_busy = false;
};
