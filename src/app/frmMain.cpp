#include "app/frmMain.h"

#include "core/FrmMsg.h"
#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/PrintOptions.h"
#include "core/OutsidePages.h"
#include "core/WindowHelpers.h"
#include "core/frmAbout.h"
#include "core/frmEnvironment.h"
#include "core/frmPass.h"
#include "core/frmUser.h"
#include "customers/FrmClient.h"
#include "customers/FrmReAddr.h"
#include "documents/FrmDealList.h"
#include "documents/FrmNewAcount.h"
#include "documents/FrmTax.h"
#include "documents/TaxDB.h"
#include "ledger/FrmTransfer.h"
#include "ledger/frmTermDel.h"
#include "ledger/frmTradeReserve.h"
#include "ledger/frmTrade.h"
#include "links/CallerQueue.h"
#include "links/FrmSeeIDOptions.h"
#include "links/FrmSeeIDStanbyList.h"
#include "links/FrmSMS.h"
#include "links/SeeIDSwitch.h"
#include "links/modLedgerlyLink.h"
#include "links/modScheduleLink.h"
#include "links/modBackUp.h"
#include "platform/callerid/Device.h"
#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "reports/frmAmount.h"
#include "reports/frmDealDate.h"
#include "reports/frmLastDate.h"
#include "reports/frmMutuality.h"
#include "reports/frmOilTrade.h"
#include "reports/frmVCharge.h"
#include "reports/frmVillage.h"
#include "stock/FrmCharge.h"
#include "stock/frmOil.h"
#include "stock/frmOilStock.h"
#include "stock/frmOiler.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVersionNumber>
#include <QWindow>
#include <exception>

namespace {

using Gate = frmMain::Gate;
using Action = void (*)(frmMain&);

enum class Kind { Menu, Item, Separator };
enum Flags { Plain = 0, Hidden = 1, Checkable = 2 };

struct MenuEntry
{
    Kind kind;
    const char* parent; // the menu that holds it; nullptr: the menu bar
    const char* name;
    const char* caption;
    Gate gate = Gate::None;
    // None while its window or operation does not exist yet: the entry is shown disabled.
    Action action = nullptr;
    int flags = Plain;
};

void Quit(frmMain& main)
{
    main.close();
}
// The archiver works only once the program has ended: a started one closes the main window.
void DataBackUp(frmMain& main)
{
    if (ExecBackUp(0, false, QString())) main.close();
}
void DataRestore(frmMain& main)
{
    if (ExecRestore(1, QString())) main.close();
}
void DataAfterSales(frmMain& main)
{
    if (ExecBackUp(2, false, QString())) main.close();
}
void About(frmMain& main)
{
    ShowAbout(&main);
}
void OwnRecord(frmMain& main)
{
    ShowUser(&main);
}
void ShopSettings(frmMain& main)
{
    ShowEnvironment(&main);
}
void ClientRegister(frmMain& main)
{
    main.OpenChild<FrmClient>(quint8(0));
}
void SupplierRegister(frmMain& main)
{
    main.OpenChild<FrmClient>(quint8(1));
}
void ReservationEntry(frmMain& main)
{
    main.OpenChild<frmTradeReserve>();
}
void DispenserLedger(frmMain& main)
{
    main.OpenChild<frmOiler>();
}
void AddressCleanUp(frmMain& main)
{
    ShowReAddr(&main);
}
void StockReport(frmMain& main)
{
    main.OpenChild<frmOilStock>();
}
void ChargeRegister(frmMain& main)
{
    main.OpenChild<FrmCharge>(quint8(0));
}
void OilRegister(frmMain& main)
{
    main.OpenChild<frmOil>(quint8(0), qint32(0));
}
void PurchaseEntry(frmMain& main)
{
    main.OpenTrade(SectionPurchase);
}
void SaleEntry(frmMain& main)
{
    main.OpenTrade(SectionSale);
}
void PurchaseBalances(frmMain& main)
{
    main.OpenChild<frmAmount>(QString(), 0);
}
void SaleBalances(frmMain& main)
{
    main.OpenChild<frmAmount>(QString(), 1);
}
void PurchaseLedgers(frmMain& main)
{
    main.OpenChild<frmMutuality>(QString(), 0);
}
void SaleLedgers(frmMain& main)
{
    main.OpenChild<frmMutuality>(QString(), 1);
}
void YearCarryOver(frmMain& main)
{
    YearCarryOverCommand(&main);
}
void BalanceRecarry(frmMain& main)
{
    BalanceRecarryCommand(&main);
}
void BatchDeletion(frmMain&)
{
    ui::runModal(ui::Forms::get<frmTermDel>());
    ui::Forms::unload<frmTermDel>();
}
void Statements(frmMain& main)
{
    main.OpenChild<FrmDealList>();
}
void TaxInvoices(frmMain& main)
{
    FrmMsg* question = ui::Forms::get<FrmMsg>();
    question->InitForm(0, QStringLiteral("세금계산서 발행"), QStringLiteral("세금계산서를 발행할 방법을 선택하세요."),
        QStringLiteral("전표집계(&D)"), QStringLiteral("신규등록(&N)"), QStringLiteral("취 소(&C)"));
    ui::runModal(question);
    if (MsgChoice == 1) {
        main.OpenChild<FrmTax>(quint8(MsgChoice));
    } else if (MsgChoice == 2) {
        // Its close button goes on to the tax-invoice window by itself.
        const QString today = shell::today().toString(QStringLiteral("yyyy-MM-dd"));
        FrmNewAcount* entry = ui::Forms::get<FrmNewAcount>();
        entry->InitForm(QString(), today, today, QString(), 1, true);
        ui::runModal(entry);
        ui::Forms::unload<FrmNewAcount>();
    }
}
void SeeIDEnabled(frmMain& main)
{
    main.mnu_SeeIDEnabled_Click();
}
void SeeIDPort(frmMain& main)
{
    main.mnu_SeeIDPort_Click();
}
void SeeIDStanbyList(frmMain& main)
{
    main.mnu_SeeIDStanbyList_Click();
}
void TextMessages(frmMain& main)
{
    main.ShowChild(ui::Forms::get<FrmSMS>());
}
void Schedule(frmMain&)
{
    ShowSchedule(DBFolder);
}
void CashBook(frmMain&)
{
    ShowLedgerly(DBFolder, QStringLiteral("InOutCash.mdb"));
}
void HomePage(frmMain&)
{
    GoHomePage();
}
void RemoteSupport(frmMain&)
{
    GoRemoteSupport();
}

constexpr Kind M = Kind::Menu;
constexpr Kind I = Kind::Item;
constexpr Kind S = Kind::Separator;

// Every menu of the main window, in menu-bar order; a menu's entries follow it in their order.
const MenuEntry kMenus[] = {
    { M, nullptr, "mnu기초등록", "기초 등록(&B)   " },
    { I, "mnu기초등록", "mnu고객등록", "신규 고객        등록(&C)", Gate::None, ClientRegister },
    { I, "mnu기초등록", "mnu구매소등록", "석유 구매소     등록(&T)", Gate::None, SupplierRegister },
    { S, "mnu기초등록", "mnuSP01", "-" },
    { I, "mnu기초등록", "mnu석유등록", "판매 석유        등록(&O)", Gate::None, OilRegister },
    { S, "mnu기초등록", "mnuSP02", "-" },
    { I, "mnu기초등록", "mnu배달자등록", "판매 담당/차량 등록(&C)", Gate::None, ChargeRegister },
    { S, "mnu기초등록", "mnuSP10", "-" },
    { I, "mnu기초등록", "mnu사용자등록", "사용자 등록(&R)", Gate::Always, OwnRecord },
    { I, "mnu기초등록", "mnu환경설정", "환경 설정(&E)", Gate::Always, ShopSettings },

    { M, nullptr, "mnu판매관리", "판매관리(&T)   " },
    { I, "mnu판매관리", "mnu석유구매", "석유 구매    등록(&B)", Gate::None, PurchaseEntry },
    { I, "mnu판매관리", "mnuOrvix", "석유 판매    등록(&S)", Gate::None, SaleEntry },
    { I, "mnu판매관리", "mnu예약판매", "예약 판매    등록(&R)", Gate::None, ReservationEntry },
    { S, "mnu판매관리", "mnuSP11", "-" },
    { I, "mnu판매관리", "mnu주유기", "주유기 재고 관리(&M)", Gate::None, DispenserLedger },
    { S, "mnu판매관리", "mnuSP13", "-" },
    { I, "mnu판매관리", "mnu거래명세표", "거래명세표 발행(&D)", Gate::None, Statements },
    { I, "mnu판매관리", "mnu세금계산서", "세금계산서 발행(&T)", Gate::None, TaxInvoices },

    { M, nullptr, "mnu현황조회", "구매 현황(&P)   " },
    { I, "mnu현황조회", "mnu구매미지불", "구매 미지불 현황", Gate::Report, PurchaseBalances },
    { I, "mnu현황조회", "mnu구매상호별", "구매 상호별 현황", Gate::Report, PurchaseLedgers },
    { I, "mnu현황조회", "mnu구매일자별", "구매 일자별 현황", Gate::Report, [](frmMain& m) { m.OpenChild<frmDealDate>(QString(), 0); } },
    { I, "mnu현황조회", "mnu구매석유별", "구매 석유별 현황", Gate::Report, [](frmMain& m) { m.OpenChild<frmOilTrade>(QString(), 0); } },
    { I, "mnu현황조회", "mnu구매담당별", "구매 담당별 현황", Gate::Report, [](frmMain& m) { m.OpenChild<frmVCharge>(0); } },
    { S, "mnu현황조회", "mnuSP04", "-" },
    { I, "mnu현황조회", "mnu최종구매일", "최종 구매일 현황", Gate::Report, [](frmMain& m) { m.OpenChild<frmLastDate>(QString(), 0); } },
    { S, "mnu현황조회", "mnuSP05", "-", Gate::None, nullptr, Hidden },

    { M, nullptr, "mnuSaleList", "판매 현황(&S)   " },
    { I, "mnuSaleList", "mnu판매미수금", "판매 미수금 현황", Gate::Report, SaleBalances },
    { I, "mnuSaleList", "mnu판매고객별", "판매 고객별 현황", Gate::Report, SaleLedgers },
    { I, "mnuSaleList", "mnu판매일자별", "판매 일자별 현황", Gate::Report, [](frmMain& m) { m.OpenChild<frmDealDate>(QString(), 1); } },
    { I, "mnuSaleList", "mnu판매석유별", "판매 석유별 현황", Gate::Report, [](frmMain& m) { m.OpenChild<frmOilTrade>(QString(), 1); } },
    { I, "mnuSaleList", "mnu판매담당별", "판매 차량별 현황", Gate::Report, [](frmMain& m) { m.OpenChild<frmVCharge>(1); } },
    { S, "mnuSaleList", "mnuSP06", "-" },
    { I, "mnuSaleList", "mnu최종판매일", "최종 판매일 현황", Gate::Report, [](frmMain& m) { m.OpenChild<frmLastDate>(QString(), 1); } },
    { S, "mnuSaleList", "mnuSP07", "-" },
    { I, "mnuSaleList", "mnu석유현재고", "구매/판매량 현황", Gate::StockReport, StockReport },
    { I, "mnuSaleList", "mnu지역별", "지역별(동) 집계", Gate::Report, [](frmMain& m) { m.OpenChild<frmVillage>(QString()); } },

    { I, nullptr, "mnu현금출납장등록", "현금출납장(&C)", Gate::None, CashBook, Hidden },

    { M, nullptr, "mnu도움말", "보조관리(&H)   " },
    { I, "mnu도움말", "mnu자료백업", "데이터백업 및 전송(&B)", Gate::None, DataBackUp },
    { I, "mnu도움말", "mnuDataManagerDN", "데이터     내려받기(&D)", Gate::None, DataRestore },
    { I, "mnu도움말", "mnuDataManagerAS", "데이터           A/S (&A)", Gate::None, DataAfterSales },
    { S, "mnu도움말", "split1", "-" },
    { I, "mnu도움말", "mnu년도이월작업", "년도이월작업(&I)", Gate::None, YearCarryOver },
    { I, "mnu도움말", "mnu잔액재이월", "전년도 잔액 다시 이월", Gate::None, BalanceRecarry },
    { I, "mnu도움말", "mnuAddr", "주소 정리(&A)", Gate::None, AddressCleanUp },
    { S, "mnu도움말", "mnuSP12", "-" },
    { I, "mnu도움말", "mnuDel", "전표일괄삭제(&D)", Gate::Always, BatchDeletion },
    { S, "mnu도움말", "mnuSP09", "-" },
    { I, "mnu도움말", "mnu정보", "Orvix정보(&A)", Gate::None, About },
    { S, "mnu도움말", "mnuBar15", "-" },
    { I, "mnu도움말", "mnuSMS", "문자 메시지 전송", Gate::None, TextMessages },
    { I, "mnu도움말", "mnuSchedule", "스케줄       관리(&S)", Gate::None, Schedule },

    { M, nullptr, "mnu_Enter", "발신번호(&I)   " },
    { M, "mnu_Enter", "mnu_SeeIDSetUp", "발신번호 환경설정(&S)" },
    { I, "mnu_SeeIDSetUp", "mnu_SeeIDEnabled", "자동 발신번호 사용", Gate::None, SeeIDEnabled, Checkable },
    { I, "mnu_SeeIDSetUp", "mnu_SeeIDPort", "자동 발신번호 포트설정", Gate::None, SeeIDPort },
    { I, "mnu_SeeIDSetUp", "mnu_SeeIDTest", "발신번호 표시기 테스트", Gate::None, nullptr, Hidden },
    { I, "mnu_SeeIDSetUp", "mnu_SeeIDFormatTelNo", "고객 전화번호 형식 자동 변경", Gate::None, nullptr,
        Hidden },
    { I, "mnu_SeeIDSetUp", "mnu_SeeIDStanbyList", "발신번호 처리 대기 목록", Gate::None, SeeIDStanbyList,
        Hidden },

    { I, nullptr, "mnu홈페이지", "홈페이지(&H)   ", Gate::None, HomePage },
    { I, nullptr, "mnu_Teminal", "원격지원서비스(&E)   ", Gate::None, RemoteSupport },
    { I, nullptr, "mnu종료", "종료(&X)", Gate::None, Quit },
};

// The toolbar's sixteen buttons by position: each acts as the menu entry it names, gate included;
// a button without one is a separator.
struct ToolButton
{
    const char* caption;
    const char* menu;
    QStyle::StandardPixmap icon;
};

const ToolButton kToolButtons[] = {
    { "신규고객", "mnu고객등록", QStyle::SP_FileIcon },
    { nullptr, nullptr, {} },
    { "석유구매", "mnu석유구매", QStyle::SP_ArrowDown },
    { "Orvix", "mnuOrvix", QStyle::SP_ArrowUp },
    { "주유기재고", "mnu주유기", QStyle::SP_DriveHDIcon },
    { nullptr, nullptr, {} },
    { "구매상호별", "mnu구매상호별", QStyle::SP_FileDialogDetailedView },
    { "판매고객별", "mnu판매고객별", QStyle::SP_FileDialogListView },
    { nullptr, nullptr, {} },
    { "현금출납장", "mnu현금출납장등록", QStyle::SP_FileDialogContentsView },
    { nullptr, nullptr, {} },
    { "스케줄", "mnuSchedule", QStyle::SP_FileDialogInfoView },
    { "문자전송", "mnuSMS", QStyle::SP_MessageBoxInformation },
    { "자료보관", "mnu자료백업", QStyle::SP_DialogSaveButton },
    { "종료(&X)", "mnu종료", QStyle::SP_DialogCloseButton },
    { nullptr, nullptr, {} },
};

// The drop-down lists of buttons 7 and 8: their items have no action.
const char* const kPurchaseDropDown[]
    = { "미지불 현황", "상호별 현황", "일자별 현황", "석유별 현황", "담당자별 현황" };
const char* const kSaleDropDown[]
    = { "미수금 현황", "고객별 현황", "일자별 현황", "석유별 현황", "담당자별 현황" };

// The report windows' work tables, left in the year file by the reports; the exit removes them.
const char* const kWorkTables[] = { "OilJeago", "OilTrade", "VCharge", "Village", "DealDate", "LastDate" };

const MenuEntry* findEntry(const QString& name)
{
    static const QHash<QString, const MenuEntry*> byName = [] {
        QHash<QString, const MenuEntry*> names;
        for (const MenuEntry& entry : kMenus)
            names.insert(QString::fromUtf8(entry.name), &entry);
        return names;
    }();
    return byName.value(name);
}

// 800 by 600 pixels: the normal size before the window is maximised.
constexpr int kNormalWidth = 800;
constexpr int kNormalHeight = 600;
constexpr int kToolbarHeight = 41;
constexpr int kStatusHeight = 23;


// The number and text the box gives for a file that holds no picture.
constexpr int kErrInvalidPicture = 481;


// The port texts of the two devices, "0" for a device not used.
QString seeIdPort(int index)
{
    return index == 0
        ? settings::value(AppTitle, settings::SetupSection, QStringLiteral("OpenSeeIDPort1"), QStringLiteral("1"))
        : settings::value(AppTitle, settings::SetupSection, QStringLiteral("OpenSeeIDPort2"), QStringLiteral("2"));
}

void showLoadMainBGError(int number, const QString& description)
{
    ShowProcedureError(
        number, description, QStringLiteral("LoadMainBG"), QStringLiteral("Module modCompileEnv"));
}

} // namespace

frmMain::frmMain()
    : m_mdiArea(new QMdiArea(this))
{
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    // The client area's size is what the background is composed for.
    m_mdiArea->viewport()->installEventFilter(this);

    for (int index = 0; index < 2; ++index) {
        m_seeid[size_t(index)] = new callerid::Device(index, AppTitle, this);
        connect(m_seeid[size_t(index)], &callerid::Device::incomingNumber, this, &frmMain::seeid_IncomingNumber);
    }

    buildMenus();
    buildToolbar();
    buildStatusBar();
    watchActivations();

    // The archiver waits for the program to end: it starts only once every child window has closed,
    // and a child that refuses keeps it from starting.
    SetBeforeArchiverStarts([this] { return closeChildWindows(); });

    LoadMainBG();
    setGeometry(0, 0, kNormalWidth, kNormalHeight);
    setWindowState(Qt::WindowMaximized);
    if (!QFileInfo::exists(dao::resolvePathNoCase(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")))))
        CreateTaxDB();
    setWindowTitle(QStringLiteral("Orvane Ver.") + VersionText());
}

frmMain::~frmMain()
{
    SetBeforeArchiverStarts({});
}

void frmMain::buildMenus()
{
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : kMenus) {
        const QString name = QString::fromUtf8(entry.name);
        const QString caption = QString::fromUtf8(entry.caption);
        QMenu* holder = entry.parent ? menus.value(QString::fromUtf8(entry.parent)) : nullptr;
        Q_ASSERT(!entry.parent || holder);
        QAction* action = nullptr;
        if (entry.kind == Kind::Menu) {
            auto* menu = new QMenu(caption, this);
            menu->setObjectName(name);
            menus.insert(name, menu);
            action = menu->menuAction();
        } else {
            // A separator's "-" caption only marks it in the table; drawn, it would stand beside the line.
            action = new QAction(entry.kind == Kind::Separator ? QString() : caption, this);
            action->setSeparator(entry.kind == Kind::Separator);
            action->setCheckable((entry.flags & Checkable) != 0);
            if (entry.kind == Kind::Item) {
                action->setEnabled(entry.action != nullptr);
                connect(action, &QAction::triggered, this, [this, name] { MenuClick(name); });
            }
        }
        action->setObjectName(name);
        action->setVisible((entry.flags & Hidden) == 0);
        if (holder) {
            holder->addAction(action);
        } else {
            menuBar()->addAction(action);
        }
    }
}

void frmMain::watchActivations()
{
    // The check mark shows the switch, whoever turns it.
    auto* enabled = findChild<QAction*>(QStringLiteral("mnu_SeeIDEnabled"), Qt::FindDirectChildrenOnly);
    enabled->setChecked(SeeIDSwitch::instance().isOn());
    connect(&SeeIDSwitch::instance(), &SeeIDSwitch::changed, enabled, &QAction::setChecked);

    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (!window) return; // another application: coming back from it is no activation
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != window) continue;
            // A menu dropped down or a tip is part of the window it belongs to.
            const bool popup = top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip;
            if (top != this && !popup && !ui::isServiceBox(top)) m_otherWindowSince = true;
            return;
        }
    });
}

void frmMain::buildToolbar()
{
    tbrMenu = new QToolBar(this);
    tbrMenu->setObjectName(QStringLiteral("tbrMenu"));
    tbrMenu->setMovable(false);
    tbrMenu->setFloatable(false);
    tbrMenu->setFixedHeight(kToolbarHeight);
    tbrMenu->setIconSize(QSize(16, 16));
    tbrMenu->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrMenu->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tbrMenu);

    int position = 0;
    for (const ToolButton& button : kToolButtons) {
        ++position;
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("tbrMenu_%1").arg(position));
        if (!button.menu) {
            action->setSeparator(true);
            tbrMenu->addAction(action);
            continue;
        }
        action->setText(QString::fromUtf8(button.caption));
        action->setIcon(style()->standardIcon(button.icon));
        const QString menuName = QString::fromUtf8(button.menu);
        auto* menuAction = findChild<QAction*>(menuName, Qt::FindDirectChildrenOnly);
        Q_ASSERT(menuAction);
        // The button is usable exactly when its menu entry is; a hidden entry (which Qt always
        // reports disabled) when it has an action.
        const bool hiddenWithAction = !menuAction->isVisible() && findEntry(menuName)->action;
        const auto follow = [action, menuAction, hiddenWithAction] {
            action->setEnabled(hiddenWithAction || menuAction->isEnabled());
        };
        follow();
        connect(menuAction, &QAction::changed, action, follow);
        connect(action, &QAction::triggered, this, [this, menuName] { MenuClick(menuName); });
        tbrMenu->addAction(action);

        const char* const* items = nullptr;
        if (menuName == QStringLiteral("mnu구매상호별")) items = kPurchaseDropDown;
        if (menuName == QStringLiteral("mnu판매고객별")) items = kSaleDropDown;
        if (items) {
            auto* list = new QMenu(this);
            list->setObjectName(action->objectName() + QStringLiteral("_list"));
            for (int i = 0; i < 5; ++i)
                list->addAction(QString::fromUtf8(items[i]));
            action->setMenu(list);
            if (auto* tool = qobject_cast<QToolButton*>(tbrMenu->widgetForAction(action)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void frmMain::buildStatusBar()
{
    spStatus = new QLabel(this);
    spStatus->setObjectName(QStringLiteral("spStatus"));
    spStatus->setFrameShape(QFrame::Panel);
    spStatus->setFrameShadow(QFrame::Sunken);
    spStatus->setFont(QFont(QStringLiteral("굴림체")));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(kStatusHeight);
    statusBar()->addWidget(spStatus, 1);
}

void frmMain::MenuClick(const QString& name)
{
    const MenuEntry* entry = findEntry(name);
    if (!entry || !entry->action) return;
    // A shown entry switched off runs nothing, however it is called; hidden entries are reached only
    // through their buttons, and Qt counts every hidden entry as switched off.
    if (const auto* menuAction = findChild<QAction*>(name);
        menuAction && menuAction->isVisible() && !menuAction->isEnabled())
        return;
    // A command works on what is stored: a change typed into a cell is settled first, its question
    // asked before the command's own. A cell open without a change waits under the command's
    // password, question or dialog as it stood.
    // A change whose write the file refused stays typed in its cell, and the command waits with it.
    if (!grid::Grid::settleTypedChanges()) return;
    const grid::EditsWaitUnderBoxes waiting;
    if (!PassGate(entry->gate)) return;
    entry->action(*this);
}

bool frmMain::PassGate(Gate gate)
{
    switch (gate) {
    case Gate::None:
        return true;
    case Gate::StockReport:
        // Without the stock linked to the ledger the report has nothing to show: no password asked.
        if (!StockLinked) {
            ui::showMessage(
                QStringLiteral("환경설정에서 재고관리를 연결함으로 설정하여야\r\n사용하실 수 있습니다."),
                AppTitle);
            return false;
        }
        [[fallthrough]];
    case Gate::Report:
        if (!ReportPassword) return true;
        break;
    case Gate::Always:
        break;
    }
    LoginOK = false;
    if (AskPassword(this)) return true;
    ui::showMessage(QStringLiteral("암호가 맞지 않습니다.   "), AppTitle);
    return false;
}

void frmMain::ShowChild(QWidget* window)
{
    ::ShowChild(window);
}

void frmMain::OpenTrade(int mode)
{
    ui::Forms::unload<frmTrade>();
    frmTrade* trade = ui::Forms::get<frmTrade>();
    // The entry's button for the waiting list.
    trade->btnCIDList->setEnabled(true);
    connect(trade->btnCIDList, &QPushButton::clicked, trade,
        [] { ShowFormFront(ui::Forms::get<FrmSeeIDStanbyList>()); });
    OpenChild<frmTrade>(mode);
}

void frmMain::OpenSeeID()
{
    if (!SeeIDSwitch::instance().isOn()) return;
    for (int index = 0; index < 2; ++index) {
        const QString port = seeIdPort(index);
        callerid::Device* device = seeid(index);
        if (device->isOpen() || port == QStringLiteral("0")) continue;
        const QString name = QStringLiteral("COM") + port;
        if (device->open(name, QString()) != 0)
            ui::showMessage(QStringLiteral("포트 ") + name + QStringLiteral("으로 SEE ID OPEN에 실패했습니다."), AppTitle);
    }
}

void frmMain::CloseSeeID()
{
    for (int index = 0; index < 2; ++index) {
        const QString port = seeIdPort(index);
        callerid::Device* device = seeid(index);
        if (!device->isOpen() || port == QStringLiteral("0")) continue;
        const QString name = QStringLiteral("COM") + port;
        if (device->close(name, QString()) != 0)
            ui::showMessage(QStringLiteral("포트 ") + name + QStringLiteral("으로 SEE ID CLOSE에 실패했습니다."), AppTitle);
    }
}

void frmMain::seeid_IncomingNumber(int /*Index*/, qint16 kind, const QString& number)
{
    if (kind == 1 || kind == 2) HandleIncomingCall(number);
}

void frmMain::HandleIncomingCall(const QString& Telno)
{
    QWidget* active = nullptr;
    bool minimised = false;
    if (isActiveWindow()) {
        if (QMdiSubWindow* sub = m_mdiArea->activeSubWindow()) {
            active = sub->widget();
            minimised = sub->isMinimized();
        }
    } else if (QWidget* top = QApplication::activeWindow()) {
        active = top;
        minimised = top->isMinimized();
    }
    auto* trade = qobject_cast<frmTrade*>(active);
    if (trade && !minimised
        && trade->objectName().compare(QStringLiteral("frmTrade"), Qt::CaseInsensitive) == 0) {
        try {
            if (trade->InputFromSeeID(Telno)) return;
        } catch (const std::exception&) {
            // Whatever went wrong in the entry, the caller waits in the list rather than being lost.
        }
    }
    EnqueueCallerNumber(Telno);
}

void frmMain::mnu_SeeIDEnabled_Click()
{
    const bool on = !SeeIDSwitch::instance().isOn();
    SeeIDSwitch::instance().setOn(on);
    if (on) {
        OpenSeeID();
    } else {
        CloseSeeID();
    }
    settings::setValue(
        AppTitle, QStringLiteral("Registration"), QStringLiteral("SeeIDUse"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmMain::mnu_SeeIDPort_Click()
{
    ShowSeeIDOptions(this);
}

void frmMain::mnu_SeeIDStanbyList_Click()
{
    ShowFormFront(ui::Forms::get<FrmSeeIDStanbyList>());
}

void frmMain::MDIForm_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift)
{
    if (Button != Qt::RightButton) return;
    if ((Shift & ~Qt::KeypadModifier) != (Qt::ControlModifier | Qt::ShiftModifier)) return;
    const std::optional<QString> answer = ui::inputBox(
        QStringLiteral("발신번호 테스트! 테스트할 전화번호 입력( '-' 없이 숫자만 입력)"), QStringLiteral("발신번호 테스트"));
    if (answer && !answer->isEmpty()) HandleIncomingCall(*answer);
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (m_activatedOnce && !m_otherWindowSince) return;
    m_activatedOnce = true;
    m_otherWindowSince = false;
    OpenSeeID();
}

void frmMain::LoadMainBG()
{
    m_mdiArea->setBackground(BackColor);
    m_bgLoaded = false;
    const QString path = JoinPath(AppPath, QStringLiteral("Image/mainbg.jpg"));
    if (!QFileInfo::exists(path)) return;

    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        showLoadMainBGError(kErrInvalidPicture, QStringLiteral("Invalid picture"));
        return;
    }
    m_bgPicture = QPixmap::fromImage(picture);
    m_bgLoaded = true;
}

void frmMain::DrawMainBG()
{
    if (isMinimized() || !m_bgLoaded) return;
    const QSize client = m_mdiArea->viewport()->size();
    if (client.isEmpty()) return;
    const int w = m_bgPicture.width();
    const int h = m_bgPicture.height();
    if (w <= 0 || h <= 0) return;

    // Composed once per size, so ordinary repaints draw one picture and do no tiling.
    QPixmap work(client);
    work.fill(BackColor);
    {
        QPainter painter(&work);
        for (int y = 0; y <= client.height(); y += h) {
            for (int x = 0; x <= client.width(); x += w)
                painter.drawPixmap(x, y, m_bgPicture);
        }
    }
    m_mdiArea->setBackground(QBrush(work));
}

void frmMain::ReleaseMainBG()
{
    if (!m_bgLoaded) return;
    m_bgLoaded = false;
    m_bgPicture = QPixmap();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdiArea->viewport()) {
        if (event->type() == QEvent::Resize) DrawMainBG();
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            MDIForm_MouseDown(press->button(), press->modifiers());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Each child closes through its own steps; one that refuses keeps the main window open, with the
// children closed before it gone, as the frame's own unload does.
bool frmMain::closeChildWindows()
{
    const QList<QMdiSubWindow*> children = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        QPointer<QMdiSubWindow> sub = *child;
        if (!sub || !sub->widget()) continue;
        if (!sub->close()) return false;
    }
    return true;
}

void frmMain::DropWorkTables()
{
    for (const char* table : kWorkTables)
        DropTable(QString::fromLatin1(table));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Ending the program is a command like any other, whichever way it comes (the close box, 종료,
    // the archiver): a change typed into a cell is settled before the exit's own question.
    if (!grid::Grid::settleTypedChanges()) {
        event->ignore();
        return;
    }
    // The only step the operator can still call off, asked while every window is still open; not
    // offered when the window is not shown. A backup chosen there starts once the windows have closed.
    if (isVisible() && !ExecBackUpAuto(QString())) {
        event->ignore();
        return;
    }
    if (!closeChildWindows()) {
        event->ignore();
        return;
    }
    CloseSeeID();
    // Hidden first: closed while hidden, the waiting list keeps its position and goes.
    if (QWidget* waiting = ui::Forms::find(ui::Forms::windowName<FrmSeeIDStanbyList>())) {
        waiting->hide();
        ui::Forms::unload<FrmSeeIDStanbyList>();
    }
    DropWorkTables();
    settings::setValue(AppTitle, QStringLiteral("YearDB"), QStringLiteral("판매일자"), QString());
    settings::setValue(AppTitle, QStringLiteral("YearDB"), QStringLiteral("구매일자"), QString());
    CloseWindowByTitle(QStringLiteral("Sketcher"));
    ReleaseMainBG();
    EndProgram();
}
