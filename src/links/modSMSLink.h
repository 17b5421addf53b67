// Hands ticked names and numbers of a list to the outside text-message or fax program: the list
// file ExternTelNo.txt in that program's folder, and the program started on it.
#pragma once

#include <QString>

namespace grid {
class Grid;
}

// The send buttons' index: 0 the text-message program, 1 the fax and voice program.
enum SmsKind { SmsText = 0, SmsFax = 1 };

// The whole hand-off; True when the outside program was started.
bool TransFromSpread(grid::Grid* grid, int tickCol, int nameCol, int telCol, int kind);
// The outside program's folder, or "" after telling the operator it cannot be found.
QString FindMessengerFolder(int kind);
// Writes the list file, only as a plain file of that name; True when it was written completely,
// else the operator has been told in words and the old list is as it was.
bool CreateTelListFile(grid::Grid* grid, const QString& path, int tickCol, int nameCol, int telCol);
// A number is a mobile number when it begins with "01".
bool IsMobileNumber(const QString& tel);
