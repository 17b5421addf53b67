// The oil search pop-up on a real year file: the answer and the fields written for each kind of
// search text and mode, and a search typed into the shown pop-up.
#include "stock/frmOilList.h"

#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"

#include <QLineEdit>
#include <QTest>

namespace frm_oil_list_test {

namespace {

class frmOilListTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // 3 removed but shown in the stock views, 4 kept in use but hidden, 6 removed and hidden.
        exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Used, Disp) VALUES "
                              "(1, '등유', 1000.5, 1100, 1, 1), (2, '경유', 1200, 1350.25, 1, 1), "
                              "(3, '실내등유', 1, 1, 0, 1), (4, '보일러등유', 1, 1, 1, 0), "
                              "(5, 'O''Neil', 7, 8, 1, 1), (6, '휘발유', 1, 1, 0, 0)") });
        w = ui::Forms::get<frmOilList>();
        for (QLineEdit* f : { &code, &name, &price })
            f->setText(QStringLiteral("keep"));
    }

    QStringList fields() const { return { code.text(), name.text(), price.text() }; }
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int row = 1; row <= w->spOil->maxRows(); ++row)
            codes << w->spOil->cellText(1, row);
        return codes;
    }

    frmOilList* w = nullptr;
    QLineEdit code;
    QLineEdit name;
    QLineEdit price;
};

TEST_F(frmOilListTest, AnswersAndFieldsByTextAndMode)
{
    const QStringList untouched { "keep", "keep", "keep" };
    struct Case
    {
        const char* text;
        quint8 mode;
        PickAnswer answer;
        QStringList fields;
    };
    const Case cases[] = {
        { "", 0, PickList, untouched }, // every oil in use, never a single pick
        { "등유", 0, PickOne, { "1", "등유", "1000.5" } }, // removed and hidden oils are never found
        { "경", 1, PickOne, { "2", "경유", "1350.25" } },
        { "경", 2, PickOne, { "2", "경유", "1350.25" } },
        { "유", 0, PickList, untouched },
        { "?유", 0, PickList, untouched }, // the operator's wildcard keeps its meaning
        { "휘발유", 0, PickNone, untouched },
        { "O'Neil", 0, PickNone, untouched }, // the apostrophe is dropped before the search
        { "'경'", 0, PickOne, { "2", "경유", "1200" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (QLineEdit* f : { &code, &name, &price })
            f->setText(QStringLiteral("keep"));
        w->SetObject(&code, &name, &price);
        EXPECT_EQ(w->InitForm(QString::fromUtf8(c.text), c.mode), c.answer);
        EXPECT_EQ(fields(), c.fields);
    }
    EXPECT_EQ(w->InitForm(QString()), PickList);
    EXPECT_EQ(listedCodes(), (QStringList { "1", "2", "5" }));
}

TEST_F(frmOilListTest, OneOilInUseListsForTheEmptyTextAndPicksForTheStar)
{
    exec({ QStringLiteral("UPDATE Oil SET Used = 0 WHERE Code <> 1") });
    w->SetObject(&code);
    EXPECT_EQ(w->InitForm(QString()), PickList);
    EXPECT_EQ(code.text(), QStringLiteral("keep"));
    EXPECT_EQ(w->InitForm(QStringLiteral("*")), PickOne);
    EXPECT_EQ(fields(), (QStringList { "1", "keep", "keep" })) << "targets not given are never written";
}

TEST_F(frmOilListTest, SearchInTheShownPopUpWritesAtOnceAndEnterPicksARow)
{
    w->SetObject(&code, &name, &price);
    ASSERT_EQ(w->InitForm(QStringLiteral("유"), 1), PickList);
    ModalScript script([&](QDialog*) {
        QTest::keyClicks(w->txtOilName, QStringLiteral("O"));
        QTest::keyClick(w->txtOilName, Qt::Key_Return);
        EXPECT_EQ(fields(), (QStringList { "5", "O'Neil", "8" }));
        EXPECT_EQ(listedCodes(), QStringList { "5" });
        EXPECT_TRUE(w->txtOilName->text().isEmpty());
        QTest::keyClick(w->txtOilName, Qt::Key_Escape);
    });
    w->ShowUnder(&code);
    EXPECT_EQ(fields(), (QStringList { "5", "O'Neil", "8" })) << "Esc afterwards keeps it";

    // Down in the search box moves the list; Enter on the list writes that row by the mode.
    w->SetObject(&code, &name, &price);
    ASSERT_EQ(w->InitForm(QString(), 0), PickList);
    ModalScript pick([&](QDialog*) {
        QTest::keyClick(w->txtOilName, Qt::Key_Down);
        w->spOil->setFocus();
        QTest::keyClick(w->spOil, Qt::Key_Return);
    });
    w->ShowUnder(&code);
    EXPECT_EQ(fields(), (QStringList { "2", "경유", "1200" }));
}

} // namespace

} // namespace frm_oil_list_test
