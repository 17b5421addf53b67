// The staff and vehicle search pop-up: finds a delivery person or vehicle for another window (for a
// customer's line: that customer's own and the unattached ones) and writes its code, name and mobile
// number into the caller's fields.
#pragma once

#include "core/PickWindow.h"

#include <QString>
#include <QVariantList>

class QLabel;

// One search as a query, decided without a window: Code, Name, Tel_Home ("" when it holds nothing but
// "-" and blanks) and HPhone in Code order.
struct ChargeQuery
{
    QString sql;
    QVariantList params;
};
// sData without apostrophes; "" searches no name. CuCode 0 is every row, otherwise that customer's
// rows and the rows of no company.
ChargeQuery BuildChargeQuery(const QString& sData, qint32 CuCode);

class frmChargeList : public PickWindow
{
    Q_OBJECT

public:
    explicit frmChargeList(QWidget* parent = nullptr);

    // The targets of the coming request (Code, Name, HPhone); one not given receives nothing.
    bool SetObject(
        const PickTarget& scCode = {}, const PickTarget& scName = {}, const PickTarget& scCall = {});
    // Searches through ActiveDB and answers; on PickOne the targets already hold the row.
    PickAnswer InitForm(const QString& sData = {}, qint32 CuCode = 0);

    QLineEdit* txtChargeName;
    grid::Grid* spCharge;
    QLabel* lblTitle;
    QLabel* lblHelp;

protected:
    void ownSearchEntered(const QString& text) override;
    void emptyEnterOnEmptyRow() override;
    bool rowHoldsRecord(int row) const override;
    void writeRow(int row) override;

private:
    PickAnswer search(const QString& sData, qint32 CuCode);
};
