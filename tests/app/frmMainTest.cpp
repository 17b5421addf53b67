// The main window: its menus, toolbar and status bar as the operator sees them, the password gate,
// child windows, the tiled background, the tax-invoice register at load, and the exit sequence.
#include "app/frmMain.h"

#include "core/CoreFixture.h"
#include "core/Global.h"
#include "core/WindowHelpers.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"

#include <QPushButton>

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace frm_main_test {

namespace testwindows {

// A child window that records how it was prepared and whether its own closing steps ran; it can
// refuse to close, as a window with unsaved entries may.
class frmChildA : public QWidget
{
    Q_OBJECT
public:
    // Records "mode:text" for each preparation: (0, "가") gives "0:가" and (1, "") gives "1:".
    void InitForm(int mode, const QString& text) { inits << QStringLiteral("%1:%2").arg(mode).arg(text); }
    QStringList inits;
    // Counts close events across all instances, so ExitSequence resets it for each way.
    static inline int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        event->accept();
    }
};

// Counts each close request and accepts it only while allowClose is set.
class frmChildGuarded : public QWidget
{
    Q_OBJECT
public:
    // Takes no arguments, so OpenChild can be called without any.
    void InitForm() { }
    static inline bool allowClose = false;
    static inline int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++asked;
        event->setAccepted(allowClose);
    }
};

} // namespace testwindows

namespace {

using namespace testwindows;
using Gate = frmMain::Gate;

// Gives each test its own temporary app folder and points the global title, app path and database
// folder at it.
class frmMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shared globals are reset before they are set, so nothing from an earlier test leaks in.
        resetSharedState();
        AppTitle = QStringLiteral("Orvane");
        AppPath = app.path();
        DBFolder = app.dbFolder();
    }
    void TearDown() override
    {
        // Windows are destroyed before the globals are reset.
        ui::Forms::destroyAll();
        resetSharedState();
    }

    frmMain* shownMain()
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        // Waiting for exposure makes the geometry settle and lets grab() capture real pixels.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        return main;
    }

    // A year file as the shared connection, holding the given tables.
    void openYearFile(const QStringList& tables)
    {
        // The year file is named after the year that the test's settings use for AppDB.
        const QString path = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2026.MDB"));
        ASSERT_TRUE(dao::Database::create(path));
        QStringList statements;
        for (const QString& table : tables)
            statements << QStringLiteral("CREATE TABLE %1 (Code INTEGER)").arg(table);
        execOn(path, statements);
        ActiveDB = dao::Database::open(path);
        ASSERT_TRUE(ActiveDB);
    }

    QStringList tablesLeft() const
    {
        QStringList names;
        for (const dao::TableDef& table : ActiveDB->tableDefs())
            names << table.name;
        // Sorted so the comparison with kept does not depend on creation order; kept is already in
        // that order.
        names.sort();
        return names;
    }

    TempAppFolder app;
};

QString textOf(const QAction* action)
{
    // Separators come back as "-" so they compare with the "-" captions in the table.
    return action->isSeparator() ? QStringLiteral("-") : action->text();
}

QStringList namesOf(const QList<QAction*>& actions)
{
    QStringList names;
    for (const QAction* action : actions)
        names << action->objectName();
    return names;
}

TEST_F(frmMainTest, FrameCaptionStatusBarAndClientArea)
{
    frmMain* main = shownMain();
    EXPECT_EQ(main->objectName(), QStringLiteral("frmMain"));
    // The title is the app title followed by " Ver." and three dot-separated numbers.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Orvane Ver\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(main->windowTitle())
                    .hasMatch())
        << main->windowTitle().toStdString();
    EXPECT_TRUE(main->isMaximized());
    // Even while maximised, the normal geometry stays at 800 by 600 at the origin.
    EXPECT_EQ(main->normalGeometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(main->centralWidget(), main->mdiArea());

    auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("tbrMenu"));
    ASSERT_NE(toolbar, nullptr);
    // The toolbar is 41 pixels high and the status bar 23, and neither can be moved.
    EXPECT_EQ(toolbar->height(), 41);
    EXPECT_FALSE(toolbar->isMovable());

    auto* status = main->findChild<QLabel*>(QStringLiteral("spStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(main->statusBar()->height(), 23);
    EXPECT_TRUE(main->statusBar()->isAncestorOf(status));
    SetStatus(QStringLiteral("F2: 검색  F5: 저장")); // the working windows' key help lands here
    EXPECT_EQ(status->text(), QStringLiteral("F2: 검색  F5: 저장"));
}

// Every menu of the main window, in order, with its caption; only what exists today is usable: the about
// box, the two support pages and the exit. Hidden entries stay hidden.
TEST_F(frmMainTest, EveryMenuCaptionAndState)
{
    // Off is kept for completeness; no entry in the table uses it.
    enum State { On, Off, Sep, HiddenOff, HiddenSep };
    struct Entry
    {
        const char* parent; // nullptr: the menu bar
        const char* name;
        const char* caption;
        State state;
    };
    // Captions are compared exactly, including their padding spaces and trailing spaces.
    const Entry entries[] = {
        { nullptr, "mnu기초등록", "기초 등록(&B)   ", On },
        { "mnu기초등록", "mnu고객등록", "신규 고객        등록(&C)", On },
        { "mnu기초등록", "mnu구매소등록", "석유 구매소     등록(&T)", On },
        { "mnu기초등록", "mnuSP01", "-", Sep },
        { "mnu기초등록", "mnu석유등록", "판매 석유        등록(&O)", On },
        { "mnu기초등록", "mnuSP02", "-", Sep },
        { "mnu기초등록", "mnu배달자등록", "판매 담당/차량 등록(&C)", On },
        { "mnu기초등록", "mnuSP10", "-", Sep },
        { "mnu기초등록", "mnu사용자등록", "사용자 등록(&R)", On },
        { "mnu기초등록", "mnu환경설정", "환경 설정(&E)", On },
        { nullptr, "mnu판매관리", "판매관리(&T)   ", On },
        { "mnu판매관리", "mnu석유구매", "석유 구매    등록(&B)", On },
        { "mnu판매관리", "mnuOrvix", "석유 판매    등록(&S)", On },
        { "mnu판매관리", "mnu예약판매", "예약 판매    등록(&R)", On },
        { "mnu판매관리", "mnuSP11", "-", Sep },
        { "mnu판매관리", "mnu주유기", "주유기 재고 관리(&M)", On },
        { "mnu판매관리", "mnuSP13", "-", Sep },
        { "mnu판매관리", "mnu거래명세표", "거래명세표 발행(&D)", On },
        { "mnu판매관리", "mnu세금계산서", "세금계산서 발행(&T)", On },
        { nullptr, "mnu현황조회", "구매 현황(&P)   ", On },
        { "mnu현황조회", "mnu구매미지불", "구매 미지불 현황", On },
        { "mnu현황조회", "mnu구매상호별", "구매 상호별 현황", On },
        { "mnu현황조회", "mnu구매일자별", "구매 일자별 현황", On },
        { "mnu현황조회", "mnu구매석유별", "구매 석유별 현황", On },
        { "mnu현황조회", "mnu구매담당별", "구매 담당별 현황", On },
        { "mnu현황조회", "mnuSP04", "-", Sep },
        { "mnu현황조회", "mnu최종구매일", "최종 구매일 현황", On },
        { "mnu현황조회", "mnuSP05", "-", HiddenSep },
        { nullptr, "mnuSaleList", "판매 현황(&S)   ", On },
        { "mnuSaleList", "mnu판매미수금", "판매 미수금 현황", On },
        { "mnuSaleList", "mnu판매고객별", "판매 고객별 현황", On },
        { "mnuSaleList", "mnu판매일자별", "판매 일자별 현황", On },
        { "mnuSaleList", "mnu판매석유별", "판매 석유별 현황", On },
        { "mnuSaleList", "mnu판매담당별", "판매 차량별 현황", On },
        { "mnuSaleList", "mnuSP06", "-", Sep },
        { "mnuSaleList", "mnu최종판매일", "최종 판매일 현황", On },
        { "mnuSaleList", "mnuSP07", "-", Sep },
        { "mnuSaleList", "mnu석유현재고", "구매/판매량 현황", On },
        { "mnuSaleList", "mnu지역별", "지역별(동) 집계", On },
        { nullptr, "mnu현금출납장등록", "현금출납장(&C)", HiddenOff }, // only its toolbar button reaches it
        { nullptr, "mnu도움말", "보조관리(&H)   ", On },
        { "mnu도움말", "mnu자료백업", "데이터백업 및 전송(&B)", On },
        { "mnu도움말", "mnuDataManagerDN", "데이터     내려받기(&D)", On },
        { "mnu도움말", "mnuDataManagerAS", "데이터           A/S (&A)", On },
        { "mnu도움말", "split1", "-", Sep },
        { "mnu도움말", "mnu년도이월작업", "년도이월작업(&I)", On },
        { "mnu도움말", "mnu잔액재이월", "전년도 잔액 다시 이월", On },
        { "mnu도움말", "mnuAddr", "주소 정리(&A)", On },
        { "mnu도움말", "mnuSP12", "-", Sep },
        { "mnu도움말", "mnuDel", "전표일괄삭제(&D)", On },
        { "mnu도움말", "mnuSP09", "-", Sep },
        { "mnu도움말", "mnu정보", "Orvix정보(&A)", On },
        { "mnu도움말", "mnuBar15", "-", Sep },
        { "mnu도움말", "mnuSMS", "문자 메시지 전송", On },
        { "mnu도움말", "mnuSchedule", "스케줄       관리(&S)", On },
        { nullptr, "mnu_Enter", nullptr, On }, // its caption is ours to choose
        { "mnu_Enter", "mnu_SeeIDSetUp", "발신번호 환경설정(&S)", On },
        { "mnu_SeeIDSetUp", "mnu_SeeIDEnabled", "자동 발신번호 사용", On },
        { "mnu_SeeIDSetUp", "mnu_SeeIDPort", "자동 발신번호 포트설정", On },
        { "mnu_SeeIDSetUp", "mnu_SeeIDTest", "발신번호 표시기 테스트", HiddenOff },
        { "mnu_SeeIDSetUp", "mnu_SeeIDFormatTelNo", "고객 전화번호 형식 자동 변경", HiddenOff },
        { "mnu_SeeIDSetUp", "mnu_SeeIDStanbyList", "발신번호 처리 대기 목록", HiddenOff },
        { nullptr, "mnu홈페이지", "홈페이지(&H)   ", On },
        { nullptr, "mnu_Teminal", "원격지원서비스(&E)   ", On },
        { nullptr, "mnu종료", "종료(&X)", On },
    };

    frmMain* main = shownMain();
    QMap<QString, QStringList> expectedOrder;
    for (const Entry& e : entries) {
        const QString name = QString::fromUtf8(e.name);
        SCOPED_TRACE(name.toStdString());
        // Builds the expected order for each parent; the empty key stands for the menu bar.
        expectedOrder[e.parent ? QString::fromUtf8(e.parent) : QString()] << name;
        auto* action = main->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr);
        // A null caption skips the text check, as for mnu_Enter.
        if (e.caption) {
            EXPECT_EQ(textOf(action), QString::fromUtf8(e.caption));
        }
        EXPECT_EQ(action->isSeparator(), e.state == Sep || e.state == HiddenSep);
        EXPECT_EQ(action->isVisible(), e.state != HiddenOff && e.state != HiddenSep);
        // Enabled state is checked only for entries that are not separators.
        if (e.state == On || e.state == Off || e.state == HiddenOff) {
            EXPECT_EQ(action->isEnabled(), e.state == On);
        }
    }
    EXPECT_TRUE(main->findChild<QAction*>(QStringLiteral("mnu_SeeIDEnabled"))->isCheckable());

    EXPECT_EQ(namesOf(main->menuBar()->actions()), expectedOrder.value(QString()));
    // Each parent name must also be the object name of a QMenu whose actions follow the table's
    // order; mnu_SeeIDSetUp is both an entry and a menu.
    for (auto holder = expectedOrder.cbegin(); holder != expectedOrder.cend(); ++holder) {
        if (holder.key().isEmpty()) continue;
        auto* menu = main->findChild<QMenu*>(holder.key());
        ASSERT_NE(menu, nullptr) << holder.key().toStdString();
        EXPECT_EQ(namesOf(menu->actions()), holder.value()) << holder.key().toStdString();
    }
}

// Sixteen buttons by position; each is usable exactly when the menu entry it stands for is.
TEST_F(frmMainTest, ToolbarButtonsByPosition)
{
    // nullptr marks a separator, at positions 2, 6, 9, 11 and 16.
    const char* const captions[16]
        = { "신규고객", nullptr, "석유구매", "Orvix", "주유기재고", nullptr, "구매상호별", "판매고객별",
              nullptr, "현금출납장", nullptr, "스케줄", "문자전송", "자료보관", "종료(&X)", nullptr };
    frmMain* main = shownMain();
    auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("tbrMenu"));
    const QList<QAction*> buttons = toolbar->actions();
    ASSERT_EQ(buttons.size(), 16);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i + 1);
        // Separators carry position names too, tbrMenu_1 to tbrMenu_16 in order.
        EXPECT_EQ(buttons[i]->objectName(), QStringLiteral("tbrMenu_%1").arg(i + 1));
        EXPECT_EQ(buttons[i]->isSeparator(), captions[i] == nullptr);
        if (!captions[i]) continue;
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(captions[i]));
        EXPECT_FALSE(buttons[i]->icon().isNull());
        // the customer register, purchase and sale entry, the dispenser ledger, the two per-partner
        // ledgers, the cash book, the schedule, the text messages, the backup and the exit
        const int position = i + 1;
        // The enabled positions listed here are exactly the positions that have captions.
        EXPECT_EQ(buttons[i]->isEnabled(),
            position == 1 || position == 3 || position == 4 || position == 5 || position == 7 || position == 8
                || position == 10 || position == 12 || position == 13 || position == 14 || position == 15);
    }

    // Returns a button's drop-down items, or an empty list when it has no menu.
    const auto itemsOf = [&](int position) {
        QStringList texts;
        if (QMenu* list = buttons[position - 1]->menu()) {
            for (const QAction* item : list->actions())
                texts << item->text();
        }
        return texts;
    };
    EXPECT_EQ(itemsOf(7),
        (QStringList { "미지불 현황", "상호별 현황", "일자별 현황", "석유별 현황", "담당자별 현황" }));
    EXPECT_EQ(itemsOf(8),
        (QStringList { "미수금 현황", "고객별 현황", "일자별 현황", "석유별 현황", "담당자별 현황" }));
    EXPECT_TRUE(itemsOf(4).isEmpty());

    // A button follows its menu entry when the entry changes later on.
    main->findChild<QAction*>(QStringLiteral("mnu구매상호별"))->setEnabled(false);
    // Index 6 is button 7, which follows mnu구매상호별 both ways.
    EXPECT_FALSE(buttons[6]->isEnabled());
    main->findChild<QAction*>(QStringLiteral("mnu구매상호별"))->setEnabled(true);
    EXPECT_TRUE(buttons[6]->isEnabled());
}

// The gate in front of the protected menus, with the real prompt answered by keys.
TEST_F(frmMainTest, PasswordGate)
{
    const QString stockMessage
        = QStringLiteral("환경설정에서 재고관리를 연결함으로 설정하여야\r\n사용하실 수 있습니다.");
    const QString refused = QStringLiteral("암호가 맞지 않습니다.   ");
    struct Case
    {
        const char* label;
        Gate gate;
        bool reportPassword;
        bool stockLinked;
        std::optional<QString> typed; // what the prompt gets; nullopt: Esc
        bool prompted;
        bool passes;
        QString message;
    };
    const QString right = QStringLiteral("1234");
    const QString wrong = QStringLiteral("123");
    // None passes without a prompt, while Always prompts every time. Report prompts only when
    // ReportPassword is set. StockReport fails with the stock message before any prompt when stock
    // is not linked, even with the right password; once linked, it behaves like Report. Esc is
    // refused with the same message as a wrong password.
    const Case cases[] = {
        { "never gated", Gate::None, true, true, right, false, true, {} },
        { "always: right", Gate::Always, false, false, right, true, true, {} },
        { "always: wrong", Gate::Always, false, false, wrong, true, false, refused },
        { "always: abandoned", Gate::Always, false, false, std::nullopt, true, false, refused },
        { "report, not protected", Gate::Report, false, false, wrong, false, true, {} },
        { "report, protected, right", Gate::Report, true, false, right, true, true, {} },
        { "report, protected, wrong", Gate::Report, true, false, wrong, true, false, refused },
        { "stock not linked, protected", Gate::StockReport, true, false, right, false, false, stockMessage },
        { "stock not linked, open", Gate::StockReport, false, false, right, false, false, stockMessage },
        { "stock linked, open", Gate::StockReport, false, true, wrong, false, true, {} },
        { "stock linked, protected, wrong", Gate::StockReport, true, true, wrong, true, false, refused },
        { "stock linked, protected, right", Gate::StockReport, true, true, right, true, true, {} },
    };
    frmMain* main = shownMain();
    LoginPassword = right; // an older plain-text password: compared as text, cheap to check
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ReportPassword = c.reportPassword;
        StockLinked = c.stockLinked;
        LoginOK = true; // the gate must not trust an earlier answer
        int prompts = 0;
        // Answers the real prompt by typing into txtPass and pressing Return, or by pressing Esc
        // when typed is nullopt.
        ModalScript script([&](QDialog* dialog) {
            ++prompts;
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPass"));
            ASSERT_NE(box, nullptr);
            if (c.typed) {
                QTest::keyClicks(box, *c.typed);
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        ScriptedResponder messages;
        // A message is expected only in the cases that name one, and it carries the app title.
        if (!c.message.isEmpty()) messages.expect(c.message, QStringLiteral("Orvane"));
        EXPECT_EQ(main->PassGate(c.gate), c.passes);
        EXPECT_EQ(prompts, c.prompted ? 1 : 0);
    }
}

TEST_F(frmMainTest, DisabledEntriesOpenNothingEvenWhenCalledDirectly)
{
    frmMain* main = shownMain();
    // With ReportPassword set, any gated entry would prompt, and any dialog fails the test.
    ReportPassword = true;
    ModalScript script([](QDialog* dialog) {
        ADD_FAILURE() << "a window opened: " << dialog->objectName().toStdString();
        dialog->reject();
    });
    // Every entry has its window now: one is switched off here, as the program switches entries off.
    main->findChild<QAction*>(QStringLiteral("mnu거래명세표"))->setEnabled(false);
    // A disabled entry, a separator's name and an unknown name must all open nothing.
    for (const char* name : { "mnu거래명세표", "mnuSP01", "mnu없는메뉴" })
        main->MenuClick(QString::fromUtf8(name));
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(frmMainTest, ChildWindowOpenedOncePreparedEachTimeAndBroughtForward)
{
    frmMain* main = shownMain();
    // The guarded child is opened in between, so the frame of the first one is no longer active.
    frmChildA* first = main->OpenChild<frmChildA>(0, QStringLiteral("가"));
    main->OpenChild<frmChildGuarded>();
    first->parentWidget()->showMinimized();
    // The second call returns the same instance, prepares it again, restores it from minimised and
    // makes its frame active.
    frmChildA* again = main->OpenChild<frmChildA>(1, QString());

    EXPECT_EQ(again, first);
    EXPECT_EQ(first->inits, (QStringList { "0:가", "1:" }));
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 2);
    QMdiSubWindow* frame = main->mdiArea()->activeSubWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->widget(), first);
    EXPECT_FALSE(frame->isMinimized());
    frmChildGuarded::allowClose = true; // lets the registry's teardown close it
}

// Exit: child windows first, each through its own steps; one refusing keeps the program running.
// Then only the named work tables go, the two remembered dates are cleared, the background is
// released and the program ends through EndProgram. Three ways lead there.
TEST_F(frmMainTest, ExitSequence)
{
    // Three ways of closing, each run twice: once refused, once through to the end.
    const auto byCloseBox = [](frmMain* main) { main->close(); };
    const auto byMenu
        = [](frmMain* main) { main->findChild<QAction*>(QStringLiteral("mnu종료"))->trigger(); };
    const auto byToolbar = [](frmMain* main) {
        auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("tbrMenu"));
        // click(), not a mouse event: the program's end leaves by an exception in tests, and one
        // thrown through mouse delivery strands the event's data.
        qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().at(14)))->click();
    };
    // Tables that the exit must leave alone.
    const QStringList kept { "Amount", "Customer", "Mutuality" };
    struct Way
    {
        const char* label;
        std::function<void(frmMain*)> closeMain;
        QStringList workTables; // those present; the others are absent, which shows nothing
    };
    const Way ways[] = {
        { "close box, every work table", byCloseBox,
            { "OilJeago", "OilTrade", "VCharge", "Village", "DealDate", "LastDate" } },
        { "menu 종료, some", byMenu, { "OilJeago", "DealDate" } },
        { "toolbar button 15, none", byToolbar, {} },
    };
    // A background picture is saved so BgLoaded starts true and its release can be observed.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(QDir(app.path()).filePath(QStringLiteral("Image/mainbg.jpg"))));

    for (const Way& way : ways) {
        SCOPED_TRACE(way.label);
        const auto& closeMain = way.closeMain;
        // Removes the previous way's year file so create starts from nothing.
        QFile::remove(QDir(app.dbFolder()).filePath(QStringLiteral("OIL2026.MDB")));
        openYearFile(way.workTables + kept);
        const qsizetype tablesBefore = tablesLeft().size();
        const QString orvane = QStringLiteral("Orvane");
        const QString yearDb = QStringLiteral("YearDB");
        settings::setValue(orvane, yearDb, QStringLiteral("판매일자"), QStringLiteral("2026-03-01"));
        settings::setValue(orvane, yearDb, QStringLiteral("구매일자"), QStringLiteral("2026-02-01"));
        // AppDB must survive the exit, unlike the two dates.
        settings::setValue(orvane, yearDb, QStringLiteral("AppDB"), QStringLiteral("2026"));

        frmMain* main = shownMain();
        ASSERT_TRUE(main->BgLoaded());
        // The statics are shared across ways, so they are reset each time.
        frmChildA::closes = 0;
        frmChildGuarded::asked = 0;
        frmChildGuarded::allowClose = false;
        main->OpenChild<frmChildGuarded>();
        main->OpenChild<frmChildA>(0, QString());

        ScriptedResponder noMessages;
        TerminateCatcher ended;
        // At the backup offered on the way out, "종료": no backup.
        ModalScript exitWithoutBackup([](QDialog* dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("frmMsgBackUp"));
            dialog->findChild<QPushButton*>(QStringLiteral("btnResult_2"))->click();
        });
        // The guarded child refuses: the other child has closed, the program goes on untouched.
        EXPECT_NO_THROW(closeMain(main));
        EXPECT_EQ(frmChildA::closes, 1);
        EXPECT_EQ(frmChildGuarded::asked, 1);
        EXPECT_FALSE(ui::Forms::isLoaded<frmChildA>());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->BgLoaded());
        EXPECT_EQ(tablesLeft().size(), tablesBefore);
        EXPECT_TRUE(ended.codes().isEmpty());

        frmChildGuarded::allowClose = true;
        // Second close: the guarded child now accepts, and the program ends with code 0.
        EXPECT_THROW(closeMain(main), ui::ProgramTerminated);
        EXPECT_EQ(ended.codes(), QList<int> { 0 });
        EXPECT_EQ(frmChildGuarded::asked, 2);
        EXPECT_EQ(tablesLeft(), kept);
        // With "?" as the fallback, the empty result shows the two date keys are expected to hold
        // empty text.
        EXPECT_EQ(
            settings::value(orvane, yearDb, QStringLiteral("판매일자"), QStringLiteral("?")), QString());
        EXPECT_EQ(
            settings::value(orvane, yearDb, QStringLiteral("구매일자"), QStringLiteral("?")), QString());
        EXPECT_EQ(settings::value(orvane, yearDb, QStringLiteral("AppDB")), QStringLiteral("2026"));
        EXPECT_FALSE(main->BgLoaded());

        ui::Forms::destroyAll();
        // Drops the shared connection before the next way deletes and recreates the file.
        ActiveDB.reset();
    }
}

// Colours of the test picture's quadrants: distinct enough to survive JPEG compression.
const QColor kQuadrants[4]
    = { QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220), QColor(230, 230, 40) };
// A 40 by 30 tile, split into four 20 by 15 quadrants.
constexpr int kTileW = 40;
constexpr int kTileH = 30;

bool near(const QColor& a, const QColor& b)
{
    // Each channel may differ by less than 40 levels.
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

// Checks the client area against the tiled pattern at points away from the quadrant borders.
void expectTiled(QWidget* client)
{
    // Each pixel's place inside its tile is x mod 40 and y mod 30, counted from the viewport's
    // top-left. Pixels within 2 of a quadrant border are skipped because JPEG blurs edges. For
    // example, (65, 47) gives (25, 17), which is quadrant 3, the yellow one, and it is checked.
    const QImage shot = client->grab().toImage();
    ASSERT_EQ(shot.size(), client->size());
    int checked = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const int tx = x % kTileW;
            const int ty = y % kTileH;
            if (tx % 20 < 2 || tx % 20 > 17 || ty % 15 < 2 || ty % 15 > 12) continue;
            const QColor expected = kQuadrants[(ty >= 15 ? 2 : 0) + (tx >= 20 ? 1 : 0)];
            if (!near(shot.pixelColor(x, y), expected)) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is "
                              << shot.pixelColor(x, y).name().toStdString() << ", expected "
                              << expected.name().toStdString();
                // Stops at the first mismatch instead of reporting thousands of them.
                return;
            }
            ++checked;
        }
    }
    // At least 1000 checked pixels keep a tiny viewport from passing with nothing tested.
    EXPECT_GT(checked, 1000);
}

TEST_F(frmMainTest, BackgroundTiledFromTheTopLeftAndRedrawnOnResize)
{
    QImage picture(kTileW, kTileH, QImage::Format_RGB32);
    for (int y = 0; y < kTileH; ++y) {
        for (int x = 0; x < kTileW; ++x)
            picture.setPixelColor(x, y, kQuadrants[(y >= 15 ? 2 : 0) + (x >= 20 ? 1 : 0)]);
    }
    ASSERT_TRUE(picture.save(QDir(app.path()).filePath(QStringLiteral("Image/mainbg.jpg")), "JPG", 100));

    frmMain* main = shownMain();
    EXPECT_TRUE(main->BgLoaded());
    QWidget* client = main->mdiArea()->viewport();
    expectTiled(client);

    // A size that cuts the last tiles at the right and bottom edges.
    main->setWindowState(Qt::WindowNoState);
    main->resize(533, 417);
    QTest::qWait(20);
    // A width that is not a multiple of 40 leaves partial tiles at the right edge.
    ASSERT_NE(client->width() % kTileW, 0);
    expectTiled(client);

    main->ReleaseMainBG();
    EXPECT_FALSE(main->BgLoaded());
}

TEST_F(frmMainTest, PlainColourWithoutAPictureAndAMessageForABrokenOne)
{
    struct Case
    {
        const char* label;
        std::optional<QByteArray> file;
        QString message;
    };
    const Case cases[] = {
        { "no picture", std::nullopt, {} },
        { "not a picture", QByteArray("this is no JPEG"),
            QStringLiteral("Error 481 (Invalid picture) in procedure LoadMainBG of Module modCompileEnv") },
    };
    const QString path = QDir(app.path()).filePath(QStringLiteral("Image/mainbg.jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(path);
        if (c.file) writeFile(path, *c.file);
        ScriptedResponder messages;
        if (!c.message.isEmpty()) messages.expect(c.message, QStringLiteral("Orvane"));
        frmMain* main = shownMain();
        EXPECT_FALSE(main->BgLoaded());
        const QImage shot = main->mdiArea()->viewport()->grab().toImage();
        // The corners and the centre all show the plain colour when no background is loaded.
        for (const QPoint p : { QPoint(0, 0), QPoint(shot.width() / 2, shot.height() / 2),
                 QPoint(shot.width() - 1, shot.height() - 1) })
            EXPECT_EQ(shot.pixelColor(p), QColor(5, 126, 128));
        // Destroyed so the next case constructs the main window, and loads the background, anew.
        ui::Forms::destroyAll();
    }
}

TEST_F(frmMainTest, TaxInvoiceRegisterMadeAtLoadOnlyWhenMissing)
{
    const QString tax = QDir(app.dbFolder()).filePath(QStringLiteral("dbTax.mdb"));
    // Constructing the main window, without showing it, is enough to create the register.
    ui::Forms::get<frmMain>();
    DbPtr made = dao::Database::open(tax);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->findTable(QStringLiteral("세금계산서")));
    made->close();
    ui::Forms::destroyAll();

    // An existing register, even one with a name in other case, is left as it is.
    QFile::remove(tax);
    // An existing register whose file name differs only in case counts as present.
    const QString other = QDir(app.dbFolder()).filePath(QStringLiteral("DBTAX.MDB"));
    ASSERT_TRUE(dao::Database::create(other));
    execOn(other, { QStringLiteral("CREATE TABLE Marker (Code INTEGER)") });
    ui::Forms::get<frmMain>();
    EXPECT_FALSE(QFile::exists(tax));
    // The file keeps only its Marker table; sqlite_master lists the tables of the SQLite file.
    EXPECT_EQ(rowsOf(other, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")),
        QStringList { "Marker" });
}

} // namespace

} // namespace frm_main_test

#include "frmMainTest.moc"
