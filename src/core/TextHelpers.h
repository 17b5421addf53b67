// Shared text procedures of the application: lengths and parts in CP949 bytes, Null-safe texts,
// printed fixed-width fields, telephone numbers with dashes, month ends and the year/month selectors.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class QComboBox;
class QListWidget;

// Byte length of the text in CP949: one per character plus one per double-byte character.
int GetByteLen(const QString& text);
// The same length, taken from the converted text.
int LenAnsi(const QString& text);
// The part from byte `start` (from 1) of `length` bytes of the CP949 form, as text again.
// A double-byte character cut by either end of the range is left out whole.
QString MidAnsi(const QString& text, int start, int length);

// A telephone, postal or certificate number as typed, without its dashes.
QString WithoutDashes(QString text);

// A business registration number as printed, "123-45-67890"; text that is no number as it is.
QString RegistrationText(const QString& digits);

// "" for Null (an invalid or null QVariant); otherwise the value's text form, numbers as the old
// program printed them (0 -> "0", 1.5 -> "1.5").
QString NullToStr(const QVariant& value);
// Exactly `width` characters for a printed column: blanks for an empty value, the start of a longer
// text, otherwise the text right-aligned.
QString FixWidth(const QVariant& value, int width);
// n "*" characters; "" for n <= 0.
QString Stars(int n);

// The telephone number with dashes between area code, exchange and line. `localPart` receives the
// number without its area code when the text is formatted, and is left as it is otherwise.
QString FormatTelNo(const QString& text, QString& localPart);

// The last day of the month; year and month are numbers or digit texts, and a month beyond 12 counts
// on into the following years. A null date when either is not a number.
QDate LastDayOfMonth(const QVariant& year, const QVariant& month);

// Append the years `year` - 5 to `year` + 6; existing entries stay, nothing is selected.
void FillYearCombo(QComboBox* combo, const QString& year);
void FillYearCombo(QListWidget* list, const QString& year);
// Append "01" to "12"; existing entries stay, nothing is selected.
void FillMonthCombo(QComboBox* combo);
void FillMonthCombo(QListWidget* list);
