// The brief totals: for the year file the entry window works on, the four figures of the line's
// counterpart beside the four figures of the year for the side of the ledger shown. It only reads.
// Opened modally by the entry window's F5:
//
//     FrmSummary* w = ui::Forms::get<FrmSummary>();
//     w->InitForm(TradeMode, CuClass, cuCode, cuName, CmbYY->currentText());
//     ui::runModal(w);
//
// The dialog closes itself (Esc, its close button) and leaves the registry.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

class FrmSummary : public QDialog
{
    Q_OBJECT

public:
    explicit FrmSummary(QWidget* parent = nullptr);

    // byMode 0 purchase side, 1 sale side; byGubun the class the entry window shows; sCuCode and
    // sCuName the line's counterpart; sYY the year, which only labels the year block.
    void InitForm(quint8 byMode, quint8 byGubun, const QString& sCuCode, const QString& sCuName, const QString& sYY);

    QLabel* SSPanel4 = nullptr; // "거래처별 집계"
    QLabel* SSPanel2 = nullptr; // "거래처명"
    QLabel* pnltrader = nullptr;
    std::array<QLabel*, 4> pnlInfohead {};
    std::array<QLabel*, 4> pnlInfo {}; // pnlInfo(4) .. pnlInfo(7)
    QLabel* pnlDate = nullptr;
    std::array<QLabel*, 4> pnltitle {};
    std::array<QLabel*, 4> pnlSum {};
    QPushButton* btnQuit = nullptr;

public slots:
    void btnQuit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    quint8 m_mode = 0;
    quint8 m_class = 0;
    QString m_cuCode;
    QPointer<QWidget> m_owner;
};
