// The print options: the choice dialog's variants and answers, the margin dialog and the margins each
// document prints with, the printer dialog and the printer swap around a document, and a line placed
// by PrintAtLine read back from the printed PDF.
#include "core/PrintOptions.h"
#include "core/FrmMargin.h"
#include "core/FrmMsg.h"
#include "core/frmPrinter.h"

#include "core/CoreFixture.h"
#include "platform/print/LinePrinter.h"
#include "platform/print/PdfWords.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace print_options_test {

namespace {

// Application name whose settings hold the margins of every kind and the direct mail printer,
// apart from the entries kept under AppTitle.
const QString kOrlune = QStringLiteral("Orlune");

class PrintOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shared globals are cleared before AppTitle is set and MsgChoice, PrintOption and
        // TopLines are zeroed, since the dialogs and PrintAtLine read and write them.
        resetSharedState();
        AppTitle = QStringLiteral("Orvane");
        MsgChoice = 0;
        PrintOption = 0;
        TopLines = 0;
    }
    void TearDown() override
    {
        // Drops any unfinished print job and the injected printer list and current printer, so a
        // test that stops midway leaves none of them to the next.
        print::printer().killDoc();
        print::setPrinterList(std::nullopt);
        print::setCurrentPrinter({});
        resetSharedState();
    }

    TempAppFolder m_app;
};

// --- FrmMsg -------------------------------------------------------------------------------------

enum class Call { InitForm, InitForm2 };
// How a case ends the dialog: either of the two buttons, the cancel button, closing the window
// frame, or the Escape key.
enum class Press { First, Second, Cancel, Frame, Escape };

struct MsgCase
{
    const char* name;
    Call call;
    quint8 kind;
    // Index of the OptPrint radio button clicked before the ending press.
    int clickOption; // -1: none
    Press press;
    QList<int> shown; // the options the operator sees, left to right
    int checked; // the option checked when the dialog shows
    // Expected MsgChoice afterwards: 1 and 2 for the first and second button, 0 for every way of
    // cancelling.
    quint8 msgChoice;
    int printOption; // -1: left as it was
};

QRadioButton* option(QDialog* dialog, int i)
{
    // Paper options are found by object name, OptPrint_0 to OptPrint_2.
    return dialog->findChild<QRadioButton*>(QStringLiteral("OptPrint_%1").arg(i));
}

QPushButton* button(QDialog* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Visible to the operator: shown, and inside the window (the cut window hides the frame below it).
bool seen(QDialog* dialog, QWidget* widget)
{
    // The widget's rectangle in dialog coordinates; a widget cut off by a narrowed window fails
    // the containment check even if it is shown.
    const QRect area(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
    return widget->isVisibleTo(dialog) && dialog->rect().contains(area);
}

QList<int> optionsSeen(QDialog* dialog)
{
    // Indices of the seen options ordered by their x position; for InitForm2 kind 1, option 2 sits
    // left of option 0, giving {2, 0}.
    QList<std::pair<int, int>> byPosition;
    for (int i = 0; i < 3; ++i) {
        QRadioButton* opt = option(dialog, i);
        if (seen(dialog, opt)) byPosition << std::pair { opt->mapTo(dialog, QPoint(0, 0)).x(), i };
    }
    std::sort(byPosition.begin(), byPosition.end());
    QList<int> order;
    for (const auto& entry : byPosition)
        order << entry.second;
    return order;
}

TEST_F(PrintOptionsTest, FrmMsgVariantsAndTheirAnswers)
{
    // Each row names the call and kind, the option clicked, the ending, the options seen left to
    // right, the option checked on show, then the expected MsgChoice and PrintOption; kind 0 shows
    // no options, and InitForm2 kind 2 shows and checks option 0 alone.
    const MsgCase cases[] = {
        { "DM, first", Call::InitForm, 0, -1, Press::First, {}, 2, 1, 2 },
        { "DM, second", Call::InitForm, 0, -1, Press::Second, {}, 2, 2, -1 },
        { "DM, cancel", Call::InitForm, 0, -1, Press::Cancel, {}, 2, 0, -1 },
        { "three options", Call::InitForm, 1, -1, Press::First, { 0, 1, 2 }, 2, 1, 2 },
        { "three options, 1 chosen", Call::InitForm, 1, 1, Press::First, { 0, 1, 2 }, 2, 1, 1 },
        { "other kind", Call::InitForm, 7, -1, Press::First, { 0, 1 }, 2, 1, 2 },
        { "other kind, 0 chosen", Call::InitForm, 7, 0, Press::First, { 0, 1 }, 2, 1, 0 },
        { "statement", Call::InitForm2, 1, -1, Press::First, { 2, 0 }, 2, 1, 2 },
        { "statement, 0 chosen", Call::InitForm2, 1, 0, Press::First, { 2, 0 }, 2, 1, 0 },
        { "statement, cancel", Call::InitForm2, 1, 0, Press::Cancel, { 2, 0 }, 2, 0, -1 },
        { "tax invoice", Call::InitForm2, 2, -1, Press::First, { 0 }, 0, 1, 0 },
        { "tax invoice, frame", Call::InitForm2, 2, -1, Press::Frame, { 0 }, 0, 0, -1 },
        { "main menu, Esc", Call::InitForm, 0, -1, Press::Escape, {}, 2, 0, -1 },
    };
    for (const MsgCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 9 and 7 act as markers: InitForm must reset MsgChoice to 0, and PrintOption must stay 7
        // in every case that does not press the first button.
        MsgChoice = 9;
        PrintOption = 7;
        const bool two = c.call == Call::InitForm2;

        FrmMsg* form = ui::Forms::get<FrmMsg>();
        if (two) {
            form->InitForm2(c.kind, QStringLiteral("세금계산서 발행"), QStringLiteral("세금계산서 발행"),
                QStringLiteral("잉크젯(레이저)(&L)"), QStringLiteral("인쇄취소(&C)"));
        } else {
            form->InitForm(c.kind, QStringLiteral("DM출력"), QStringLiteral("출력할 방법을 선택하세요."),
                QStringLiteral("연속용지(&D)"), QStringLiteral("라벨지(&L)"), QStringLiteral("인쇄취소(&C)"));
        }
        EXPECT_EQ(MsgChoice, 0) << "InitForm starts from no choice";

        bool shown = false;
        ModalScript script([&](QDialog* dialog) {
            shown = true;
            EXPECT_EQ(
                dialog->windowTitle(), two ? QStringLiteral("세금계산서 발행") : QStringLiteral("DM출력"));
            EXPECT_EQ(button(dialog, "btnEnvel")->text(),
                two ? QStringLiteral("잉크젯(레이저)(&L)") : QStringLiteral("연속용지(&D)"));
            EXPECT_EQ(button(dialog, "BtnCancel")->text(), QStringLiteral("인쇄취소(&C)"));
            // The second button appears only in the InitForm variant; the cancel button appears in
            // both.
            EXPECT_EQ(seen(dialog, button(dialog, "btnLabel")), !two);
            EXPECT_TRUE(seen(dialog, button(dialog, "BtnCancel")));
            EXPECT_EQ(optionsSeen(dialog), c.shown);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(option(dialog, i)->isChecked(), i == c.checked) << "option " << i;
            // The clicked option replaces the default in PrintOption, as in "three options, 1
            // chosen", which stores 1 instead of 2.
            if (c.clickOption >= 0) QTest::mouseClick(option(dialog, c.clickOption), Qt::LeftButton);
            switch (c.press) {
            case Press::First:
                QTest::mouseClick(button(dialog, "btnEnvel"), Qt::LeftButton);
                break;
            case Press::Second:
                QTest::mouseClick(button(dialog, "btnLabel"), Qt::LeftButton);
                break;
            case Press::Cancel:
                QTest::mouseClick(button(dialog, "BtnCancel"), Qt::LeftButton);
                break;
            case Press::Frame:
                dialog->close();
                break;
            case Press::Escape:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
            }
        });
        ui::runModal(form);
        // Delivers pending deferred deletions so the closed form is really gone before isLoaded is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(shown);
        EXPECT_EQ(MsgChoice, c.msgChoice);
        EXPECT_EQ(PrintOption, c.printOption < 0 ? 7 : c.printOption);
        EXPECT_FALSE(ui::Forms::isLoaded<FrmMsg>()) << "every ending discards the dialog";
    }
}

TEST_F(PrintOptionsTest, FrmMsgInitForm2IsNarrowerWithCancelBesideTheFirstButton)
{
    FrmMsg* three = ui::Forms::get<FrmMsg>();
    three->InitForm(1, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
        QStringLiteral("e"));
    const int wide = three->width();
    const int wideFrame = three->findChild<QGroupBox*>(QStringLiteral("fraPrint"))->width();
    // Unloaded so the InitForm2 measurements below come from a freshly loaded form, not the
    // resized one.
    ui::Forms::unload<FrmMsg>();

    FrmMsg* two = ui::Forms::get<FrmMsg>();
    two->InitForm2(1, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("e"));
    const auto* first = two->findChild<QPushButton*>(QStringLiteral("btnEnvel"));
    const auto* cancel = two->findChild<QPushButton*>(QStringLiteral("BtnCancel"));
    // At 15 twips per pixel, 1600 twips are 106.7 pixels, rounded to 107.
    EXPECT_EQ(wide - two->width(), 107) << "1600 twips";
    EXPECT_EQ(wideFrame - two->findChild<QGroupBox*>(QStringLiteral("fraPrint"))->width(), 107);
    // At 15 twips per pixel, 10 twips are 0.67 pixels, rounded to 1.
    EXPECT_EQ(cancel->x(), first->x() + first->width() + 1) << "10 twips right of the first button";
    EXPECT_EQ(cancel->y(), first->y());
}

// Every paper option shows its whole caption in our font, closing parenthesis included, in each
// variant: wide enough for its text, clear of its neighbour and inside the frame and the window.
TEST_F(PrintOptionsTest, FrmMsgPaperCaptionsAreShownWhole)
{
    struct Variant
    {
        const char* name;
        Call call;
        quint8 kind;
    };
    const Variant variants[] = { { "three options", Call::InitForm, 1 }, { "other kind", Call::InitForm, 7 },
        { "statement", Call::InitForm2, 1 }, { "tax invoice", Call::InitForm2, 2 } };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // Each variant starts from a freshly loaded form so an earlier layout cannot carry over.
        ui::Forms::unload<FrmMsg>();
        FrmMsg* form = ui::Forms::get<FrmMsg>();
        if (v.call == Call::InitForm2)
            form->InitForm2(v.kind, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("e"));
        else
            form->InitForm(v.kind, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                QStringLiteral("e"));
        const auto* frame = form->findChild<QGroupBox*>(QStringLiteral("fraPrint"));
        ASSERT_TRUE(frame);
        // The frame itself must lie wholly inside the window.
        EXPECT_TRUE(form->rect().contains(frame->geometry()));
        QList<const QRadioButton*> shown;
        for (int i = 0; i < 3; ++i) {
            const auto* o = form->findChild<QRadioButton*>(QStringLiteral("OptPrint_%1").arg(i));
            // Hidden options are skipped; only the ones shown must fit.
            if (!o->isVisibleTo(form)) continue;
            shown << o;
            // A width at least the size hint means the caption is not cut in the current font.
            EXPECT_GE(o->width(), o->sizeHint().width()) << o->text().toStdString();
            const QRect inside = frame->contentsRect();
            EXPECT_TRUE(o->x() >= inside.left() && o->geometry().right() <= inside.right()) << o->text().toStdString();
        }
        ASSERT_FALSE(shown.isEmpty());
        // Every pair of shown options is checked both ways; any overlap fails.
        for (const auto* a : shown) {
            for (const auto* b : shown) {
                if (a != b) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry())) << a->text().toStdString();
                }
            }
        }
    }
}

// --- Margins ------------------------------------------------------------------------------------

// Opens the margin dialog modally (loaded anew) and hands it to the test.
void runMargin(quint8 kind, const std::function<void(QDialog*, QLineEdit* left, QLineEdit* top)>& act)
{
    // Unloading first gives each run a freshly loaded form, so the kind from an earlier run does
    // not linger in widgets.
    ui::Forms::unload<FrmMargin>();
    FrmMargin* form = ui::Forms::get<FrmMargin>();
    form->InitForm(kind);
    bool shown = false;
    ModalScript script([&](QDialog* dialog) {
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Margin설정"));
        act(dialog, dialog->findChild<QLineEdit*>(QStringLiteral("TxtLeft")),
            dialog->findChild<QLineEdit*>(QStringLiteral("TxtTop")));
    });
    ui::runModal(form);
    // Deferred deletions are delivered so the next runMargin starts without the previous form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown);
}

void press(QDialog* dialog, const char* name)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromUtf8(name)), Qt::LeftButton);
}

// Text is cleared and typed through key events rather than setText, so the edit reacts as it would
// to the operator.
void retype(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

TEST_F(PrintOptionsTest, FrmMarginProposesSevenAndOneAndStoresWhatItShows)
{
    for (quint8 kind : { 0, 1, 2 }) {
        // PrintKindSection gives the settings section each kind's margins are stored under.
        const QString section = PrintKindSection(kind);
        SCOPED_TRACE(section.toStdString());
        // With nothing stored the boxes propose 7 and 1, and the set button writes those shown
        // texts under kOrlune in that kind's section.
        runMargin(kind, [](QDialog* dialog, QLineEdit* left, QLineEdit* top) {
            EXPECT_EQ(left->text(), QStringLiteral("7"));
            EXPECT_EQ(top->text(), QStringLiteral("1"));
            press(dialog, "Cmd설정");
        });
        EXPECT_EQ(settings::value(kOrlune, section, QStringLiteral("LeftMargin")), QStringLiteral("7"));
        EXPECT_EQ(settings::value(kOrlune, section, QStringLiteral("TopMargin")), QStringLiteral("1"));
    }
    // Stored values come back; a stored text that is no number shows the proposal.
    settings::setValue(
        kOrlune, QStringLiteral("세금계산서"), QStringLiteral("LeftMargin"), QStringLiteral("3"));
    settings::setValue(
        kOrlune, QStringLiteral("세금계산서"), QStringLiteral("TopMargin"), QStringLiteral("두줄"));
    // The stored 3 comes back for the left margin, while the non-numeric top margin shows the
    // proposal 1.
    runMargin(2, [](QDialog* dialog, QLineEdit* left, QLineEdit* top) {
        EXPECT_EQ(left->text(), QStringLiteral("3"));
        EXPECT_EQ(top->text(), QStringLiteral("1"));
        press(dialog, "Cmd취소");
    });
    EXPECT_EQ(settings::value(kOrlune, QStringLiteral("세금계산서"), QStringLiteral("TopMargin")),
        QStringLiteral("두줄"))
        << "cancel stores nothing";
}

TEST_F(PrintOptionsTest, FrmMarginKeepsItsKindForAnUnknownOne)
{
    // Kind 1 is opened first so that the unknown kind 5 that follows has a previous section to
    // keep.
    runMargin(1, [](QDialog* dialog, QLineEdit*, QLineEdit*) { press(dialog, "Cmd취소"); });
    runMargin(5, [](QDialog* dialog, QLineEdit* left, QLineEdit*) {
        retype(left, QStringLiteral("4"));
        press(dialog, "Cmd설정");
    });
    // The typed 4 lands in the section of kind 1, the last known kind.
    EXPECT_EQ(FrmMargin::section(), QStringLiteral("거래명세표"));
    EXPECT_EQ(settings::value(kOrlune, QStringLiteral("거래명세표"), QStringLiteral("LeftMargin")),
        QStringLiteral("4"));
}

TEST_F(PrintOptionsTest, FrmMarginRefusesAMarginThatIsNoNumber)
{
    ScriptedResponder boxes;
    // Two refusals are expected, one each for 1O and 1e3; the 2.5 in the top box and " 10 " are
    // accepted.
    boxes.expect(QStringLiteral("여백은 숫자로 입력하십시오."), AppTitle);
    boxes.expect(QStringLiteral("여백은 숫자로 입력하십시오."), AppTitle);
    runMargin(0, [](QDialog* dialog, QLineEdit* left, QLineEdit* top) {
        // Enter moves from the top box to the left one, whose text is then selected as a whole.
        top->setFocus();
        retype(top, QStringLiteral("2.5"));
        QTest::keyClick(top, Qt::Key_Return);
        // Pending events are processed twice before focus is checked, so work queued by the Enter
        // key has run.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(left->hasFocus());
        EXPECT_EQ(left->selectedText(), left->text());

        retype(left, QStringLiteral("1O")); // a letter O, not a zero
        press(dialog, "Cmd설정");
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        EXPECT_TRUE(left->hasFocus());
        retype(left, QStringLiteral("1e3"));
        press(dialog, "Cmd설정");
        EXPECT_TRUE(dialog->isVisible());
        retype(left, QStringLiteral(" 10 "));
        press(dialog, "Cmd설정");
    });
    EXPECT_FALSE(boxes.pending());
    EXPECT_EQ(settings::value(kOrlune, QStringLiteral("DM출력"), QStringLiteral("LeftMargin")),
        QStringLiteral(" 10 "))
        << "stored as typed";
    EXPECT_EQ(settings::value(kOrlune, QStringLiteral("DM출력"), QStringLiteral("TopMargin")),
        QStringLiteral("2.5"));
    // DocumentOffsets reads the stored " 10 " as 10, ignoring the spaces, and keeps the 2.5
    // fraction for direct mail.
    EXPECT_DOUBLE_EQ(DocumentOffsets(PrintKindDM).left, 10);
    EXPECT_DOUBLE_EQ(DocumentOffsets(PrintKindDM).top, 2.5);
}

TEST_F(PrintOptionsTest, EachDocumentReadsItsMarginsWithItsOwnDefaults)
{
    struct Case
    {
        quint8 kind;
        const char* left; // nullptr: not stored
        const char* top;
        double expectedLeft;
        double expectedTop;
    };
    // Defaults are 1 and 7 for direct mail, 0 and 0 for the statement, 1 and 1 for the tax
    // invoice; unreadable text, including 1e3, gives the default, the statement rounds 2.5 to 2
    // and 3.5 to 4 and falls back to 0 for 40000, and tax invoice values come back one larger, 3
    // and 4 giving 4 and 5.
    const Case cases[] = {
        { PrintKindDM, nullptr, nullptr, 1, 7 },
        { PrintKindDM, "", " ", 1, 7 },
        { PrintKindDM, "2.5", "3.25", 2.5, 3.25 },
        { PrintKindDM, "abc", "1e3", 1, 7 },
        { PrintKindStatement, nullptr, nullptr, 0, 0 },
        { PrintKindStatement, "3", "-2", 3, -2 },
        { PrintKindStatement, "2.5", "3.5", 2, 4 }, // whole numbers, halves to the even neighbour
        { PrintKindStatement, "x", "40000", 0, 0 },
        { PrintKindTaxInvoice, nullptr, nullptr, 1, 1 },
        { PrintKindTaxInvoice, "3", "4", 4, 5 },
        { PrintKindTaxInvoice, "", "오", 1, 1 },
    };
    for (const Case& c : cases) {
        const QString section = PrintKindSection(c.kind);
        SCOPED_TRACE((section + QStringLiteral(" ") + QString::fromUtf8(c.left ? c.left : "<none>")
            + QStringLiteral(" ") + QString::fromUtf8(c.top ? c.top : "<none>"))
                         .toStdString());
        // Both keys are removed first so a null entry really means not stored rather than left by
        // an earlier row.
        settings::remove(kOrlune, section, QStringLiteral("LeftMargin"));
        settings::remove(kOrlune, section, QStringLiteral("TopMargin"));
        if (c.left)
            settings::setValue(kOrlune, section, QStringLiteral("LeftMargin"), QString::fromUtf8(c.left));
        if (c.top)
            settings::setValue(kOrlune, section, QStringLiteral("TopMargin"), QString::fromUtf8(c.top));
        const PrintOffsets offsets = DocumentOffsets(c.kind);
        EXPECT_DOUBLE_EQ(offsets.left, c.expectedLeft);
        EXPECT_DOUBLE_EQ(offsets.top, c.expectedTop);
    }
}

// --- Printers -----------------------------------------------------------------------------------

const QString kLaser = QStringLiteral("LBP-2900");
const QString kDotMatrix = QStringLiteral("EPSON LQ-2180");
const QString kInkjet = QStringLiteral("HP DeskJet 2130");

TEST_F(PrintOptionsTest, FrmPrinterRecordsTheChosenPrinterWhereEachKindReadsIt)
{
    // Three installed printers with kDotMatrix as the default, which the dialog's label shows.
    print::setPrinterList(QStringList { kLaser, kDotMatrix, kInkjet }, kDotMatrix);
    struct Case
    {
        quint8 kind;
        int row; // -1: nothing selected
        QString app;
        QString key;
        QString stored;
    };
    // Direct mail is recorded under kOrlune, the statement and tax invoice under the program's own
    // settings; for kind 9 with no row clicked, the tax invoice key ends up empty.
    const Case cases[] = {
        { 0, 2, kOrlune, QStringLiteral("DM출력"), kInkjet },
        { 1, 1, QStringLiteral("Orvane"), QStringLiteral("거래명세표"), kDotMatrix },
        { 2, 0, QStringLiteral("Orvane"), QStringLiteral("세금계산서"), kLaser },
        { 9, -1, QStringLiteral("Orvane"), QStringLiteral("세금계산서"), QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        frmPrinter* form = ui::Forms::get<frmPrinter>();
        form->InitForm(c.kind);
        ModalScript script([&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("프린트 드라이버 설정"));
            // The label holds the default printer's name after a leading space.
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Spn기본프린터"))->text(),
                QStringLiteral(" ") + kDotMatrix);
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
            QStringList names;
            for (int i = 0; i < list->count(); ++i)
                names << list->item(i)->text();
            EXPECT_EQ(names, QStringList({ kLaser, kDotMatrix, kInkjet }));
            if (c.row >= 0) {
                QListWidgetItem* item = list->item(c.row);
                // Clicks the centre of the item's rectangle in the viewport, as the operator
                // would, so the list's own selection handling runs.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            }
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        // "before" is written first so the check below proves the dialog overwrote it, even with
        // an empty name.
        settings::setValue(c.app, QStringLiteral("Drive"), c.key, QStringLiteral("before"));
        ui::runModal(form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(settings::value(c.app, QStringLiteral("Drive"), c.key, QStringLiteral("<none>")), c.stored);
    }
    // After all cases, no direct mail entry exists under the program's own settings.
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("Drive"), QStringLiteral("DM출력"),
                  QStringLiteral("<none>")),
        QStringLiteral("<none>"))
        << "direct mail records under Orlune only";
}

TEST_F(PrintOptionsTest, GetDefaultPrinterNamesTheDefaultOrSaysThereIsNone)
{
    print::setPrinterList(QStringList { kLaser }, kLaser);
    EXPECT_EQ(GetDefaultPrinter(), kLaser);
    print::setPrinterList(QStringList { kLaser }, QString());
    // With no default printer a fixed message is returned instead of an empty name.
    EXPECT_EQ(GetDefaultPrinter(), QStringLiteral("기본프린터가 없음"));
}

TEST_F(PrintOptionsTest, SelectPrinterForSwapsOnlyToAndBackToInstalledPrinters)
{
    const QString taxKey = QStringLiteral("세금계산서");
    struct Case
    {
        const char* name;
        QString recorded;
        QStringList installedAtRestore;
        QString duringDocument;
        QString afterDocument;
    };
    const QStringList all { kLaser, kDotMatrix, kInkjet };
    // Each row gives the recorded printer, the printers installed when the swap is undone, and the
    // current printer during and after the document; kLaser is current beforehand.
    const Case cases[] = {
        { "recorded and installed", kDotMatrix, all, kDotMatrix, kLaser },
        { "recorded but removed", QStringLiteral("Canon old"), all, kLaser, kLaser },
        { "nothing recorded", QString(), all, kLaser, kLaser },
        { "saved printer gone by the end", kDotMatrix, { kDotMatrix, kInkjet }, kDotMatrix, kDotMatrix },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        print::setPrinterList(all, kInkjet);
        print::setCurrentPrinter(kLaser);
        settings::setValue(QStringLiteral("Orvane"), QStringLiteral("Drive"), taxKey, c.recorded);
        SelectPrinterFor(taxKey);
        EXPECT_EQ(print::currentPrinter(), c.duringDocument);
        // The installed list changes between select and restore, as when a printer disappears
        // while a document prints; if kLaser is gone, the current printer stays where it is.
        print::setPrinterList(c.installedAtRestore, kInkjet);
        RestoreSavedPrinter();
        EXPECT_EQ(print::currentPrinter(), c.afterDocument);
    }
    // The statement printer is read from the program's own settings, not Orlune's.
    print::setPrinterList(all, kInkjet);
    print::setCurrentPrinter(kLaser);
    settings::setValue(kOrlune, QStringLiteral("Drive"), QStringLiteral("거래명세표"), kInkjet);
    // Nothing is recorded for the statement under the program's own settings, so the kOrlune entry
    // is ignored and kLaser stays current.
    SelectPrinterFor(QStringLiteral("거래명세표"));
    EXPECT_EQ(print::currentPrinter(), kLaser);
}

TEST_F(PrintOptionsTest, PrintAtLinePlacesTheLineOnTheSixthInchGrid)
{
    const QString folder = m_app.path() + QStringLiteral("/printed");
    print::setPdfFolder(folder);
    print::LinePrinter& printer = print::printer();
    // Unit, font and colour are set to other values first so InitPrinterPage's reset shows: the
    // unit is checked here, the font size through the 9.75 pt word height at the end.
    printer.setUnit(print::Unit::Twips);
    printer.setFontName(QStringLiteral("굴림"));
    printer.setFontSize(14);
    printer.setFontBold(true);
    printer.setForeColor(Qt::red);

    InitPrinterPage();
    EXPECT_EQ(printer.unit(), print::Unit::Inches);
    struct Item
    {
        qint16 topLines;
        qint16 n;
        int column;
        const char* text;
    };
    // The line is TopLines plus n, each line a sixth of an inch: TopLines1n3 at 4/6 inch, origin
    // at 0, and "above" at 2 - 1 = 1/6 inch.
    const Item items[] = {
        { 1, 3, 11, "TopLines1n3" },
        { 0, 0, 1, "origin" },
        { 2, 35, 30, "세금계산서" },
        { 2, -1, 60, "above" },
    };
    for (const Item& item : items) {
        TopLines = item.topLines;
        PrintAtLine(item.n);
        printer.tab(item.column);
        printer.printLine(QString::fromUtf8(item.text));
    }
    // Ending the document writes the PDF into the folder set above.
    ASSERT_TRUE(printer.endDoc()) << printer.lastError().description.toStdString();

    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const PdfText text = readPdfWords(QDir(folder).filePath(files.first()));
    ASSERT_TRUE(text.ok);
    // One column is half of 9.75 points, in inches: 9.75 / 72 / 2 = 0.0677, so column 30 starts
    // near 29 × 0.0677 = 1.96 inch.
    const double columnWidth = 9.75 / 72 / 2;
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        const QList<PdfWord> found = text.find(QString::fromUtf8(item.text));
        ASSERT_EQ(found.size(), 1);
        EXPECT_NEAR(found.first().top, (item.topLines + item.n) / 6.0, 0.01);
        // Columns count from 1, so column 1 lies at the left edge; up to three tenths of a column
        // off is accepted.
        EXPECT_NEAR(found.first().left, (item.column - 1) * columnWidth, 0.3 * columnWidth);
        EXPECT_NEAR(found.first().bottom - found.first().top, 9.75 / 72, 0.01) << "굴림체 9.75 pt";
    }
}

} // namespace

} // namespace print_options_test
