// The register's writes without the window: the duplicate questions, new codes, the opening-balance
// row and its deltas, deletion leaving the goods lines, and each write being all or nothing.
#include "customers/CustomerStore.h"

#include "customers/CustomerFixture.h"

namespace customer_store_test {

namespace {

// The two duplicate questions CheckField must ask. Each is matched by its exact text, line break
// included, and paired below with the title the responder expects.
const QString kDupName = QStringLiteral("이미 등록된 상호명입니다.\r\n등록하시겠습니까?");
const QString kDupPhone = QStringLiteral("이미 등록된 전화번호입니다.\r\n등록하시겠습니까?");

// Each test starts from a fresh year file, opened by CustomerFixture, and a CustomerStore built on
// the shared ActiveDB connection. Rows seeded through exec are therefore the rows the store reads.
class CustomerStoreTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // The store is built only after the base SetUp, because ActiveDB is opened there by
        // OpenYearDB.
        store = std::make_unique<CustomerStore>(ActiveDB);
    }

    // Builds a minimal input: a name, a fixed contact name and first telephone, and an opening
    // balance given as text. Tests change fields on the returned copy as each rule needs.
    static CustomerInput input(const QString& name, const QString& balance = QStringLiteral("0"))
    {
        CustomerInput in;
        in.cName = name;
        in.uName = QStringLiteral("홍길동");
        in.tel[0] = QStringLiteral("02-123-4567");
        in.baseNoPay = balance;
        return in;
    }

    // The record as a window would show it now.
    static RowStamp shown(qint32 code) { return { code, CustomerStore::shape().read(*ActiveDB, code) }; }

    std::unique_ptr<CustomerStore> store;
};

// ---- CheckField

TEST_F(CustomerStoreTest, CheckFieldAsksAboutDuplicatesWithinTheSectionOnly)
{
    // Two customers in different sections, 0 and 2, so the cases can show that duplicates are
    // looked for only in the section passed to CheckField.
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home) VALUES "
                          "(1, 0, '한빛상사', '02-123-4567'), (2, 2, '도매상회', '031-555-1234')") });
    // edit is the window's state: 0 new, 1 change of the record named by code, 2 the browse state.
    // questions are the messages expected and reply is the answer given to each. expected is
    // CheckField's result as the cases show it: 1 after a refused name, 2 after a refused phone, 3
    // when accepted or nothing is asked, 0 when the changed record is missing.
    struct Case
    {
        const char* label;
        quint8 edit;
        const char* code;
        const char* name;
        const char* phone;
        quint8 section;
        QStringList questions;
        ui::Answer reply;
        quint8 expected;
    };
    // In "phone refused" the phone has blanks around it and still matches '02-123-4567'. "change
    // keeps own name and phone" shows record 1 is not its own duplicate, while record 2 taking
    // record 1's name is asked about.
    const Case cases[] = {
        { "name refused", 0, "", "한빛상사", "", 0, { kDupName }, ui::Answer::No, 1 },
        { "name accepted", 0, "", "한빛상사", "", 0, { kDupName }, ui::Answer::Yes, 3 },
        { "phone refused", 0, "", "새상호", " 02-123-4567 ", 0, { kDupPhone }, ui::Answer::No, 2 },
        { "both accepted", 0, "", "한빛상사", "02-123-4567", 0, { kDupName, kDupPhone }, ui::Answer::Yes, 3 },
        { "other class: no question", 0, "", "한빛상사", "02-123-4567", 2, {}, ui::Answer::Ok, 3 },
        { "dashes only: no phone test", 0, "", "", " - - ", 0, {}, ui::Answer::Ok, 3 },
        { "change keeps own name and phone", 1, "1", "한빛상사", "02-123-4567", 0, {}, ui::Answer::Ok, 3 },
        { "change to another's name", 1, "2", "한빛상사", "031-555-1234", 0, { kDupName }, ui::Answer::No,
            1 },
        { "change of a missing record", 1, "99", "x", "", 0, {}, ui::Answer::Ok, 0 },
        { "browse state skips the test", 2, "", "한빛상사", "02-123-4567", 0, {}, ui::Answer::Ok, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        quint8 answer = 0;
        {
            // The responder lives for one case only, so one case's expected questions never carry
            // over to the next.
            ScriptedResponder responder;
            for (const QString& q : c.questions)
                responder.expect(q, QStringLiteral("고객 중복"), c.reply);
            answer = store->CheckField(c.edit, QString::fromUtf8(c.code), QString::fromUtf8(c.name),
                QString::fromUtf8(c.phone), c.section);
            // Every question must offer No as its default, so a bare Enter on the dialog refuses
            // the duplicate.
            for (const ui::MessageRequest& r : responder.requests())
                EXPECT_EQ(r.defaultAnswer, ui::Answer::No);
        }
        EXPECT_EQ(answer, c.expected);
    }
}

// ---- codes

// Customer codes start at 1; the ledger's first row, as every writer's, gets 0.
TEST_F(CustomerStoreTest, FirstSaveInAnEmptyFileGetsCustomerOneAndTheLedgersFirstCode)
{
    ASSERT_EQ(store->LastSeq(), 0);
    // An empty balance string is accepted and stored as 0, as the rows below show.
    const StoreResult r = store->Save(input(QStringLiteral("한빛상사"), QString()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.code, 1);
    // The row written with the customer is the opening-balance line, Section 4. Its Code is 0 as
    // the ledger's first row, its CuCode is the new customer, and DealDate stays Null.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT Code, Section, CuCode, SaleAll, Collect, DC, Decision, DealDate FROM Trade")),
        QStringList { QStringLiteral("0|4|1|0|0|0|0|<null>") });
    // MapFile and DDD read back as empty strings, not Null as DealDate does.
    EXPECT_EQ(rows(QStringLiteral("SELECT BaseNoPay, TotNoPay, Lift, MapFile, DDD FROM Customer")),
        QStringList { QStringLiteral("0|0|0||") });
}

// Only customer 3 is listed, but the ledger still holds CuCode 7. The new code is 8, one above
// that, not 4. Its ledger row takes 12, one above the largest Trade Code of 11, and the CuCode -1
// row lowers nothing.
TEST_F(CustomerStoreTest, NewCodeStaysAboveTheLedgerLinesOfADeletedCustomer)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (3, 'a')"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuCode) VALUES (10, 1, 7), (11, 2, -1)") });
    const StoreResult r = store->Save(input(QStringLiteral("새고객")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.code, 8);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Trade WHERE CuCode = 8")),
        QStringList { QStringLiteral("12") });
}

// ---- Save: the column rules

TEST_F(CustomerStoreTest, SaveWritesTheColumnsByTheirRules)
{
    // "1,500" with its separator is stored as 1500 in BaseNoPay, TotNoPay and the ledger's
    // SaleAll.
    CustomerInput in = input(QStringLiteral("한빛상사"), QStringLiteral("1,500"));
    in.section = CuWhole;
    // A business number of only blanks and dashes is stored empty. "135-080" loses its dash. Addr2
    // takes what follows addrPrefix, " 12-3". "--" is empty in Customer but kept as typed in the
    // ledger's Tel_Home2. CuWhole is stored as Section 2.
    in.saNumber = QStringLiteral("   -  -     ");
    in.post = QStringLiteral("135-080");
    in.addrPrefix = QStringLiteral("서울 강남구 역삼동");
    in.addr = in.addrPrefix + QStringLiteral(" 12-3");
    in.tel
        = { QStringLiteral("02-123-4567"), QStringLiteral("--"), QStringLiteral("010-1234-5678"), QString() };
    in.status = true;
    const StoreResult r = store->Save(in);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Section, sa_number, Post, Addr2, Tel_Home, Tel_Home2, Tel_Home3, Status, "
                            "BaseNoPay, TotNoPay FROM Customer")),
        QStringList { QStringLiteral("2||135080| 12-3|02-123-4567||010-1234-5678|1|1500|1500") });
    EXPECT_EQ(rows(QStringLiteral("SELECT CuComp, CuName, Post, CuAddr1, Tel_Home2, SaleAll FROM Trade")),
        QStringList { QStringLiteral("한빛상사|홍길동|135080|서울 강남구 역삼동 12-3|--|1500") });

    // No address: Addr2 not written; no postal code: Null in Customer, "" in the ledger row.
    const StoreResult second = store->Save(input(QStringLiteral("둘째")));
    ASSERT_TRUE(second.ok);
    // The second customer has no address or postal code. Customer keeps Null in both columns,
    // while the ledger row's Post is an empty string.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT c.Post, c.Addr2, t.Post FROM Customer c JOIN Trade t ON t.CuCode = c.Code "
                  "WHERE c.Code = %1")
                       .arg(second.code)),
        QStringList { QStringLiteral("<null>|<null>|") });
}

TEST_F(CustomerStoreTest, AnOpeningBalanceOutsideTheMoneyRangeWritesNothing)
{
    // The balance is refused before anything is written: no Customer row exists afterwards.
    const StoreResult r = store->Save(input(QStringLiteral("a"), QStringLiteral("3000000000")));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Customer")).isEmpty());
}

// ---- Modify: the opening-balance delta

TEST_F(CustomerStoreTest, ChangedOpeningBalanceMovesTheRunningBalanceAndTheLedgerRowByTheDelta)
{
    const StoreResult saved = store->Save(input(QStringLiteral("한빛상사"), QStringLiteral("100000")));
    ASSERT_TRUE(saved.ok);
    const QString code = QString::number(saved.code);
    // A sale since: the running balance is no longer the opening balance, and a map sketch exists.
    exec({ QStringLiteral(
               "INSERT INTO Trade (Code, Section, CuCode, CuName, SaleAll) VALUES (50, 1, %1, 'old', 5000)")
               .arg(code),
        QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 5000, MapFile = 'm.skt' WHERE Code = %1")
            .arg(code) });

    // Joins each customer to its Section 4 ledger row, the opening-balance line.
    const QString balances
        = QStringLiteral("SELECT c.BaseNoPay, c.TotNoPay, t.SaleAll, c.MapFile FROM Customer c "
                         "JOIN Trade t ON t.CuCode = c.Code AND t.Section = 4");
    // Lowering the balance from 100000 to 80000 is a delta of -20000. TotNoPay goes from 105000 to
    // 85000, SaleAll to 80000, and MapFile stays. The new contact name also reaches the earlier
    // sale row 50.
    CustomerInput in = input(QStringLiteral("한빛상사"), QStringLiteral("80000"));
    in.uName = QStringLiteral("김철수");
    StoreResult r = store->Modify(shown(saved.code), in);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(rows(balances), QStringList { QStringLiteral("80000|85000|80000|m.skt") });
    EXPECT_EQ(rows(QStringLiteral("SELECT CuName FROM Trade WHERE Code = 50")),
        QStringList { QStringLiteral("김철수") });

    // Raising it back gives +20000, from 85000 to 105000. Each Modify applies the difference from
    // the stored BaseNoPay, not from the first balance.
    in.baseNoPay = QStringLiteral("100000");
    r = store->Modify(shown(saved.code), in);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(rows(balances), QStringList { QStringLiteral("100000|105000|100000|m.skt") });
}

TEST_F(CustomerStoreTest, ModifyOfARecordThatIsGoneFailsAndWritesNothing)
{
    // Only an orphan ledger row exists; customer 5 does not. The stamp read for it describes a
    // missing record, so Modify reports changedElsewhere and the row's SaleAll stays 100.
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, SaleAll) VALUES (1, 4, 5, 100)") });
    const StoreResult r = store->Modify(shown(5), input(QStringLiteral("x"), QStringLiteral("900")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.changedElsewhere);
    EXPECT_EQ(r.error, MsgChangedElsewhere);
    EXPECT_EQ(rows(QStringLiteral("SELECT SaleAll FROM Trade")), QStringList { QStringLiteral("100") });
}

// ---- Delete

TEST_F(CustomerStoreTest, DeleteRemovesOpeningBalanceAndPaymentsAndLeavesTheGoodsLines)
{
    // Customer 4 has ledger rows in sections 0, 1, 4 and 5. Delete removes the Section 4 and 5
    // rows (3 and 4) and keeps rows 1 and 2. Row 5 belongs to customer 5 and is untouched.
    exec({ QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (4, 'a'), (5, 'b')"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuCode) VALUES "
                       "(1, 0, 4), (2, 1, 4), (3, 4, 4), (4, 5, 4), (5, 4, 5)") });
    // The stamp is taken once and reused below, so the second Delete acts on a record already
    // gone.
    const RowStamp listed = shown(4);
    StoreResult r = store->Delete(listed);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Customer")), QStringList { QStringLiteral("5") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Trade ORDER BY Code")),
        (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5") }));

    // A record that is not there any more: nothing deleted, and the window is told.
    r = store->Delete(listed);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.changedElsewhere);
}

// ---- all or nothing

TEST_F(CustomerStoreTest, AFailingSecondStatementLeavesNothingWritten)
{
    // Triggers make every insert, update or delete on Trade fail. Each operation below therefore
    // fails at its ledger statement.
    exec({ QStringLiteral(
               "INSERT INTO Customer (Code, C_Name, BaseNoPay, TotNoPay) VALUES (1, 'a', 100, 100)"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, SaleAll) VALUES (1, 4, 1, 100)"),
        // The ledger refuses every change from here on, as a full or damaged file would.
        QStringLiteral(
            "CREATE TRIGGER no_insert BEFORE INSERT ON Trade BEGIN SELECT RAISE(FAIL, 'disk full'); END"),
        QStringLiteral(
            "CREATE TRIGGER no_update BEFORE UPDATE ON Trade BEGIN SELECT RAISE(FAIL, 'disk full'); END"),
        QStringLiteral(
            "CREATE TRIGGER no_delete BEFORE DELETE ON Trade BEGIN SELECT RAISE(FAIL, 'disk full'); END") });
    const QString before = QStringLiteral("SELECT Code, C_Name, BaseNoPay, TotNoPay FROM Customer");
    const QStringList customers = rows(before);

    StoreResult r = store->Save(input(QStringLiteral("새고객"), QStringLiteral("500")));
    EXPECT_FALSE(r.ok);
    // The error begins with the prefix of the step that failed, and that prefix differs between
    // Save and Modify.
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("기초잔액 저장"))) << r.error.toStdString();

    r = store->Modify(shown(1), input(QStringLiteral("바뀐이름"), QStringLiteral("300")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("기초잔액 수정"))) << r.error.toStdString();

    r = store->Delete(shown(1));
    EXPECT_FALSE(r.ok);

    QuickAddInput quick;
    quick.cName = QStringLiteral("빠른고객");
    r = store->QuickAdd(quick);
    EXPECT_FALSE(r.ok);

    // Customer rows equal those read before and the ledger is unchanged, so each failure rolled
    // back any write made before the ledger statement.
    EXPECT_EQ(rows(before), customers);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Code, SaleAll FROM Trade")), QStringList { QStringLiteral("1|100") });
    // No transaction may be left open on the shared connection after the failures.
    EXPECT_FALSE(ActiveDB->inTransaction());
}

// ---- QuickAdd: its own column rules

TEST_F(CustomerStoreTest, QuickAddWritesItsColumnsByItsRules)
{
    // The name is trimmed and CuWhole gives Section 2. The impossible date 1970-02-30 is stored as
    // Null, Regist is kept, and with no address prefix Addr2 is Null. The ledger row has Section 4
    // and SaleAll 0.
    QuickAddInput in;
    in.customerClass = CuWhole;
    in.cName = QStringLiteral(" 빠른상회 ");
    in.uName = QStringLiteral("1234");
    in.tel = QStringLiteral("02-1234-567");
    in.addr = QStringLiteral("부산 해운대구");
    in.birthDate = QStringLiteral("1970-02-30");
    in.regist = QStringLiteral("2026-01-05");
    in.baseNoPay = QStringLiteral("0");
    StoreResult r = store->QuickAdd(in);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT Section, C_Name, U_Name, Post, Addr2, Tel_Home, BirthDay, Regist, sa_number "
                  "FROM Customer")),
        QStringList { QStringLiteral("2|빠른상회|1234|<null>|<null>|02-1234-567|<null>|2026-01-05|<null>") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Section, SaleAll, CuSection, Decision FROM Trade")),
        QStringList { QStringLiteral("4|0|0|0") });

    // supplier stores Section 1 whatever the class. With it the valid birth date is still stored
    // as Null, and a Regist of only blanks and dashes becomes Null. This is code 2, the next after
    // the first quick-add.
    in.supplier = true;
    in.birthDate = QStringLiteral("1970-02-03");
    in.regist = QStringLiteral("    -  -  ");
    r = store->QuickAdd(in);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT Section, BirthDay, Regist FROM Customer WHERE Code = 2")),
        QStringList { QStringLiteral("1|<null>|<null>") });

    // As a customer again, code 3, the same date is stored wrapped in '#' marks, and Addr2 holds
    // the address after its prefix, " 5번지".
    in.supplier = false;
    in.addrPrefix = QStringLiteral("부산 해운대구");
    in.addr = in.addrPrefix + QStringLiteral(" 5번지");
    r = store->QuickAdd(in);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT BirthDay, Addr2 FROM Customer WHERE Code = 3")),
        QStringList { QStringLiteral("#1970-02-03#| 5번지") });
}

} // namespace

} // namespace customer_store_test
