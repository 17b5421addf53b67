// The oil search pop-up: turns a few characters typed into an oil field into one oil in use, written
// into the caller's fields, or a list to choose from.
#pragma once

#include "core/PickWindow.h"

#include <QString>

class QLabel;

class frmOilList : public PickWindow
{
    Q_OBJECT

public:
    explicit frmOilList(QWidget* parent = nullptr);

    // The caller's fields for the oil's code, name and price; a target not given is never written.
    bool SetObject(
        const PickTarget& scCode = {}, const PickTarget& scName = {}, const PickTarget& scCost = {});
    // Searches the oils in use; byMode 0 hands back the purchase price, 1 and 2 the sale price.
    PickAnswer InitForm(const QString& sData = {}, quint8 byMode = 0);

    QLineEdit* txtOilName;
    grid::Grid* spOil;
    QLabel* PnlTitle_0;
    QLabel* PnlTitle_1;

protected:
    void ownSearchEntered(const QString& text) override;
    void emptyEnterOnEmptyRow() override;
    bool rowHoldsRecord(int row) const override;
    void writeRow(int row) override;

private:
    PickAnswer search(const QString& sData);

    quint8 m_mode = 0;
};
