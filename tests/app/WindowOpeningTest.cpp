// Every window the operator can reach, opened the way the operator opens it and typed into at once:
// the focus stands where the window puts it, its key help shows, and the first keys (text, F-keys,
// Esc) reach the window instead of being lost until a Tab or a click.
#include "app/frmMain.h"

#include "core/Global.h"
#include "core/WindowHelpers.h"
#include "core/frmEnvironment.h"
#include "core/frmUser.h"
#include "customers/CustomerFixture.h"
#include "platform/ui/Forms.h"
#include "stock/frmChargeList.h"
#include "stock/frmNewCharge.h"
#include "stock/frmNewOil.h"
#include "stock/frmOilList.h"
#include "stock/frmStock.h"
#include "support/CutTexts.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <span>

namespace window_opening_test {

namespace {

const char* const kCancelEntry = "자료 입력을 취소하시겠습니까?   ";
const QString kNoCompany = QStringLiteral("검색된 소속회사이 없습니다.\r\n소속회사을 등록하시겠습니까?");

// The actions a window manager allows on a top-level window, as it announces them; empty without a
// window manager (offscreen, or a display without one).
QStringList allowedActions(const QWidget* window)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return {};
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
        { QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS") });
    if (!xprop.waitForFinished(5000)) return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    if (!out.contains(QLatin1Char('='))) return {};
    QStringList actions;
    for (const QString& a : out.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        actions << a.trimmed();
    return actions;
}

// True when a window manager runs on the display (the walk script starts one).
bool underWindowManager()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb") && qEnvironmentVariableIsSet("ORVANE_TEST_WM");
}

struct OpeningCase
{
    const char* opener; // how the operator reaches the window (see WindowOpeningTest::open)
    const char* window; // its class
    const char* focus; // where the focus stands once it is open
    const char* status; // the main window's status bar then; nullptr: not checked (modal windows)
    const char* panel; // the window's own hint line; nullptr: none
    const char* hint;
    const char* keys; // typed at once: text, and keys as <F2>, <Esc>, <Enter>, <Insert>, <F12>
    const char* question; // the question the keys bring up, answered Yes; nullptr: none
    const char* landedIn; // where the focus is after the keys; nullptr: not checked
    const char* landedText; // the text of that field then; nullptr: not checked
    bool staysOpen;
    const char* hintAfter = nullptr; // the hint line after the keys; nullptr: not checked
};

// The hint shown for a field that has the focus is the window's own; the status bar's key help belongs
// to the main window and is set when the child becomes active.
const char* const kClientStatus
    = " [고객검색: F3]     [신규등록: INSERT]     [항목, 내역 이동:↑,↓]    등록 고객수 : 2";
const char* const kSupplierStatus
    = " [고객검색: F3]     [신규등록: INSERT]     [항목, 내역 이동:↑,↓]    등록 구매소수 : 1";
const char* const kOilStatus = "[신규등록 : INSERT]      [삭제된 석유 리스트 출력:F5]";
const char* const kChargeStatus
    = " [판매 담당/차량검색: 글자앞에 '*' 입력]     [신규등록: INSERT]     [항목, 내역 이동:↑,↓]";
const char* const kOilerHelp
    = "    [F2:주유기 등록]     [F3:매입,미터량등록] \r\n    [F4:주유기 삭제]     [F5:초기화]";
const char* const kReserveSearch = "상호, 번지, 전화번호 뒤 4자리로 검색하십시오!        [검색:엔터]";
const char* const kDmStatus = "[항목선택:SPACE]    [선택취소:SPACE]    [항목 이동:↑.↓]";

// clang-format off
const OpeningCase kCases[] = {
    // The main window's menus.
    { "고객등록", "FrmClient", "txtInput_0", kClientStatus, "pnlFunction", "상호명/성명을 입력하십시오.",
        "가나", nullptr, "txtInput_0", "가나", true },
    { "고객등록", "FrmClient", "txtInput_0", kClientStatus, "pnlFunction", "상호명/성명을 입력하십시오.",
        "<F3>", nullptr, "txtInput_0", nullptr, true, "[번지,상호,전화번호 뒤4자리로 검색]" },
    { "고객등록", "FrmClient", "txtInput_0", kClientStatus, "pnlFunction", "상호명/성명을 입력하십시오.",
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "구매소등록", "FrmClient", "txtInput_0", kSupplierStatus, "pnlFunction", "상호명/성명을 입력하십시오.",
        "가나", nullptr, "txtInput_0", "가나", true },
    { "구매소등록", "FrmClient", "txtInput_0", kSupplierStatus, "pnlFunction", "상호명/성명을 입력하십시오.",
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "석유등록", "frmOil", "txtInput_0", kOilStatus, "pnlComment", "등록할 석유 이름을 입력하세요.",
        "휘발유", nullptr, "txtInput_0", "휘발유", true },
    // It opens on the empty row, ready for a new oil: Esc asks before it drops the entry.
    { "석유등록", "frmOil", "txtInput_0", kOilStatus, "pnlComment", "등록할 석유 이름을 입력하세요.",
        "<Esc>", "작업을 취소하시겠습니까?   ", nullptr, nullptr, true },
    { "배달자등록", "FrmCharge", "txtInput_0", kChargeStatus, "pnlComment", "차번호를 입력 하십시오.",
        "12가", nullptr, "txtInput_0", "12가", true },
    { "배달자등록", "FrmCharge", "txtInput_0", kChargeStatus, "pnlComment", "차번호를 입력 하십시오.",
        "<Insert>박기사", nullptr, "txtInput_0", "박기사", true },
    { "배달자등록", "FrmCharge", "txtInput_0", kChargeStatus, "pnlComment", "차번호를 입력 하십시오.",
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "주유기", "frmOiler", "grdList", "", "pnlComment", kOilerHelp,
        "<F2>3번 주유기", nullptr, "txtInput_0", "3번 주유기", true },
    { "주유기", "frmOiler", "grdList", "", "pnlComment", kOilerHelp,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "재고현황", "frmOilStock", "btnPrint", "", nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, true },
    { "주소정리", "FrmReAddr", "btnStart", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "사용자등록", "frmUser", "txtInput_0", nullptr, nullptr, nullptr,
        "한빛주유소", nullptr, "txtInput_0", "한빛주유소", true },
    { "사용자등록", "frmUser", "txtInput_0", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "환경설정", "frmEnvironment", "optSlip", nullptr, nullptr, nullptr,
        "<Enter>", nullptr, "optPass", nullptr, true },
    { "환경설정", "frmEnvironment", "optSlip", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "정보", "frmAbout", "cmdOK", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    // It opens on the empty row, a new reservation waiting: Esc asks before it drops the entry.
    { "예약판매", "frmTradeReserve", "txtInput_0", "", "pnlFunction", kReserveSearch,
        "가나", nullptr, "txtInput_0", "가나", true },
    { "예약판매", "frmTradeReserve", "txtInput_0", "", "pnlFunction", kReserveSearch,
        "<Esc>", "작업을 취소하시겠습니까?   ", "txtInput_0", nullptr, true },
    // Opened from those windows.
    { "예약조회", "frmReserve", "txtInput_0", "", "pnlComment", "상호, 번지, 전화번호 뒤 4자리로 검색하십시오.(전체검색:빈칸)",
        "가나", nullptr, "txtInput_0", "가나", true },
    { "예약조회", "frmReserve", "txtInput_0", "", "pnlComment", "상호, 번지, 전화번호 뒤 4자리로 검색하십시오.(전체검색:빈칸)",
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "DM출력", "frmAddressList", "optSel_1", kDmStatus, "pnlFunction", "검색 조건을 동명으로 설정합니다.",
        "<Enter>개포", nullptr, "txtInput_0", "개포", true },
    { "DM출력", "frmAddressList", "optSel_1", kDmStatus, "pnlFunction", "검색 조건을 동명으로 설정합니다.",
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "고객검색", "frmClientList", "txtClient", nullptr, "PnlTitle_1", "*재검색란에 '*' 입력하면 모든 항목을 봅니다",
        "가나", nullptr, "txtClient", "가나", true },
    { "고객검색", "frmClientList", "txtClient", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "우편번호", "frmPostCode", "txtAddress", nullptr, nullptr, nullptr,
        "개포", nullptr, "txtAddress", "개포", true },
    { "우편번호", "frmPostCode", "txtAddress", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "신규고객", "frmNewClient", "txtInput_0", nullptr, "pnlFunction", "상호명/성명을 입력하십시오.",
        "상사", nullptr, "txtInput_0", "없는회사상사", true },
    { "신규고객", "frmNewClient", "txtInput_0", nullptr, "pnlFunction", "상호명/성명을 입력하십시오.",
        "<Esc>", kCancelEntry, nullptr, nullptr, false },
    { "삭제석유", "frmDelOil", "grdList", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "인쇄방법", "FrmMsg", "btnEnvel", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "여백", "FrmMargin", "TxtTop", nullptr, nullptr, nullptr,
        "3", nullptr, "TxtTop", "3", true },
    { "여백", "FrmMargin", "TxtTop", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "프린터", "frmPrinter", "List1", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    // The sales entry's pop-ups and chart, opened as it opens them.
    { "석유검색", "frmOilList", "txtOilName", nullptr, "PnlTitle_1", "*재검색란에 '*' 입력하면 모든 항목을 봅니다",
        "경", nullptr, "txtOilName", "경", true },
    { "석유검색", "frmOilList", "txtOilName", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "신규석유", "frmNewOil", "txtInput_0", nullptr, "pnlComment", "등록할 석유 이름을 입력 하십시오.",
        "휘발유", nullptr, "txtInput_0", "휘발유", true },
    { "신규석유", "frmNewOil", "txtInput_0", nullptr, "pnlComment", "등록할 석유 이름을 입력 하십시오.",
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "담당검색", "frmChargeList", "txtChargeName", nullptr, "lblHelp", "전체 판매차량 검색 : '*' 입력 후 엔터",
        "김", nullptr, "txtChargeName", "김", true },
    { "담당검색", "frmChargeList", "txtChargeName", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "신규담당", "frmNewCharge", "txtInput_0", nullptr, "pnlComment", "판매차량의 차번호를 입력 하십시오.",
        "34나", nullptr, "txtInput_0", "34나", true },
    { "신규담당", "frmNewCharge", "txtInput_0", nullptr, "pnlComment", "판매차량의 차번호를 입력 하십시오.",
        "<Esc>", kCancelEntry, nullptr, nullptr, false },
    { "재고그림", "frmStock", "picStock", "", nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    // Caller ID.
    { "포트설정", "FrmSeeIDOptions", "txtPortNo_0", nullptr, nullptr, nullptr,
        "5", nullptr, "txtPortNo_0", "5", true },
    { "포트설정", "FrmSeeIDOptions", "txtPortNo_0", nullptr, nullptr, nullptr,
        "<Esc>", nullptr, nullptr, nullptr, false },
    { "대기목록", "FrmSeeIDStanbyList", "List1", nullptr, nullptr, nullptr,
        "", nullptr, "List1", nullptr, true },
};
// clang-format on

QString textOf(const QWidget* widget)
{
    return widget ? widget->property("text").toString() : QString();
}

// Text, and named keys between angle brackets, to the focus widget as the operator types them.
void typeKeys(const QString& keys)
{
    static const QHash<QString, Qt::Key> named {
        { QStringLiteral("Esc"), Qt::Key_Escape },
        { QStringLiteral("Enter"), Qt::Key_Return },
        { QStringLiteral("Insert"), Qt::Key_Insert },
        { QStringLiteral("F2"), Qt::Key_F2 },
        { QStringLiteral("F3"), Qt::Key_F3 },
        { QStringLiteral("F5"), Qt::Key_F5 },
        { QStringLiteral("F12"), Qt::Key_F12 },
    };
    static const QRegularExpression token(QStringLiteral("<([A-Za-z0-9]+)>|([^<]+)"));
    for (const QRegularExpressionMatch& m : token.globalMatch(keys)) {
        if (!drive::focused()) {
            ADD_FAILURE() << "nothing has the focus for " << keys.toStdString();
            return;
        }
        if (m.hasCaptured(1)) {
            ASSERT_TRUE(named.contains(m.captured(1))) << m.captured(1).toStdString();
            drive::press(named.value(m.captured(1)));
        } else {
            drive::typeText(m.captured(2));
            QApplication::processEvents();
        }
    }
}

class WindowOpeningTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        exec({
            QStringLiteral(
                "INSERT INTO Customer (Code, Section, C_Name, U_Name, Tel_Home, Post, Addr1, Addr2) VALUES "
                "(1, 0, '가나상회', '김가나', '02-111-2222', '135080', '서울 강남구 개포동 12', '12'), "
                "(2, 0, '다라상사', '이다라', '02-333-4444', '135080', '서울 강남구 개포동 34', '34'), "
                "(3, 1, '한빛정유', '박한빛', '02-555-6666', '135080', '서울 강남구 개포동 56', '56')"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                           "(1, '등유', 900, 1000, 100, 1, 1), (2, '경유', 1100, 1200, 50, 1, 1), "
                           "(3, '정제유', 800, 900, 0, 0, 0)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES "
                           "(1, 2, 1, '등유', 100), (2, 2, 2, '경유', 50), (3, 2, 3, '정제유', 0)"),
            QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '김기사'), (2, '김배달')"),
            QStringLiteral("INSERT INTO Oiler VALUES (1, '1번 주유기', '등유', 0, 0, NULL)"),
        });
        StockLinked = true;
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        CustomerFixture::TearDown();
    }

    static QWidget* child(const char* window, const char* name)
    {
        QWidget* form = ui::Forms::find(QString::fromUtf8(window));
        QWidget* found = form ? form->findChild<QWidget*>(QString::fromUtf8(name)) : nullptr;
        EXPECT_NE(found, nullptr) << window << "." << name;
        return found;
    }
    static void click(const char* window, const char* button)
    {
        if (auto* b = qobject_cast<QAbstractButton*>(child(window, button))) b->click();
        QApplication::processEvents();
    }

    // Opens the window as the operator reaches it: its menu entry, or its button or key in the
    // window that opens it; the sales entry's windows as the sales entry opens them.
    void open(const QString& opener, frmMain* main)
    {
        auto menu = [main](const char* name) {
            main->MenuClick(QString::fromUtf8(name));
            QApplication::processEvents();
        };
        if (opener == QStringLiteral("고객등록")) return menu("mnu고객등록");
        if (opener == QStringLiteral("구매소등록")) return menu("mnu구매소등록");
        if (opener == QStringLiteral("석유등록")) return menu("mnu석유등록");
        if (opener == QStringLiteral("배달자등록")) return menu("mnu배달자등록");
        if (opener == QStringLiteral("주유기")) return menu("mnu주유기");
        if (opener == QStringLiteral("재고현황")) return menu("mnu석유현재고");
        if (opener == QStringLiteral("주소정리")) return menu("mnuAddr");
        if (opener == QStringLiteral("정보")) return menu("mnu정보");
        if (opener == QStringLiteral("예약판매")) return menu("mnu예약판매");
        if (opener == QStringLiteral("예약조회")) {
            menu("mnu예약판매");
            return click("frmTradeReserve", "btnToday");
        }
        if (opener == QStringLiteral("포트설정")) return menu("mnu_SeeIDPort");
        if (opener == QStringLiteral("대기목록")) return menu("mnu_SeeIDStanbyList");
        // Both behind the password prompt, which has its own tests.
        if (opener == QStringLiteral("사용자등록")) return ShowUser(main);
        if (opener == QStringLiteral("환경설정")) return ShowEnvironment(main);
        if (opener == QStringLiteral("DM출력")) {
            menu("mnu고객등록");
            return click("FrmClient", "btnPrnAddress");
        }
        if (opener == QStringLiteral("고객검색")) {
            menu("mnu고객등록");
            return typeKeys(QStringLiteral("<F12>"));
        }
        if (opener == QStringLiteral("우편번호")) {
            menu("mnu고객등록");
            child("FrmClient", "txtInput_3")->setFocus();
            return typeKeys(QStringLiteral("없는동<Enter>"));
        }
        if (opener == QStringLiteral("신규고객")) {
            menu("mnu배달자등록");
            child("FrmCharge", "txtInput_2")->setFocus();
            ScriptedResponder responder;
            responder.expect(kNoCompany, ui::Answer::Yes);
            return typeKeys(QStringLiteral("없는회사<Enter>"));
        }
        if (opener == QStringLiteral("삭제석유")) {
            menu("mnu석유등록");
            return typeKeys(QStringLiteral("<F5>"));
        }
        if (opener == QStringLiteral("인쇄방법") || opener == QStringLiteral("여백")
            || opener == QStringLiteral("프린터")) {
            menu("mnu고객등록");
            click("FrmClient", "btnPrnAddress");
            return click("frmAddressList",
                opener == QStringLiteral("인쇄방법")   ? "btnPrint"
                    : opener == QStringLiteral("여백") ? "btnMargin"
                                                       : "btnSetting");
        }
        if (opener == QStringLiteral("석유검색")) {
            frmOilList* pop = ui::Forms::get<frmOilList>();
            pop->SetObject(&code, &name, &cost);
            ASSERT_EQ(pop->InitForm(QString(), 0), PickList);
            return pop->ShowUnder(&name);
        }
        if (opener == QStringLiteral("신규석유")) {
            frmNewOil* add = ui::Forms::get<frmNewOil>();
            add->SetObject(&code, &name, &cost);
            add->InitForm(QString(), 0);
            PlaceUnder(add, &name);
            ui::runModal(add);
            return;
        }
        if (opener == QStringLiteral("담당검색")) {
            frmChargeList* pop = ui::Forms::get<frmChargeList>();
            pop->SetObject(&code, &name);
            ASSERT_EQ(pop->InitForm(QStringLiteral("*"), 0), PickList);
            return pop->ShowUnder(&name);
        }
        if (opener == QStringLiteral("신규담당")) {
            frmNewCharge* add = ui::Forms::get<frmNewCharge>();
            add->SetObject(&code, &name);
            add->InitForm(QString());
            PlaceUnder(add, &name);
            ui::runModal(add);
            return;
        }
        if (opener == QStringLiteral("재고그림")) {
            frmStock* chart = ui::Forms::get<frmStock>();
            ShowChild(chart);
            chart->Refresh_Sheet();
            QApplication::processEvents();
            return;
        }
        ADD_FAILURE() << "no way to open " << opener.toStdString();
    }

    // Opens the window and hands it to the test while it is open (a modal one from inside its modal
    // run); afterwards every window is put away.
    void withOpenWindow(
        const char* opener, const char* window, const std::function<void(QWidget*, frmMain*)>& act)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        drive::showActive(main);
        SetStatus(QString());
        bool acted = false;
        QStringList strips;
        ModalScript script([&](QDialog* shown) {
            if (drive::takeStrip(shown, strips)) return;
            QPointer<QDialog> dialog = shown; // Esc may have deleted it
            if (!acted && QString::fromUtf8(shown->metaObject()->className()) == QString::fromUtf8(window)) {
                acted = true;
                act(shown, main);
            }
            if (!dialog || !dialog->isVisible()) return;
            // Put away without the questions a window may ask before it drops what was typed.
            const ui::Responder asked
                = ui::setResponder([](const ui::MessageRequest&) { return ui::Answer::Yes; });
            dialog->reject();
            ui::setResponder(asked);
        });
        open(QString::fromUtf8(opener), main);
        if (!acted) {
            QWidget* form = ui::Forms::find(QString::fromUtf8(window));
            EXPECT_NE(form, nullptr) << "the window did not open";
            if (form) act(form, main);
        }
        ui::Forms::destroyAll();
        QApplication::processEvents();
    }

    // The caller's fields the sales entry's pop-ups write into.
    QLineEdit code;
    QLineEdit name;
    QLineEdit cost;
};

void checkCase(const OpeningCase& c, QWidget* window, frmMain* main)
{
    QPointer<QWidget> form = window;
    QWidget* focus = drive::focused();
    EXPECT_EQ(drive::focusName(), QString::fromUtf8(c.focus)) << "where the focus stands at opening";
    EXPECT_TRUE(focus && (focus == window || window->isAncestorOf(focus)))
        << "the focus is not in the window";
    if (c.status) {
        EXPECT_EQ(textOf(main->findChild<QLabel*>(QStringLiteral("spStatus"))), QString::fromUtf8(c.status))
            << "the status bar";
    }
    if (c.panel) {
        EXPECT_EQ(textOf(window->findChild<QWidget*>(QString::fromUtf8(c.panel))), QString::fromUtf8(c.hint))
            << "the window's hint line";
    }
    {
        ScriptedResponder responder;
        if (c.question) responder.expect(QString::fromUtf8(c.question), ui::Answer::Yes);
        typeKeys(QString::fromUtf8(c.keys));
    }
    if (c.landedIn) {
        EXPECT_EQ(drive::focusName(), QString::fromUtf8(c.landedIn)) << "where the keys landed";
    }
    if (c.landedText) {
        EXPECT_EQ(textOf(drive::focused()), QString::fromUtf8(c.landedText));
    }
    if (c.hintAfter) {
        EXPECT_EQ(
            textOf(window->findChild<QWidget*>(QString::fromUtf8(c.panel))), QString::fromUtf8(c.hintAfter))
            << "the hint line after the keys";
    }
    EXPECT_EQ(form && form->isVisible(), c.staysOpen) << "the window after the keys";
}

TEST_F(WindowOpeningTest, EveryWindowTakesTheFirstKeysWhereItPutsTheFocus)
{
    for (const OpeningCase& c : kCases) {
        SCOPED_TRACE(std::string(c.opener) + " " + c.window + " " + c.keys);
        withOpenWindow(
            c.opener, c.window, [&c](QWidget* window, frmMain* main) { checkCase(c, window, main); });
    }
}

// A window of fixed size has a frame the operator can neither resize nor minimise or maximise; a
// child of the main window included, whose frame is the sub-window around it.
TEST_F(WindowOpeningTest, FixedSizeWindowsHaveNoMinimiseOrMaximiseButton)
{
    const struct
    {
        const char* opener;
        const char* window;
    } cases[] = {
        { "고객등록", "FrmClient" },
        { "구매소등록", "FrmClient" },
        { "석유등록", "frmOil" },
        { "주유기", "frmOiler" },
        { "예약판매", "frmTradeReserve" },
        { "예약조회", "frmReserve" },
        { "재고현황", "frmOilStock" },
        { "재고그림", "frmStock" },
        { "주소정리", "FrmReAddr" },
        { "사용자등록", "frmUser" },
        { "환경설정", "frmEnvironment" },
        { "정보", "frmAbout" },
        { "고객검색", "frmClientList" },
        { "삭제석유", "frmDelOil" },
        { "인쇄방법", "FrmMsg" },
        { "여백", "FrmMargin" },
        { "프린터", "frmPrinter" },
        { "석유검색", "frmOilList" },
        { "신규석유", "frmNewOil" },
        { "담당검색", "frmChargeList" },
        { "포트설정", "FrmSeeIDOptions" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.opener) + " " + c.window);
        withOpenWindow(c.opener, c.window, [](QWidget* window, frmMain*) {
            auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            QWidget* frame = sub ? sub : window;
            const Qt::WindowFlags flags = frame->windowFlags();
            // Without any button hint a frame gets every button.
            EXPECT_TRUE(flags & Qt::WindowTitleHint) << "the frame keeps its default buttons";
            EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << "a minimise button";
            EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << "a maximise button";
            EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "the operator can resize it";
            EXPECT_EQ(frame->size(), frame->minimumSize());
            // A window manager draws the frame of a window of its own: it must offer neither maximising
            // nor resizing. (openbox offers minimising on every window, whatever the window asks.)
            if (!sub && underWindowManager()) {
                QStringList actions;
                for (int wait = 0; wait < 20 && actions.isEmpty(); ++wait) {
                    QTest::qWait(50);
                    actions = allowedActions(window);
                }
                EXPECT_FALSE(actions.isEmpty()) << "the window manager announces nothing";
                EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ"))) << actions.join(u' ').toStdString();
                EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE"))) << actions.join(u' ').toStdString();
            }
        });
    }
}

// The text-message window may be minimised but neither maximised nor resized.
TEST_F(WindowOpeningTest, TheTextMessageWindowHasNoMaximiseButton)
{
    frmMain* main = ui::Forms::get<frmMain>();
    drive::showActive(main);
    main->MenuClick(QStringLiteral("mnuSMS"));
    QApplication::processEvents();
    QWidget* window = ui::Forms::find(QStringLiteral("FrmSMS"));
    ASSERT_NE(window, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "the operator can resize it";
}

// The cases from the first one of the window `from` (nullptr: the first case) up to the first one of
// the window `to` (nullptr: to the end).
std::span<const OpeningCase> casesFrom(const char* from, const char* to)
{
    const auto firstOf = [](const char* window) {
        if (!window) return std::size(kCases);
        for (size_t i = 0; i < std::size(kCases); ++i)
            if (qstrcmp(kCases[i].window, window) == 0) return i;
        ADD_FAILURE() << "no case for " << window;
        return std::size(kCases);
    };
    const size_t first = from ? firstOf(from) : 0;
    const size_t end = firstOf(to);
    return std::span<const OpeningCase>(kCases).subspan(first, end > first ? end - first : 0);
}

// Every window of the cases shows whole what the operator reads: captions, buttons, hint lines (with
// every hint a field gives) and column headers.
void nothingCutIn(std::span<const OpeningCase> cases,
    const std::function<void(const char*, const char*, const std::function<void(QWidget*, frmMain*)>&)>&
        withOpenWindow)
{
    ASSERT_FALSE(cases.empty());
    QSet<QString> seen;
    for (const OpeningCase& c : cases) {
        const QString key = QString::fromUtf8(c.opener) + QString::fromUtf8(c.window);
        if (seen.contains(key)) continue;
        seen.insert(key);
        SCOPED_TRACE(std::string(c.opener) + " " + c.window);
        withOpenWindow(c.opener, c.window, [](QWidget* window, frmMain*) {
            QApplication::processEvents();
            QStringList cut = drive::cutTexts(window);
            // Each box shows its own hint when it takes the focus: that must show whole too.
            for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
                if (!box->isVisible() || !box->isEnabled() || !(box->focusPolicy() & Qt::TabFocus)) continue;
                box->setFocus(Qt::TabFocusReason);
                // The hint is set as the box takes the focus; the layouts its text asks for are all
                // that must follow before it is measured (painting every window again for each box
                // costs seconds on a real display, and shows nothing the measure reads).
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                for (const QString& line : drive::cutTexts(window))
                    if (!cut.contains(line)) cut << line;
            }
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
        });
    }
}

// In three parts, each short enough on a real display under the sanitizers: the main window's
// windows, the windows those open, then the sales entry's pop-ups and the caller-ID windows.
TEST_F(WindowOpeningTest, NothingTheOperatorReadsIsCutInTheMainWindowsWindows)
{
    nothingCutIn(casesFrom(nullptr, "frmReserve"),
        [this](const char* o, const char* w, const auto& f) { withOpenWindow(o, w, f); });
}

TEST_F(WindowOpeningTest, NothingTheOperatorReadsIsCutInTheWindowsTheyOpen)
{
    nothingCutIn(casesFrom("frmReserve", "frmOilList"),
        [this](const char* o, const char* w, const auto& f) { withOpenWindow(o, w, f); });
}

TEST_F(WindowOpeningTest, NothingTheOperatorReadsIsCutInTheSalesEntrysPopUpsAndTheCallerId)
{
    nothingCutIn(casesFrom("frmOilList", nullptr),
        [this](const char* o, const char* w, const auto& f) { withOpenWindow(o, w, f); });
}

} // namespace

} // namespace window_opening_test
