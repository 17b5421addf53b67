// Every window where a counterpart, an oil or a vehicle is picked by search into a box that then holds a
// hidden code, on the dealer's folder as the program made it: the box picked and listed, then typed
// over without Enter ("빛회", a name nobody has), then the window's print and its search pressed. Each
// searches the typed name as Enter does, saying that nothing answers to it, and prints or lists
// nothing — neither the old pick's lines nor everyone's.
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "documents/FrmDealList.h"
#include "documents/FrmNewAcount.h"
#include "documents/FrmTax.h"
#include "ledger/frmTradeReserve.h"
#include "platform/grid/Grid.h"
#include "platform/report/ReportOutput.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/ReportFrame.h"
#include "stock/FrmCharge.h"
#include "stock/frmNewCharge.h"
#include "support/AppFolderTest.h"
#include "support/DealerFolder.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace typed_over_pick_test {

namespace {

const QString kTitle = QStringLiteral("Orvane");
const QString kTypedOver = QStringLiteral("빛회");

// A window opened on the period of the folder's January sale, with what the case drives in it.
struct Probe
{
    QLineEdit* box = nullptr; // the box picked into
    QLineEdit* code = nullptr; // the hidden code the pick sets
    std::function<void()> command; // the command, as the operator presses it
    std::function<int()> listed; // how many lines the window lists
    std::function<void()> print; // the print command, every listed line ticked first where it asks
    std::function<void()> reopen; // the window opened again by its menu, on the day of the sale
};

struct Case
{
    const char* window;
    const char* pickText; // typed before Enter to pick
    const char* code; // the code the pick sets
    const char* nothingFound; // what the search of "빛회" says
    std::function<Probe()> open;
};

class TypedOverPickTest : public AppFolderTest
{
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSharedState();
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        AppPath = m_app.path();
        shell::setToday(dealer_folder::kNextYearStart.addDays(1));
        ScriptedResponder noBox;
        try {
            StartUp(m_app.path());
        } catch (const ui::ProgramTerminated&) {
            FAIL() << "the program ended at its start";
        }
        ui::Forms::get<frmMain>()->show();
        report::setPreviewFirst(false);
        m_previousHook = report::setPrintTargetHook([this](const report::PrintTarget& target) {
            ++m_printed;
            return target;
        });
    }
    void TearDown() override
    {
        report::setPrintTargetHook(m_previousHook);
        report::setPreviewFirst(true);
        ui::Forms::destroyAll();
        ActiveDB.reset();
        ReleaseDataFolder();
        resetSharedState();
        shell::setToday(QDate());
        AppFolderTest::TearDown();
    }

    report::PrintTargetHook m_previousHook;
    int m_printed = 0;

    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        drive::typeText(text);
    }
    static Probe report(const char* menu, const char* name)
    {
        ui::Forms::get<frmMain>()->MenuClick(QString::fromUtf8(menu));
        auto* w = qobject_cast<ReportFrame*>(ui::Forms::find(QString::fromLatin1(name)));
        if (!w) return {};
        drive::showActive(w);
        typeInto(w->txtInput_1, QStringLiteral("20270101"));
        typeInto(w->txtInput_2, QStringLiteral("20270106"));
        return { w->txtInput_0, w->txtCusCode, [w] { QTest::mouseClick(w->btnSearch, Qt::LeftButton); },
            [w] { return w->filledRows(); }, [w] { w->btnPrint->click(); },
            [menu] {
                const QDate today = shell::today();
                shell::setToday(dealer_folder::kNextYearStart);
                ui::Forms::get<frmMain>()->MenuClick(QString::fromUtf8(menu));
                shell::setToday(today);
            } };
    }
    static FrmDealList* statements()
    {
        auto* w = ui::Forms::get<FrmDealList>();
        {
            ScriptedResponder noBox;
            w->InitForm();
        }
        drive::showActive(w);
        typeInto(w->txtDate[0], QStringLiteral("20270101"));
        typeInto(w->txtDate[1], QStringLiteral("20270106"));
        return w;
    }
    static Probe statementProbe(FrmDealList* w, QLineEdit* box, QLineEdit* code)
    {
        return { box, code, [w] { QTest::mouseClick(w->btnFind, Qt::LeftButton); },
            [w] { return w->LineCount(); },
            [w] {
                if (!w->ChkAll->isChecked()) w->ChkAll->click();
                w->btnPrint->click();
            },
            {} };
    }
};

TEST_F(TypedOverPickTest, TheCommandListsNothingForTheOldPickNorForAll)
{
    const Case cases[] = {
        { "판매 일자별", "한빛", "1", "검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요.",
            [] { return report("mnu판매일자별", "frmDealDate"); } },
        { "판매 고객별", "한빛", "1", "검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요.",
            [] { return report("mnu판매고객별", "frmMutuality"); } },
        { "판매 미수금", "한빛", "1", "검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요.",
            [] { return report("mnu판매미수금", "frmAmount"); } },
        { "판매 석유별", "한빛", "1", "검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요.",
            [] { return report("mnu판매석유별", "frmOilTrade"); } },
        { "거래명세표 고객", "한빛", "1", "검색하고자하는 고객이 없습니다. 다시 검색하세요.",
            [] {
                FrmDealList* w = statements();
                return statementProbe(w, w->txtName, w->txtCode);
            } },
        { "거래명세표 석유", "실내", "1", "검색된 석유가 없습니다.",
            [] {
                FrmDealList* w = statements();
                return statementProbe(w, w->txtOil, w->txtOCode);
            } },
        { "세금계산서 석유", "실내", "1", "검색된 석유가 없습니다.",
            [] {
                auto* w = ui::Forms::get<FrmTax>();
                {
                    ScriptedResponder noBox;
                    w->InitForm(1);
                }
                drive::showActive(w);
                typeInto(w->txtDate[0], QStringLiteral("20270101"));
                typeInto(w->txtDate[1], QStringLiteral("20270106"));
                return Probe { w->txtOil, w->txtOCode, [w] { QTest::mouseClick(w->btnFind, Qt::LeftButton); },
                    [w] { return w->CandidateCount(); },
                    [w] {
                        if (!w->ChkAll->isChecked()) w->ChkAll->click();
                        w->btnPrint->click();
                    },
                    {} };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Probe p;
        {
            ScriptedResponder noBox;
            p = c.open();
        }
        ASSERT_NE(p.box, nullptr);
        {
            SCOPED_TRACE("picked by search, the command lists the pick's line");
            ScriptedResponder noBox;
            typeInto(p.box, QString::fromUtf8(c.pickText));
            drive::press(Qt::Key_Return);
            ASSERT_EQ(p.code->text(), QString::fromLatin1(c.code));
            p.command();
            EXPECT_GE(p.listed(), 1);
        }
        if (p.reopen) {
            SCOPED_TRACE("typed over without Enter, the window opened again lists nothing");
            typeInto(p.box, kTypedOver);
            ScriptedResponder noBox;
            p.reopen();
            EXPECT_EQ(p.listed(), 0);
        }
        {
            SCOPED_TRACE("typed over without Enter, the print searches and prints nothing");
            typeInto(p.box, kTypedOver);
            QStringList dialogs;
            ModalScript script([&dialogs](QDialog* d) {
                dialogs << d->objectName();
                d->reject();
            });
            ScriptedResponder boxes;
            boxes.expect(QString::fromUtf8(c.nothingFound), kTitle);
            m_printed = 0;
            p.print();
            QApplication::processEvents();
            EXPECT_FALSE(boxes.pending());
            EXPECT_EQ(dialogs, QStringList());
            EXPECT_EQ(m_printed, 0);
        }
        {
            SCOPED_TRACE("typed over without Enter, the command searches and lists nothing");
            typeInto(p.box, kTypedOver);
            ScriptedResponder boxes;
            boxes.expect(QString::fromUtf8(c.nothingFound), kTitle);
            p.command();
            QApplication::processEvents();
            EXPECT_FALSE(boxes.pending());
            EXPECT_EQ(p.listed(), 0);
            EXPECT_EQ(p.code->text(), QString());
        }
        ui::Forms::destroyAll();
        ui::Forms::get<frmMain>()->show();
    }
}

// The manual tax invoice: a buyer picked, a line typed, the buyer typed over, 저장 by its letter. The
// save stores nothing, neither for the old buyer nor under the new name, and says a buyer is wanted.
TEST_F(TypedOverPickTest, TheManualInvoiceStoresNothingForTheOldPick)
{
    auto* w = ui::Forms::get<FrmNewAcount>();
    w->InitForm(QString(), QStringLiteral("2027-01-06"), QStringLiteral("2027-01-06"), QString(), 1, true);
    drive::showActive(w);
    {
        ScriptedResponder noBox;
        typeInto(w->txtInput, QStringLiteral("한빛"));
        drive::press(Qt::Key_Return);
        ASSERT_EQ(w->txtInput->text(), QStringLiteral("한빛상회"));
        w->grdList->setActiveCell(FrmNewAcount::ColTotal, 1);
        drive::typeText(QStringLiteral("110"));
        drive::press(Qt::Key_Return);
        drive::typeText(QStringLiteral("등유"));
        drive::press(Qt::Key_Return);
    }
    typeInto(w->txtInput, kTypedOver);
    {
        ScriptedResponder boxes;
        // The button takes the focus from the box, whose name goes with the pick it lost.
        boxes.expect(QStringLiteral("거래처를 먼저 선택하여 주십시요."), kTitle);
        QTest::keyClick(drive::focused(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->btnSave->isDown(); }));
        QApplication::processEvents();
        EXPECT_FALSE(boxes.pending());
    }
    EXPECT_EQ(rowsOf(QDir(m_app.dbFolder()).filePath(QStringLiteral("dbTax.mdb")),
                  QStringLiteral("SELECT CuCode || '|' || CuName FROM 세금계산서"))
                  .join(u','),
        QString());
    EXPECT_EQ(w->grdList->cellText(FrmNewAcount::ColItem, 1), QStringLiteral("등유"))
        << "the line waits for the next save";
}

// A new reservation: the customer picked, typed over, 저장 pressed. Nothing is reserved for the
// customer picked before.
TEST_F(TypedOverPickTest, TheReservationIsNotMadeForTheOldPick)
{
    const auto lines
        = [] { return rowsOf(ActiveDB, QStringLiteral("SELECT count(*) FROM Trade")).join(u','); };
    const QString before = lines();
    auto* w = ui::Forms::get<frmTradeReserve>();
    {
        ScriptedResponder noBox;
        w->InitForm();
        drive::showActive(w);
        typeInto(w->txtInput[frmTradeReserve::InSearch], QStringLiteral("한빛"));
        drive::press(Qt::Key_Return);
        ASSERT_EQ(w->txtInput[frmTradeReserve::InSearch]->text(), QStringLiteral("한빛상회"));
    }
    typeInto(w->txtInput[frmTradeReserve::InSearch], kTypedOver);
    {
        // Without a customer a new reservation has nothing to save: the button waits for a pick.
        ScriptedResponder noBox;
        EXPECT_FALSE(w->btnSave->isEnabled());
        w->btnSave->click();
        QTest::keyClick(drive::focused(), Qt::Key_S, Qt::AltModifier);
        QApplication::processEvents();
    }
    EXPECT_EQ(lines(), before);
}

// The staff register and its quick-add: a company picked, typed over, 저장 pressed. The save searches
// the typed name as Enter does and stores nobody under the company picked before.
TEST_F(TypedOverPickTest, AStaffMemberIsNotStoredUnderTheOldCompany)
{
    const auto staff
        = [] { return rowsOf(ActiveDB, QStringLiteral("SELECT Name FROM Charge ORDER BY Code")).join(u','); };
    const QString before = staff();
    struct Window
    {
        const char* name;
        QLineEdit* company;
        QLineEdit* code;
        std::function<void()> save;
    };
    const auto registerWindow = [] {
        auto* w = ui::Forms::get<FrmCharge>();
        w->InitForm(0);
        drive::showActive(w);
        w->btnNew_Click();
        drive::typeText(QStringLiteral("박기사"));
        return Window { "판매 담당/차량 등록", w->txtInput[FrmCharge::InCompany], w->txt2,
            [w] { w->btnSave->click(); } };
    };
    const auto quickAdd = [] {
        auto* w = ui::Forms::get<frmNewCharge>();
        w->InitForm(QStringLiteral("박기사"));
        drive::showActive(w);
        return Window { "담당자 등록", w->txtInput[frmNewCharge::InCompany], w->txt2,
            [w] { w->btnSave->click(); } };
    };
    for (const std::function<Window()>& open :
        { std::function<Window()>(registerWindow), std::function<Window()>(quickAdd) }) {
        Window w;
        {
            ScriptedResponder noBox;
            w = open();
            typeInto(w.company, QStringLiteral("한빛"));
            drive::press(Qt::Key_Return);
        }
        SCOPED_TRACE(w.name);
        ASSERT_EQ(w.code->text(), QStringLiteral("1"));
        typeInto(w.company, kTypedOver);
        {
            ScriptedResponder boxes;
            boxes.expect(QStringLiteral("검색된 소속회사이 없습니다.\r\n소속회사을 등록하시겠습니까?"),
                QStringLiteral("소속회사 검색"), ui::Answer::No);
            w.save();
            QApplication::processEvents();
            EXPECT_FALSE(boxes.pending());
        }
        EXPECT_EQ(staff(), before);
        ui::Forms::destroyAll();
        ui::Forms::get<frmMain>()->show();
    }
}

} // namespace

} // namespace typed_over_pick_test
