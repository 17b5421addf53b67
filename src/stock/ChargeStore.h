// The reads and writes of delivery staff and vehicles (Charge) without a window: the list with its
// company names, a row's company, the next code, and the insert, change and delete the register and
// the quick-add make.
#pragma once

#include "core/Global.h"
#include "core/RowGuard.h"
#include "core/StoreResult.h"

#include <QString>
#include <optional>

// A Charge row as it is written; the windows apply their box rules before filling it.
struct ChargeRow
{
    QString name;
    QString certificate;
    QString post;
    QString addr1;
    QString telHome;
    QString hPhone;
    QString joinD; // the company's Customer.Code as text, "" = no company
    QString bNote;
};

class ChargeStore
{
public:
    explicit ChargeStore(DbPtr db);

    const DbPtr& db() const { return m_db; }

    // The company code a JoinD text names: digits (blanks around them allowed) within the range of a
    // code. Empty, anything else, or a number too large is no company.
    static std::optional<qint32> JoinDCode(const QString& joinD);

    // The register's list: Name, company name ("" when none), Tel_Home, HPhone, Addr1, BNote, Code,
    // ordered by JoinD as text (no company first), then by name. One query over both tables.
    static QString ListSql();
    RsPtr OpenList() const;

    // The company's C_Name, or "" when the code names no company or no customer.
    QString CompanyNameOf(const QString& joinD) const;


    // A new row under the next code; ok carries the code.
    StoreResult Insert(const ChargeRow& row);
    // What the register shows of a person or vehicle and writes back.
    static const RowShape& shape();

    // The row as `shown`, overwritten with `row`. Refused with changedElsewhere when it no longer
    // holds what was shown (changed, gone, or another made under its code).
    StoreResult Update(const RowStamp& shown, const ChargeRow& row);
    // The row as `shown`; refused the same way.
    StoreResult Delete(const RowStamp& shown);

    // A masked telephone or mobile box: "" when it holds nothing but "-" and blanks, else its text,
    // trimmed of blanks when asked.
    static QString PhoneValue(const QString& boxText, bool trim);

private:
    StoreResult failure(const QString& step) const;
    std::optional<StoreResult> refusedAsShown(const RowStamp& shown) const;

    DbPtr m_db;
};
