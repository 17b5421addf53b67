/*
 * Date boxes are read by their text alone: a text counts only when it is exactly ten characters
 * and parses as yyyy-MM-dd, and DatesTyped stops at the first box that fails.
 */
#include "core/DateBoxes.h"

#include "core/Global.h"
#include "core/WindowHelpers.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"

bool IsDateText(const QString& text)
{
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

std::optional<QDate> BoxDate(const ui::MaskEdit* box)
{
    const QString text = box->text().trimmed();
    if (!IsDateText(text)) return std::nullopt;
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

bool DatesTyped(const QList<ui::MaskEdit*>& boxes, const QString& message, bool blankAllowed)
{
    for (ui::MaskEdit* box : boxes) {
        // Blank passes only when blankAllowed is set.
        if (BoxDate(box) || (blankAllowed && box->isBlank())) continue;
        ui::showMessage(message, AppTitle);
        FocusField(box);
        return false;
    }
    return true;
}
