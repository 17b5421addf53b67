// A prepared insert bound value by value, by type, against real SQLite files: what it stores, what it
// refuses (exactly what the variant path refuses), and how it behaves after a failed row.
#include "platform/dao/Database.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace typed_insert_test {

using namespace dao;

namespace {

class TypedInsertTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<Database> db;

    void SetUp() override
    {
        db = Database::create(dir.filePath(QStringLiteral("typed.mdb")));
        ASSERT_TRUE(db);
        // Made the way the program makes its columns: sizes and ranges are the table's rules.
        ASSERT_TRUE(db->createTable(QStringLiteral("Line"),
            { FieldDef { QStringLiteral("Code"), TypeLong, 0, true, true, {} },
                FieldDef { QStringLiteral("Name"), TypeText, 10, true, false, {} },
                FieldDef { QStringLiteral("Quant"), TypeDouble, 0, true, false, {} },
                FieldDef { QStringLiteral("Big"), TypeBigInt, 0, true, false, {} } }));
    }

    std::unique_ptr<Statement> insert()
    {
        auto s = db->prepareStatement(QStringLiteral("INSERT INTO Line (Code, Name, Quant, Big) VALUES (?, ?, ?, ?)"));
        EXPECT_TRUE(s);
        return s;
    }

    int rows() { return db->scalar(QStringLiteral("SELECT count(*) FROM Line")).toInt(); }
    QString name(int code) { return db->scalar(QStringLiteral("SELECT Name FROM Line WHERE Code = ?"), { code }).toString(); }
};

QString cc(char16_t c)
{
    return QString(QChar(c));
}

TEST_F(TypedInsertTest, EachTypeIsStoredAsItsOwnTypeAndReadsBackTheSame)
{
    const auto s = insert();
    const QString fire = QString::fromUcs4(U"\U0001F525");
    EXPECT_EQ(s->bindInteger(1).bindText(QStringLiteral("가나 é") + fire).bindReal(1234.5).bindInteger(8000000000LL).run(), 1);
    EXPECT_EQ(s->bindInteger(2).bindText(QString()).bindReal(-0.25).bindNull().run(), 1);
    EXPECT_EQ(s->bindInteger(3).bindText(QStringLiteral("")).bindNull().bindInteger(-8000000000LL).run(), 1);
    const auto row = [&](int code) {
        return db->openSnapshot(QStringLiteral("SELECT typeof(Name), Name, typeof(Quant), Quant, typeof(Big), Big FROM Line "
                                               "WHERE Code = ?"),
            { code });
    };
    auto r = row(1);
    ASSERT_TRUE(r && !r->eof());
    EXPECT_EQ(r->value(0).toString(), QStringLiteral("text"));
    EXPECT_EQ(r->value(1).toString(), QStringLiteral("가나 é") + fire);
    EXPECT_EQ(r->value(2).toString(), QStringLiteral("real"));
    EXPECT_EQ(r->value(3).toDouble(), 1234.5);
    EXPECT_EQ(r->value(4).toString(), QStringLiteral("integer"));
    EXPECT_EQ(r->value(5).toLongLong(), 8000000000LL);
    r = row(2);
    ASSERT_TRUE(r && !r->eof());
    EXPECT_EQ(r->value(0).toString(), QStringLiteral("text")) << "an empty text is no Null, as through a variant";
    EXPECT_EQ(r->value(4).toString(), QStringLiteral("null"));
    r = row(3);
    ASSERT_TRUE(r && !r->eof());
    EXPECT_EQ(r->value(0).toString(), QStringLiteral("text"));
    EXPECT_EQ(r->value(2).toString(), QStringLiteral("null"));
    EXPECT_EQ(r->value(5).toLongLong(), -8000000000LL);
}

// The same texts through both paths, row by row on one statement each: the same rows, the same stored
// bytes, the same error number and words.
TEST_F(TypedInsertTest, TextsAreMadeFitAndRefusedExactlyAsThroughVariants)
{
    const QString fire = QString::fromUcs4(U"\U0001F525");
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        { "plain", QStringLiteral("abc") },
        { "Korean", QStringLiteral("보일러등유") },
        { "tab, CR and LF stay", QStringLiteral("ab\tc\r\nd") },
        { "other control characters go", QStringLiteral("a") + cc(1) + u'b' + cc(0x1b) + u'c' + cc(0x7f) + u'd' + cc(0x85) + u'e' },
        { "the last control characters of each range go", cc(0x1f) + u'x' + cc(0x9f) + cc(0x80) },
        { "the first characters past them stay", cc(0x20) + cc(0xa0) + cc(0x7e) + cc(0x100) },
        { "a NUL goes", QStringLiteral("가") + cc(0) + QStringLiteral("나") },
        { "only characters that go", cc(0) + cc(1) + cc(0x90) },
        { "a NUL does not hide the rest from the size check", QStringLiteral("x") + cc(0) + QString(20, u'y') },
        { "two-byte and three-byte edges", cc(0x7ff) + cc(0x800) + cc(0xffff) + cc(0xfffe) + cc(0xfeff) },
        { "ten characters outside the basic plane fit ten", fire.repeated(10) },
        { "eleven do not", fire.repeated(11) },
        { "the last plane's last character", QString::fromUcs4(U"\U0010FFFF") },
        { "a lone high surrogate before a letter", QStringLiteral("A") + cc(0xD83D) + u'B' },
        { "a lone low surrogate", QStringLiteral("A") + cc(0xDC00) },
        { "a high surrogate at the end", QStringLiteral("A") + cc(0xD83D) },
        { "a pair split by a character that goes", cc(0xD83D) + cc(1) + cc(0xDD25) },
        { "a pair in the wrong order", cc(0xDD25) + cc(0xD83D) },
    };
    const auto variants = insert();
    const auto typed = insert();
    int code = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int viaVariant = variants->execute({ ++code, c.text, 1.5, 7 });
        const Error variantError = db->lastError();
        const QVariant variantName = db->scalar(QStringLiteral("SELECT Name FROM Line WHERE Code = ?"), { code });
        const int viaTyped = typed->bindInteger(++code).bindText(c.text).bindReal(1.5).bindInteger(7).run();
        const Error typedError = db->lastError();
        const QVariant typedName = db->scalar(QStringLiteral("SELECT Name FROM Line WHERE Code = ?"), { code });
        EXPECT_EQ(viaTyped, viaVariant);
        EXPECT_EQ(typedError.number, variantError.number);
        EXPECT_EQ(typedError.description, variantError.description);
        EXPECT_EQ(typedName.isNull(), variantName.isNull());
        EXPECT_EQ(typedName.toString(), variantName.toString());
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT hex(Name) FROM Line WHERE Code = ?"), { code }).toString(),
            db->scalar(QStringLiteral("SELECT hex(Name) FROM Line WHERE Code = ?"), { code - 1 }).toString());
    }
    // The variant path's own refusal is the operator's message, not a fault of the statement.
    EXPECT_EQ(typed->bindInteger(1000).bindText(cc(0xDC00)).bindReal(0).bindInteger(0).run(), -1);
    EXPECT_EQ(db->lastError().number, ErrUnstorableText);
    EXPECT_FALSE(db->lastError().description.isEmpty());
}

// Rows of a transaction that fails midway (a refused text, a row the table's rules refuse, a row of
// the wrong shape) are all gone with its rollback; the statement then writes the next row whole, with
// nothing of the failed row's values.
TEST_F(TypedInsertTest, AFailedRowLeavesTheTransactionsRowsOutAndTheStatementReusable)
{
    const auto s = insert();
    const struct {
        const char* what;
        std::function<int(Statement&)> failingRow;
        int result;
        int number;
    } cases[] = {
        { "a text that is not Unicode",
            [](Statement& st) { return st.bindInteger(50).bindText(cc(0xD800)).bindReal(9).bindInteger(9).run(); }, -1,
            ErrUnstorableText },
        { "a name too long", [](Statement& st) { return st.bindInteger(50).bindText(QString(11, u'z')).bindReal(9).bindInteger(9).run(); },
            0, ErrFieldTooSmall },
        { "a key already given", [](Statement& st) { return st.bindInteger(1).bindText(u"dup").bindReal(9).bindInteger(9).run(); }, 0,
            ErrDuplicateKey },
        { "too few values", [](Statement& st) { return st.bindInteger(50).bindText(u"few").run(); }, -1, ErrTooFewParameters },
        { "too many values",
            [](Statement& st) { return st.bindInteger(50).bindText(u"many").bindReal(9).bindInteger(9).bindNull().run(); }, -1,
            ErrTooFewParameters },
        { "a refused text in a row of too few values", [](Statement& st) { return st.bindInteger(50).bindText(cc(0xDC00)).run(); },
            -1, ErrTooFewParameters },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Transaction tx(*db);
            ASSERT_TRUE(tx.isActive());
            for (int code = 1; code <= 3; ++code)
                ASSERT_EQ(s->bindInteger(code).bindText(QStringLiteral("줄%1").arg(code)).bindReal(code).bindInteger(code).run(), 1);
            EXPECT_EQ(c.failingRow(*s), c.result);
            EXPECT_EQ(db->lastError().number, c.number) << db->lastError().description.toStdString();
            // The caller gives up: no commit.
        }
        EXPECT_EQ(rows(), 0);
        // A row whose values are all bound anew, the failed row's placeholders included.
        ASSERT_EQ(s->bindInteger(7).bindText(u"다음").bindReal(2.5).bindNull().run(), 1) << db->lastError().description.toStdString();
        EXPECT_EQ(db->lastError().number, ErrNone);
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(name(7), QStringLiteral("다음"));
        EXPECT_TRUE(db->scalar(QStringLiteral("SELECT Big FROM Line WHERE Code = 7")).isNull());
        ASSERT_GE(db->execute(QStringLiteral("DELETE FROM Line")), 0);
    }
    // A row the caller did not bind at all writes nothing, not the last row again.
    EXPECT_EQ(s->run(), -1);
    EXPECT_EQ(db->lastError().number, ErrTooFewParameters);
    EXPECT_EQ(rows(), 0);
    // Both paths on one statement, one after the other.
    EXPECT_EQ(s->execute({ 8, QStringLiteral("변수"), 1, 1 }), 1);
    EXPECT_EQ(s->bindInteger(9).bindText(u"형").bindReal(1).bindInteger(1).run(), 1);
    EXPECT_EQ(s->execute({ 10, QStringLiteral("변수2"), 1, 1 }), 1);
    EXPECT_EQ(rows(), 3);
}

} // namespace

} // namespace typed_insert_test
