// The texts windows hand to a report, taken apart: what is accepted, what each part becomes, and
// what is refused before it could reach the database.
#include "platform/report/ReportExpressions.h"

#include <gtest/gtest.h>

namespace report_expressions_test {

using namespace report;

namespace {

// Each case gives the text, whether parseFormula accepts it, and the expected name and value. An
// apostrophe between matching outer quotes stays in the value, as in O'Neil, and an empty pair
// gives an empty value. A missing or mismatched closing quote, an unquoted value, a missing name
// and a two-word name are refused.
TEST(ReportExpressions, FormulasAreANameAndAQuotedValueTakenAsItStands)
{
    const struct
    {
        QString text;
        bool ok;
        QString name, value;
    } cases[] = {
        { "title = '구매 미지불 현황'", true, "title", "구매 미지불 현황" },
        { "sDate1 = '    -  -  '", true, "sDate1", "    -  -  " }, // an empty date box
        { "sSum1='1,234,567'", true, "sSum1", "1,234,567" },
        { "  head2 = \"구매 금액\"  ", true, "head2", "구매 금액" },
        { "title = 'O'Neil'", true, "title", "O'Neil" },
        { "title = ''", true, "title", "" },
        { "title = 구매", false, {}, {} },
        { "title = '구매", false, {}, {} },
        { "title = '구매\"", false, {}, {} },
        { "= '구매'", false, {}, {} },
        { "my title = '구매'", false, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto f = parseFormula(c.text);
        // ASSERT ends the whole test at the first wrong acceptance, so the fields of an empty
        // optional are never read.
        ASSERT_EQ(f.has_value(), c.ok);
        if (!f) continue;
        EXPECT_EQ(f->name, c.name);
        EXPECT_EQ(f->value, c.value);
    }
}

// Only a braced table.column, one comparison operator and a literal are accepted, with blanks
// inside the braces trimmed. The rejected cases show a trailing OR, a bare word on the right, a
// semicolon inside the braces, a missing table, missing braces and a doubled '='.
TEST(ReportExpressions, ASelectionIsOneComparisonOfAFieldWithANumberOrAText)
{
    const struct
    {
        QString text;
        bool ok;
        QString table, column, op;
        QVariant value;
    } cases[] = {
        { "{Customer.Section} = 0", true, "Customer", "Section", "=", qlonglong(0) },
        { "{ customer . section }<>2", true, "customer", "section", "<>", qlonglong(2) },
        { "{Trade.Quantity} >= -1.5", true, "Trade", "Quantity", ">=", -1.5 },
        { "{Customer.C_Name} = '홍길동'", true, "Customer", "C_Name", "=", QStringLiteral("홍길동") },
        { "{Customer.Section} = 0 OR 1 = 1", false, {}, {}, {}, {} },
        { "{Customer.Section} = Section", false, {}, {}, {}, {} },
        { "{Customer.Section; DROP TABLE Customer} = 0", false, {}, {}, {}, {} },
        { "{Section} = 0", false, {}, {}, {}, {} },
        { "Customer.Section = 0", false, {}, {}, {}, {} },
        { "{Customer.Section} == 0", false, {}, {}, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto s = parseSelection(c.text);
        ASSERT_EQ(s.has_value(), c.ok);
        if (!s) continue;
        EXPECT_EQ(s->table, c.table);
        EXPECT_EQ(s->column, c.column);
        EXPECT_EQ(s->op, c.op);
        EXPECT_EQ(s->value, c.value);
        // The type id is checked separately, so an integer must come back as qlonglong and a
        // decimal as double, not merely as an equal value.
        EXPECT_EQ(s->value.typeId(), c.value.typeId());
    }
}

// A sort field is an optional '+' or '-' followed by one braced field, with surrounding blanks
// allowed. Only the column is kept, in its written case, and only a leading '-' makes it
// descending. A trailing word, missing braces or any other sign is refused.
TEST(ReportExpressions, ASortFieldIsADirectionAndOneField)
{
    const struct
    {
        QString text;
        bool ok;
        QString column;
        bool descending;
    } cases[] = {
        { "+{customer.code}", true, "code", false },
        { "-{customer.c_name}", true, "c_name", true },
        { " {Customer.C_Name} ", true, "C_Name", false },
        { "+{customer.code} DESC", false, {}, false },
        { "+customer.code", false, {}, false },
        { "*{customer.code}", false, {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto s = parseSortField(c.text);
        ASSERT_EQ(s.has_value(), c.ok);
        if (!s) continue;
        EXPECT_EQ(s->column, c.column);
        EXPECT_EQ(s->descending, c.descending);
    }
}

} // namespace

} // namespace report_expressions_test
