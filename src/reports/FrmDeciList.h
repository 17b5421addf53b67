// The collections (from general or wholesale customers) or payments (to suppliers) decided in a
// period, by counterpart with a subtotal after each and one grand total; opened from the
// per-partner ledger's F8.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class Grid;
}
namespace ui {
class MaskEdit;
}

class FrmDeciList : public QDialog
{
    Q_OBJECT

public:
    FrmDeciList();
    ~FrmDeciList() override;

    // byMode is the class listed: 0 general customers, 1 suppliers, 2 wholesale customers. The
    // dates are taken as given.
    void InitForm(int byMode, const QString& sDate1 = {}, const QString& sDate2 = {});
    // The window it is centred over.
    void setOpener(QWidget* opener) { m_opener = opener; }

    // Grid rows the last rebuild wrote, its last subtotal line included.
    int filledRows() const { return m_filled; }

    QLabel* SSPanel2 = nullptr;
    ui::MaskEdit* txtInput_0 = nullptr;
    ui::MaskEdit* txtInput_1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnFind = nullptr;
    QLabel* pnlFunction = nullptr;
    grid::Grid* grdList = nullptr;
    QLabel* SSPanel3 = nullptr;
    QLineEdit* txtSum = nullptr;

public slots:
    void btnFind_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RefreshList();

    int byMode = 0;
    int m_filled = 0;
    QPointer<QWidget> m_opener;
};
