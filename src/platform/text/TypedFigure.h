// What the operator types or pastes as a figure, read by the one rule every number box and number
// cell keeps.
#pragma once

#include <QString>
#include <optional>

namespace text {

// Every script's decimal digits as the digits 0-9 they are: Arabic-Indic "٣", Devanagari "३",
// full-width "３", and those outside the basic plane ("𝟑", one character in two units) alike. Every
// other character is left as it is. A number, a telephone number or a search reads the same whatever
// digits the operator's keyboard or the copied text used. When pos is given (a cursor in the text),
// it is moved along with the characters before it.
QString asciiDigits(QString text, int* pos = nullptr);

// The figure as the operator meant it, in the digits and signs 0-9 , - . : every script's digits as
// asciiDigits reads them, and the full-width comma, minus and point a full-width input method types
// ("１,２００" is "1,200"). Every other character is left as it is.
QString halfWidthFigure(QString text, int* pos = nullptr);

// Blanks and line breaks around the figure dropped, every script's digits and full-width signs read
// as the figures they show, a leading minus, thousands separators as parseNumber takes them and a
// decimal point; nothing else inside (a figure with a blank, a tab or a line break inside is no
// figure), no exponent ("1e5" is no number) and no plus sign. Empty text is no number.
std::optional<double> readTypedFigure(const QString& text);

} // namespace text
