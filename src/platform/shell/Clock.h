// Today's date for the whole program, so a run that passes midnight and the tests see one "today".
#pragma once

#include <QDate>
#include <QDateTime>

namespace shell {

QDate today();
// Fixes "today" (tests, and a run that must not see midnight pass); an invalid date follows the clock.
void setToday(const QDate& date);
// Now: today's date (as fixed, when it is) with the clock's time.
QDateTime now();

} // namespace shell
