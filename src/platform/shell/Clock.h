// Today's date for the whole program, so a run that passes midnight and the tests see one "today".
#pragma once

#include <QDate>

namespace shell {

QDate today();
// Fixes "today" (tests, and a run that must not see midnight pass); an invalid date follows the clock.
void setToday(const QDate& date);

} // namespace shell
