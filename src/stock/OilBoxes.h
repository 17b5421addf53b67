// The boxes of the oil register and of its quick-add window, named by the field they hold, so that a
// refused save puts the operator back in the box its message names, in either window.
#pragma once

#include "core/WindowHelpers.h"
#include "stock/OilStore.h"

#include <QLineEdit>

struct OilBoxes
{
    QLineEdit* name = nullptr;
    QLineEdit* cost = nullptr;
    QLineEdit* sale = nullptr;
    QLineEdit* initQty = nullptr;
    QLineEdit* stock = nullptr; // the quick-add shows no stock
};

// Moves the focus, its text selected, to the box of the first figure a save of `input` refuses;
// nothing when it refuses none, or when the window has no such box.
inline void FocusRefusedOilBox(const OilInput& input, const OilBoxes& boxes)
{
    QLineEdit* box = nullptr;
    switch (OilStore::refusedField(input)) {
    case OilStore::Field::Name: box = boxes.name; break;
    case OilStore::Field::Cost: box = boxes.cost; break;
    case OilStore::Field::Sale: box = boxes.sale; break;
    case OilStore::Field::InitQty: box = boxes.initQty; break;
    case OilStore::Field::Stock: box = boxes.stock; break;
    case OilStore::Field::None: break;
    }
    if (box) FocusField(box);
}
