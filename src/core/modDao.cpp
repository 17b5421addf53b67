/*
 * Wraps schema changes for database upgrades: closing record sets and databases, adding, dropping
 * and retyping columns, and dropping the indexes on a column. Most failures show a critical
 * message box with the procedure name and the fixed module label, and the field operations add the
 * table and field. DAO_EditField builds on the rest inside one transaction. It adds a temporary
 * column, copies the values into it with an UPDATE, drops the original column and renames the
 * temporary one to the original name.
 */
#include "core/modDao.h"

#include "core/ModCommon.h"
#include "platform/ui/MessageService.h"

namespace {

// Reported whenever the database handle is null or not open.
const dao::Error kNotSet { dao::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set") };

void showFailure(const QString& text) { ui::showMessage(text, AppTitle, ui::Buttons::Ok, ui::Icon::Critical); }

// The module named is always "Module mdlCommonHV", whichever procedure fails.
QString failure(const dao::Error& e, const char* procedure)
{
    return ProcedureErrorText(
        e.number, e.description, QLatin1String(procedure), QStringLiteral("Module mdlCommonHV"));
}

QString failureAt(const dao::Error& e, const char* procedure, const QString& table, const QString& field)
{
    return failure(e, procedure) + QStringLiteral("\r\n[TABLE]: %1,    [FIELD]: %2").arg(table, field);
}

// Matches without regard to case, so "price" finds a column stored as "Price"; the first match
// wins.
const dao::FieldDef* findField(const QList<dao::FieldDef>& fields, const QString& name)
{
    for (const dao::FieldDef& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// The steps of DAO_AddField; a failure is reported and the next step still runs, as the upgrades
// expect. statementOk tells the caller whether the follow-up statement ran.
bool addField(const DbPtr& db, const QString& table, const QString& field, int type, int size,
              bool allowZeroLength, const QString& statement, bool* statementOk)
{
    // Cleared first, so every early return tells the caller the statement did not run.
    if (statementOk) *statementOk = false;
    const auto report2 = [&](const dao::Error& e) { showFailure(failureAt(e, "DAO_AddField", table, field)); };
    if (!db || !db->isOpen()) {
        report2(kNotSet);
        return false;
    }
    const auto t = db->findTable(table);
    if (!t) {
        report2({ dao::ErrItemNotFound, QStringLiteral("Item not found in this collection.") });
        report2(kNotSet); // the column list of a table that is not there cannot be read either
        return false;
    }
    const auto fields = db->fields(t->name);
    if (!fields) {
        report2(db->lastError());
        return false;
    }
    // An existing column means nothing is added, no statement runs and false is returned; if
    // "Price_AlterTmp" already exists, DAO_EditField gets copied false and stops.
    if (findField(*fields, field)) return false;

    dao::FieldDef def;
    def.name = field;
    def.type = type;
    def.size = size > 0 ? size : 0;
    // Only text columns take allowZeroLength; any other type is created with it true.
    def.allowZeroLength = type != dao::TypeText || allowZeroLength;
    // True is still returned after a failed add: it tells only that the column was absent and an
    // add was tried.
    if (!db->addField(t->name, def)) report2(db->lastError());
    if (!statement.isEmpty()) {
        // The statement counts as failed when execute returns a negative count or leaves an error
        // set.
        if (db->execute(statement) < 0 || db->lastError().isSet())
            report2(db->lastError());
        else if (statementOk)
            *statementOk = true;
    } else if (statementOk) {
        *statementOk = true;
    }
    return true;
}

} // namespace

void DAO_CloseObj(RsPtr& rs)
{
    // A null handle is left alone; otherwise it is closed and reset, so the caller's pointer ends
    // up null.
    if (!rs) return;
    rs->close();
    rs.reset();
}

void DAO_CloseObj(DbPtr& db)
{
    if (!db) return;
    db->close();
    db.reset();
}

bool DAO_AddField(const DbPtr& db, const QString& table, const QString& field, int type, int size,
                  bool allowZeroLength, const QString& statement)
{
    return addField(db, table, field, type, size, allowZeroLength, statement, nullptr);
}

bool DAO_DelField(const DbPtr& db, const QString& table, const QString& field)
{
    if (!db || !db->isOpen()) {
        showFailure(failureAt(kNotSet, "DAO_DelField", table, field));
        return false;
    }
    if (db->dropField(table, field)) return true;
    showFailure(failureAt(db->lastError(), "DAO_DelField", table, field));
    return false;
}

bool DAO_DelFieldIndex(const DbPtr& db, const QString& table, const QString& field)
{
    const auto fail = [](const dao::Error& e) {
        showFailure(QStringLiteral("오류번호 : %1\r\n오류내용 : %2").arg(e.number).arg(e.description));
        return false;
    };
    if (!db || !db->isOpen()) return fail(kNotSet);
    if (!db->findTable(table)) return fail({ dao::ErrItemNotFound, QStringLiteral("Item not found in this collection.") });
    // Every index listing the field is dropped, multi-column ones included; an automatic
    // key-constraint index stops the loop, and indexes already dropped stay dropped.
    for (const dao::IndexDef& idx : db->indexes(table)) {
        bool uses = false;
        for (const QString& f : idx.fields)
            if (f.compare(field, Qt::CaseInsensitive) == 0) uses = true;
        if (!uses) continue;
        if (idx.automatic)
            return fail({ dao::ErrIndexedField, QStringLiteral("Cannot delete the index of a key constraint.") });
        if (!db->dropIndex(idx.name)) return fail(db->lastError());
    }
    return true;
}

bool DAO_EditField(const DbPtr& db, const QString& table, const QString& field, int size, bool allowZeroLength,
                   bool dropIndexes, int type)
{
    const auto fail = [](const dao::Error& e) {
        showFailure(failure(e, "DAO_EditField"));
        return false;
    };
    if (!db || !db->isOpen()) return fail(kNotSet);
    const auto t = db->findTable(table);
    const auto fields = t ? db->fields(t->name) : std::nullopt;
    if (!fields) return fail({ dao::ErrItemNotFound, QStringLiteral("Item not found in this collection.") });
    const dao::FieldDef* current = findField(*fields, field);

    if (!current) {
        // Type -1 means keep the current type, which a missing column does not have, so nothing is
        // added.
        if (type == -1) return false;
        // The new column's rows get '' for text and 0 otherwise; true is returned whatever the add
        // reported.
        const QString empty = type == dao::TypeText ? QStringLiteral("''") : QStringLiteral("0");
        DAO_AddField(db, t->name, field, type, size, allowZeroLength,
                     QStringLiteral("UPDATE %1 SET %2 = %3")
                         .arg(dao::quoteIdentifier(t->name), dao::quoteIdentifier(field), empty));
        return true;
    }

    const QString name = current->name;
    // Type -1 and size 0 keep the current values. Size 100 on a 50-character text column rebuilds
    // it, while size 100 on a numeric column returns false, since size only counts for text.
    const int targetType = type != -1 ? type : current->type;
    const int targetSize = size != 0 ? size : current->size;
    if (targetType == current->type && (targetType != dao::TypeText || targetSize == current->size)) return false;

    // The copy runs as one change: a value that does not fit the new form (a text too long for
    // the new size) leaves the column as it was instead of dropping the rows' values.
    dao::Transaction tx(*db);
    if (dropIndexes && !DAO_DelFieldIndex(db, t->name, name)) return false;
    // For "Price" the copy goes to "Price_AlterTmp".
    const QString temp = name + QStringLiteral("_AlterTmp");
    bool copied = false;
    addField(db, t->name, temp, targetType, targetType == dao::TypeText ? targetSize : 0, allowZeroLength,
             QStringLiteral("UPDATE %1 SET %2 = %3")
                 .arg(dao::quoteIdentifier(t->name), dao::quoteIdentifier(temp), dao::quoteIdentifier(name)),
             &copied);
    // copied is true only when the temporary column was newly added and the copying UPDATE
    // succeeded.
    if (!copied) return false;
    if (!DAO_DelField(db, t->name, name)) return false;
    // The stored name from current is reused, so the column keeps its original case.
    if (!db->renameField(t->name, temp, name)) return fail(db->lastError());
    // True only when the commit succeeds; a failed commit is reported and gives false.
    return tx.commit() || fail(db->lastError());
}
