// Seeded random sequences of reservation steps on the small year file: new reservations for existing
// and vanished customers, changes with and without another customer, deletions and releases aimed
// at reservations, at released ones, at finished sale lines, payments and codes that name nothing.
// No step may move a balance or a stock off the bookkeeping rule, and one that finds no reservation
// must leave every table as it was.
#include "ledger/ReserveBook.h"

#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"

#include <random>

namespace reservation_property_test {

namespace {

class ReservationPropertyTest : public LedgerFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    dao::Database& db() { return *ActiveDB; }

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    qint64 someCode()
    {
        const QStringList codes = rows(QStringLiteral("SELECT Code FROM Trade"));
        if (codes.isEmpty() || chance(10)) return 999;
        return codes[between(0, int(codes.size()) - 1)].toLongLong();
    }
    ReserveEntry someEntry()
    {
        ReserveEntry entry;
        const qint64 customer = std::vector<qint64> { 1, 2, 4, 99 }[size_t(between(0, 3))];
        entry.customer = ReadReserveCustomer(db(), customer);
        entry.phone = std::vector<QString> { QStringLiteral("-"), QStringLiteral("02-123-4567"), QString() }[size_t(between(0, 2))];
        if (chance(70)) entry.dealDate = QDate(2026, between(1, 12), between(1, 28));
        if (chance(70)) entry.rDate = QDate(2026, between(1, 12), between(1, 28));
        return entry;
    }
    // The row as a reservation list shows it: its code and its stamp as stored now.
    RowStamp listed(qint64 code) { return { code, ReserveRowShape().read(db(), code) }; }
    bool isReservation(qint64 code)
    {
        return rowsText(QStringLiteral("SELECT count(*) FROM Trade WHERE Code = %1 AND Reserve = 1").arg(code)) == "1";
    }

    std::mt19937 rng { GetParam() };
};

TEST_P(ReservationPropertyTest, NoStepMovesABalanceOrAStock)
{
    LedgerInvariant invariant(ActiveDB);
    for (int step = 0; step < 120; ++step) {
        const int kind = between(0, 3);
        QString name;
        int changed = 0;
        bool expectsChange = true;
        int expected = 0; // what a step that changes nothing returns
        if (kind == 0) {
            const ReserveEntry entry = someEntry();
            expectsChange = entry.customer.has_value();
            changed = InsertReservation(db(), entry);
            name = QStringLiteral("insert");
        } else {
            const qint64 code = someCode();
            expectsChange = isReservation(code);
            // A row not there at all cannot have been listed: it counts as deleted elsewhere.
            if (!listed(code).isSet()) expected = ReserveChangedElsewhere;
            if (kind == 1) {
                ReserveEntry entry = someEntry();
                if (chance(50)) entry.customer.reset();
                changed = UpdateReservation(db(), listed(code), entry);
                name = QStringLiteral("change %1").arg(code);
            } else if (kind == 2) {
                changed = DeleteReservation(db(), listed(code));
                name = QStringLiteral("delete %1").arg(code);
            } else {
                changed = ReleaseReservation(db(), listed(code));
                name = QStringLiteral("release %1").arg(code);
            }
        }
        const QString label = QStringLiteral("step %1: %2").arg(step).arg(name);
        EXPECT_EQ(changed, expectsChange ? 1 : expected) << label.toStdString();
        ASSERT_TRUE(invariant.holdsAfter(label, changed == 1 ? LedgerStatus::Done : LedgerStatus::Refused, true));
    }
    // Whatever was released is an ordinary sale line without amounts.
    EXPECT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade WHERE Code > 11 AND Reserve = 0 AND "
                                      "(Section <> 1 OR SaleAll <> 0 OR Collect <> 0 OR Quantity <> 0)")),
        "0");
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReservationPropertyTest, ::testing::Values(1u, 7u, 2026u));

} // namespace

} // namespace reservation_property_test
