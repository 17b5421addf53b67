// Seeded random sequences of payment corrections and deletions on the small year file, payments with
// and without an older file's discount among them: amounts taken and refused, rows that are no
// payment, belong to another counterpart or are gone, counterparts that are gone, balances at the
// edge of 32 bits, and now and then a write the database stops. No step may move any counterpart
// off the balance rule, and a refused or failed one changes nothing.
#include "ledger/PaymentHistory.h"

#include "core/TextHelpers.h"

#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"

#include <climits>
#include <random>

namespace payment_property_test {

namespace {

class PaymentPropertyTest : public LedgerFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // The steps are checked against the balance rule, not against what reaches the disk: the
        // year file's commits do not wait for the disk, which was most of the test's time.
        if (HasFatalFailure()) return;
        ASSERT_GE(ActiveDB->execute(QStringLiteral("PRAGMA synchronous = OFF")), 0);
    }

    dao::Database& db() { return *ActiveDB; }

    template <typename T> const T& pick(const std::vector<T>& values)
    {
        return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    // A new payment of a counterpart, booked the way the entry window books one: the row and its
    // balance together, so the counterpart stays where it was on the rule.
    void addPayment(int customer, qint64 collect, qint64 dc)
    {
        // A balance at the bottom of 32 bits takes no more payments.
        const qint64 balance
            = ActiveDB->scalar(QStringLiteral("SELECT ifnull(TotNoPay, 0) FROM Customer WHERE Code = ?"), { customer }).toLongLong();
        if (balance - collect - dc < INT_MIN) return;
        const qint64 code = ActiveDB->scalar(QStringLiteral("SELECT ifnull(Max(Code), 0) + 1 FROM Trade")).toLongLong();
        exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, SaleUnit, DC, SaleAll, Collect, "
                              "DealDate, DeciDate, Decision) VALUES (%1, 5, 0, %2, -1, 0, %3, 0, %4, '2026-03-20', "
                              "'2026-03-20', 1)")
                   .arg(code)
                   .arg(customer)
                   .arg(dc)
                   .arg(collect),
            QStringLiteral("UPDATE Customer SET TotNoPay = ifnull(TotNoPay, 0) - %1 WHERE Code = %2")
                .arg(collect + dc)
                .arg(customer) });
    }

    // The stamp the payment history lists the row with; nothing for a row that is not there.
    std::optional<qint64> listed(const QString& rowCode)
    {
        const std::optional<qint32> code = CodeOf(rowCode);
        return code ? TradeRowShape().read(db(), *code) : std::nullopt;
    }

    QString someRowCode()
    {
        const QStringList codes = rows(QStringLiteral("SELECT Code FROM Trade WHERE Section = 5"));
        if (codes.isEmpty() || chance(15))
            return pick<QString>({ QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("999"), QString(),
                QStringLiteral("x") });
        return codes[between(0, int(codes.size()) - 1)];
    }
    QString ownerOf(const QString& rowCode)
    {
        const QString owner = NullToStr(ActiveDB->scalar(QStringLiteral("SELECT CuCode FROM Trade WHERE Code = ?"), { rowCode }));
        // Mostly the row's own counterpart; now and then another one, or one that is gone.
        if (owner.isEmpty() || chance(10)) return pick<QString>({ "1", "2", "3", "4", "99", "" });
        return owner;
    }

    std::mt19937 rng;
};

TEST_P(PaymentPropertyTest, CorrectionsAndDeletionsKeepEveryBalanceOnTheRule)
{
    rng.seed(GetParam());
    for (int customer : { 1, 2, 4 })
        for (int i = 0; i < 3; ++i) addPayment(customer, between(1, 50) * 1000, chance(40) ? between(1, 9) * 100 : 0);
    LedgerInvariant invariant(ActiveDB);
    for (int i = 0; i < 600; ++i) {
        bool arranged = false; // rows written around the steps under test: the baseline moves with them
        if (chance(4)) {
            arranged = true;
            // A balance at the edge of what 32 bits hold; the rule is held from there on.
            exec({ QStringLiteral("UPDATE Customer SET TotNoPay = %1 WHERE Code = %2")
                       .arg(pick<qint64>({ 2147480000, 0, 5000, -2147480000 }))
                       .arg(pick<int>({ 1, 2, 3, 4 })) });
        }
        if (chance(5)) {
            arranged = true;
            addPayment(pick<int>({ 1, 2, 3, 4 }), between(0, 30) * 1000, chance(50) ? 500 : 0);
        }
        if (arranged) invariant = LedgerInvariant(ActiveDB);

        const char* stopped = chance(8)
            ? pick<const char*>({ "BEFORE UPDATE ON Customer", "BEFORE UPDATE ON Trade", "BEFORE DELETE ON Trade" })
            : nullptr;
        if (stopped)
            exec({ QStringLiteral("CREATE TRIGGER stop %1 BEGIN SELECT RAISE(ABORT, 'x'); END").arg(QString::fromLatin1(stopped)) });
        const QString code = someRowCode();
        const QString owner = ownerOf(code);
        QString step;
        LedgerOutcome out;
        if (chance(60)) {
            const qint64 amount = pick<qint64>({ 0, 1000, 20000, 45000, 100000, -5000, 3000000000LL, -2147483000 });
            step = QStringLiteral("correct %1 of %2 to %3").arg(code, owner).arg(amount);
            out = CorrectPayment(db(), owner, code, listed(code), amount);
            if (out.status == LedgerStatus::Failed && out.message() != MsgPaymentSaveFailed && !out.changedElsewhere)
                ADD_FAILURE() << step.toStdString() << ": " << out.message().toStdString();
        } else {
            step = QStringLiteral("delete %1 of %2").arg(code, owner);
            out = DeletePayment(db(), owner, code, listed(code));
            if (!out.done() && out.message() != (out.changedElsewhere ? MsgChangedElsewhere : MsgDeleteFailed))
                ADD_FAILURE() << step.toStdString() << ": " << out.message().toStdString();
        }
        if (stopped) exec({ QStringLiteral("DROP TRIGGER stop") });
        ASSERT_TRUE(invariant.holdsAfter(step, out.status, true)) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PaymentPropertyTest, ::testing::Values(1U, 2U, 3U));

} // namespace

} // namespace payment_property_test
