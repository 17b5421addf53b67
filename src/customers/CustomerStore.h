// The writes of the customer register and the customer quick-add: a new counterpart with its
// opening-balance ledger row, a change with its balance delta, a deletion, and the duplicate test.
#pragma once

#include "core/Global.h"
#include "core/RowGuard.h"
#include "core/StoreResult.h"

#include <QString>
#include <array>
#include <optional>

// The characters the Customer columns (and the ledger's copies of them) take: each box of the
// register and of the quick-add holds no more than the column it is written to.
namespace customer_columns {
constexpr int kCName = 50, kUName = 50, kPost = 10, kAddr = 100, kTel = 20, kOtherTel = 14, kBirthDay = 20,
              kRegist = 20, kNote = 200;
} // namespace customer_columns

// What the register's fields hold, as typed; the store applies the column rules itself.
struct CustomerInput
{
    int section = CuGeneral;
    QString cName; // 상호
    QString uName; // 성명
    QString saNumber; // masked "###-##-#####"; nothing but its dashes and blanks counts as none
    QString post; // "###-###" or digits
    QString addr; // the full address
    QString addrPrefix; // what the postal lookup wrote before the street number ("" = no lookup)
    std::array<QString, 4> tel; // Tel_Home .. Tel_Home4 with their dashes
    QString birthDay; // 업태
    QString regist; // 업종
    QString bNote;
    bool status = false; // moved away
    QString baseNoPay; // the opening balance as typed; empty counts as 0
};

// What the quick-add window's boxes hold, as typed.
struct QuickAddInput
{
    bool supplier = false;
    int customerClass = CuGeneral; // CuGeneral or CuWhole; ignored for a supplier
    QString cName; // 상호/성명
    QString uName; // 카드번호
    QString tel;
    QString post;
    QString addr;
    QString addrPrefix;
    QString bNote;
    QString baseNoPay;
    QString birthDate; // "####-##-##"
    QString regist; // "####-##-##"
    bool status = false;
};

class CustomerStore
{
public:
    // Answers of CheckField.
    enum Check : quint8 { CheckNotFound = 0, CheckRefusedName = 1, CheckRefusedPhone = 2, CheckGoOn = 3 };

    explicit CustomerStore(DbPtr db);

    const DbPtr& db() const { return m_db; }

    // The duplicate test before a save: byEdit 0 a new record, 1 a change of sCode, anything else
    // goes on at once. Asks the operator about a duplicate name or telephone in Section byMode.
    quint8 CheckField(
        quint8 byEdit, const QString& sCode, const QString& sField1, const QString& sField2, quint8 byMode);

    // The highest Trade.Code (0 in an empty ledger); nullopt when the query fails.
    std::optional<qint32> LastSeq();

    // What the register shows of a customer and writes back. The outstanding total is not among
    // them: every sale and payment at any desk moves it, so a change of the memo is not refused for
    // it, and the register never writes it back (only moves it by the change of the opening balance).
    static const RowShape& shape();

    // A new Customer row and its opening-balance row, both or neither.
    StoreResult Save(const CustomerInput& input);
    // The record as `shown`, its opening-balance rows and total moved by the change of the opening
    // balance and its person's name copied into its goods lines, all or nothing. Refused with
    // changedElsewhere when the record no longer holds what was shown (changed, gone, re-made).
    StoreResult Modify(const RowStamp& shown, const CustomerInput& input);
    // The record as `shown` with its opening-balance and payment rows; its goods lines stay. Refused
    // with changedElsewhere when the record no longer holds what was shown.
    StoreResult Delete(const RowStamp& shown);
    // The quick-add's new counterpart with its opening-balance row, both or neither.
    StoreResult QuickAdd(const QuickAddInput& input);

    // Whole won typed in a money box: "" is 0, separators allowed; nullopt when not a number or
    // outside the 32-bit range of the money columns.
    static std::optional<qint32> parseMoney(const QString& text);
    // A masked box holding nothing but dashes and blanks counts as empty.
    static bool holdsOnlyDashes(const QString& text);

private:
    bool ExistsInSection(const QString& field, const QString& value, int section);
    StoreResult insertWithOpeningBalance(
        const QList<QPair<QString, QVariant>>& customer, const QList<QPair<QString, QVariant>>& trade);
    StoreResult failure(const QString& step) const;
    std::optional<StoreResult> refusedAsShown(const RowStamp& shown);

    DbPtr m_db;
};
