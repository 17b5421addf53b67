// The register of delivery staff and vehicles: the whole table listed with each row's company, the
// row under the list's cursor in the entry panel for change or deletion, a new row on the empty row.
#pragma once

#include "core/Global.h"
#include "stock/ChargeStore.h"
#include "stock/EntryMode.h"

#include <QWidget>
#include <array>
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

class FrmCharge : public QWidget
{
    Q_OBJECT

public:
    // The list's columns.
    enum ListCol {
        ColName = 1,
        ColCompany = 2,
        ColTel = 3,
        ColCall = 4,
        ColAddr = 5,
        ColNote = 6,
        ColCode = 7
    };
    // The entry boxes by their index in txtInput; 4 and 8 are not used.
    enum Input {
        InName = 0,
        InCertificate = 1,
        InCompany = 2,
        InPost = 3,
        InTel = 5,
        InCall = 6,
        InAddr = 7,
        InNote = 9
    };

    FrmCharge();
    ~FrmCharge() override;

    // nMode 0 loads the list; 1 shows the entry panel only and loads nothing. lWnd is not used.
    void InitForm(quint8 nMode = 0, qint32 lWnd = 0);

    // The company's name for a JoinD text; "" for no company or a code that names no customer.
    QString CompanyNameOf(const QString& code) const;

    EntryMode entryMode() const { return m_mode; }
    int rowCount() const { return m_rowCount; }
    bool listEmpty() const { return m_rowCount == 0; }

    std::array<QLineEdit*, 10> txtInput {};
    std::array<QLabel*, 10> pnlTitle {};
    QLineEdit* txt2 = nullptr; // the company's Customer.Code, or empty
    QLabel* pnlComment = nullptr;
    grid::Grid* grdList = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnPost = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnExit = nullptr;

public slots:
    void LoadList();
    void btnNew_Click();
    void btnSave_Click();
    void btnDel_Click();
    void btnCancel_Click();
    void btnPost_Click();
    void FindCompany();
    void closeWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void ShowRow(int row);
    void FillInputs(const QString& code);
    void ClearInputs();
    void inputChanged();
    void setMode(EntryMode mode, bool saveOn);
    void escape();
    ChargeRow rowFromInputs() const;
    QString codeAt(int row) const;
    void goRow(int row);
    RowStamp shownAt(int row) const;
    void ShowStoredAfterRefusal(const StoreResult& result);

    void inputFocusIn(int index);
    // The mobile number put into the mask of its count of digits, as leaving its box does.
    void settleMobile();
    void inputFocusOut(int index);
    bool inputKey(int index, int key);
    int indexOf(const QObject* watched) const;

    DbPtr m_db;
    std::unique_ptr<ChargeStore> m_store;
    EntryMode m_mode = ModeBrowse;
    int m_rowCount = 0;
    QString m_postAtFocus; // the postal box's text when it last got the focus
    bool m_placed = false;
    RowStamp m_shown; // the row the fields show, as it was read
};
