// One counterpart's goods lines of the year, oldest entry first, with six sums under them: the
// purchases of a supplier or the sales of one customer class. Nothing opens it yet; InitForm is its
// way in. It only reads the shared connection's file.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
namespace grid {
class Grid;
}

class frmTradeView : public QDialog
{
    Q_OBJECT

public:
    explicit frmTradeView(QWidget* parent = nullptr);

    // strCusCode the counterpart's Customer.Code; byMode 0 purchases, 1 sales; byGubun the class of
    // the sale lines (0 ordinary, 2 wholesale). An empty code or another mode leaves the window as
    // it was.
    void InitForm(const QString& strCusCode, quint8 byMode, quint8 byGubun);

    grid::Grid* grdList = nullptr;
    QLabel* lblSum = nullptr; // "합계:"
    std::array<QLineEdit*, 6> txtSum {};
    QPushButton* btnExit = nullptr;

    QString CusCode;
    quint8 Mode = 0;
    quint8 Gubun = 0;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
