// The sales by district: a period's sales of one customer class per postal code and customer,
// limited to the districts whose name holds the typed text, printed through the work table Village.
#pragma once

#include "reports/ReportFrame.h"
#include "reports/VillageList.h"

#include <memory>

class frmVillage : public ReportFrame
{
    Q_OBJECT

public:
    frmVillage();
    ~frmVillage() override;

    // Always the sales; the district text stays.
    void InitForm(const QString& sData = {});

    const VillageSheet& sheet() const { return *m_sheet; }

    // The district box (part of a district name; blank: every district).
    QLineEdit* txtDistrict = nullptr;

protected:
    void applyMode() override;
    void RefreshList() override;
    bool CreateWorkTable(const DbPtr& db) override;
    WorkTableWrite writeWorkTable(const DbPtr& db) override;
    QMap<int, QString> reportFormulas() const override;
    bool checksPeriodOrder() const override { return false; }
    bool windowKey(int key) override;
    void showCustomer(int row) override;
    void placeClassRow(bool shown) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<const VillageSheet> m_sheet = std::make_shared<const VillageSheet>();
    int m_rows = 0; // the grid's rows: never lowered while the window is open
};
