// The dispenser stock ledger driven by the operator's keys: registration, deliveries with meter
// readings, resets and deletes, what the table holds afterwards and what the strip and boxes said.
#include "stock/frmOiler.h"

#include "core/WindowHelpers.h"
#include "app/frmMain.h"
#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <limits>

namespace frm_oiler_test {

namespace {

const QString kSaved = QStringLiteral("자료가 저장되었습니다!");
const QString kNotSaved = QStringLiteral("데이터를 삽입하는 중 오류가 발생했습니다!");
const QString kMeterBelow = QStringLiteral("미터량이 잘못 입력되었습니다!");
const QString kNotANumber = QStringLiteral("숫자만 입력하십시오!");
const QString kNumberOutOfRange = QStringLiteral("입력값이 허용 범위를 벗어났습니다!");
const QString kStockOutOfRange = QStringLiteral("재고량이 허용 범위를 벗어났습니다!");
const QString kResetQuestion = QStringLiteral("선택하신 주유기의 재고량과 미터량을 초기화 하시겠습니까?   ");
const QString kDeleteQuestion = QStringLiteral("선택하신 주유기를 삭제하시겠습니까?");

using drive::focused;
using drive::press;
using drive::typeText;

// A click, then what it queued (the window active again after a strip) settles.
void click(QPushButton* button)
{
    button->click();
    QApplication::processEvents();
}

// Accepts a two-digit year, a month 01–12, a day 01–31 and a 24-hour time with seconds, for
// example "24-01-05 13:45:10". It does not check that the day exists in that month, so it only
// vouches for the shape of a stamp.
bool isEditDate(const QString& text)
{
    // Static, so the pattern is compiled once and shared by every call in the run.
    static const QRegularExpression kPattern(
        QStringLiteral("^\\d\\d-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01]) ([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"));
    return kPattern.match(text).hasMatch();
}

class frmOilerTest : public CustomerFixture
{
protected:
    // Every test starts from a form taken from the shared registry and loaded afresh with
    // InitForm, then shown active so that the key presses of the drive helpers reach it.
    frmOiler* open()
    {
        frmOiler* w = ui::Forms::get<frmOiler>();
        w->InitForm();
        drive::showActive(w);
        return w;
    }

    // Puts the list's cursor on a row and presses an F-key there, as the operator does.
    void keyOnRow(frmOiler* w, int row, Qt::Key key)
    {
        // The list gets focus before the cell is set, so the following F-key goes to the list's
        // handler and not to whatever held focus before. Row 0 holds the column titles, so
        // dispensers start at row 1.
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, row);
        press(key);
    }

    // Both fields filled by keys (Down to the second), then Enter, Enter: to OK and through it.
    void enterAndConfirm(const QString& first, const QString& second)
    {
        typeText(first);
        press(Qt::Key_Down);
        ASSERT_EQ(focused()->objectName(), QStringLiteral("txtInput_1"));
        // The second field can already show a value (the stored meter, or the current stock on a
        // reset). Selecting all first makes the typed text replace that value instead of being
        // added to it.
        static_cast<QLineEdit*>(focused())->selectAll();
        typeText(second);
        press(Qt::Key_Return);
        ASSERT_EQ(focused()->objectName(), QStringLiteral("BtnOk"));
        press(Qt::Key_Return);
    }

    // Each row comes back as its columns joined by '|'. EditDate is left out, so a changing time
    // stamp cannot break a comparison.
    QStringList oilers()
    {
        return rows(QStringLiteral("SELECT Code, Name, OilKind, Rest, Meter FROM Oiler ORDER BY Code"));
    }

    // Every strip is let go at once; its texts are kept in order.
    QStringList strips;
    // Runs for each modal strip while the test goes on. It records the pnlComment label if the
    // dialog has one and closes the dialog, so no test ever waits on a strip.
    ModalScript stripScript { [this](QDialog* d) {
        if (auto* label = d->findChild<QLabel*>(QStringLiteral("pnlComment"))) strips << label->text();
        d->reject();
    } };
};

TEST(OilerRulesTest, ReadingArithmetic)
{
    // The limits let the range cases be written as a few units away from the edge, so the overflow
    // they test needs only small numbers.
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    using R = OilerReadingResult;
    struct Case
    {
        const char* label;
        bool first;
        qint32 rest, meter, purchase, newMeter;
        R::Outcome outcome;
        qint32 expected;
    };
    // Worked rule from the rows: a later reading gives rest − (newMeter − meter) + purchase, so
    // 100 − (530 − 500) + 20 = 90. A first reading ignores the meter and stores the purchase
    // alone. On any refusal, rest comes back unchanged.
    const Case cases[] = {
        { "first reading: the delivery alone", true, 100, 500, 30, 10, R::Stored, 30 },
        { "delivery less what the meter dispensed", false, 100, 500, 20, 530, R::Stored, 90 },
        { "same meter, no delivery", false, 100, 500, 0, 500, R::Stored, 100 },
        { "meter below the stored one", false, 100, 500, 0, 499, R::MeterBelow, 100 },
        { "stock may go below zero", false, 10, 0, 0, 30, R::Stored, -20 },
        { "stock above the range", false, kMax - 5, 0, 10, 0, R::StockOutOfRange, kMax - 5 },
        { "stock below the range", false, kMin + 5, 0, 0, 10, R::StockOutOfRange, kMin + 5 },
        { "meter span wider than 32 bits", false, 0, kMin, 0, kMax, R::StockOutOfRange, 0 },
        { "stock exactly at the top", false, kMax - 5, 0, 5, 0, R::Stored, kMax },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // In "meter span wider than 32 bits", kMax − kMin does not fit in qint32 even though rest
        // and purchase are 0, so the span itself must be checked.
        const R r = OilerReading(c.first, c.rest, c.meter, c.purchase, c.newMeter);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.rest, c.expected);
    }
}

TEST(OilerRulesTest, WholeNumbers)
{
    struct Case
    {
        const char* text;
        WholeNumberCheck check;
        qint32 value;
    };
    // Spaces around the digits are allowed, a leading '-' is allowed but '+' is not, and
    // separators or decimals are refused. In every failing case the value is expected to stay 0.
    const Case cases[] = {
        { "0", WholeNumberCheck::Ok, 0 },
        { " 530 ", WholeNumberCheck::Ok, 530 },
        { "-20", WholeNumberCheck::Ok, -20 },
        { "2147483647", WholeNumberCheck::Ok, 2147483647 },
        { "-2147483648", WholeNumberCheck::Ok, std::numeric_limits<qint32>::min() },
        { "2147483648", WholeNumberCheck::OutOfRange, 0 },
        { "99999999999999999999999", WholeNumberCheck::OutOfRange, 0 },
        { "", WholeNumberCheck::NotANumber, 0 },
        { "-", WholeNumberCheck::NotANumber, 0 },
        { "12a", WholeNumberCheck::NotANumber, 0 },
        { "1.5", WholeNumberCheck::NotANumber, 0 },
        { "1,000", WholeNumberCheck::NotANumber, 0 },
        { "+5", WholeNumberCheck::NotANumber, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qint32 value = 0;
        EXPECT_EQ(ParseWholeNumber(QString::fromUtf8(c.text), &value), c.check);
        EXPECT_EQ(value, c.value);
    }
    // The stamp is written as two-digit year, month and day, then a 24-hour time, which is the
    // shape isEditDate checks.
    EXPECT_EQ(
        OilerEditDate(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10))), QStringLiteral("24-01-05 13:45:10"));
}

TEST_F(frmOilerTest, RegisterGivesTheHighestCodePlusOne)
{
    ScriptedResponder boxes;
    frmOiler* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("주유기별 재고관리 (2026년)"));
    EXPECT_EQ(w->pnlComment->text(),
        QStringLiteral(
            "    [F2:주유기 등록]     [F3:매입,미터량등록] \r\n    [F4:주유기 삭제]     [F5:초기화]"));
    EXPECT_FALSE(w->SpnInput->isVisible());
    EXPECT_EQ(w->lblSub1->text(), QStringLiteral("주유기명칭 :"));
    EXPECT_EQ(w->grdList->cellText(3, 0), QStringLiteral("탱크재고량"));
    // The grid has a column 5 that stays hidden. Column 4 shows EditDate, as later checks of
    // cellText(4, …) show.
    EXPECT_TRUE(w->grdList->isColHidden(5));
    EXPECT_EQ(w->dispenserCount(), 0);

    // F3 and F5 need a dispenser under the cursor; F2 does not.
    keyOnRow(w, 1, Qt::Key_F3);
    keyOnRow(w, 1, Qt::Key_F5);
    // On an empty list, F3 and F5 open nothing, so no panel is open here.
    EXPECT_FALSE(w->panelOpen());
    press(Qt::Key_F2);
    ASSERT_TRUE(w->panelOpen());
    EXPECT_EQ(w->SpnTitle->text(), QStringLiteral(" 주유기등록"));
    EXPECT_EQ(w->lblSub1->text(), QStringLiteral("주유기 명칭 : "));
    EXPECT_EQ(w->lblSub2->text(), QStringLiteral("주유기 유종 : "));
    // While the panel is open, the list and the close button are disabled, so the operator can
    // only finish or leave the panel.
    EXPECT_FALSE(w->grdList->isEnabled());
    EXPECT_FALSE(w->btnExit->isEnabled());
    ASSERT_EQ(focused(), w->txtInput[0]);
    typeText(QStringLiteral("1번 주유기"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[1]);
    typeText(QStringLiteral("실내등유"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->BtnOk);
    press(Qt::Key_Return);

    // A new dispenser starts with Rest and Meter at 0 and EditDate NULL. The NULL is what later
    // marks its first reading.
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, OilKind, Rest, Meter, EditDate FROM Oiler")),
        QStringList { QStringLiteral("1|1번 주유기|실내등유|0|0|<null>") });
    EXPECT_EQ(strips, QStringList { kSaved });
    EXPECT_FALSE(w->panelOpen());
    EXPECT_FALSE(w->SpnInput->isVisible());
    EXPECT_TRUE(w->grdList->isEnabled());
    EXPECT_EQ(focused(), w->grdList);
    EXPECT_EQ(w->grdList->cellText(1, 1), QStringLiteral("1번 주유기"));
    EXPECT_EQ(w->grdList->cellText(3, 1), QStringLiteral("0"));
    EXPECT_TRUE(w->grdList->cellText(4, 1).isEmpty());
    // With one dispenser in row 1, row 2 is the empty row below the list.
    EXPECT_EQ(w->grdList->activeRow(), 2) << "after a registration the cursor waits below the list";

    // Codes follow the highest, not the count; a deleted highest code is given again.
    exec({ QStringLiteral("INSERT INTO Oiler VALUES (7, '7번', '경유', 0, 0, NULL)") });
    // InitForm reloads the list, so code 7, inserted behind the form's back, shows in row 2.
    w->InitForm();
    auto registerOne = [&](const QString& name) {
        keyOnRow(w, 1, Qt::Key_F2);
        enterAndConfirm(name, QStringLiteral("등유"));
    };
    // A takes code 8, one more than the highest code 7, not 3 (the count plus one). It lands in
    // row 3.
    registerOne(QStringLiteral("A"));
    // Row 4 is below the three dispensers, so F4 there asks nothing and deletes nothing.
    keyOnRow(w, 4, Qt::Key_F4);
    boxes.expect(kDeleteQuestion, QStringLiteral("주유기 삭제"), ui::Answer::Yes);
    // Deletes A, code 8, after the expected question is answered Yes.
    keyOnRow(w, 3, Qt::Key_F4);
    // The highest code is 7 again, so B is given code 8 once more.
    registerOne(QStringLiteral("B"));
    EXPECT_EQ(oilers(),
        (QStringList { QStringLiteral("1|1번 주유기|실내등유|0|0"), QStringLiteral("7|7번|경유|0|0"),
            QStringLiteral("8|B|등유|0|0") }));
}

TEST_F(frmOilerTest, ReadingRules)
{
    struct Case
    {
        const char* label;
        const char* editDate; // nullptr: never read nor reset
        int rest, meter;
        const char* purchase;
        const char* reading;
        const char* expected; // Rest|Meter afterwards
        QString strip;
    };
    // Each case sets code 2 up with its own Rest, Meter and EditDate. A nullptr editDate makes the
    // reading a first one, so in case two the meter 100 is taken even though it is below 500.
    const Case cases[] = {
        { "a first reading takes the delivery as the stock", nullptr, 0, 0, "50", "1234", "50|1234", kSaved },
        { "a first reading takes any meter as its base", nullptr, 0, 500, "30", "100", "30|100", kSaved },
        { "a later reading subtracts what was dispensed", "24-01-05 13:45:10", 100, 500, "20", "530",
            "90|530", kSaved },
        { "an unchanged meter without delivery", "24-01-05 13:45:10", 100, 500, "0", "500", "100|500",
            kSaved },
        { "a plain reading: the empty delivery box counts 0", "24-01-05 13:45:10", 100, 500, "", "530",
            "70|530", kSaved },
        { "a first plain reading: no stock yet", nullptr, 0, 0, "", "1234", "0|1234", kSaved },
        { "a meter below the stored one", "24-01-05 13:45:10", 100, 500, "0", "499", "100|500", kMeterBelow },
        { "stock above the range", "24-01-05 13:45:10", 2147483600, 500, "100", "500", "2147483600|500",
            kStockOutOfRange },
        { "stock below the range", "24-01-05 13:45:10", -2147483600, 0, "0", "1000", "-2147483600|0",
            kStockOutOfRange },
    };
    frmOiler* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The strips are cleared for each case, so the check below sees only what this one reading
        // produced.
        strips.clear();
        // Dispenser 1 is kept beside the one being read. The check further down proves that a
        // reading changes only the row it was made on.
        exec({ QStringLiteral("DELETE FROM Oiler"),
            QStringLiteral("INSERT INTO Oiler VALUES (1, '다른 주유기', '경유', 5, 5, '24-01-01 00:00:00')"),
            QStringLiteral("INSERT INTO Oiler VALUES (2, '2번', '등유', %1, %2, %3)")
                .arg(c.rest)
                .arg(c.meter)
                .arg(c.editDate ? QStringLiteral("'%1'").arg(QString::fromUtf8(c.editDate))
                                : QStringLiteral("NULL")) });
        w->InitForm();
        // With the list ordered by code, row 2 holds code 2.
        keyOnRow(w, 2, Qt::Key_F3);
        ASSERT_TRUE(w->panelOpen());
        EXPECT_EQ(w->SpnTitle->text(), QStringLiteral(" 주유기 매입량, 탱크미터량 등록"));
        EXPECT_EQ(w->lblSub1->text(), QStringLiteral("유량 매입량 : "));
        EXPECT_EQ(w->lblSub2->text(), QStringLiteral("탱크 미터량 : "));
        EXPECT_TRUE(w->txtInput[0]->text().isEmpty());
        // The meter field opens filled with the stored meter and the delivery field opens empty.
        // That is why an empty delivery counts as 0, as in 100 − 30 + 0 = 70.
        EXPECT_EQ(w->txtInput[1]->text(), QString::number(c.meter));
        enterAndConfirm(QString::fromUtf8(c.purchase), QString::fromUtf8(c.reading));

        EXPECT_EQ(strips, QStringList { c.strip });
        EXPECT_EQ(rows(QStringLiteral("SELECT Rest, Meter FROM Oiler WHERE Code = 2")),
            QStringList { QString::fromUtf8(c.expected) });
        // Dispenser 1's values and stamp are compared with the ones it was inserted with.
        EXPECT_EQ(rows(QStringLiteral("SELECT Rest, Meter, EditDate FROM Oiler WHERE Code = 1")),
            QStringList { QStringLiteral("5|5|24-01-01 00:00:00") });
        const QString editDate = rows(QStringLiteral("SELECT EditDate FROM Oiler WHERE Code = 2")).value(0);
        // Only a saved reading stamps EditDate and moves the cursor back to the dispenser's row. A
        // refused one leaves the row exactly as it was inserted.
        if (c.strip == kSaved) {
            EXPECT_TRUE(isEditDate(editDate)) << editDate.toStdString();
            EXPECT_FALSE(w->panelOpen());
            EXPECT_EQ(w->grdList->activeRow(), 2) << "the cursor returns to the dispenser read";
            EXPECT_EQ(w->grdList->cellText(4, 2), editDate);
        } else {
            // A dispenser never read keeps EditDate NULL, which rows() shows as "<null>".
            EXPECT_EQ(editDate, c.editDate ? QString::fromUtf8(c.editDate) : QStringLiteral("<null>"));
            EXPECT_TRUE(w->panelOpen()) << "a refused reading keeps the panel open";
            // For a meter below the stored one, the stored meter is put back into the field and
            // focus returns there, so the operator can type it again.
            if (c.strip == kMeterBelow) {
                EXPECT_EQ(w->txtInput[1]->text(), QString::number(c.meter));
                EXPECT_EQ(focused(), w->txtInput[1]);
            }
            press(Qt::Key_Escape);
            EXPECT_FALSE(w->panelOpen());
            EXPECT_EQ(focused(), w->grdList);
        }
    }
}

TEST_F(frmOilerTest, ResetSetsStockAndMeterAndEndsTheFirstReading)
{
    // Inserted with EditDate NULL, so before the reset its next reading would be a first one.
    exec({ QStringLiteral("INSERT INTO Oiler VALUES (1, '1번', '등유', 0, 0, NULL)") });
    ScriptedResponder boxes;
    frmOiler* w = open();
    keyOnRow(w, 1, Qt::Key_F5);
    ASSERT_TRUE(w->panelOpen());
    EXPECT_EQ(w->SpnTitle->text(), QStringLiteral(" 주유기 초기화(기초재고량)등록"));
    EXPECT_EQ(w->lblSub1->text(), QStringLiteral("현재 재고량 : "));
    // The reset panel opens with the current Rest and Meter.
    EXPECT_EQ(w->txtInput[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->txtInput[1]->text(), QStringLiteral("0"));

    // No keeps the panel open with what was typed.
    boxes.expect(kResetQuestion, QStringLiteral("재고 초기화"), ui::Answer::No);
    // The first field shows "0", so it is selected before typing, or the result would be "1000".
    w->txtInput[0]->selectAll();
    enterAndConfirm(QStringLiteral("100"), QStringLiteral("500"));
    EXPECT_TRUE(w->panelOpen());
    EXPECT_EQ(w->txtInput[0]->text(), QStringLiteral("100"));
    EXPECT_EQ(w->txtInput[1]->text(), QStringLiteral("500"));
    EXPECT_EQ(oilers(), QStringList { QStringLiteral("1|1번|등유|0|0") });
    EXPECT_TRUE(strips.isEmpty());
    EXPECT_EQ(boxes.requests().value(0).icon, ui::Icon::Question);

    boxes.expect(kResetQuestion, QStringLiteral("재고 초기화"), ui::Answer::Yes);
    // The panel still holds 100 and 500 from the refused attempt, so OK alone resubmits them. This
    // time the question is answered Yes.
    click(w->BtnOk);
    EXPECT_EQ(oilers(), QStringList { QStringLiteral("1|1번|등유|100|500") });
    EXPECT_TRUE(isEditDate(rows(QStringLiteral("SELECT EditDate FROM Oiler")).value(0)));
    EXPECT_EQ(strips, QStringList { kSaved });
    EXPECT_EQ(w->grdList->activeRow(), 1);

    // The next reading is no longer a first one: it is measured against the reset meter.
    keyOnRow(w, 1, Qt::Key_F3);
    // The reset has stamped EditDate, so this reading is checked against meter 500: 499 is
    // refused.
    enterAndConfirm(QStringLiteral("0"), QStringLiteral("499"));
    EXPECT_EQ(strips.last(), kMeterBelow);
    press(Qt::Key_Escape);
    keyOnRow(w, 1, Qt::Key_F3);
    // 100 − (530 − 500) + 20 = 90.
    enterAndConfirm(QStringLiteral("20"), QStringLiteral("530"));
    EXPECT_EQ(oilers(), QStringList { QStringLiteral("1|1번|등유|90|530") });
}

// The operator types each field straight over what it shows, moving on with Enter only: the field
// Enter leads to is typed over as one reached by Tab or Down is, in a reading, a reset and after a
// refused meter.
TEST_F(frmOilerTest, EnterLeadsToAFieldTypedOverWhole)
{
    exec({ QStringLiteral("INSERT INTO Oiler VALUES (1, '1번', '등유', 100, 500, '24-01-05 13:45:10')") });
    ScriptedResponder boxes;
    frmOiler* w = open();
    // Unlike enterAndConfirm, nothing is selected here. The test passes only if reaching a field
    // by Enter selects its whole text, so the typed digits replace the value shown.
    auto typeOver = [&](const char* first, const char* second) {
        typeText(QString::fromUtf8(first));
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), w->txtInput[1]);
        typeText(QString::fromUtf8(second));
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), w->BtnOk);
        press(Qt::Key_Return);
    };

    keyOnRow(w, 1, Qt::Key_F3);
    typeOver("20", "530");
    EXPECT_EQ(oilers(), QStringList { QStringLiteral("1|1번|등유|90|530") });

    // A refused meter is put back and typed over again.
    keyOnRow(w, 1, Qt::Key_F3);
    // With an empty delivery and 529 below the stored 530, the reading is refused.
    typeOver("", "529");
    EXPECT_EQ(strips.value(strips.size() - 1), kMeterBelow);
    ASSERT_EQ(focused(), w->txtInput[1]);
    // The refused meter is replaced by the stored 530, with focus on it, ready to be typed over.
    EXPECT_EQ(w->txtInput[1]->text(), QStringLiteral("530"));
    typeText(QStringLiteral("540"));
    press(Qt::Key_Return);
    // The first Return moves to OK and the second confirms. 90 − (540 − 530) + 0 = 80.
    press(Qt::Key_Return);
    EXPECT_EQ(oilers(), QStringList { QStringLiteral("1|1번|등유|80|540") });

    keyOnRow(w, 1, Qt::Key_F5);
    boxes.expect(kResetQuestion, QStringLiteral("재고 초기화"), ui::Answer::Yes);
    // The reset panel shows 80 and 540, and both are typed over whole by 300 and 100.
    typeOver("300", "100");
    EXPECT_EQ(oilers(), QStringList { QStringLiteral("1|1번|등유|300|100") });

    // A new dispenser's kind is typed after its name the same way.
    press(Qt::Key_F2);
    // The next code after 1 is 2, and a new dispenser still starts at 0|0.
    typeOver("2번", "경유");
    EXPECT_EQ(oilers().value(1), QStringLiteral("2|2번|경유|0|0"));
}

// A dispenser's name and kind are the operator's words: typed or pasted in full-width digits, they
// are stored with the characters typed, and shown so.
TEST_F(frmOilerTest, ANameKeepsTheDigitsItWasTypedIn)
{
    ScriptedResponder boxes;
    frmOiler* w = open();
    // The escapes spell the name with a full-width digit, so the test checks that no digit folding
    // happens on the way to the table.
    const QString name = QString::fromUtf16(u"\uC81C\uFF12\uD638\uAE30"); // 제２호기
    const QString kind = QString::fromUtf16(u"\uFF22-\uFF13"); // Ｂ-３
    QStringList stored;
    int code = 0;
    // Each paste way registers one more dispenser with the same name and kind. The codes run 1, 2,
    // … in step with code.
    for (const drive::Paste way : drive::pasteWays()) {
        SCOPED_TRACE(drive::nameOf(way));
        keyOnRow(w, 1, Qt::Key_F2);
        ASSERT_EQ(focused(), w->txtInput[0]);
        typeText(name);
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), w->txtInput[1]);
        drive::paste(w->txtInput[1], kind, way);
        // If the paste leaves no window active, the form is activated again, so the following key
        // presses reach it.
        if (!QApplication::activeWindow()) w->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(w->txtInput[0]->text(), name);
        EXPECT_EQ(w->txtInput[1]->text(), kind);
        // Focus is put back on the kind field, so Enter moves on from there to OK whatever the
        // paste did to focus.
        w->txtInput[1]->setFocus();
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), w->BtnOk);
        press(Qt::Key_Return);
        stored << QStringLiteral("%1|%2|%3|0|0").arg(++code).arg(name, kind);
    }
    EXPECT_EQ(oilers(), stored);
    EXPECT_EQ(w->grdList->cellText(1, 1), name);
}

TEST_F(frmOilerTest, DeleteAsksOverTheColouredRowAndChecksTheRowWentAway)
{
    exec({ QStringLiteral(
        "INSERT INTO Oiler VALUES (1, '1번', '등유', 0, 0, NULL), (2, '2번', '경유', 0, 0, NULL)") });
    frmOiler* w = open();
    QList<ui::MessageRequest> asked;
    QList<QColor> colourWhileAsked;
    // Answers are given in order: No and Yes to two deletes, Yes to a delete already made
    // elsewhere, then Ok to the box that reports it.
    std::deque<ui::Answer> answers { ui::Answer::No, ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Ok };
    // The responder sees every message box. For each one it records the request and the colour of
    // the active row's column 4 at the moment of asking. The previous responder is kept so it can
    // be restored.
    const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& r) {
        asked << r;
        colourWhileAsked << w->grdList->cellBackColor(4, w->grdList->activeRow());
        const ui::Answer a = answers.front();
        answers.pop_front();
        return a;
    });
    // Row 2's colour before any question is taken as the normal colour, to check it is restored
    // after each one.
    const QColor normal = w->grdList->cellBackColor(4, 2);

    keyOnRow(w, 2, Qt::Key_Delete); // No
    EXPECT_EQ(oilers().size(), 2);
    // After the answer No, the highlight is taken off again.
    EXPECT_EQ(w->grdList->cellBackColor(4, 2), normal);
    keyOnRow(w, 2, Qt::Key_Delete); // Yes
    EXPECT_EQ(oilers(), QStringList { QStringLiteral("1|1번|등유|0|0") });
    EXPECT_EQ(strips, QStringList { QStringLiteral("주유기가 삭제되었습니다!") });
    EXPECT_EQ(w->dispenserCount(), 1);
    EXPECT_EQ(focused(), w->grdList);

    // A dispenser already deleted at another desk: Yes deletes nothing, and the operator is told.
    exec({ QStringLiteral("DELETE FROM Oiler WHERE Code = 1") });
    keyOnRow(w, 1, Qt::Key_F4); // Yes, then OK on the error box
    // Below the list there is nothing to delete: no question.
    keyOnRow(w, 1, Qt::Key_F4);
    // The earlier responder is restored before the checks, so a failed assertion cannot leave this
    // test's answers in place.
    ui::setResponder(previous);

    // Four boxes in all. The last F4, on an empty list, asked nothing.
    ASSERT_EQ(asked.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(asked[i].text, kDeleteQuestion);
        EXPECT_EQ(asked[i].title, QStringLiteral("주유기 삭제"));
        EXPECT_EQ(asked[i].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(asked[i].icon, ui::Icon::None);
        EXPECT_EQ(colourWhileAsked[i], QColor(255, 192, 192));
    }
    // The fourth box is the one raised when a delete finds the row already gone.
    EXPECT_EQ(asked[3].text, MsgChangedElsewhere);
    EXPECT_EQ(asked[3].title, QStringLiteral("Orvane"));
    EXPECT_EQ(asked[3].buttons, ui::Buttons::Ok);
    // After the row that vanished, the list is reloaded empty and row 1 loses its highlight.
    EXPECT_EQ(w->dispenserCount(), 0);
    EXPECT_EQ(w->grdList->cellBackColor(4, 1), normal);
}

TEST_F(frmOilerTest, NonNumbersAreRefusedAndNothingIsWritten)
{
    exec({ QStringLiteral("INSERT INTO Oiler VALUES (1, '1번', '등유', 100, 500, '24-01-05 13:45:10')") });
    frmOiler* w = open();

    // Keys that are not part of a whole number do not get into the field.
    keyOnRow(w, 1, Qt::Key_F3);
    // Only the digits get through the key filter, so "1a,.b2" leaves "12".
    QTest::keyClicks(focused(), QStringLiteral("1a,.b2"));
    EXPECT_EQ(w->txtInput[0]->text(), QStringLiteral("12"));
    press(Qt::Key_Escape);

    struct Case
    {
        frmOiler::PanelMode mode;
        int field;
        const char* text;
        QString strip;
    };
    // In the reading panel the delivery field may be empty but the meter may not. In the reset
    // panel neither may be empty.
    const Case cases[] = {
        { frmOiler::PanelReading, 1, "", kNotANumber }, // only the delivery box may stay empty
        { frmOiler::PanelReading, 0, "12a", kNotANumber },
        { frmOiler::PanelReading, 1, "-", kNotANumber },
        { frmOiler::PanelReading, 1, "99999999999", kNumberOutOfRange },
        { frmOiler::PanelReset, 0, "1.5", kNotANumber },
        { frmOiler::PanelReset, 1, "", kNotANumber },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in field " + std::to_string(c.field));
        strips.clear();
        keyOnRow(w, 1, c.mode == frmOiler::PanelReading ? Qt::Key_F3 : Qt::Key_F5);
        ASSERT_TRUE(w->panelOpen());
        // Both fields start valid, so the bad text in one field is the only reason for a refusal.
        w->txtInput[0]->setText(QStringLiteral("20"));
        w->txtInput[1]->setText(QStringLiteral("530"));
        // Text that did not come through the keys (a paste, a program) is checked all the same.
        w->txtInput[size_t(c.field)]->setText(QString::fromUtf8(c.text));
        click(w->BtnOk); // no reset question: the check comes first
        EXPECT_EQ(strips, QStringList { c.strip });
        EXPECT_TRUE(w->panelOpen());
        // Focus goes to the field that failed, so the operator can correct it straight away.
        EXPECT_EQ(focused(), w->txtInput[size_t(c.field)]);
        EXPECT_EQ(oilers(), QStringList { QStringLiteral("1|1번|등유|100|500") });
        press(Qt::Key_Escape);
    }
}

TEST_F(frmOilerTest, AReadingThatChangesNoRowIsReported)
{
    exec({ QStringLiteral("INSERT INTO Oiler VALUES (1, '1번', '등유', 100, 500, '24-01-05 13:45:10')") });
    frmOiler* w = open();
    keyOnRow(w, 1, Qt::Key_F3);
    // The row is deleted after the panel opened and before OK, so the update finds nothing to
    // change.
    exec({ QStringLiteral("DELETE FROM Oiler") });
    {
        // Scoped, so this responder applies only to the confirmation below.
        ScriptedResponder told;
        told.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
        enterAndConfirm(QStringLiteral("0"), QStringLiteral("600"));
        // Checks that the expected box was actually shown.
        EXPECT_FALSE(told.pending());
    }
    // No "saved" strip appears, the panel closes and the list is reloaded empty.
    EXPECT_TRUE(strips.isEmpty()) << "nothing is said saved";
    EXPECT_FALSE(w->panelOpen());
    EXPECT_EQ(w->dispenserCount(), 0);
    EXPECT_TRUE(oilers().isEmpty());
}

TEST_F(frmOilerTest, ArrowsMoveTheListFromTheCloseButtonAndEscCloses)
{
    exec({ QStringLiteral(
        "INSERT INTO Oiler VALUES (1, '1번', '등유', 0, 0, NULL), (2, '2번', '경유', 0, 0, NULL)") });
    frmOiler* w = open();
    // On opening with two dispensers, the cursor waits in row 3, below the list.
    EXPECT_EQ(w->grdList->activeRow(), 3);
    w->btnExit->setFocus();
    // Up moves the list's cursor even while focus stays on the close button: from 3 to 2, then to
    // 1.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(w->grdList->activeRow(), 1);
    EXPECT_EQ(focused(), w->btnExit);
    press(Qt::Key_Escape);
    // Lets the close requested by Esc finish before the registry is asked whether the form is
    // still loaded.
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmOiler>());
}

TEST_F(frmOilerTest, TheMainWindowMenuOpensItAsAFixedChild)
{
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // Help text left by another window, which opening this form must clear.
    SetStatus(QStringLiteral("다른 창의 도움말"));
    // The menu opens the form inside the main window's MDI area, not as a window of its own.
    main->MenuClick(QStringLiteral("mnu주유기"));
    QApplication::processEvents();
    auto* w = qobject_cast<frmOiler*>(ui::Forms::find(QStringLiteral("frmOiler")));
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), frame);
    EXPECT_TRUE(frame->isVisible());
    // The frame is placed at a fixed position in the area.
    EXPECT_EQ(frame->pos(), QPoint(92, 82));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes, together with no minimise or maximise buttons, keep the
    // frame at one size.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    // The status text set before opening is cleared.
    EXPECT_TRUE(main->findChild<QLabel*>(QStringLiteral("spStatus"))->text().isEmpty());
}

} // namespace

} // namespace frm_oiler_test
