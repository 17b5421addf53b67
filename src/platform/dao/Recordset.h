// A result set: a snapshot (the rows copied when the query ran) or, for a query over one table, an
// updatable set whose rows can be added, edited and deleted and are written back at once.
#pragma once

#include "platform/dao/DaoError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace dao {

class Database;

class Recordset {
public:
    explicit Recordset(QStringList fieldNames);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Navigation over the materialised rows; a new set stands on its first row.
    int recordCount() const { return m_rowCount; }
    bool eof() const { return m_pos >= m_rowCount; }
    bool bof() const { return m_pos < 0 || m_rowCount == 0; }
    int absolutePosition() const { return m_pos; }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = m_rowCount > 0 ? m_rowCount - 1 : 0; }
    void moveNext();
    void movePrevious();
    void move(int row);

    int fieldCount() const { return int(m_fields.size()); }
    const QStringList& fieldNames() const { return m_fields; }
    QString fieldName(int index) const { return m_fields.value(index); }
    // Field names are found without regard to case, as the old engine did; -1 when there is none.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // The current row's value; a Null value (or no current row, or no such field) is a null QVariant.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QVariant operator[](const QString& name) const { return value(name); }

    // Updatable sets only. addNew()/edit() start a change, setValue() fills it, update() writes it.
    bool isUpdatable() const { return m_db != nullptr; }
    void addNew();
    void edit();
    void cancelUpdate();
    bool setValue(const QString& name, const QVariant& value);
    bool update();
    bool deleteCurrent();
    // The key the database gave the row of the last successful addNew()/update().
    qint64 lastInsertedRowId() const { return m_lastInsertId; }
    const Error& lastError() const { return m_error; }

    void close();
    bool isOpen() const { return m_open; }

private:
    friend class Database;
    enum class EditMode { None, Add, Edit };

    // Cells are kept compact and turned into QVariants only when read: a snapshot of many rows
    // then costs little more than stepping through the query.
    struct Cell {
        enum Kind : quint8 { Null, Integer, Real, Text, Blob } kind = Null;
        quint32 length = 0; // bytes in m_bytes for Text and Blob
        union {
            qint64 integer = 0;
            double real;
            quint64 offset;
        };
    };
    void appendNull() { m_cells.emplace_back(); }
    void appendInteger(qint64 v);
    void appendReal(double v);
    void appendBytes(Cell::Kind kind, const char* data, int length);
    void appendVariant(const QVariant& v);
    void finishRows();
    Cell encode(const QVariant& v);
    QVariant decode(const Cell& c) const;

    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    std::vector<Cell> m_cells; // row-major
    std::string m_bytes;
    int m_rowCount = 0;
    int m_pos = 0;
    bool m_open = true;

    // Updatable sets
    std::shared_ptr<Database> m_db;
    QString m_table;
    QStringList m_sourceColumns;   // each field's column in the table
    QStringList m_keyColumns;      // the table's primary key, when every key column is in the set
    EditMode m_mode = EditMode::None;
    QHash<int, QVariant> m_pending;
    qint64 m_lastInsertId = 0;
    Error m_error;
};

} // namespace dao
