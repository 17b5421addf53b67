// The manual tax-invoice entry "세금계산서 등록": a buyer among the ordinary customers, the issue and
// deal dates, and lines of a total and an item, each saved as an invoice of its own in the register.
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
namespace ui {
class MaskEdit;
}

class FrmNewAcount : public QDialog
{
    Q_OBJECT

public:
    // Grid columns.
    enum Col { ColSupply = 1, ColVat, ColTotal, ColItem };

    explicit FrmNewAcount(QWidget* parent = nullptr);
    ~FrmNewAcount() override;

    // sDate1 the issue date, sDate2 the deal date (a month only when byGubun is 0); bNew empties the
    // lines. sCode and sTaxCode are kept for the callers and not used.
    void InitForm(const QString& sCode, const QString& sDate1, const QString& sDate2, const QString& sTaxCode,
        quint8 byGubun, bool bNew);
    // The customer's trade name, its code put into txtCCode; "" when no customer has that code.
    QString FindTrader(const QString& sCode);

    bool hasUnsavedLines() const { return m_unsaved; }
    bool hangulInput() const { return m_hangul; }

    std::array<ui::MaskEdit*, 2> txtDate {};
    QLineEdit* txtInput = nullptr;
    QLineEdit* txtCCode = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnQuit = nullptr;
    QLabel* pnlCaption = nullptr;
    grid::Grid* grdList = nullptr;

public slots:
    void btnSave_Click();
    void btnQuit_Click();
    // Esc and the title bar: the unsaved lines are asked about first; the tax invoice window stays
    // as it is.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void SearchBuyer();
    void grdList_GotFocus();
    void grdList_EditMode(int col, int row, bool editing, bool changed);
    void grdList_LeaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    void grdList_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool* consume);
    // Splits the row's typed total into its three cells; false (message when told) when it is no total.
    bool ApplyTotal(int row, bool showMessage);
    bool dateIsValid(int index) const;
    // A date that is no date: the message, and the field keeps the focus.
    bool refuseDate(int index);
    // Saves the complete lines; false when nothing could be saved and the lines stay as they are.
    bool Save();
    // The unsaved lines asked about: true when the window may close.
    bool confirmClose();

    bool m_hangul = true;
    bool m_unsaved = false;
    bool m_placed = false;
    bool m_checkingDate = false;
    bool m_enterInTotal = false;
    QString m_code;
    QString m_taxCode;
};
