/*
 * Holds a query's result in memory as a flat, row-major run of cells: each field of each row is
 * appended in turn, and finishRows turns the count of cells into a row count. Text and blob bytes
 * are copied into blocks from a process-wide pool, and cells point into them. A cursor moves from
 * -1, before the first row, to the row count, past the last. Edits follow addNew or edit, then
 * setValue, then update or cancelUpdate. update and deleteCurrent write to m_table through m_db
 * first, and only on success change the cells to match.
 */
#include "platform/dao/Recordset.h"

#include "platform/dao/Database.h"

#include <QDate>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace dao {

Recordset::Recordset(QStringList fieldNames)
    : m_fields(std::move(fieldNames))
{
    // Inserting from the last field back lets a lower index overwrite a higher one under the same
    // lowered name, so fields "Id" and "ID" both map "id" to 0.
    const int n = fieldCount();
    for (int i = n - 1; i >= 0; --i) m_index.insert(m_fields[i].toLower(), i); // first of equal names wins
}

// Appended cells count as a row only once finishRows runs.
void Recordset::appendInteger(qint64 v)
{
    Cell c;
    c.kind = Cell::Integer;
    c.integer = v;
    m_cells.push_back(c);
}

void Recordset::appendReal(double v)
{
    Cell c;
    c.kind = Cell::Real;
    c.real = v;
    m_cells.push_back(c);
}

namespace {

// Blocks given back are kept for the next set, up to a big dealer's whole customer list; what a
// bigger set leaves beyond that goes back to the system.
class BlockPool {
public:
    static constexpr size_t kKeep = 1024; // 64 MiB

    // A reused block is handed out whatever size is asked, so every caller must ask for one size;
    // takeBlock always asks kBlockBytes.
    char* take(size_t size)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                char* block = m_free.back();
                m_free.pop_back();
                return block;
            }
        }
        // The lock is already released, so a fresh allocation does not hold other threads waiting.
        return static_cast<char*>(::operator new(size));
    }
    void give(char* block)
    {
        {
            std::lock_guard lock(m_mutex);
            // Once kKeep blocks are held, any further block goes back to the system outside the
            // lock.
            if (m_free.size() < kKeep) {
                m_free.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }

private:
    std::mutex m_mutex;
    std::vector<char*> m_free;
};

// Never destroyed, so a set that outlives every other static object can still give its blocks back.
BlockPool& pool()
{
    static BlockPool* const p = new BlockPool;
    return *p;
}

} // namespace

// Block's deleter, so dropping a Block from a ByteStore hands its memory to the pool rather than
// freeing it.
void Recordset::ReturnBlock::operator()(char* block) const { pool().give(block); }

Recordset::Block Recordset::takeBlock() { return Block(pool().take(kBlockBytes)); }

void Recordset::CellStore::erase(size_t first, size_t count)
{
    // Moves every cell after the erased run down by count, one at a time. With 10 cells, erase(3,
    // 2) copies cells 5..9 to 3..7 and leaves 8. The min keeps a count that runs past the end from
    // wrapping the size. Blocks beyond the last one in use are then dropped.
    for (size_t i = first; i + count < m_size; ++i) (*this)[i] = (*this)[i + count];
    m_size -= std::min(count, m_size - first);
    m_blocks.resize((m_size + kBlockCells - 1) / kBlockCells);
}

void Recordset::CellStore::clear()
{
    m_blocks.clear();
    m_size = 0;
}

const char* Recordset::ByteStore::store(const char* data, size_t length)
{
    if (length == 0) return ""; // an empty text stays a text, never a Null
    // When the current block's remainder cannot hold the value, a value longer than a quarter
    // block gets its own memory; a shorter one opens a new block and gives up the old block's
    // remaining bytes.
    if (length > m_left) {
        if (length > kBlockBytes / 4) {
            // A long value gets memory of its own, so the current block's free end is not lost.
            m_long.push_back(std::make_unique_for_overwrite<char[]>(length));
            std::memcpy(m_long.back().get(), data, length);
            return m_long.back().get();
        }
        m_blocks.push_back(takeBlock());
        m_free = m_blocks.back().get();
        m_left = kBlockBytes;
    }
    // The bytes are not terminated; a cell keeps its own length. Block memory does not move while
    // held, so the returned pointer holds until clear.
    char* at = m_free;
    std::memcpy(at, data, length);
    m_free += length;
    m_left -= length;
    return at;
}

void Recordset::ByteStore::clear()
{
    m_blocks.clear();
    m_long.clear();
    m_free = nullptr;
    m_left = 0;
}

void Recordset::appendBytes(Cell::Kind kind, const char* data, int length)
{
    Cell c;
    c.kind = kind;
    c.length = quint32(length);
    c.bytes = m_bytes.store(data, size_t(length));
    m_cells.push_back(c);
}

// Null or invalid yields a default cell, which decode and field report as no value. Bool and every
// integer type become Integer; a QDate becomes "yyyy-MM-dd" text; any other type is stored as the
// text toString gives.
Recordset::Cell Recordset::encode(const QVariant& v)
{
    Cell c;
    if (!v.isValid() || v.isNull()) return c;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        c.kind = Cell::Integer;
        c.integer = v.toLongLong();
        return c;
    case QMetaType::Double:
    case QMetaType::Float:
        c.kind = Cell::Real;
        c.real = v.toDouble();
        return c;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        c.kind = Cell::Blob;
        c.length = quint32(b.size());
        c.bytes = m_bytes.store(b.constData(), size_t(b.size()));
        return c;
    }
    default: {
        const QByteArray b = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8()
                                                             : v.toString().toUtf8();
        c.kind = Cell::Text;
        c.length = quint32(b.size());
        c.bytes = m_bytes.store(b.constData(), size_t(b.size()));
        return c;
    }
    }
}

void Recordset::appendVariant(const QVariant& v) { m_cells.push_back(encode(v)); }

// A trailing part row is not counted: 7 cells over 3 fields give 2 rows. Zero fields give 0 rows.
void Recordset::finishRows()
{
    const int n = fieldCount();
    m_rowCount = n > 0 ? int(m_cells.size() / size_t(n)) : 0;
}

// Integers come back as qlonglong whatever type went in, so a Bool stored through encode reads
// back as 0 or 1.
QVariant Recordset::decode(const Cell& c) const
{
    switch (c.kind) {
    case Cell::Integer:
        return QVariant(qlonglong(c.integer));
    case Cell::Real:
        return QVariant(c.real);
    case Cell::Text:
        return QVariant(QString::fromUtf8(c.bytes, qsizetype(c.length)));
    case Cell::Blob:
        return QVariant(QByteArray(c.bytes, qsizetype(c.length)));
    default:
        return QVariant();
    }
}

Recordset::~Recordset() = default;

// Stops at the row count, the position past the last row; movePrevious stops at -1 and move clamps
// to the same range, so move(50) over 10 rows lands on 10.
void Recordset::moveNext()
{
    if (m_pos < m_rowCount) ++m_pos;
}

void Recordset::movePrevious()
{
    if (m_pos >= 0) --m_pos;
}

void Recordset::move(int row) { m_pos = row < 0 ? -1 : (row > m_rowCount ? m_rowCount : row); }

int Recordset::fieldIndex(const QString& name) const { return m_index.value(name.toLower(), -1); }

// While editing, a pending value shadows the stored one. During Add no stored row exists, so a
// field not yet set is Null. An unknown index or a cursor off any row is Null too.
QVariant Recordset::value(int index) const
{
    if (m_mode != EditMode::None && m_pending.contains(index)) return m_pending.value(index);
    if (m_mode == EditMode::Add || index < 0 || index >= fieldCount() || m_pos < 0 || m_pos >= m_rowCount)
        return QVariant();
    return decode(m_cells[size_t(m_pos) * size_t(fieldCount()) + size_t(index)]);
}

QVariant Recordset::value(const QString& name) const { return value(fieldIndex(name)); }

// Gives the cell without copying: bytes views memory in the store, valid until close. A pending
// field reports only its kind; its value comes from value().
Recordset::Field Recordset::field(int index) const
{
    Field f;
    if (m_mode != EditMode::None && m_pending.contains(index)) {
        f.kind = Field::Pending;
        return f;
    }
    if (m_mode == EditMode::Add || index < 0 || index >= fieldCount() || m_pos < 0 || m_pos >= m_rowCount) return f;
    const Cell& c = m_cells[size_t(m_pos) * size_t(fieldCount()) + size_t(index)];
    switch (c.kind) {
    case Cell::Integer:
        f.kind = Field::Integer;
        f.integer = c.integer;
        break;
    case Cell::Real:
        f.kind = Field::Real;
        f.real = c.real;
        break;
    case Cell::Text:
    case Cell::Blob:
        f.kind = c.kind == Cell::Text ? Field::Text : Field::Blob;
        f.bytes = std::string_view(c.bytes, c.length);
        break;
    default:
        break;
    }
    return f;
}

// Any values set before are discarded.
void Recordset::addNew()
{
    m_pending.clear();
    m_mode = EditMode::Add;
}

void Recordset::edit()
{
    m_pending.clear();
    m_mode = EditMode::Edit;
}

void Recordset::cancelUpdate()
{
    m_pending.clear();
    m_mode = EditMode::None;
}

// Setting the same field twice keeps the later value.
bool Recordset::setValue(const QString& name, const QVariant& v)
{
    const int i = fieldIndex(name);
    if (i < 0 || m_mode == EditMode::None) {
        m_error = { i < 0 ? int(ErrItemNotFound) : int(ErrGeneral),
                    i < 0 ? QStringLiteral("Item not found in this collection.")
                          : QStringLiteral("Update or CancelUpdate without AddNew or Edit."),
                    QStringLiteral("DAO.Recordset") };
        return false;
    }
    m_pending.insert(i, v);
    return true;
}

bool Recordset::update()
{
    m_error.clear();
    if (!m_db || !m_db->isOpen()) {
        m_error = { ErrObjectClosed, QStringLiteral("Object invalid or no longer set."), QStringLiteral("DAO.Recordset") };
        return false;
    }
    if (m_mode == EditMode::None) {
        m_error = { ErrGeneral, QStringLiteral("Update or CancelUpdate without AddNew or Edit."),
                    QStringLiteral("DAO.Recordset") };
        return false;
    }
    const int n = fieldCount();
    QStringList cols;
    QVariantList params;
    // Sorting keeps the columns and parameters in field order; m_sourceColumns gives each field's
    // table column.
    QList<int> order = m_pending.keys();
    std::sort(order.begin(), order.end());
    for (int i : order) {
        cols << quoteIdentifier(m_sourceColumns[i]);
        params << m_pending.value(i);
    }

    if (m_mode == EditMode::Add) {
        QString sql;
        // Nothing set gives a row of the table's defaults.
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table);
        } else {
            QStringList marks;
            for (int k = 0; k < cols.size(); ++k) marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        // Success means exactly one row changed.
        if (m_db->execute(sql, params) != 1) {
            m_error = m_db->lastError();
            return false;
        }
        m_lastInsertId = m_db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        // The new row joins the end of the set, as it would in a dynaset, read back with its defaults.
        QStringList all;
        for (const QString& c : m_sourceColumns) all << quoteIdentifier(c);
        auto row = m_db->openSnapshot(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(all.join(QStringLiteral(", ")), m_table),
                                      { m_lastInsertId });
        for (int c = 0; c < n; ++c) appendVariant(row && !row->eof() ? row->value(c) : m_pending.value(c));
        finishRows();
    } else {
        if (m_pos < 0 || m_pos >= m_rowCount) {
            m_error = { ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset") };
            return false;
        }
        // An edit with nothing set succeeds without touching the table.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols) sets << c + QStringLiteral(" = ?");
            QString where;
            QVariantList whereParams;
            const size_t base = size_t(m_pos) * size_t(n);
            // The row is found by its values as read. IS lets a Null match a Null. Without key
            // columns every column is compared, and only the first matching rowid is changed, so
            // of two identical rows one is updated.
            if (!m_keyColumns.isEmpty()) {
                QStringList conds;
                for (const QString& k : m_keyColumns) {
                    conds << quoteIdentifier(k) + QStringLiteral(" IS ?");
                    whereParams << decode(m_cells[base + size_t(m_sourceColumns.indexOf(k))]);
                }
                where = conds.join(QStringLiteral(" AND "));
            } else {
                QStringList conds;
                for (int c = 0; c < n; ++c) {
                    conds << quoteIdentifier(m_sourceColumns[c]) + QStringLiteral(" IS ?");
                    whereParams << decode(m_cells[base + size_t(c)]);
                }
                where = QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
                            .arg(m_table, conds.join(QStringLiteral(" AND ")));
            }
            const int changed = m_db->execute(
                QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), where),
                params + whereParams);
            // Any count but one means either the engine's own error or a row that no longer holds
            // the values read.
            if (changed != 1) {
                m_error = m_db->lastError().isSet()
                    ? m_db->lastError()
                    : Error { ErrWriteConflict, QStringLiteral("The row was changed or deleted by another user."),
                              QStringLiteral("DAO.Recordset") };
                return false;
            }
            // The cells change only after the table did, so a failed update leaves the set as it
            // was.
            for (int i : order) m_cells[base + size_t(i)] = encode(m_pending.value(i));
        }
    }
    m_pending.clear();
    m_mode = EditMode::None;
    return true;
}

bool Recordset::deleteCurrent()
{
    m_error.clear();
    // A closed database reports no current record here, unlike update.
    if (!m_db || !m_db->isOpen() || m_pos < 0 || m_pos >= m_rowCount) {
        m_error = { ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset") };
        return false;
    }
    const int n = fieldCount();
    const size_t base = size_t(m_pos) * size_t(n);
    QStringList conds;
    QVariantList params;
    // As in update, the row is matched on key columns or else every column, and only the first
    // matching rowid is deleted.
    const QStringList& cols = m_keyColumns.isEmpty() ? m_sourceColumns : m_keyColumns;
    for (const QString& k : cols) {
        conds << quoteIdentifier(k) + QStringLiteral(" IS ?");
        params << decode(m_cells[base + size_t(m_sourceColumns.indexOf(k))]);
    }
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
                            .arg(m_table, conds.join(QStringLiteral(" AND ")));
    if (m_db->execute(sql, params) != 1) {
        m_error = m_db->lastError().isSet()
            ? m_db->lastError()
            : Error { ErrWriteConflict, QStringLiteral("The row was changed or deleted by another user."),
                      QStringLiteral("DAO.Recordset") };
        return false;
    }
    // The cursor keeps its index, which now names the next row, or the past-the-end position after
    // deleting the last.
    m_cells.erase(base, size_t(n));
    --m_rowCount;
    return true;
}

void Recordset::close()
{
    m_open = false;
    // Clearing the byte store hands its blocks back to the pool.
    m_cells.clear();
    m_bytes.clear();
    m_rowCount = 0;
    m_pos = 0;
    m_db.reset();
}

} // namespace dao
