// A result set: a snapshot (the rows copied when the query ran) or, for a query over one table, an
// updatable set whose rows can be added, edited and deleted and are written back at once.
#pragma once

#include "platform/dao/DaoError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <new>
#include <string_view>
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

    // The current row's value as stored, for copying many rows out without a QVariant each. Text
    // and bytes stay valid while the set lives. Pending marks a value of an edit not yet written:
    // value() gives it.
    struct Field
    {
        enum Kind : quint8 { Null, Integer, Real, Text, Blob, Pending } kind = Null;
        qint64 integer = 0;
        double real = 0;
        std::string_view bytes;
    };
    Field field(int index) const;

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
        quint32 length = 0; // bytes at `bytes` for Text and Blob
        union {
            qint64 integer = 0;
            double real;
            const char* bytes; // inside m_bytes, which never moves what it holds
        };
    };

    // Both stores grow a block at a time and never move what they hold, so a big snapshot costs no
    // reallocation copies. The blocks come from a pool every set of the program shares and go back
    // to it: a list reloaded or a report run again reuses memory already touched instead of asking
    // the system for fresh pages, which is what a big snapshot would cost most.
    static constexpr size_t kBlockBytes = 64 * 1024;
    struct ReturnBlock {
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char, ReturnBlock>;
    static Block takeBlock();

    class CellStore {
    public:
        static constexpr size_t kBlockCells = kBlockBytes / sizeof(Cell);
        size_t size() const { return m_size; }
        Cell& operator[](size_t i) { return cells(i / kBlockCells)[i % kBlockCells]; }
        const Cell& operator[](size_t i) const { return cells(i / kBlockCells)[i % kBlockCells]; }
        void push_back(const Cell& c)
        {
            if (m_size == m_blocks.size() * kBlockCells) m_blocks.push_back(takeBlock());
            new (&cells(m_size / kBlockCells)[m_size % kBlockCells]) Cell(c);
            ++m_size;
        }
        void erase(size_t first, size_t count); // the cells after the range move up
        void clear();

    private:
        Cell* cells(size_t block) const { return reinterpret_cast<Cell*>(m_blocks[block].get()); }
        std::vector<Block> m_blocks;
        size_t m_size = 0;
    };
    class ByteStore {
    public:
        const char* store(const char* data, size_t length);
        void clear();

    private:
        std::vector<Block> m_blocks;
        std::vector<std::unique_ptr<char[]>> m_long; // values too long to share a block
        char* m_free = nullptr; // the unused end of the newest block
        size_t m_left = 0;
    };

    void appendNull() { m_cells.push_back(Cell()); }
    void appendInteger(qint64 v);
    void appendReal(double v);
    void appendBytes(Cell::Kind kind, const char* data, int length);
    void appendVariant(const QVariant& v);
    void finishRows();
    Cell encode(const QVariant& v);
    QVariant decode(const Cell& c) const;

    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    CellStore m_cells; // row-major
    ByteStore m_bytes;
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
