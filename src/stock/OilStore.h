// The writes of the oil register, the oil quick-add and the removed-oils window, without a window: a
// new oil with its opening-stock row, a revival by name, a change, a removal, a restore and a
// deletion for good, each with the rows it changed checked.
#pragma once

#include "core/Global.h"
#include "core/RowGuard.h"
#include "core/StoreResult.h"
#include "platform/dao/Database.h"

#include <QString>
#include <optional>

// What the entry fields hold, as typed; the store parses and checks the numbers itself.
struct OilInput
{
    QString name;
    QString cost; // purchase price, two decimals
    QString sale; // sale price, two decimals
    QString stock; // current stock, a whole number
    QString initQty; // opening quantity, a whole number
};

// An oil as the register's list showed it: the oil row, its stock apart (every purchase and sale at
// any desk moves it, so a change of the price is not refused for it), and its opening-stock row.
struct OilShown
{
    RowStamp oil;
    RowStamp stock;
    RowStamp opening;
    qint32 stockShown = 0; // the stock the field showed: only a typed other figure is written
};

// Oil.Stock of the oil with that Code, as stored; 0 when there is no such oil, its stock is empty or
// the code is not a whole number.
double OilStock(const QString& sCode);
double OilStock(dao::Database& db, const QString& sCode);

// The opening quantity of the oil (its opening-stock row's Quantity, halves to even), read through
// ActiveDB; 0 when there is no such row, its quantity is empty or the code is not a number.
qint32 PrevInitStock(const QString& sCode);

class OilStore
{
public:
    explicit OilStore(DbPtr db);

    // The input a save of these inputs refuses, the first in the order its message names them; None
    // when every figure can be taken. The window puts the operator back in that box.
    enum class Field { None, Name, Cost, Sale, InitQty, Stock };
    static Field refusedField(const OilInput& input);

    const DbPtr& db() const { return m_db; }

    // The oil whose name, blanks around it removed, equals the name so trimmed (active or removed;
    // the last one when there are several); nullopt when there is none.
    std::optional<qint32> FindByName(const QString& name);

    // The register's new entry: a new oil with its opening-stock row, or, under an existing name,
    // that oil revived with the typed figures. Both rows or neither. A new oil's code is above every
    // oil code this file and the year files beside it ever handed out or their ledgers name
    // (SharedCodeTransaction), so an oil deleted for good, or one of the other year, never lends its
    // ledger lines or its stock to it.
    StoreResult SaveNew(const OilInput& input);
    // The quick-add: as SaveNew, with one quantity for both figures; a revived oil's stock moves by
    // the change of its opening quantity. Reads the figures through ActiveDB, so it runs on ActiveDB.
    StoreResult QuickAdd(const OilInput& input);
    // What a window shows of an oil row and of its opening-stock row (keyed by its Trade.Code), and
    // the stock alone.
    static const RowShape& oilShape();
    static const RowShape& stockShape();
    static const RowShape& openingShape();

    // The listed oil and its opening-stock row overwritten with the typed figures; the stock only when
    // the operator typed another figure than the one shown. Refused with changedElsewhere when a row
    // no longer holds what was shown (the stock only counts when it is written).
    StoreResult Modify(const OilShown& shown, const OilInput& input);

    // Takes the oil as shown out of use; keepShown is the answer whether the stock views go on
    // showing it. Fails with the register's own message when no row changed.
    StoreResult Remove(const RowStamp& shown, bool keepShown);
    // Puts a removed oil, as shown, back into use.
    StoreResult Restore(const RowStamp& shown);
    // Deletes the removed oil as shown; its opening-stock row and its ledger lines stay.
    StoreResult DeleteForGood(const RowStamp& shown);

    // "" is 0; thousands separators allowed. nullopt for anything that is not a number.
    static std::optional<double> parsePrice(const QString& text);
    static std::optional<qint32> parseWhole(const QString& text);
    // A price or quantity as a caller's field shows it: no separators, no trailing zeros.
    static QString numberText(double value);

private:
    struct Figures
    {
        QString name;
        double cost = 0;
        double sale = 0;
        qint32 stock = 0;
        qint32 initQty = 0;
    };
    std::optional<Figures> parse(const OilInput& input, QString* error) const;
    // A new oil, or the found one revived, with stockOf giving the stock to write for a found code.
    template <class StockOf> StoreResult saveByName(const Figures& figures, StockOf stockOf);
    bool writeOpeningRow(qint32 code, const Figures& figures);
    StoreResult failure(const QString& step) const;
    // Inside the write's transaction: nothing when the row holds what was shown, else the answer.
    std::optional<StoreResult> refusedAsShown(const RowStamp& shown, const RowShape& shape) const;

    DbPtr m_db;
};
