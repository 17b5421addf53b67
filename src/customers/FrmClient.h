// The register of customers and suppliers: the list of one class, the selected record in the input
// fields, and the buttons that register, change and delete a record with its opening balance.
#pragma once

#include "core/Global.h"
#include "customers/CustomerStore.h"
#include "platform/report/Report.h"

#include <QWidget>
#include <array>
#include <optional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class Grid;
}
namespace ui {
class MaskEdit;
}
struct WrittenRows;

class FrmClient : public QWidget
{
    Q_OBJECT

public:
    enum State { StateNew = 0, StateChange = 1, StateBrowse = 2 };

    FrmClient();
    ~FrmClient() override;

    // nMode 0 the customer window, 1 the supplier window; lWnd is accepted and not used.
    void InitForm(quint8 nMode = 0, qint32 lWnd = 0);

    // The duplicate test and the highest ledger code, on the register's connection.
    quint8 CheckField(
        quint8 byEdit, const QString& sCode, const QString& sField1, const QString& sField2, quint8 byMode);
    qint32 LastSeq();

    int state() const { return m_state; }
    int section() const { return m_section; }
    bool searchFlag() const { return m_search; }

    // Controls, named as the operator's windows name them.
    std::array<QLineEdit*, 13> txtInput {};
    std::array<QLabel*, 12> pnlTitle {};
    QLineEdit* txtCusCode = nullptr;
    QLineEdit* txtOldBase = nullptr;
    QLineEdit* txtAddr = nullptr;
    QLabel* pnlFunction = nullptr;
    grid::Grid* grdList = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnPrnAddress = nullptr;
    QPushButton* btnMap = nullptr;
    QPushButton* btnCalcBaln = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnGubun = nullptr;
    QPushButton* btnMove = nullptr;
    QPushButton* btnPost = nullptr;
    // The report control the printed lists run through.
    report::Report rptList;

public slots:
    void btnNew_Click();
    void btnSave_Click();
    void btnModify_Click();
    void btnDel_Click();
    void btnGubun_Click();
    void btnMove_Click();
    void btnPost_Click();
    void btnCalcBaln_Click();
    void btnMap_Click();
    void btnPrint_Click();
    void LoadClientList();
    void closeWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void ShowGridRow();
    void ShowClient(const dao::Recordset& rs);
    void ShowListRow(int row);
    bool ShowClientByCode(const QString& code);
    void ClearInputs();
    void SearchByName();
    void SearchPopUp();
    CustomerInput inputs() const;
    int rowOfCode(const QString& code) const;
    void setButtons(int newOn, int saveOn, int modifyOn, int delOn);
    void setMoveCaption();
    void RecalcBalances();
    void ShowStoredAfterRefusal(const StoreResult& result);
    void showWrittenRows(const WrittenRows& rows);
    void followYear();

    bool inputKey(int index, int key);
    void inputFocusIn(int index);
    void inputFocusOut(int index);
    void phoneFocusIn(int index);
    void phoneFocusOut(int index);

    DbPtr m_db;
    // The caption without the year it names.
    QString m_caption;
    std::unique_ptr<CustomerStore> m_store;
    RsPtr m_list;
    int m_mode = 0;
    int m_section = CuGeneral;
    int m_state = StateBrowse;
    bool m_search = false;
    int m_listCount = 0;
    bool m_activated = false;
    QString m_postAtFocus; // the postal field's text when it last got the focus
    RowStamp m_shown; // the record the fields show, as it was read
    std::array<QString, 13> m_shownTexts; // the fields' texts as that record filled them
    bool m_shownMoved = false; // its moved-away mark as stored
};
