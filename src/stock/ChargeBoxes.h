// The staff and vehicle boxes the register and its quick-add window share: wide enough for what the
// lists call their widest, and holding no more characters than the Charge columns take.
#pragma once

#include "core/GridHelpers.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/OneLineText.h"

#include <QLineEdit>
#include <QString>

// The masks of the staff's telephone, mobile and certificate boxes.
inline const QString ChargeTelMask = QStringLiteral("####-####");
inline const QString ChargeCallMask = QStringLiteral("###-####-####");
inline const QString ChargeCertificateMask = QStringLiteral("######-#######");

inline void FitChargeBoxes(QLineEdit* name, QLineEdit* post, QLineEdit* company, QLineEdit* addr, QLineEdit* note)
{
    ui::fitLineEditTo(name, widest::vehicle());
    ui::fitLineEditTo(post, QStringLiteral("000-000"));
    ui::readDigitsAsDigits(post);
    ui::fitLineEditTo(company, widest::firmName());
    ui::setMaxChars(name, 50);
    ui::setMaxChars(post, 10);
    ui::setMaxChars(addr, 100);
    ui::setMaxChars(note, 200);
}
