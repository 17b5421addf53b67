// The oil quick-add on a real year file: a new oil and a revived one handed back to the caller's
// fields, the empty name refused, and Esc leaving everything as it was.
#include "stock/frmNewOil.h"

#include "customers/CustomerFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace frm_new_oil_test {

namespace {

// Fixture for the oil quick-add: the form fetched through ui::Forms and the caller's code, name
// and price fields preset to "keep"; fields() reads them in that order for one comparison.
class frmNewOilTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        w = ui::Forms::get<frmNewOil>();
        for (QLineEdit* f : { &code, &name, &price })
            f->setText(QStringLiteral("keep"));
    }
    QStringList fields() const { return { code.text(), name.text(), price.text() }; }

    frmNewOil* w = nullptr;
    QLineEdit code;
    QLineEdit name;
    QLineEdit price;
};

TEST_F(frmNewOilTest, NewOilHandsBackItsCodeNameAndPriceByMode)
{
    w->SetObject(&code, &name, &price);
    // A trailing blank in the name is dropped (the saved name is without it), and mode 1 chooses
    // the sale price as the price handed back.
    w->InitForm(QStringLiteral("등유 "), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("석유명 등록 (2026년)"));
    // By the stored row, box 2 is the purchase price, box 3 the sale price and box 1 the stock;
    // thousand separators are dropped, so "1,100.5" is kept as 1100.5.
    w->txtInput[2]->setText(QStringLiteral("1,000"));
    w->txtInput[3]->setText(QStringLiteral("1,100.5"));
    w->txtInput[1]->setText(QStringLiteral("2,500"));
    // Every modal dialog opened during the save is rejected at once.
    ModalScript strips([](QDialog* d) { d->reject(); });
    w->btnSave->click();
    EXPECT_EQ(fields(), (QStringList { "1", "등유", "1100.5" }));
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, Cost, Sale, Stock, Used, Disp FROM Oil")),
        QStringList { QStringLiteral("1|등유|1000|1100.5|2500|1|1") });
    // The opening quantity goes into a Section 2 Trade row with the same 2500 as the stock.
    EXPECT_EQ(rows(QStringLiteral("SELECT OCode, Quantity FROM Trade WHERE Section = 2")),
        QStringList { QStringLiteral("1|2500") });

    // The next use starts afresh: after SetObject alone, mode 0 and the designer caption.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("판매 석유 등록"));
    // After a save the boxes stand empty for the next use.
    EXPECT_TRUE(w->txtInput[0]->text().isEmpty());
    QLineEdit codeOnly;
    // Only a code field is given this time, so only the code is written: 2, the next after oil 1.
    w->SetObject(&codeOnly);
    w->txtInput[0]->setText(QStringLiteral("경유"));
    w->txtInput[2]->setText(QStringLiteral("900"));
    w->btnSave->click();
    EXPECT_EQ(codeOnly.text(), QStringLiteral("2"));
    // The fields given to the earlier SetObject keep what they had.
    EXPECT_EQ(fields(), (QStringList { "1", "등유", "1100.5" })) << "the earlier targets were forgotten";
}

TEST_F(frmNewOilTest, ExistingRemovedNameIsRevivedWithItsStockMovedByTheOpeningChange)
{
    // Oil 6 is removed and hidden, with stock 40 and an opening row of 100; saving the same name
    // with an opening of 150 revives code 6 with stock 40 + (150 - 100) = 90.
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES (6, '등유', 1, "
                          "2, 40, 0, 0)"),
        QStringLiteral(
            "INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES (3, 2, 6, '등유', 100)") });
    w->SetObject(&code, &name, &price);
    // The leading blanks are dropped, so the name matches the removed oil's; mode 0 hands back the
    // purchase price, 950.
    w->InitForm(QStringLiteral("  등유"), 0);
    w->txtInput[2]->setText(QStringLiteral("950"));
    w->txtInput[1]->setText(QStringLiteral("150"));
    ModalScript strips([](QDialog* d) { d->reject(); });
    w->btnSave->click();
    EXPECT_EQ(fields(), (QStringList { "6", "등유", "950" }));
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Stock, Used, Disp FROM Oil")),
        QStringList { QStringLiteral("6|90|1|1") });
    // The existing opening row is changed to the new quantity rather than a second row being
    // added.
    EXPECT_EQ(rows(QStringLiteral("SELECT Quantity FROM Trade WHERE Code = 3")),
        QStringList { QStringLiteral("150") });
}

TEST_F(frmNewOilTest, EmptyNameIsRefusedAndEscLeavesTheFields)
{
    w->SetObject(&code, &name, &price);
    w->InitForm(QString(), 0);
    // The script acts only when the form itself opens modally; the message box shown during the
    // refusal is answered by the ScriptedResponder inside.
    ModalScript script([&](QDialog* d) {
        if (d != w) return;
        w->txtInput[0]->setFocus();
        // Enter on an empty name leaves the focus in the name box.
        QTest::keyClick(w->txtInput[0], Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w->txtInput[0]) << "Enter on an empty name stays";
        {
            ScriptedResponder responder;
            responder.expect(QStringLiteral("석유명을 입력하여 주십시요."), AppTitle);
            // Save with no name shows the message and the form stays open.
            w->btnSave->click();
        }
        EXPECT_TRUE(w->isVisible());
        QTest::keyClicks(w->txtInput[0], QStringLiteral("Kerosene"));
        // Esc after typing a name closes the form as rejected, with no question expected and
        // nothing handed back.
        QTest::keyClick(w->txtInput[0], Qt::Key_Escape);
    });
    EXPECT_EQ(ui::runModal(w), QDialog::Rejected);
    EXPECT_EQ(fields(), (QStringList { "keep", "keep", "keep" }));
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Oil")).isEmpty());
}

// The name is saved as the box shows it: a paste of characters outside the basic plane after a letter
// fills the 50 places with whole characters, and text that is not valid Unicode is refused whole.
TEST_F(frmNewOilTest, TheNameIsSavedAsTheBoxShowsItOrRefused)
{
    // One character outside the basic plane, two UTF-16 units long.
    const QString fire = QString::fromUcs4(U"\U0001F525");
    w->SetObject(&code, &name);
    w->InitForm(QString(), 0);
    QLineEdit* box = w->txtInput[0];
    QTest::keyClicks(box, QStringLiteral("A"));
    // Sixty copies pasted after "A" leave "A" and 49 copies, 50 characters in all, so the limit
    // counts whole characters and never splits a pair.
    QGuiApplication::clipboard()->setText(fire.repeated(60));
    QTest::keySequence(box, QKeySequence::Paste);
    const QString shown = QStringLiteral("A") + fire.repeated(49);
    EXPECT_EQ(box->text(), shown);
    w->txtInput[2]->setText(QStringLiteral("900"));
    w->btnSave->click();
    EXPECT_EQ(name.text(), shown);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Oil")), QStringList { shown });

    w->SetObject(&code, &name);
    w->InitForm(QString(), 0);
    // A lone high surrogate between two letters makes the text invalid; the save is refused with
    // the empty-name message.
    box->setText(QStringLiteral("경") + QChar(0xD83D) + QStringLiteral("유"));
    w->txtInput[2]->setText(QStringLiteral("900"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("석유명을 입력하여 주십시요."), AppTitle);
        w->btnSave->click();
    }
    // The table still holds only the first oil, and the name field keeps its earlier value.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Oil")), QStringList { shown }) << "nothing else was saved";
    EXPECT_EQ(name.text(), shown);
}

} // namespace

} // namespace frm_new_oil_test
