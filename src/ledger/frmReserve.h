// The delivery reservation view: every pending reservation of every class, found by a text and a
// range of delivery days, the one under the list's cursor shown below; F8 turns it into a sale line
// once delivered. Closing the view reloads the reservation entry's list.
#pragma once

#include "core/Global.h"

#include <QHash>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
struct WrittenRows;

namespace grid {
class Grid;
}

class frmReserve : public QWidget
{
    Q_OBJECT

public:
    enum ListCol { ColCuComp = 1, ColCuName, ColDealDate, ColTel, ColAddr, ColRDate, ColCode };

    frmReserve();
    ~frmReserve() override;

    // Both days today, and the list reloaded.
    void InitForm();
    void LoadList();

    std::array<QLineEdit*, 3> txtInput {}; // search text, first and last delivery day
    std::array<QLabel*, 3> lblTitle {};
    QLabel* lblTo = nullptr; // "~"
    QPushButton* btnSearch = nullptr;
    QLabel* pnlComment = nullptr; // the hint line
    grid::Grid* grdList = nullptr;
    std::array<QLabel*, 4> pnlView {};
    std::array<QLabel*, 4> lblView {};
    // The Code of the customer last chosen in the pick window.
    QLineEdit* txtCusCode = nullptr;

public slots:
    void btnSearch_Click();
    // Releases the reservation under the list's cursor.
    void Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void ShowListRow(int row);
    // Says how many reservations the search finds in the neighbouring years' files, when any.
    void sayOtherYearsReservations();
    // Reservations another window of this copy wrote: the list read again with the cursor on its line.
    void showWrittenRows(const WrittenRows& rows);
    void PickCustomer();
    int indexOf(const QObject* watched) const;

    // The file the list was read from: a listed code names a row of that file only.
    bool listIsActive() const;

    QString m_listedFrom;
    // The listed reservations' stamps by code: a release is of the reservation as listed.
    QHash<QString, qint64> m_stamps;
    bool m_placed = false;
};
