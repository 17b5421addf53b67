// The windows' date boxes ("####-##-##"): a box is read only when it shows a day that exists, and a
// box that shows anything else is refused where its date would be used, never quietly replaced.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace ui {
class MaskEdit;
}

inline const QString MsgNotADate = QStringLiteral("잘못된 날짜 형식입니다.\r\n정확한 날짜 형식을 입력하세요.");
inline const QString MsgNotAPeriod = QStringLiteral("검색 날짜를 잘못입력하였습니다. 다시 입력하여 주십시요.");

// The mask of every date box.
inline const QString DateBoxMask = QStringLiteral("####-##-##");

// Dates as the files store them and the date boxes show them: "2026-01-05".
inline const QString StoredDateFormat = QStringLiteral("yyyy-MM-dd");

// "yyyy-MM-dd" naming a day that exists.
bool IsDateText(const QString& text);

// The day the box shows; none for a blank box, a date typed in part or a day that does not exist.
std::optional<QDate> BoxDate(const ui::MaskEdit* box);

// Whether every box shows a day (or nothing at all, where blank is allowed). The first that does not
// is refused: the operator reads the message and the box takes the focus, its text selected whole.
bool DatesTyped(const QList<ui::MaskEdit*>& boxes, const QString& message, bool blankAllowed = false);
