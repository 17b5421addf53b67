// Texts in the Korean code page CP949, the byte form in which fields and printed columns are measured.
// Uses glibc's CP949 table (Unified Hangul Code); Qt's own "CP949" codec is plain EUC-KR and misses
// most Hangul syllables.
#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// The CP949 bytes of a text; a character the code page cannot represent becomes one "?".
QByteArray toCp949(const QString& text);

// The text of CP949 bytes; a byte that starts no valid character becomes U+FFFD.
QString fromCp949(const QByteArray& bytes);

// The length of toCp949(text), without converting the text: 1 for ASCII and for characters the
// code page cannot represent, 2 for every other character.
int cp949Length(const QString& text);

// The CP949 length of the character that starts at index i of the text (a surrogate pair is one
// character), and that character's number of UTF-16 code units in *units when units is not null.
int cp949CharLength(const QString& text, qsizetype i, int* units = nullptr);

} // namespace text
