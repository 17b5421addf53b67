/*
 * Opens a snapshot result set on a connection and, when that fails, tells the operator why in a
 * critical box; the other procedures build the operator's error texts on that same box, and
 * TrimNull cuts a text at its first NUL.
 */
#include "core/ModCommon.h"

#include "platform/ui/MessageService.h"

bool OpenRecordsetChecked(const DbPtr& db, RsPtr& rs, const QString& query, const QVariantList& params)
{
    // Reset first, so a caller that gets false never holds rows from an earlier query.
    rs.reset();
    if (!db || !db->isOpen()) {
        ShowError(QStringLiteral("Data Base MDB가 선언되지 않았습니다.\r") + query, QStringLiteral("MDB 오류"));
        return false;
    }
    // A null result means failure, and lastError then holds the number that the switch below
    // chooses a title by.
    rs = db->openSnapshot(query, params);
    if (rs) return true;
    const dao::Error e = db->lastError();
    // The statement means nothing to the operator when what is wrong is theirs to mend.
    if (ShowPlainRefusal(e)) return false;
    switch (e.number) {
    case dao::ErrObjectNotFound:
        ShowError(QStringLiteral("Jet Data Base Engine의 식을 확인하세요.\r") + query, QStringLiteral("Query"));
        break;
    case dao::ErrExclusivelyLocked:
        ShowError(e.description + QStringLiteral("\r") + query, QStringLiteral("MDB 오류"));
        break;
    default:
        ShowError(e.description + QStringLiteral("\r") + query, QStringLiteral("ERROR"));
        break;
    }
    return false;
}

void ShowError(const QString& prompt, const QString& title)
{
    ui::beep();
    // An empty title falls back to AppTitle, so ShowError(prompt) shows under the program's name.
    ui::showMessage(prompt, title.isEmpty() ? AppTitle : title, ui::Buttons::Ok, ui::Icon::Critical);
}

void ShowOutOfMemory()
{
    ShowError(QStringLiteral("메모리가 부족합니다."));
}

void ShowCannotRun(const QString& program)
{
    ShowError(program + QStringLiteral("\r\n프로그램을 실행할 수 없습니다."), AppTitle);
}

QString ProcedureErrorText(
    int number, const QString& description, const QString& procedure, const QString& owner)
{
    // At once, so that a description holding "%3" stays as it is.
    return QStringLiteral("Error %1 (%2) in procedure %3 of %4")
        .arg(QString::number(number), description, procedure, owner);
}

void ShowProcedureError(
    int number, const QString& description, const QString& procedure, const QString& owner)
{
    ui::showMessage(ProcedureErrorText(number, description, procedure, owner), AppTitle);
}

QString TrimNull(const QString& text)
{
    // Example: "abc\0xyz" gives "abc"; a text without a NUL comes back whole.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}
