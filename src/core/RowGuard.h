// Guards a write made from what a window showed of a stored record. Another copy of the program on
// the same data folder may have changed, deleted or re-created the record under the same key since
// the window read it; a write built from the old reading would then undo that work unseen or land on
// another record. The window keeps the stamp of the record as it read it, taken in the same SELECT
// (stampSql), and the write checks it inside its own transaction before it writes anything
// (check). A refused write is told with MsgChangedElsewhere, and the window shows what is stored.
#pragma once

#include "core/StoreResult.h"
#include "platform/dao/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

inline const QString MsgChangedElsewhere
    = QStringLiteral("다른 곳에서 이 자료를 바꾸었거나 지웠습니다. 저장된 내용을 다시 보여 드립니다.");

enum class RowCheck {
    Same, // the record holds what the window showed: the write may go on
    Changed, // another desk changed it, or deleted it and made another under the same key
    Gone, // no record with that key any more
    Failed, // the record could not be read
};

// The columns of a table whose values a window shows and writes back. Table, key and column names
// come from the program's own fixed lists, never from typed text.
class RowShape {
public:
    RowShape(QString table, QString keyColumn, QStringList columns);

    // The stamp of a row of this shape, for the window's own SELECT ("rowstamp(a, b, ...)"), with
    // each column prefixed by `alias.` when given.
    QString stampSql(const QString& alias = {}) const;
    // The stamp of the record with that key as stored now; nothing when there is none or the read
    // failed (`failed` tells which).
    std::optional<qint64> read(dao::Database& db, const QVariant& key, bool* failed = nullptr) const;
    // Whether the record with that key still holds what was stamped. Call it inside the write's
    // transaction, so nothing can come between the check and the write.
    RowCheck check(dao::Database& db, const QVariant& key, qint64 stamp) const;

    const QString& table() const { return m_table; }
    const QString& keyColumn() const { return m_key; }
    const QStringList& columns() const { return m_columns; }

private:
    QString m_table;
    QString m_key;
    QStringList m_columns;
};

// A record as one window read it: its key and stamp. Empty until the window has read one.
struct RowStamp {
    QVariant key;
    std::optional<qint64> stamp;

    bool isSet() const { return stamp.has_value(); }
    RowCheck check(dao::Database& db, const RowShape& shape) const
    {
        return stamp ? shape.check(db, key, *stamp) : RowCheck::Changed;
    }
};

// A register store's answer inside its write's transaction: nothing when the record still holds what
// was shown; otherwise MsgChangedElsewhere, or `readFailure` when the record could not be read.
std::optional<StoreResult> RefusedAsShown(
    dao::Database& db, const RowShape& shape, const RowStamp& shown, const StoreResult& readFailure);
