// The oil register: the oils in use with their prices, opening quantity and current stock, the entry
// fields for a new or listed oil, removal, and F5 to the removed oils.
#pragma once

#include "core/Global.h"
#include "stock/EntryMode.h"
#include "stock/OilStore.h"

#include <QWidget>
#include <array>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct WrittenRows;

namespace grid {
class Grid;
}

class frmOil : public QWidget
{
    Q_OBJECT

public:
    frmOil();
    ~frmOil() override;

    // nMode 0 is the only mode; lWnd is accepted and not used.
    void InitForm(quint8 nMode = 0, qint32 lWnd = 0);

    // The opening quantity of an oil; needs no register window.
    static qint32 PrevInitStock(const QString& sCode) { return ::PrevInitStock(sCode); }

    EntryMode state() const { return m_state; }
    int listCount() const { return m_listCount; }

    // Entry fields by their index: 0 name, 1 current stock, 2 purchase price, 3 sale price,
    // 4 opening quantity.
    std::array<QLineEdit*, 5> txtInput {};
    std::array<QLabel*, 5> pnlTitle {};
    QFrame* frmeInput = nullptr;
    QLabel* pnlComment = nullptr;
    grid::Grid* grdList = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnExit = nullptr;

public slots:
    void btnNew_Click();
    void btnSave_Click();
    void btnDel_Click();
    void btnCancel_Click();
    void LoadOilList();
    void ShowDeletedOils();
    void closeWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void ShowOilRow(int row);
    void ShowOil(const dao::Recordset& rs);
    void takeShown(const dao::Recordset& rs);
    void showWrittenRows(const WrittenRows& rows);
    int rowOfShown() const;
    OilShown shownAt(int row) const;
    void ShowStoredAfterRefusal(const StoreResult& result);
    void ClearOilInputs();
    void inputChanged();
    void inputFocusIn(int index);
    bool inputKey(int index, int key);
    void escape();
    OilInput inputs() const;
    // After a refusal of the typed figures, the operator is back in the box the message names.
    void focusRefusedBox();
    void setButtons(bool save, bool cancel);

    DbPtr m_db;
    std::unique_ptr<OilStore> m_store;
    RsPtr m_list;
    EntryMode m_state = ModeBrowse;
    bool m_filling = false;
    int m_listCount = 0;
    int m_reselectRow = -1;
    OilShown m_shown; // the oil the fields show, as the list read it
    quint8 m_mode = 0;
    bool m_placed = false;
};
