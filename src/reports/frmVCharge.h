// Purchases or sales by staff member or vehicle: the goods lines of a period per staff member or
// vehicle, counterpart, oil and day with a subtotal after each staff member, filtered by a staff
// box and an oil box, printed through the work table VCharge, which outlives the window.
#pragma once

#include "reports/ReportFrame.h"
#include "reports/VChargeList.h"

#include <memory>
#include <optional>

class QMenu;
class QToolBar;
class QToolButton;

class frmVCharge : public ReportFrame
{
    Q_OBJECT

public:
    frmVCharge();
    ~frmVCharge() override;

    // Opens the window in purchase (0) or sale (1) mode: by staff, general customers, today.
    void InitForm(int byMode = 0);

    const VChargeSheet& sheet() const { return *m_sheet; }
    int listMode() const { return m_listMode; }

    QLineEdit* txtChaCode = nullptr;
    QLineEdit* txtInput_3 = nullptr;
    QLineEdit* txtOilCode = nullptr;
    QToolBar* tbChange = nullptr;
    QToolButton* keyCharge = nullptr;
    QToolButton* keyCustomer = nullptr;
    std::array<QLabel*, 3> pnlView {};

public slots:
    void tbChange_ButtonClick(QToolButton* button);
    void tbChange_ButtonMenuClick(const QString& key);

protected:
    void applyMode() override;
    void RefreshList() override;
    bool CreateWorkTable(const DbPtr& db) override;
    WorkTableWrite writeWorkTable(const DbPtr& db) override;
    QMap<int, QString> reportFormulas() const override;
    QString hint(int index) const override;
    bool checksPeriodOrder() const override { return false; }
    bool windowKey(int key) override;
    // The staff and oil filters read the names as the boxes show them: no pick waits.
    bool hasPendingPick() const override { return false; }
    void showCustomer(int row) override;
    void placeClassRow(bool shown) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void searchStaff();
    void searchOil();
    void setListMode(int mode);
    void keepClassOfList(int gubun, const QString& caption);
    void setClass(int gubun, const QString& caption);
    VChargeFilter currentFilter() const;
    void showSheet();

    std::shared_ptr<const VChargeSheet> m_sheet = std::make_shared<const VChargeSheet>();
    // The filter of the list shown, for a search that fails to show it again; none after a failure.
    std::optional<VChargeFilter> m_listed;
    // The grid's rows: a long list raises them, and they are not lowered while the window is open
    // but by a short list.
    int m_rows = 0;
    int m_listMode = 0;
};
