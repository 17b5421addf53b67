#include "ledger/LineValues.h"

#include "platform/text/Format.h"
#include "platform/text/TypedFigure.h"

#include <cmath>
#include <limits>

QString EntryRefusal(const QString& typed)
{
    return text::readTypedFigure(typed) ? MsgAmountRange : MsgNotANumber;
}

double LineValues::decimal(int cell)
{
    if (m_refusal) return 0;
    const std::optional<double> value = text::readTypedFigure(m_line.cell(cell));
    if (!value || !std::isfinite(*value)) {
        m_refusal = MsgNotANumber;
        return 0;
    }
    return *value;
}

double LineValues::quantity(int cell)
{
    return fitsLitres(decimal(cell));
}

double LineValues::fitsLitres(double quantity)
{
    if (m_refusal) return 0;
    // Compared before rounding too: a value far out of range has no two-decimal form to round to.
    if (!(std::abs(quantity) < 2 * MaxQuantity) || std::abs(text::roundHalfEven(quantity, 2)) > MaxQuantity) {
        m_refusal = MsgQuantityRange;
        return 0;
    }
    return quantity;
}

double LineValues::price()
{
    if (m_refusal || m_line.cell(TradeLine::CellPrice).trimmed().isEmpty()) return 0;
    const double price = decimal(TradeLine::CellPrice);
    // A litre at a higher price is an amount no line can hold: the line could take no quantity after.
    if (!m_refusal && std::abs(text::roundHalfEven(price, 2)) > double(MaxAmount)) {
        m_refusal = MsgAmountRange;
        return 0;
    }
    return price;
}

qint64 LineValues::won(int cell)
{
    if (m_refusal) return 0;
    if (m_line.cell(cell).trimmed().isEmpty()) return 0;
    const double value = decimal(cell);
    return m_refusal ? 0 : fits(text::roundHalfEven(value));
}

qint64 LineValues::fits(qint64 amount)
{
    if (m_refusal) return 0;
    if (amount < -MaxAmount - 1 || amount > MaxAmount) {
        m_refusal = MsgAmountRange;
        return 0;
    }
    return amount;
}
