// The short-date format the program switches to while it runs. Linux has no system-wide setting the
// program may change, so the switch is kept for this process only; dates are always formatted
// explicitly, and the value is there for what reads it back (the restore at the end of the run).
#pragma once

#include <QString>

namespace shell {

QString shortDateFormat();
bool setShortDateFormat(const QString& format);

} // namespace shell
