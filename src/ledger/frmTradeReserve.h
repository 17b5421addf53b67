// The delivery reservation entry: the pending reservations of one customer class in a list, the one
// under the list's cursor in the fields above for change or deletion, a new one booked on the empty
// row after a customer search. A reservation carries no amount, so nothing here moves a balance or a
// stock.
#pragma once

#include "core/Global.h"
#include "ledger/ReserveBook.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct WrittenRows;

namespace grid {
class Grid;
}
namespace ui {
class MaskEdit;
}

class frmTradeReserve : public QWidget
{
    Q_OBJECT

public:
    // The list's columns; the last two are hidden.
    enum ListCol { ColDealDate = 1, ColCuComp, ColCuName, ColTel, ColAddr, ColRDate, ColCode, ColDDD };
    // The fields by their index in txtInput; 4 is not used.
    enum Input { InSearch = 0, InDealDate = 1, InName = 2, InCard = 3, InTel = 5, InRDate = 6 };
    // EditState's values.
    enum State : quint8 { StateNew = 0, StateChange = 1, StateBrowse = 2 };

    frmTradeReserve();
    ~frmTradeReserve() override;

    void InitForm();
    // Reloads the list of that class.
    void Refresh_Sheet(quint8 byMode);

    quint8 EditState = StateBrowse;
    quint8 ListClass = CuGeneral;
    bool Filling = false;
    qint32 LastRow = -1;
    qint32 RowCount = 0;
    std::optional<ReserveCustomer> ChosenCustomer;

    QGroupBox* fraInput = nullptr;
    std::array<QLineEdit*, 7> txtInput {};
    std::array<QLabel*, 7> lblTitle {};
    // Receives the chosen customer's Code from the pick windows; holds the listed row's Trade.Code
    // while a listed reservation is shown.
    QLineEdit* txtCusCode = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* pnlFunction = nullptr; // the hint line
    QPushButton* btnGubun = nullptr;
    QPushButton* btnToday = nullptr;
    grid::Grid* grdList = nullptr;

    // The class the toggle shows: 0 for "일반고객", 2 for "도매고객".
    quint8 shownClass() const;

public slots:
    void btnNew_Click();
    void btnSave_Click();
    void btnCancel_Click();
    void btnDelete_Click();
    void btnGubun_Click();
    void btnToday_Click();
    void btnExit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void SelectListRow(int row);
    void FillFromRow(int row);
    void ClearInput();
    void FillCustomer(const QString& code);
    void SearchCustomer();
    void escape();
    bool isListed(int row) const;
    QString codeAt(int row) const;
    // The line's reservation as listed: its code and stamp.
    RowStamp listedAt(int row) const;
    // A change or deletion refused because another desk changed the reservation: the message, and
    // the list read again with the line's reservation as stored.
    void showStored(int row);
    // Reservations another window of this copy wrote (a customer saved, the addresses cleaned up, a
    // map sketch, a release in the view): the list read again with the cursor on its line, and the
    // fields, unless the operator is typing in them, showing the line as stored.
    void showWrittenRows(const WrittenRows& rows);
    // The list of that class and the stamps, nothing else.
    void loadList(quint8 byMode);
    void showPhone(const QString& value);
    void fieldFocusIn(int index);
    void fieldFocusOut(int index);
    void fieldChanged();
    bool fieldKey(int index, int key);
    int indexOf(const QObject* watched) const;
    ui::MaskEdit* box(int index) const;
    void grdList_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool* consume);
    void grdList_KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void grdList_Click(int col, int row);

    // The file the list was read from: a listed code names a row of that file only.
    bool listIsActive() const;

    QString m_listedFrom;
    // The listed reservations' stamps by code: a change or deletion is of the reservation as listed.
    QHash<QString, qint64> m_stamps;
    // The fields' texts as the listed reservation filled them: what differs was typed over it.
    std::array<QString, 7> m_filledTexts;
    bool m_placed = false;
};
