// The direct-mail window "DM 출력": lists customers by postal-code range, district or birthday, lets the
// operator tick the addressees, and prints them two by eight on label sheets or one per continuous form.
#pragma once

#include "core/Global.h"

#include <QString>
#include <QVariantList>
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace grid {
class Grid;
}
namespace print {
struct Error;
}
namespace ui {
class MaskEdit;
}

// The search kinds of the window's options.
enum AddressSearch { SearchPost = 0, SearchDistrict = 1, SearchBirthday = 2 };

// One search of the window as a query: the fixed list of every customer but the suppliers, narrowed
// by the kind's conditions, each typed value a parameter.
struct AddressQuery
{
    QString sql;
    QVariantList params;
};

// The query for a search kind and the two condition boxes' texts as they show (masks included).
// Postal codes compare as texts without "-"; the district is a part of Addr2; birthdays compare
// as dates, and a BirthDay that holds no date never matches a bound.
AddressQuery BuildAddressQuery(int kind, const QString& from, const QString& to);

class frmAddressList : public QWidget
{
    Q_OBJECT

public:
    // Grid columns.
    enum Col { ColCName = 1, ColUName = 2, ColAddr = 3, ColPost = 4, ColSel = 5, ColCode = 6 };

    frmAddressList();
    ~frmAddressList() override;

    // Searches with the conditions the window holds; the customer register calls it before showing
    // the window.
    void InitForm();

    // The printing steps. PrintLabels and PrintEnvelopes go over the selected rows among the found
    // ones; false when the printing stopped (the reason has been shown, or is in the printer's
    // lastError() for the caller to show).
    bool PrintLabels();
    bool PrintLabelGuide();
    void SelectDmPrinter();
    void SetDmFont();
    void LoadDmMargins();
    void SetDmLine(int n);
    void RestorePrinter();
    bool PrintEnvelopes();

    int foundCount() const { return m_found; }
    bool selectAllFlag() const { return m_selectAll; }
    int searchKind() const { return m_kind; }
    bool isSelected(int row) const;

    // Controls, named as the operator's windows name them.
    std::array<QRadioButton*, 3> optSel {};
    std::array<ui::MaskEdit*, 2> txtInput {};
    std::array<QLabel*, 2> pnlTitle {};
    QPushButton* btnSearch = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSetting = nullptr;
    QPushButton* btnMargin = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* pnlFunction = nullptr;
    grid::Grid* grdList = nullptr;

public slots:
    void btnSearch_Click();
    void btnPrint_Click();
    void btnSetting_Click();
    void btnMargin_Click();
    void optSel_Click(int index);
    void closeWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Search();
    void MarkRow(int row, bool selected);
    void ToggleRow(int row);
    void SelectAll();
    void FillPartialPost(int index);
    void ShowHint(QObject* watched);
    void ShowPrintError(const print::Error& error);

    DbPtr m_db;
    int m_kind = SearchDistrict;
    int m_found = 0;
    bool m_selectAll = false;
    bool m_placed = false;
    // Continuous forms: the margins of the run in progress.
    double m_leftMargin = 1;
    double m_topMargin = 7;
};
