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

// Whether asSeen would change the text; most texts are told at a glance.
bool differsFromSeen(const QString& text);

} // namespace text
