// The direct-mail window driven as the operator drives it: the three search kinds, the selection marks
// by Space and F5, and the label sheets and continuous forms read back from the printed PDF.
#include "customers/frmAddressList.h"

#include "core/FrmMargin.h"
#include "core/PrintOptions.h"
#include "customers/CustomerFixture.h"
#include "customers/FrmClient.h"
#include "platform/grid/Grid.h"
#include "platform/print/LinePrinter.h"
#include "platform/print/PdfWords.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace frm_address_list_test {

namespace {

// Settings application name under which the direct-mail margins live; the envelope and margin
// tests read and write the "DM출력" LeftMargin and TopMargin values under it.
const QString kOrlune = QStringLiteral("Orlune");
// Background the grid paints across a ticked row; kWhite is the background of an unticked row and
// of every row after a search.
const QColor kSelected(230, 210, 255);
const QColor kWhite(255, 255, 255);

// Word positions read back from the PDF are in inches, and the printer lays out in twips, so 600
// twips × kTwip is 0.4167 inch.
constexpr double kTwip = 1.0 / 1440;
// "굴림체" prints half an em to a character column.
constexpr double kEnvelopeColumn = 12.0 / 72 / 2;
// The cutting guide prints in a 10 pt face: 10/72/2 gives about 0.0694 inch a column, so a side
// mark at column 53 starts 52 columns in, near 3.61 inch.
constexpr double kGuideColumn = 10.0 / 72 / 2;

// Sends each character as its own key click to the given box, carrying only its text, so the box
// receives it whatever widget has the focus.
void typeText(QWidget* box, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

using drive::press;

// Each test gets a year file holding five customers. Printing goes to PDF files under the app
// folder, with one printer installed, so the printed sheets can be read back word by word.
class frmAddressListTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // Every print job lands as a PDF in this folder; printed() expects exactly one file there
        // after a run.
        pdfFolder = app.path() + QStringLiteral("/printed");
        print::setPdfFolder(pdfFolder);
        // A single installed printer that is also the default; the failure test replaces this
        // list.
        print::setPrinterList(QStringList { QStringLiteral("LBP-2900") }, QStringLiteral("LBP-2900"));
        // An empty choice puts the current printer back on the list's default.
        print::setCurrentPrinter({});
        MsgChoice = 0;
        // Code, Section, C_Name, U_Name, Post, Addr1, Addr2, BirthDay; rows come in this order.
        exec({ QStringLiteral(
            "INSERT INTO Customer (Code, Section, C_Name, U_Name, Post, Addr1, Addr2, BirthDay) VALUES "
            "(1, 0, '가나상회', '김가나', '120100', '서울 역삼동 1', '역삼동 1', '#2001-05-03#'), "
            "(2, 1, '공급처', '박공급', '125000', '인천 역삼동 9', '역삼동 9', '2001-05-04'), "
            "(3, 2, '', '이도매', '135200', '서울 대치동 5', '대치동 5', '2001-07-01'), "
            "(4, 0, '라마상사', '', '139999', '서울 역삼동 7', '역삼동 7', '도소매'), "
            "(5, 0, '바사기름', '최바사', '140000', '서울 한남동 3', '한남동 3', '#1999-12-31#')") });
    }
    // Undoes the print setup so a test that stops mid-job cannot leave an open document or an
    // altered printer list for the next one.
    void TearDown() override
    {
        print::printer().killDoc();
        print::setPrinterList(std::nullopt);
        print::setCurrentPrinter({});
        CustomerFixture::TearDown();
    }

    // Takes the one instance the form registry hands out, initialises it and shows it active.
    // InitForm already fills the grid, as the opening test shows without any search.
    frmAddressList* open()
    {
        frmAddressList* w = ui::Forms::get<frmAddressList>();
        w->InitForm();
        drive::showActive(w);
        return w;
    }

    // Reads only rows 1..foundCount; the grid always has 499 rows, and the rows past the found
    // ones are blank.
    static QStringList listedCodes(frmAddressList* w)
    {
        QStringList codes;
        for (int row = 1; row <= w->foundCount(); ++row)
            codes << w->grdList->cellText(frmAddressList::ColCode, row);
        return codes;
    }

    // Clicks btnPrint and answers the choice dialog with that button; the message strips shown are
    // collected and closed at once.
    void printWith(frmAddressList* w, const char* choice)
    {
        // Cleared so the strips reflect only this print run.
        strips.clear();
        bool asked = false;
        // Runs for each modal dialog the click opens. Message strips are taken first and the
        // callback returns; any other dialog must be the DM choice, answered with the named
        // button.
        ModalScript script([&](QDialog* dialog) {
            if (drive::takeStrip(dialog, strips)) return;
            asked = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("DM출력"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(choice)), Qt::LeftButton);
        });
        QTest::mouseClick(w->btnPrint, Qt::LeftButton);
        // Lets posted work from the click finish before the checks.
        QApplication::processEvents();
        EXPECT_TRUE(asked);
        // A busy cursor left set after the job would show up here.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is normal again";
    }

    QStringList printedFiles() const { return QDir(pdfFolder).entryList({ QStringLiteral("*.pdf") }); }

    // Returns an empty PdfText when no file was printed, so callers fail on their own asserts
    // instead of reading a missing file.
    PdfText printed() const
    {
        const QStringList files = printedFiles();
        EXPECT_EQ(files.size(), 1);
        if (files.isEmpty()) return {};
        PdfText text = readPdfWords(QDir(pdfFolder).filePath(files.first()));
        EXPECT_TRUE(text.ok);
        return text;
    }

    // Ticks the found rows 1..count with Space, from the first row.
    static void selectFirst(frmAddressList* w, int count)
    {
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, 1);
        for (int i = 0; i < count; ++i)
            press(Qt::Key_Space);
    }

    // More customers after the five of SetUp, named "고객<n>" with the address "주소<n>".
    void addCustomers(int from, int to)
    {
        QStringList values;
        // Post is "1" followed by n padded to five digits, so n = 17 gives "100017", shown on a
        // label as "100-017". Every added customer has Section 0, so each is listed.
        for (int n = from; n <= to; ++n)
            values << QStringLiteral("(%1, 0, '고객%1', '성명%1', '1%2', '주소%1')")
                          .arg(n)
                          .arg(n, 5, 10, QChar(u'0'));
        // One multi-row INSERT for the whole range.
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Post, Addr1) VALUES ")
            + values.join(QStringLiteral(", ")) });
    }

    QString pdfFolder;
    // Texts of the message strips the last printWith collected.
    QStringList strips;
};

// --- Searching ----------------------------------------------------------------------------------

TEST_F(frmAddressListTest, OpensOnTheDistrictKindListingEveryCustomerButTheSuppliers)
{
    frmAddressList* w = open();
    // The title carries the year, which comes from the fixture.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DM 출력 (2026년)"));
    // The district kind is checked on open, and its single box leaves the second box and its title
    // hidden.
    EXPECT_TRUE(w->optSel[SearchDistrict]->isChecked());
    EXPECT_FALSE(w->txtInput[1]->isVisible());
    EXPECT_FALSE(w->pnlTitle[1]->isVisible());
    // Code 2 has Section 1 and is left out; every other customer is listed in code order.
    EXPECT_EQ(listedCodes(w), QStringList({ "1", "3", "4", "5" }));
    // The grid keeps its fixed 499 rows whatever the count found.
    EXPECT_EQ(w->grdList->maxRows(), 499);
    // Row 1 in columns 1..5: trade name, person's name, address, postal code with its dash, and
    // the mark "x" of a row untouched since the search.
    const QStringList first { w->grdList->cellText(1, 1), w->grdList->cellText(2, 1),
        w->grdList->cellText(3, 1), w->grdList->cellText(4, 1), w->grdList->cellText(5, 1) };
    EXPECT_EQ(first, QStringList({ "가나상회", "김가나", "서울 역삼동 1", "120-100", "x" }));
}

TEST_F(frmAddressListTest, EachSearchKindNarrowsTheListByItsBoxes)
{
    struct Case
    {
        const char* name;
        int kind;
        const char* from; // typed into the box as the operator types
        const char* to;
        const char* fromShown; // the box after it was left
        const char* toShown;
        QStringList codes;
    };
    // Range starts fill with zeros and ends with nines: "12" to "13" becomes 120-000 to 139-999,
    // which takes 120100, 135200 and 139999 but not 140000. Birthdays count whether stored bare or
    // wrapped in "#" (codes 1 and 3). Code 4's "도소매" is no date, so every date range skips it. An
    // impossible date such as 2001-13-40 sets no bound at all.
    const Case cases[] = {
        { "district part", SearchDistrict, "역삼", "", "역삼", "", { "1", "4" } },
        { "district with a wildcard", SearchDistrict, "동 ?", "", "동 ?", "", { "1", "3", "4", "5" } },
        { "district, nothing found", SearchDistrict, "청담", "", "청담", "", {} },
        { "postal, both empty", SearchPost, "", "", "   -   ", "   -   ", { "1", "3", "4", "5" } },
        { "postal, partial range", SearchPost, "12", "13", "120-000", "139-999", { "1", "3", "4" } },
        { "postal, start only", SearchPost, "1352", "", "135-200", "   -   ", { "3", "4", "5" } },
        { "postal, end only", SearchPost, "", "135199", "   -   ", "135-199", { "1" } },
        { "birthday, none", SearchBirthday, "", "", "    -  -  ", "    -  -  ", { "1", "3", "4", "5" } },
        { "birthday, from", SearchBirthday, "20010101", "", "2001-01-01", "    -  -  ", { "1", "3" } },
        { "birthday, to", SearchBirthday, "", "20001231", "    -  -  ", "2000-12-31", { "5" } },
        { "birthday, range", SearchBirthday, "20010601", "20011231", "2001-06-01", "2001-12-31", { "3" } },
        { "birthday, no valid date", SearchBirthday, "20011340", "", "2001-13-40", "    -  -  ",
            { "1", "3", "4", "5" } },
    };
    frmAddressList* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another kind first, so the option's change always takes place.
        QTest::mouseClick(w->optSel[(c.kind + 1) % 3], Qt::LeftButton);
        QTest::mouseClick(w->optSel[size_t(c.kind)], Qt::LeftButton);
        ASSERT_EQ(w->searchKind(), c.kind);
        // Only the postal and birthday kinds are ranges, so only they show the second box.
        EXPECT_EQ(w->txtInput[1]->isVisible(), c.kind != SearchDistrict);
        EXPECT_EQ(w->pnlTitle[0]->text(),
            c.kind == SearchDistrict ? QStringLiteral("검색 조건") : QStringLiteral("시작 조건"));

        w->txtInput[0]->setFocus();
        EXPECT_EQ(w->pnlFunction->text(),
            c.kind == SearchDistrict ? QStringLiteral("동명을 입력하십시오.")
                                     : QStringLiteral("시작 조건을 입력하십시오."));
        typeText(w->txtInput[0], QString::fromUtf8(c.from));
        // Return moves to the second box on range kinds; on the district kind it goes straight to
        // the search button, as the shared check below expects.
        press(Qt::Key_Return);
        if (c.kind != SearchDistrict) {
            ASSERT_EQ(QApplication::focusWidget(), w->txtInput[1]);
            EXPECT_EQ(w->pnlFunction->text(), QStringLiteral("끝 조건을 입력하십시오."));
            typeText(w->txtInput[1], QString::fromUtf8(c.to));
            // Down also leaves the box, and the mask then shows the padded or blank form the case
            // lists.
            press(Qt::Key_Down);
            EXPECT_EQ(w->txtInput[1]->displayText(), QString::fromUtf8(c.toShown));
        }
        EXPECT_EQ(QApplication::focusWidget(), w->btnSearch);
        EXPECT_EQ(w->txtInput[0]->displayText(), QString::fromUtf8(c.fromShown));

        QTest::mouseClick(w->btnSearch, Qt::LeftButton);
        EXPECT_EQ(listedCodes(w), c.codes);
        // The row after the last found one must be blank, so a shorter result cannot leave rows of
        // an earlier search showing.
        EXPECT_TRUE(w->grdList->cellText(1, int(c.codes.size()) + 1).isEmpty()) << "no rows of before";
        // After a search the focus lands in the grid and the prompt turns to selecting rows.
        EXPECT_EQ(QApplication::focusWidget(), w->grdList);
        EXPECT_EQ(w->pnlFunction->text(),
            QStringLiteral(
                "인쇄할 항목을 선택하십시오. [항목선택:SPACE] [선택취소:SPACE] [F5:전체선택 및 해제]"));
    }
}

TEST_F(frmAddressListTest, ChangingTheKindEmptiesTheBoxesButKeepsTheListUntilTheNextSearch)
{
    frmAddressList* w = open();
    w->txtInput[0]->setFocus();
    typeText(w->txtInput[0], QStringLiteral("역삼"));
    QTest::mouseClick(w->btnSearch, Qt::LeftButton);
    ASSERT_EQ(listedCodes(w), QStringList({ "1", "4" }));

    // The option holds the focus when it is clicked, so the check below shows that changing the
    // kind does not move the focus away.
    w->optSel[SearchPost]->setFocus();
    QTest::mouseClick(w->optSel[SearchPost], Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->optSel[SearchPost]) << "the focus stays on the option";
    EXPECT_EQ(w->pnlFunction->text(), QStringLiteral("검색 조건을 우편번호로 설정합니다."));
    // A kind change empties the box and gives it the postal mask. The grid still lists the
    // district result, and it changes only when the operator searches again.
    EXPECT_TRUE(w->txtInput[0]->isBlank());
    EXPECT_EQ(w->txtInput[0]->pattern(), QStringLiteral("###-###"));
    EXPECT_EQ(listedCodes(w), QStringList({ "1", "4" }));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtInput[0]) << "Enter on an option goes to the first box";
}

// --- Selection ----------------------------------------------------------------------------------

TEST_F(frmAddressListTest, SpaceTicksAndUnticksRowsAndF5SelectsOrClearsEveryFoundRow)
{
    frmAddressList* w = open();
    grid::Grid* g = w->grdList;
    // Concatenates the selection mark of each found row: "x" untouched, "O" ticked, "X" unticked
    // again.
    const auto marks = [&] {
        QString all;
        for (int row = 1; row <= w->foundCount(); ++row)
            all += g->cellText(frmAddressList::ColSel, row);
        return all;
    };
    g->setFocus();
    // Column 3 of row 2: Space ticks the row whatever the column, then the cursor moves to row 3,
    // column 1.
    g->setActiveCell(3, 2);
    press(Qt::Key_Space);
    EXPECT_EQ(marks(), QStringLiteral("xOxx"));
    EXPECT_EQ(g->activeRow(), 3);
    EXPECT_EQ(g->activeCol(), 1);
    // A ticked row is painted across every column up to the code column, while the rows around it
    // stay white.
    for (int col = 1; col <= frmAddressList::ColCode; ++col)
        EXPECT_EQ(g->cellBackColor(col, 2), kSelected) << "column " << col;
    EXPECT_EQ(g->cellBackColor(1, 1), kWhite);

    // Space on a ticked row unticks it to "X" and paints it white, then moves down like any other
    // Space.
    g->setActiveCell(1, 2);
    press(Qt::Key_Space);
    EXPECT_EQ(marks(), QStringLiteral("xXxx"));
    EXPECT_EQ(g->cellBackColor(1, 2), kWhite);
    press(Qt::Key_Space); // row 3
    press(Qt::Key_Space); // row 4
    EXPECT_EQ(marks(), QStringLiteral("xXOO"));
    ASSERT_EQ(g->activeRow(), 5);
    // Row 5 lies past the four found customers, so Space leaves it blank and the cursor does not
    // move.
    press(Qt::Key_Space); // row 5 holds no customer
    EXPECT_EQ(marks(), QStringLiteral("xXOO"));
    EXPECT_TRUE(g->cellText(frmAddressList::ColSel, 5).isEmpty());
    EXPECT_EQ(g->activeRow(), 5) << "Space on a row without a customer does nothing";
    g->setActiveCell(2, 4);
    press(Qt::Key_Space);
    EXPECT_EQ(marks(), QStringLiteral("xXOX")) << "a selected row goes back to X";

    // F5 ticks every found row and never touches the blank rows after them.
    press(Qt::Key_F5);
    EXPECT_EQ(marks(), QStringLiteral("OOOO"));
    EXPECT_EQ(g->cellBackColor(2, 1), kSelected);
    EXPECT_TRUE(g->cellText(frmAddressList::ColSel, 5).isEmpty()) << "only the found rows";
    w->txtInput[0]->setFocus();
    // F5 is taken by the window and not only by the grid. It toggles, so the second press clears
    // every row to "X".
    press(Qt::Key_F5); // anywhere in the window
    EXPECT_EQ(marks(), QStringLiteral("XXXX"));
    EXPECT_EQ(g->cellBackColor(2, 1), kWhite);

    // The flag is not reset by a search: after one press and a new search, the next press clears.
    press(Qt::Key_F5);
    // The search resets the marks to "x" and repaints the rows white, but the F5 toggle keeps its
    // state, so the next press clears instead of selecting.
    QTest::mouseClick(w->btnSearch, Qt::LeftButton);
    EXPECT_EQ(marks(), QStringLiteral("xxxx"));
    EXPECT_EQ(g->cellBackColor(2, 1), kWhite) << "a search paints every row white";
    press(Qt::Key_F5);
    EXPECT_EQ(marks(), QStringLiteral("XXXX"));
}

TEST_F(frmAddressListTest, EscAnywhereClosesTheWindow)
{
    open()->txtInput[0]->setFocus();
    press(Qt::Key_Escape);
    // Deferred deletes are delivered before the registry is asked whether the form is still
    // loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ui::Forms::isLoaded<frmAddressList>());
}

// --- Label sheets -------------------------------------------------------------------------------

TEST_F(frmAddressListTest, LabelsFillTheSheetTwoByEightUnderTheCuttingGuide)
{
    addCustomers(6, 20); // 19 customers listed
    frmAddressList* w = open();
    ASSERT_EQ(w->foundCount(), 19);
    // Sixteen selected rows fill sheet 1 and the seventeenth, 고객18, starts sheet 2.
    selectFirst(w, 17);
    printWith(w, "btnLabel");
    EXPECT_EQ(strips, QStringList({ "인쇄를 완료하였습니다." }));

    const PdfText text = printed();
    ASSERT_EQ(text.pages, 2) << "sixteen labels to a sheet, the seventeenth on the second";

    // Selected rows in order: 1 가나상회, 3 (trade name empty: 이도매), 4 라마상사, 5 바사기름, then 고객6...
    struct Label
    {
        const char* name;
        const char* post;
        const char* addrWord;
        int page;
        int labelRow;
        int side;
    };
    // Rows 1, 3, 4 and 5 come first, then 고객6 onward, so 고객17 is the sixteenth label: the right
    // side of label row 7 on sheet 1. 고객18 takes the left side of row 0 on sheet 2.
    const Label labels[] = {
        { "가나상회", "120-100", "역삼동", 1, 0, 0 },
        { "이도매", "135-200", "대치동", 1, 0, 1 },
        { "라마상사", "139-999", "역삼동", 1, 1, 0 },
        { "고객17", "100-017", "주소17", 1, 7, 1 },
        { "고객18", "100-018", "주소18", 2, 0, 0 },
    };
    for (const Label& label : labels) {
        SCOPED_TRACE(label.name);
        // Keeps only the hits on this label's sheet; the same word can print on both sheets.
        const auto onPage = [&](const QString& word) {
            QList<PdfWord> found;
            for (const PdfWord& w : text.find(word))
                if (w.page == label.page) found << w;
            return found;
        };
        // Left label text starts at 600 twips (0.417 inch) and right label text at 6100 (4.236
        // inch). The name is set further right, at 3800 or 9200 twips.
        const double left = (label.side == 0 ? 600 : 6100) * kTwip;
        const double nameLeft = (label.side == 0 ? 3800 : 9200) * kTwip;
        const QList<PdfWord> post = onPage(QString::fromUtf8(label.post));
        ASSERT_FALSE(post.isEmpty());
        // A label row spans eight lines of 225 twips and the postal code sits on its fourth: label
        // row 1 puts it at 11 × 225 = 2475 twips, about 1.719 inch.
        EXPECT_NEAR(post.first().top, (8 * label.labelRow + 3) * 225 * kTwip, 0.02);
        EXPECT_NEAR(post.first().left, left, 0.02);
        QList<PdfWord> addr = onPage(QString::fromUtf8(label.addrWord));
        // Two labels on one sheet can share a word such as "역삼동", so only the hit on this label's
        // address line is kept.
        addr.removeIf([&](const PdfWord& w) {
            return std::abs(w.top - (8 * label.labelRow + 5) * 225 * kTwip) > 0.02;
        });
        ASSERT_EQ(addr.size(), 1) << "the address on line 8r + 5";
        // The matched word follows "서울", so it must start at or just right of the label's left
        // edge, within an inch of it.
        EXPECT_GE(addr.first().left, left - 0.01);
        EXPECT_LE(addr.first().left, left + 1.0);
        const QList<PdfWord> name = onPage(QString::fromUtf8(label.name));
        ASSERT_EQ(name.size(), 1);
        EXPECT_NEAR(name.first().top, (8 * label.labelRow + 7) * 225 * kTwip, 0.02);
        EXPECT_NEAR(name.first().left, nameLeft, 0.02);
        // "귀하" must print on the name's line, to the right of the name.
        const auto honorific = std::find_if(text.words.begin(), text.words.end(), [&](const PdfWord& w) {
            return w.page == label.page && w.text == QStringLiteral("귀하")
                && std::abs(w.top - name.first().top) < 0.01 && w.left > name.first().right;
        });
        EXPECT_NE(honorific, text.words.end()) << "the name followed by 귀하";
    }
    // 고객19 and 고객20 are found but were not selected, so they print nowhere.
    EXPECT_TRUE(text.find(QStringLiteral("고객19")).isEmpty()) << "only selected rows";
    EXPECT_TRUE(text.find(QStringLiteral("바사기름")).size() == 1);

    // The guide on each sheet: nine dashed lines of 53 dashes and 64 side marks at column 53.
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        QList<PdfWord> bars;
        int dashes = 0;
        for (const PdfWord& word : text.words) {
            if (word.page != page) continue;
            // The guide prints "|" and "-" as separate words, so counting them counts the marks.
            if (word.text == QStringLiteral("|")) bars << word;
            if (word.text == QStringLiteral("-")) ++dashes;
        }
        // Nine dashed lines bound the eight label rows of a sheet.
        EXPECT_EQ(dashes, 9 * 53);
        // Eight label rows of eight lines each give the 64 side marks.
        ASSERT_EQ(bars.size(), 64);
        for (const PdfWord& bar : bars)
            EXPECT_NEAR(bar.left, 52 * kGuideColumn, 0.3 * kGuideColumn);
        // Spacing of the guide's lines, taken from two neighbouring side marks in one label row.
        const double line = bars[1].top - bars[0].top;
        EXPECT_GT(line, 0.1);
        // Mark 8 is the first of the next label row and sits nine lines below mark 0: eight marked
        // lines plus the dashed line between the rows.
        EXPECT_NEAR(bars[8].top - bars[0].top, 9 * line, 0.01) << "a dashed line between label rows";
    }
}

// Names of 11 and 12 characters, one of 30, addresses of 40, on left and right labels: each label's
// texts stand whole inside its label, between the cut lines and left of the cut (or the paper's edge),
// set smaller or broken onto a second line; a name too long even so loses its end, never its "귀하".
TEST_F(frmAddressListTest, EveryTextStaysOnItsLabel)
{
    const QString address = QStringLiteral("서울특별시 중구 세종대로 110 서울특별시청 본관 3층 에너지과 옆사무실");
    ASSERT_EQ(40, address.size());
    // Names of 11, 12, 30 and 4 characters. Only the last customer, with the short name, gets the
    // short address "부산".
    const QString names[] = { QStringLiteral("가나다라마바사아자차카"), QStringLiteral("가나다라마바사아자차카타"),
        QStringLiteral("대한민국석유에너지유통주식회사대한민국석유에너지유통주식회사"), QStringLiteral("짧은이름") };
    exec({ QStringLiteral("DELETE FROM Customer") });
    // Each customer gets its own postal code, 120100 to 120103, so every label can be told apart.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(1,
            ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Post, Addr1) "
                                             "VALUES (?, 0, ?, '', ?, ?)"),
                { i + 1, names[i], QStringLiteral("12010%1").arg(i), i == 3 ? QStringLiteral("부산") : address }));
    frmAddressList* w = open();
    ASSERT_EQ(w->foundCount(), 4);
    // F5 ticks all four, which is two label rows on one sheet.
    QTest::keyClick(w->grdList, Qt::Key_F5);
    printWith(w, "btnLabel");
    const PdfText text = printed();
    ASSERT_EQ(text.pages, 1);

    // The guide's dashed lines bound the label rows; its side marks, the two labels of a row.
    QList<double> cuts;
    double bar = 0;
    // Dashes on one line share a top, so a new cut is recorded only when a dash sits more than
    // 0.05 inch below the last one.
    for (const PdfWord& word : text.words) {
        if (word.text == QStringLiteral("-") && (cuts.isEmpty() || word.top - cuts.last() > 0.05)) cuts << word.top;
        if (word.text == QStringLiteral("|")) bar = word.left;
    }
    ASSERT_EQ(cuts.size(), 9);
    ASSERT_GT(bar, 3.0);
    // 8.27 is the A4 width in inches, the right edge of a right label; kDash keeps the dashed
    // line's own height out of the label below it.
    constexpr double kPaper = 8.27, kDash = 0.12;
    // textInside joins the words without spaces, so the address is compared with its spaces
    // removed.
    const QString whole = QString(address).remove(QLatin1Char(' '));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Even customers go on the left label and odd ones on the right; label row i / 2 lies
        // between cuts i/2 and i/2 + 1.
        const int side = i % 2;
        const QRectF label(QPointF(side == 0 ? 0 : bar + 0.1, cuts[i / 2] + kDash),
            QPointF(side == 0 ? bar : kPaper, cuts[i / 2 + 1]));
        const QString shown = textInside(text, 1, label);
        const QString post = QStringLiteral("120-10%1").arg(i);
        const QString addr = i == 3 ? QStringLiteral("부산") : whole;
        // The 30-character name cannot fit even smaller or broken; it keeps at least its first
        // eight characters and ends in an ellipsis followed by "귀하".
        if (i == 2) {
            EXPECT_TRUE(shown.startsWith(post + addr + names[i].left(8))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QStringLiteral("…귀하"))) << shown.toStdString();
        } else {
            EXPECT_EQ(post + addr + names[i] + QStringLiteral("귀하"), shown);
        }
    }
    // Nothing but the guide's marks crosses a label's edge.
    QStringList crossing;
    // Any word other than a guide mark that straddles the side marks or runs past the paper edge
    // has left its label.
    for (const PdfWord& word : text.words)
        if (word.text != QStringLiteral("|") && word.text != QStringLiteral("-")
            && ((word.left < bar && word.right > bar) || word.right > kPaper))
            crossing << word.text;
    EXPECT_EQ(QStringList(), crossing);
}

TEST_F(frmAddressListTest, AFullLastSheetEndsTheJobWithoutAnEmptySheet)
{
    // Twelve added customers plus the four listed from SetUp make exactly one full sheet.
    addCustomers(6, 17); // 16 customers listed
    frmAddressList* w = open();
    ASSERT_EQ(w->foundCount(), 16);
    QTest::keyClick(w->grdList, Qt::Key_F5);
    printWith(w, "btnLabel");
    const PdfText text = printed();
    EXPECT_EQ(text.pages, 1);
    // 64 side marks are one guide, so no second sheet was started.
    EXPECT_EQ(text.find(QStringLiteral("|")).size(), 64);
}

TEST_F(frmAddressListTest, NothingSelectedPrintsNothingOnEitherStationery)
{
    frmAddressList* w = open();
    // With nothing ticked, both stationery choices end with the completion notice and leave no PDF
    // behind.
    for (const char* choice : { "btnLabel", "btnEnvel" }) {
        SCOPED_TRACE(choice);
        printWith(w, choice);
        EXPECT_TRUE(printedFiles().isEmpty());
        EXPECT_EQ(strips, QStringList({ "인쇄를 완료하였습니다." }));
    }
    // Cancel shows its own notice in place of the completion notice.
    printWith(w, "BtnCancel");
    EXPECT_EQ(strips, QStringList({ "인쇄를 취소하셨습니다." }));
}

TEST_F(frmAddressListTest, CancelPrintsNothingEvenWithRowsSelected)
{
    frmAddressList* w = open();
    QTest::keyClick(w->grdList, Qt::Key_F5);
    printWith(w, "BtnCancel");
    EXPECT_EQ(strips, QStringList({ "인쇄를 취소하셨습니다." }));
    EXPECT_TRUE(printedFiles().isEmpty());
}

// --- Continuous forms ---------------------------------------------------------------------------

TEST_F(frmAddressListTest, EnvelopesPutOneAddresseePerFormAtTheMarginsOfDirectMail)
{
    struct Case
    {
        const char* name;
        const char* left; // nullptr: nothing stored
        const char* top;
        double column; // the character column the lines start at
        double topLines;
    };
    // A stored left margin of 3 puts the lines at column 54, two to the right of the default 52.
    // 2.6 lands on the same column because the margin is rounded to a whole column. The top margin
    // is used as given, so 2.5 lines stays fractional.
    const Case cases[] = {
        { "defaults", nullptr, nullptr, 52, 7 },
        { "stored", "3", "2.5", 54, 2.5 },
        { "rounded to a whole column", "2.6", "0", 54, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's PDF must go, since printed() expects exactly one file.
        QDir(pdfFolder).removeRecursively();
        // Both margins are removed first so the defaults case finds nothing stored, and only the
        // case's own values are set.
        settings::remove(kOrlune, QStringLiteral("DM출력"), QStringLiteral("LeftMargin"));
        settings::remove(kOrlune, QStringLiteral("DM출력"), QStringLiteral("TopMargin"));
        if (c.left)
            settings::setValue(
                kOrlune, QStringLiteral("DM출력"), QStringLiteral("LeftMargin"), QString::fromUtf8(c.left));
        if (c.top)
            settings::setValue(
                kOrlune, QStringLiteral("DM출력"), QStringLiteral("TopMargin"), QString::fromUtf8(c.top));

        // Each case starts from a newly opened window.
        ui::Forms::unload<frmAddressList>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmAddressList* w = open();
        // Rows 1 (가나상회 / 김가나) and 4 (라마상사, no person's name).
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, 1);
        press(Qt::Key_Space);
        // Found row 3 is code 4, the customer without a person's name.
        w->grdList->setActiveCell(1, 3);
        press(Qt::Key_Space);
        // Set to twips beforehand so the check after printing shows the run puts back the unit it
        // found.
        print::printer().setUnit(print::Unit::Twips);
        printWith(w, "btnEnvel");
        EXPECT_EQ(strips, QStringList({ "인쇄를 완료하였습니다." }));
        EXPECT_EQ(print::printer().unit(), print::Unit::Twips) << "the unit is set back";

        const PdfText text = printed();
        // One addressee to a form: two ticked rows give two pages.
        ASSERT_EQ(text.pages, 2);
        struct Line
        {
            int page;
            const char* word;
            int line;
        };
        const Line lines[] = {
            { 1, "김가나", 14 },
            { 1, "서울", 16 },
            { 1, "120-100", 18 },
            { 2, "라마상사", 14 },
            { 2, "서울", 16 },
            { 2, "139-999", 18 },
        };
        for (const Line& l : lines) {
            SCOPED_TRACE(l.word);
            const auto found = std::find_if(text.words.begin(), text.words.end(),
                [&](const PdfWord& w) { return w.page == l.page && w.text == QString::fromUtf8(l.word); });
            ASSERT_NE(found, text.words.end());
            // Six lines to the inch, below the top margin: with the defaults, 김가나 is at (14 + 7) /
            // 6 = 3.5 inch.
            EXPECT_NEAR(found->top, (l.line + c.topLines) / 6.0, 0.02);
            // Column c starts after c − 1 columns: the default column 52 gives 51 × 12/144 = 4.25
            // inch.
            EXPECT_NEAR(found->left, (c.column - 1) * kEnvelopeColumn, 0.3 * kEnvelopeColumn);
            EXPECT_NEAR(found->bottom - found->top, 12.0 / 72, 0.02) << "굴림체 12 pt";
        }
        // Code 1 has a person's name, so its trade name does not print.
        EXPECT_TRUE(text.find(QStringLiteral("가나상회")).isEmpty()) << "the person's name comes first";
        EXPECT_EQ(text.find(QStringLiteral("귀하")).size(), 2);
    }
}

// On the continuous form a name of 30 characters and an address of 40 stay on the paper, whole,
// from their column to the form's edge, the "귀하" kept.
TEST_F(frmAddressListTest, LongAddresseesStayOnTheForm)
{
    const QString name = QStringLiteral("대한민국석유에너지유통주식회사대한민국석유에너지유통주식회사");
    const QString address = QStringLiteral("서울특별시 중구 세종대로 110 서울특별시청 본관 3층 에너지과 옆사무실");
    exec({ QStringLiteral("DELETE FROM Customer") });
    ASSERT_EQ(1,
        ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Post, Addr1) "
                                         "VALUES (1, 0, '상호', ?, '120100', ?)"),
            { name, address }));
    frmAddressList* w = open();
    QTest::keyClick(w->grdList, Qt::Key_F5);
    printWith(w, "btnEnvel");
    const PdfText text = printed();
    ASSERT_EQ(text.pages, 1);
    // Default margins: column 52, top 7 lines; the addressee's lines 14 to 18.
    const QRectF form(QPointF(51 * kEnvelopeColumn - 0.03, (14 + 7) / 6.0 - 0.03), QPointF(8.27, (20 + 7) / 6.0));
    // Read in order: the name whole with its "귀하", the address whole, then the postal code.
    EXPECT_EQ(name + QStringLiteral("귀하") + QString(address).remove(QLatin1Char(' ')) + QStringLiteral("120-100"),
        textInside(text, 1, form));
    EXPECT_EQ(QStringList(), wordsOutside(text, 1, form));
}

TEST_F(frmAddressListTest, MarginButtonEditsTheDirectMailMarginsWhicheverKindWasLastEdited)
{
    frmAddressList* w = open();
    FrmMargin* margin = ui::Forms::get<FrmMargin>();
    // The margin window was last set up for tax invoices; the DM button must still edit the DM
    // margins.
    margin->InitForm(PrintKindTaxInvoice);
    bool shown = false;
    ModalScript script([&](QDialog* dialog) {
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Margin설정"));
        // Saves the values the dialog shows.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cmd설정")), Qt::LeftButton);
    });
    QTest::mouseClick(w->btnMargin, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The values saved land under "DM출력", and the tax invoice entry stays empty.
    EXPECT_EQ(settings::value(kOrlune, QStringLiteral("DM출력"), QStringLiteral("LeftMargin")),
        QStringLiteral("7"));
    EXPECT_EQ(
        settings::value(kOrlune, QStringLiteral("DM출력"), QStringLiteral("TopMargin")), QStringLiteral("1"));
    EXPECT_TRUE(
        settings::value(kOrlune, QStringLiteral("세금계산서"), QStringLiteral("LeftMargin")).isEmpty());
}

// --- Printer failures ---------------------------------------------------------------------------

TEST_F(frmAddressListTest, PrinterFailuresAreShownAndEndTheRunWithoutTheCompletionNotice)
{
    frmAddressList* w = open();
    // Every row is ticked, so any missing output comes from the printer and not from an empty
    // selection.
    QTest::keyClick(w->grdList, Qt::Key_F5);

    // No printer installed and no PDF folder.
    print::setPdfFolder(QString());
    print::setPrinterList(QStringList {});
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("프린터 드라이브가 없습니다.\r\n프린터 드라이버를 설치하여 주십시요."),
            QStringLiteral("프린터 오류"));
        printWith(w, "btnEnvel");
        EXPECT_TRUE(strips.isEmpty());
    }
    {
        ScriptedResponder boxes;
        // The printer setup is unchanged, but the label path reports the missing printer with this
        // message under the application title.
        boxes.expect(QStringLiteral("프린터가 제대로 설정되어 있지않습니다."), AppTitle);
        printWith(w, "btnLabel");
        EXPECT_TRUE(strips.isEmpty());
    }

    // Any other failure is shown with its reason: a PDF folder that cannot be made.
    const QString blocker = app.path() + QStringLiteral("/blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    print::setPdfFolder(blocker + QStringLiteral("/pdf"));
    {
        ScriptedResponder boxes;
        // Only part of the message is fixed; the rest carries the reason.
        boxes.expectContains(QStringLiteral("PDF 파일을 만들 수 없습니다"));
        printWith(w, "btnEnvel");
        EXPECT_TRUE(strips.isEmpty());
        EXPECT_EQ(boxes.requests().value(0).title, QStringLiteral("프린터 오류"));
    }
}

// --- The register's button ----------------------------------------------------------------------

TEST_F(frmAddressListTest, TheRegistersDmButtonOpensTheWindowListingTheCustomers)
{
    FrmClient* client = ui::Forms::get<FrmClient>();
    client->InitForm(0);
    // Shown without being made active; the click below still reaches the button.
    client->show();
    ASSERT_TRUE(client->btnPrnAddress->isEnabled());
    QTest::mouseClick(client->btnPrnAddress, Qt::LeftButton);
    // Lets the click's work finish before checking that the DM window opened.
    QApplication::processEvents();
    ASSERT_TRUE(ui::Forms::isLoaded<frmAddressList>());
    frmAddressList* w = ui::Forms::get<frmAddressList>();
    EXPECT_TRUE(w->isVisible());
    // The window lists the same customers as when it is opened directly.
    EXPECT_EQ(listedCodes(w), QStringList({ "1", "3", "4", "5" }));
    EXPECT_TRUE(ui::Forms::isLoaded<FrmClient>()) << "the register stays open";
}

} // namespace

} // namespace frm_address_list_test
