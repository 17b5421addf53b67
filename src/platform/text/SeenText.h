// Text taken as the operator sees it, so that two texts that look the same are the same text to
// every count, comparison and search.
#pragma once

#include <QString>

namespace text {

// Whether the character shows as nothing and takes no room: the zero-width space, the joiners, the
// word joiner, the byte order mark, the marks that steer the writing direction and the like (the
// format characters), outside the basic plane too.
bool invisible(char32_t c);

// The text in its composed form (NFC: Hangul pasted as separate jamo as the syllables they make, a
// letter and its accent as one character) without invisible characters. When pos is given (a cursor
// in the text), it is moved along with the characters before it.
QString asSeen(const QString& text, int* pos = nullptr);

// A name (of a customer, a supplier, an oil, a staff member, a vehicle, a dispenser) as one name
// however it was typed or pasted: as seen, without the characters that show nothing in a name (the
// Hangul fillers, the combining grapheme joiner), and without blanks at either end (spaces, tabs,
// no-break and full-width spaces). What stands between its first and last character is kept.
QString asName(const QString& text);

// Whether the character shows as nothing in a name: invisible, or a Hangul filler or the combining
// grapheme joiner, which take a place but draw nothing.
bool showsNothingInName(char32_t c);

// Whether asSeen would change the text; most texts are told at a glance.
bool differsFromSeen(const QString& text);

} // namespace text
