// The map-sketch handshake from both windows that carry a map button: the keys handed over, the
// editor started (a stand-in that stays up like the editor), and what each report of the editor
// leaves in the database, on the button and in the entry's hidden box.
#include "core/MapSketch.h"

#include "core/GridHelpers.h"
#include "customers/FrmClient.h"
#include "ledger/LedgerFixture.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/shell/Processes.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace map_sketch_test {

namespace {

enum class Window { Register, Entry };

const QString kApp = QStringLiteral("약도");
const QString kSaveError = QStringLiteral("약도 데이터를 저장하는 중 오류가 발생했습니다.   ");

QString key(const char* section, const char* name)
{
    return settings::value(kApp, QString::fromUtf8(section), QString::fromUtf8(name), QStringLiteral("<none>"));
}
void setKey(const char* section, const char* name, const QString& value)
{
    settings::setValue(kApp, QString::fromUtf8(section), QString::fromUtf8(name), value);
}

class MapSketchTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        shell::setToday(QDate(2026, 3, 15));
        writeEditor(QStringLiteral("exec sleep 30\n"));
    }
    void TearDown() override
    {
        mapsketch::cancelAll();
        while (shell::closeByTitle(QStringLiteral("Sketcher")))
            QTest::qWait(20);
        ui::Forms::destroyAll();
        shell::setToday(QDate());
        LedgerFixture::TearDown();
    }

    void writeEditor(const QString& body)
    {
        QFile script(app.path() + QStringLiteral("/Sketcher.exe"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body.toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    // Opens the window on customer 1 (가나상회) and presses its map button.
    QPushButton* press(Window window)
    {
        QPushButton* button = open(window);
        button->click();
        return button;
    }
    // Opens the window with the cursor on customer 1 (가나상회); its map button.
    QPushButton* open(Window window)
    {
        if (window == Window::Register) {
            FrmClient* w = ui::Forms::get<FrmClient>();
            w->InitForm(0);
            drive::showActive(w);
            SpreadGoCell(w->grdList, 1, 1);
            EXPECT_EQ(GetCellText(w->grdList, 6, 1), QStringLiteral("1"));
            return w->btnMap;
        }
        frmTrade* w = ui::Forms::get<frmTrade>();
        w->InitForm(1);
        drive::showActive(w);
        // The entry puts the cursor into its new line once its grid has the focus.
        QTest::qWait(50);
        for (int row = 1; row <= w->ListedRows; ++row) {
            if (GetCellText(w->grdList, ColCuCode, row) == QLatin1String("1")) {
                m_entryRow = row;
                break;
            }
        }
        EXPECT_GT(m_entryRow, 0);
        for (int i = 0; i < 10 && w->grdList->activeRow() > m_entryRow; ++i)
            drive::press(Qt::Key_Up);
        w->txtMapFile->setText(QStringLiteral("panel.jpg"));
        EXPECT_EQ(w->grdList->activeRow(), m_entryRow);
        return w->btnMap;
    }
    static bool settle() { return QTest::qWaitFor([] { return !mapsketch::waiting(); }, 5000); }

    QStringList mapFiles() { return rows(QStringLiteral("SELECT ifnull(MapFile, '<null>') FROM Trade WHERE CuCode = 1 ORDER BY Code")); }
    QString customerMap() { return rows(QStringLiteral("SELECT ifnull(MapFile, '<null>') FROM Customer WHERE Code = 1")).value(0); }

    int m_entryRow = 0;
};

TEST_F(MapSketchTest, TheCustomerIsHandedOverInTheSettingsAndTheEditorStarted)
{
    for (const Window window : { Window::Register, Window::Entry }) {
        SCOPED_TRACE(window == Window::Register ? "register" : "entry");
        setKey("인쇄", "Cust", QStringLiteral("stale"));
        // An earlier editor's answer that nobody took.
        setKey("환경설정", "Sketcher", QStringLiteral("1"));
        setKey("환경설정", "MapChange", QStringLiteral("1"));
        setKey("환경설정", "OccurErr", QStringLiteral("1"));
        ScriptedResponder responder;
        QPushButton* button = press(window);
        EXPECT_TRUE(mapsketch::waiting());
        EXPECT_TRUE(shell::isRunning(QStringLiteral("Sketcher")));
        EXPECT_EQ(key("사용자", "Code"), QStringLiteral("1"));
        EXPECT_EQ(key("사용자", "MapVal"), window == Window::Register ? QStringLiteral("map1.jpg") : QStringLiteral("panel.jpg"));
        EXPECT_EQ(key("인쇄", "Cust"), QStringLiteral("가나상회"));
        EXPECT_EQ(key("인쇄", "Addr"), QStringLiteral("서울 중구 1"));
        EXPECT_EQ(key("인쇄", "Phone"), QStringLiteral("02-123-4567"));
        for (const char* answer : { "Sketcher", "MapChange", "OccurErr" })
            EXPECT_EQ(key("환경설정", answer), QStringLiteral("0")) << answer;
        QTest::qWait(3 * mapsketch::kPollMs);
        EXPECT_TRUE(mapsketch::waiting()) << "the earlier answer is not this one's";
        EXPECT_EQ(customerMap(), QStringLiteral("map1.jpg"));
        EXPECT_TRUE(button->isEnabled()) << "the operator can stop the wait";
        mapsketch::cancelAll();
        ui::Forms::destroyAll();
    }
}

// One table over both windows: what the editor reports, and what is stored and shown.
TEST_F(MapSketchTest, TheEditorsReportDecidesWhatIsStored)
{
    struct Case
    {
        const char* name;
        QString sketcher, mapChange, occurErr, code, mapVal;
        QString stored; // Customer.MapFile of customer 1 afterwards ("map1.jpg" = untouched)
        const char* message;
        QString registerCaption, entryCaption;
    };
    const QString unchanged = QStringLiteral("map1.jpg");
    const Case cases[] = {
        { "change", "1", "1", "0", "1", "new'map.jpg", "new'map.jpg", nullptr, "약도있음", "약도있슴" },
        { "change to none", "1", "1", "0", "1", "", "", nullptr, "약도없음", "약도없슴" },
        { "no change", "1", "0", "0", "1", "other.jpg", unchanged, nullptr, "<same>", "<same>" },
        { "code not a number", "1", "1", "0", "1a", "x.jpg", unchanged, "save", "<same>", "<same>" },
        { "no such customer", "1", "1", "0", "77", "x.jpg", unchanged, "save", "<same>", "<same>" },
        { "name too long", "1", "1", "0", "1", QString(300, u'a'), unchanged, "save", "<same>", "<same>" },
    };
    for (const Window window : { Window::Register, Window::Entry }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(window == Window::Register ? "register: " : "entry: ") + c.name);
            exec({ QStringLiteral("UPDATE Customer SET MapFile = 'map1.jpg' WHERE Code = 1"),
                QStringLiteral("UPDATE Trade SET MapFile = NULL") });
            setKey("환경설정", "Sketcher", QStringLiteral("0"));
            ScriptedResponder responder;
            QPushButton* button = press(window);
            const QString captionBefore = button->text();
            setKey("사용자", "Code", c.code);
            setKey("사용자", "MapVal", c.mapVal);
            setKey("환경설정", "OccurErr", c.occurErr);
            setKey("환경설정", "MapChange", c.mapChange);
            if (c.message) responder.expect(kSaveError);
            setKey("환경설정", "Sketcher", c.sketcher);
            ASSERT_TRUE(settle());

            EXPECT_EQ(customerMap(), c.stored);
            const QString ledger = c.stored == unchanged ? QStringLiteral("<null>") : c.stored;
            EXPECT_EQ(mapFiles(), QStringList(4, ledger));
            EXPECT_EQ(key("환경설정", "Sketcher"), QStringLiteral("0"));
            EXPECT_EQ(key("환경설정", "MapChange"), QStringLiteral("0"));
            const QString caption = window == Window::Register ? c.registerCaption : c.entryCaption;
            EXPECT_EQ(button->text(), caption == QLatin1String("<same>") ? captionBefore : caption);
            EXPECT_TRUE(button->isEnabled());
            if (window == Window::Entry) {
                auto* w = qobject_cast<frmTrade*>(ui::Forms::find(QStringLiteral("frmTrade")));
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(w->txtMapFile->text(), c.stored == unchanged ? QStringLiteral("panel.jpg") : c.stored);
                if (!c.message) {
                    EXPECT_EQ(w->grdList->activeCol(), int(ColCustomer));
                    EXPECT_EQ(w->grdList->activeRow(), m_entryRow);
                    EXPECT_FALSE(w->PopupOpen);
                }
            }
            ui::Forms::destroyAll();
        }
    }
}

TEST_F(MapSketchTest, AnErrorReportEndsTheEntrysWaitButTheRegisterWaitsOn)
{
    for (const Window window : { Window::Register, Window::Entry }) {
        SCOPED_TRACE(window == Window::Register ? "register" : "entry");
        exec({ QStringLiteral("UPDATE Customer SET MapFile = 'map1.jpg' WHERE Code = 1") });
        setKey("환경설정", "Sketcher", QStringLiteral("0"));
        ScriptedResponder responder;
        press(window);
        setKey("환경설정", "MapChange", QStringLiteral("1"));
        setKey("환경설정", "OccurErr", QStringLiteral("1"));
        EXPECT_TRUE(QTest::qWaitFor([] { return key("환경설정", "OccurErr") == QLatin1String("0"); }, 2000));
        QTest::qWait(3 * mapsketch::kPollMs);
        EXPECT_EQ(key("환경설정", "MapChange"), QStringLiteral("0"));
        EXPECT_EQ(mapsketch::waiting(), window == Window::Register);

        setKey("사용자", "MapVal", QStringLiteral("later.jpg"));
        setKey("환경설정", "MapChange", QStringLiteral("1"));
        setKey("환경설정", "Sketcher", QStringLiteral("1"));
        QTest::qWait(3 * mapsketch::kPollMs);
        EXPECT_TRUE(settle());
        EXPECT_EQ(customerMap(), window == Window::Register ? QStringLiteral("later.jpg") : QStringLiteral("map1.jpg"));
        mapsketch::cancelAll();
        ui::Forms::destroyAll();
    }
}

TEST_F(MapSketchTest, TheRegisterClosedMeanwhileStillGetsItsChangeStored)
{
    ScriptedResponder responder;
    press(Window::Register);
    ui::Forms::destroyAll();
    setKey("사용자", "MapVal", QStringLiteral("kept.jpg"));
    setKey("환경설정", "MapChange", QStringLiteral("1"));
    setKey("환경설정", "Sketcher", QStringLiteral("1"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(customerMap(), QStringLiteral("kept.jpg"));
    EXPECT_EQ(mapFiles(), QStringList(4, QStringLiteral("kept.jpg")));
}

// An editor started through a launcher (or one already running that takes the job) answers from a
// process of its own, after the one started here has ended: the answer is still awaited and taken.
TEST_F(MapSketchTest, AnEditorThatHandsTheJobOnIsWaitedForUntilItAnswers)
{
    const QString go = app.path() + QStringLiteral("/answer-now");
    const QString ini = settings::filePath(kApp);
    // The answer as the editor writes its settings: plain sections, the whole file at once.
    writeEditor(QStringLiteral("(i=0; while [ ! -e '%1' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                               " printf '[사용자]\\nCode=1\\nMapVal=launched.jpg\\n[환경설정]\\nSketcher=1\\nMapChange=1\\n"
                               "OccurErr=0\\n' > '%2.tmp' && mv '%2.tmp' '%2') >/dev/null 2>&1 &\n"
                               "exit 0\n")
                    .arg(go, ini));
    ScriptedResponder responder;
    QPushButton* button = press(Window::Entry);
    EXPECT_TRUE(QTest::qWaitFor([] { return !shell::isRunning(QStringLiteral("Sketcher")); }, 5000));
    // Well past the end of the process started here.
    QTest::qWait(2500);
    ASSERT_TRUE(mapsketch::waiting());
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(settle());
    EXPECT_EQ(customerMap(), QStringLiteral("launched.jpg"));
    EXPECT_EQ(mapFiles(), QStringList(4, QStringLiteral("launched.jpg")));
    EXPECT_EQ(button->text(), QStringLiteral("약도있슴"));
    EXPECT_EQ(key("환경설정", "Sketcher"), QStringLiteral("0"));
}

// The editor closed without answering: the operator stops the wait from the map button (No keeps
// waiting), the grid comes back, and the answer that editor gives after all is not taken for the
// next sketch.
TEST_F(MapSketchTest, TheOperatorStopsWaitingForAnEditorThatDoesNotAnswer)
{
    writeEditor(QStringLiteral("exit 0\n"));
    const QString stop = QStringLiteral("약도 프로그램의 응답을 기다리고 있습니다.\r\n기다리기를 그만두시겠습니까?");
    ScriptedResponder responder;
    QPushButton* button = press(Window::Entry);
    auto* w = qobject_cast<frmTrade*>(ui::Forms::find(QStringLiteral("frmTrade")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return !shell::isRunning(QStringLiteral("Sketcher")); }, 5000));
    QTest::qWait(3 * mapsketch::kPollMs);
    ASSERT_TRUE(mapsketch::waiting(w));

    responder.expect(stop, AppTitle, ui::Answer::No);
    button->click();
    EXPECT_TRUE(mapsketch::waiting(w));
    EXPECT_FALSE(shell::isRunning(QStringLiteral("Sketcher"))) << "no second editor";

    responder.expect(stop, AppTitle, ui::Answer::Yes);
    button->click();
    EXPECT_FALSE(responder.pending());
    EXPECT_FALSE(mapsketch::waiting());
    EXPECT_EQ(w->grdList->activeRow(), m_entryRow);
    EXPECT_EQ(w->grdList->activeCol(), int(ColCustomer));
    EXPECT_FALSE(w->PopupOpen);
    EXPECT_EQ(customerMap(), QStringLiteral("map1.jpg"));

    // The editor answers late; the next sketch waits for its own answer.
    setKey("사용자", "MapVal", QStringLiteral("late.jpg"));
    setKey("환경설정", "MapChange", QStringLiteral("1"));
    setKey("환경설정", "Sketcher", QStringLiteral("1"));
    button->click();
    QTest::qWait(3 * mapsketch::kPollMs);
    EXPECT_TRUE(mapsketch::waiting(w));
    EXPECT_EQ(customerMap(), QStringLiteral("map1.jpg"));
}

TEST_F(MapSketchTest, NoCustomerOrNoEditorIsToldAndNothingWaits)
{
    {
        frmTrade* w = ui::Forms::get<frmTrade>();
        w->InitForm(0);
        drive::showActive(w);
        SpreadGoCell(w->grdList, ColCustomer, w->ListedRows + 1);
        setKey("사용자", "Code", QStringLiteral("before"));
        ScriptedResponder responder;
        responder.expect(QStringLiteral("구매소를 선택하여 주십시요."), QStringLiteral("Orvane"));
        w->btnMap->click();
        EXPECT_FALSE(mapsketch::waiting());
        EXPECT_FALSE(shell::isRunning(QStringLiteral("Sketcher")));
        EXPECT_EQ(key("사용자", "Code"), QStringLiteral("before"));
        ui::Forms::destroyAll();
    }
    QFile::remove(app.path() + QStringLiteral("/Sketcher.exe"));
    for (const Window window : { Window::Register, Window::Entry }) {
        ScriptedResponder responder;
        responder.expect(app.path() + QStringLiteral("/Sketcher.exe\r\n프로그램을 실행할 수 없습니다."), QStringLiteral("Orvane"));
        QPushButton* button = press(window);
        EXPECT_FALSE(mapsketch::waiting());
        EXPECT_TRUE(button->isEnabled());
        ui::Forms::destroyAll();
    }
}

// While the keys cannot be written (a full disk here: no file may grow past a few bytes), the press
// is told and starts nothing; the answer an earlier editor left is taken by no one, neither now nor
// by the next press once the file can be written again.
TEST_F(MapSketchTest, KeysThatCannotBeWrittenAreToldAndNoOldAnswerIsTaken)
{
    for (const Window window : { Window::Register, Window::Entry }) {
        SCOPED_TRACE(window == Window::Register ? "register" : "entry");
        exec({ QStringLiteral("UPDATE Customer SET MapFile = 'map1.jpg' WHERE Code = 1") });
        setKey("사용자", "Code", QStringLiteral("1"));
        setKey("사용자", "MapVal", QStringLiteral("old-garam.bmp"));
        setKey("환경설정", "MapChange", QStringLiteral("1"));
        setKey("환경설정", "Sketcher", QStringLiteral("1"));
        QByteArray before;
        {
            ScriptedResponder responder;
            responder.expect(QStringLiteral("약도 프로그램과 주고받는 설정을 쓸 수 없어 약도를 그리거나 받지 않았습니다.\r\n파일: ")
                    + settings::filePath(kApp),
                AppTitle);
            QPushButton* button = open(window);
            QFile file(settings::filePath(kApp));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            before = file.readAll();
            file.close();
            const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit saved {};
            ::getrlimit(RLIMIT_FSIZE, &saved);
            rlimit tiny = saved;
            tiny.rlim_cur = 16;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
            button->click();
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedSignal);
            EXPECT_FALSE(responder.pending());
            EXPECT_FALSE(mapsketch::waiting());
            EXPECT_FALSE(shell::isRunning(QStringLiteral("Sketcher")));
            if (window == Window::Entry) {
                EXPECT_FALSE(ui::Forms::get<frmTrade>()->PopupOpen) << "the grid is given back";
            }
            QTest::qWait(3 * mapsketch::kPollMs);
        }
        EXPECT_EQ(customerMap(), QStringLiteral("map1.jpg"));
        QFile f(settings::filePath(kApp));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        ui::Forms::destroyAll();
        // The next press, with the file writable, clears the old answer before it waits.
        ScriptedResponder responder;
        press(window);
        QTest::qWait(3 * mapsketch::kPollMs);
        EXPECT_TRUE(mapsketch::waiting());
        EXPECT_EQ(customerMap(), QStringLiteral("map1.jpg"));
        mapsketch::cancelAll();
        while (shell::closeByTitle(QStringLiteral("Sketcher")))
            QTest::qWait(20);
        ui::Forms::destroyAll();
    }
}

// The question whether to stop waiting goes by itself once the answer it asks about is stored.
TEST_F(MapSketchTest, TheQuestionToStopWaitingClosesWhenTheWaitEnds)
{
    ScriptedResponder responder;
    QPushButton* button = press(Window::Entry);
    ASSERT_TRUE(mapsketch::waiting());
    const ui::Responder scripted = ui::setResponder({}); // the real box
    QString asked;
    QTimer::singleShot(200, [&asked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) asked = box->text();
        setKey("사용자", "Code", QStringLiteral("1"));
        setKey("사용자", "MapVal", QStringLiteral("answered.jpg"));
        setKey("환경설정", "MapChange", QStringLiteral("1"));
        setKey("환경설정", "Sketcher", QStringLiteral("1"));
    });
    // Only so a box that never closes cannot hold the test: it then counts as left open.
    bool leftOpen = false;
    QTimer::singleShot(4000, [&leftOpen] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            leftOpen = true;
            box->close();
        }
    });
    QElapsedTimer clock;
    clock.start();
    button->click();
    ui::setResponder(scripted);
    EXPECT_EQ(asked, QStringLiteral("약도 프로그램의 응답을 기다리고 있습니다.\n기다리기를 그만두시겠습니까?"));
    EXPECT_FALSE(leftOpen);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(mapsketch::waiting());
    EXPECT_EQ(customerMap(), QStringLiteral("answered.jpg"));
    EXPECT_EQ(button->text(), QStringLiteral("약도있슴"));
}

// The operator goes on to the new line and types a customer there while the editor is open: its
// answer is stored on the line it belongs to, and the line being typed stays as it is, cursor, text
// and all, with no question about a change nobody asked for.
TEST_F(MapSketchTest, AnAnswerArrivingWhileAnotherLineIsTypedLeavesThatLineAlone)
{
    ScriptedResponder responder;
    press(Window::Entry);
    auto* w = qobject_cast<frmTrade*>(ui::Forms::find(QStringLiteral("frmTrade")));
    ASSERT_NE(w, nullptr);
    const int listed = w->ListedRows;
    const QString tradeRows = rows(QStringLiteral("SELECT count(*) FROM Trade")).value(0);
    const QStringList codesBefore = [&] {
        QStringList codes;
        for (int row = 1; row <= w->ListedRows; ++row)
            codes << GetCellText(w->grdList, ColCode, row);
        return codes;
    }();
    w->grdList->setFocus();
    for (int i = 0; i < 20 && w->grdList->activeRow() <= listed; ++i)
        drive::press(Qt::Key_Down);
    ASSERT_EQ(w->grdList->activeRow(), listed + 1);
    ASSERT_EQ(w->grdList->activeCol(), int(ColCustomer));
    drive::typeText(QStringLiteral("나래"));
    ASSERT_TRUE(w->grdList->isEditing());

    setKey("사용자", "Code", QStringLiteral("1"));
    setKey("사용자", "MapVal", QStringLiteral("narae.bmp"));
    setKey("환경설정", "MapChange", QStringLiteral("1"));
    setKey("환경설정", "Sketcher", QStringLiteral("1"));
    ASSERT_TRUE(settle());
    QTest::qWait(3 * mapsketch::kPollMs);

    EXPECT_TRUE(responder.shown().isEmpty()) << responder.shown().join(u'|').toStdString();
    EXPECT_EQ(customerMap(), QStringLiteral("narae.bmp"));
    EXPECT_EQ(mapFiles(), QStringList(4, QStringLiteral("narae.bmp")));
    EXPECT_EQ(w->grdList->activeRow(), listed + 1);
    EXPECT_EQ(w->grdList->activeCol(), int(ColCustomer));
    EXPECT_TRUE(w->grdList->isEditing());
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()) ? qobject_cast<QLineEdit*>(QApplication::focusWidget())->text()
                                                                    : QString(),
        QStringLiteral("나래"));
    EXPECT_EQ(w->ListedRows, listed);
    QStringList codesAfter;
    for (int row = 1; row <= w->ListedRows; ++row)
        codesAfter << GetCellText(w->grdList, ColCode, row);
    EXPECT_EQ(codesAfter, codesBefore);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Trade")).value(0), tradeRows) << "no row for the typed customer";
    EXPECT_EQ(w->txtMapFile->text(), QStringLiteral("narae.bmp"));
}

} // namespace

} // namespace map_sketch_test

namespace map_sketch_test {
namespace {

// The editor reads its file a line at a time: whatever the customer's row holds (a name stored with
// its line break by older data, a tab, any other control character), each value it is handed is
// one line of its own, and the file holds no line that is neither a section nor a key.
TEST_F(MapSketchTest, WhatTheEditorIsHandedIsOneLineWhateverIsStored)
{
    exec({ QStringLiteral("UPDATE Customer SET C_Name = '가나' || char(13, 10) || 'Evil=1' || char(11) || '상회',"
                          " Addr1 = '서울' || char(9) || '중구', Addr2 = char(10) || '[사용자]' || char(0x2028) || '1',"
                          " Tel_Home = '02-123' || char(13) || '4567', MapFile = 'map' || char(10) || '1.jpg' WHERE Code = 1") });
    ScriptedResponder responder;
    press(Window::Register);
    EXPECT_EQ(key("인쇄", "Cust"), QStringLiteral("가나  Evil=1 상회"));
    EXPECT_EQ(key("인쇄", "Addr"), QStringLiteral("서울 중구 [사용자] 1"));
    EXPECT_EQ(key("인쇄", "Phone"), QStringLiteral("02-123 4567"));
    EXPECT_EQ(key("사용자", "MapVal"), QStringLiteral("map 1.jpg"));
    QFile file(settings::filePath(QStringLiteral("약도")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        EXPECT_TRUE(text.isEmpty() || (text.startsWith(u'[') && text.endsWith(u']')) || text.contains(u'=')) << line.toStdString();
        EXPECT_FALSE(text.startsWith(QLatin1String("Evil"))) << line.toStdString();
        for (const QChar c : text)
            EXPECT_FALSE(c.category() == QChar::Other_Control || c == QChar(0x2028)) << line.toStdString();
    }
    mapsketch::cancelAll();
}

} // namespace
} // namespace map_sketch_test
