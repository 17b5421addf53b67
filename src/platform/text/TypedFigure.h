// What the operator types or pastes as a figure, read by the one rule every number box and number
// cell keeps.
#pragma once

#include <QString>
#include <optional>

namespace text {

// The figure a full-width input method types, in the digits and signs it shows: "１,２００" is
// "1,200". Every other character is left as it is.
QString halfWidthFigure(QString text);

// Blanks and line breaks around the figure dropped, full-width digits and signs read as the figures
// they show, a leading minus, thousands separators as parseNumber takes them and a decimal point; no
// exponent ("1e5" is no number) and no plus sign. Empty text is no number.
std::optional<double> readTypedFigure(const QString& text);

} // namespace text
