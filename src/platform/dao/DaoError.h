// Engine failures as the callers know them: the Jet error numbers, a description and a source.
#pragma once

#include <QString>

namespace dao {

// The numbers the program's messages and branches are written against. SQLite's result codes are
// mapped onto these in one place (Database.cpp) so no caller ever looks at an SQLite code.
enum JetError : int {
    ErrNone = 0,
    ErrOutOfMemory = 7,          // the engine could not have the memory a statement needed
    ErrObjectNotSet = 91,        // no connection at all
    ErrObjectNotFound = 3011,    // a table or query the statement names does not exist
    ErrNoCurrentRecord = 3021,
    ErrDuplicateKey = 3022,
    ErrFileNotFound = 3024,
    ErrDiskFull = 3026,          // the disk has no room for what is written
    ErrNotUpdatable = 3027,
    ErrDamaged = 3049,           // the file is damaged (a page the engine cannot read)
    ErrFileReadOnly = 3051,      // no permission to write the file or its folder
    ErrTooFewParameters = 3061,  // a column the statement names does not exist
    ErrSyntax = 3075,
    ErrCharactersAfterEnd = 3142, // a second statement after the first
    ErrFieldExists = 3191,       // a column of that name is already there
    ErrWriteConflict = 3197,     // the row changed or vanished since it was read
    ErrFieldTooSmall = 3163,     // text longer than the column allows
    ErrCurrentlyLocked = 3218,   // another copy is reading or writing: worth trying again shortly
    ErrExclusivelyLocked = 3261, // opened exclusively by another program: no use waiting
    ErrItemNotFound = 3265,      // no column of that name
    ErrIndexedField = 3280,      // a column that an index uses cannot be dropped
    ErrFieldRequired = 3314,     // Null in a required column
    ErrZeroLength = 3315,        // "" in a column that refuses zero-length text
    ErrValidationRule = 3317,    // any other rule of the table
    ErrNotADatabase = 3343,      // the file is not a database this engine reads
    ErrNumericOverflow = 3349,   // a number outside the column's range, or not a number at all
    ErrObjectClosed = 3420,      // the connection behind a result set was closed
    ErrGeneral = 3000,
    // Not a number of the old engine, which could not tell: another copy of the program put a new file
    // in this one's place (a carry-over done again), and this connection still holds the old one.
    ErrFileReplaced = 3999,
    // Not an engine's failure either: a text with a broken character (a lone half of a pair, as a paste
    // can leave) that no file can hold. The description says so in the operator's words.
    ErrUnstorableText = 3998,
    // Nor this: the operator stopped a write that waited for another copy's long read; nothing of it
    // was written.
    ErrWaitStopped = 3997,
};

// What is said of ErrFileReplaced.
inline QString fileReplacedText()
{
    return QStringLiteral("다른 곳에서 이 파일을 새 파일로 바꾸었습니다. 파일을 다시 열어 주십시오.");
}

// What is said of ErrWaitStopped.
inline QString waitStoppedText()
{
    return QStringLiteral("다른 자리에서 자료를 읽는 동안 기다리기를 그만두었습니다. 아무것도 저장되지 않았습니다.");
}

struct Error {
    int number = ErrNone;
    QString description;
    QString source = QStringLiteral("DAO.Database");

    bool isSet() const { return number != ErrNone; }
    void clear() { *this = Error {}; }
};

} // namespace dao
