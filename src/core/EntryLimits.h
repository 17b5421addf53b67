// What a typed number may be, wherever it is typed: the money columns hold 32-bit whole won and a
// ledger line carries at most MaxQuantity litres. A register that writes prices or litres the ledger
// later reads keeps to the same bounds, so no stored figure is refused on every line after.
#pragma once

#include <QString>
#include <QtGlobal>

inline const QString MsgNotANumber = QStringLiteral("숫자만 입력하십시오!");

inline constexpr qint64 MaxAmount = 2147483647;
// Whether a whole amount fits the 32-bit money columns.
inline constexpr bool FitsMoneyColumn(qint64 value)
{
    return value >= -MaxAmount - 1 && value <= MaxAmount;
}
inline const QString MsgAmountRange
    = QStringLiteral("금액이 허용 범위(±2,147,483,647원)를 벗어나 저장할 수 없습니다.");

// Litres a line may carry: every real delivery, and few enough that a stock moved by whole litres
// stays exact to the litre in its double and no litre count can overflow.
inline constexpr double MaxQuantity = 99999999.99;
inline const QString MsgQuantityRange
    = QStringLiteral("수량이 허용 범위(±99,999,999.99L)를 벗어나 저장할 수 없습니다.");
