// The state of a register window's entry fields, shared by the oil register and the staff and
// vehicle register.
#pragma once

#include <QtGlobal>

enum EntryMode : quint8 {
    ModeNew = 0, // the fields hold a new row, entered on the empty row after the list
    ModeEdit = 1, // changes to the listed row under the cursor
    ModeBrowse = 2 // the fields only show that row; Save and Cancel disabled
};
