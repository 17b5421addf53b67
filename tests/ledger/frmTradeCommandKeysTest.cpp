// The entry window's command keys pressed while a change typed into a cell of a written line waits to
// be kept: every key, in every editable column, first settles the change as leaving the cell would
// (the column's question, then the write, or nothing on No; Esc abandons it), then does its own work
// on what is stored, and the next value typed is taken.
#include "ledger/frmTrade.h"

#include "core/GridHelpers.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/FrmSummary.h"
#include "ledger/LedgerFixture.h"
#include "ledger/frmVDeci.h"
#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <iterator>
#include <map>
#include <tuple>

namespace frm_trade_command_keys_test {

namespace {

// The sale month of the fixture in list order: codes 1, 9, 2, 10 and the payment 3, then the empty
// line. The line typed into is code 2: 가나상회, 등유 10.5 L at 1,000, D/C 500, nothing collected, no
// staff; the lines above and below it let PageUp and PageDown move.
constexpr int kLine = 3;
constexpr int kListed = 5;

// What the operator types over each editable cell of the line, the question leaving the cell asks
// ("" none) and, once the change is written, the cell the cursor goes on to: its column and line (0
// the same line, 1 the next, -1 the line the customer look-up stood it on). The kind is chosen from
// its list, which keeps a choice as it is made: no typed change of it ever waits.
struct Column
{
    int col;
    const char* typed;
    const char* question;
    int nextCol;
    int nextLine;
};
const Column kColumns[] = {
    { ColDate, "0320", "입력하신 일자로 변경하시겠습니까?", ColCustomer, 0 },
    { ColCustomer, "잔액", "거래처를 변경하시겠습니까?", ColOil, -1 },
    { ColOil, "경유", "석유명을 변경하시겠습니까?", ColQuantity, 0 },
    { ColQuantity, "15", "", ColAmount, 0 },
    { ColPrice, "1100", "판매단가를 변경하시겠습니까?", ColAmount, 0 },
    { ColAmount, "50000", "판매금액를 변경하시겠습니까?", ColCollect, 0 },
    { ColDC, "100", "D/C금액을 변경하시겠습니까?", ColCollect, 0 },
    { ColCollect, "4000", "수금금액을 변경하시겠습니까?", ColCharge, 0 },
    { ColUnpaid, "999", "", ColUnpaid, 0 }, // nothing is written from it: the typed text is put back
    { ColCharge, "5톤", "차번호를 변경하시겠습니까?", ColCustomer, 1 },
};

const Column* columnOf(int col)
{
    for (const Column& c : kColumns)
        if (c.col == col) return &c;
    return nullptr;
}

// The window's command keys, the F-keys it has no use for, the page moves and Esc.
const Qt::Key kKeys[] = { Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7,
    Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12, Qt::Key_Escape, Qt::Key_PageUp,
    Qt::Key_PageDown };

std::string keyName(Qt::Key key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return "F" + std::to_string(key - Qt::Key_F1 + 1);
    if (key == Qt::Key_Escape) return "Esc";
    return key == Qt::Key_PageUp ? "PageUp" : "PageDown";
}

// The texts a window shows: its labels and the cells of its grids, in the order it made them.
QStringList shownTexts(const QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->objectName() + u'=' + label->text();
    for (const grid::Grid* list : window->findChildren<grid::Grid*>())
        for (int row = 1; row <= list->maxRows(); ++row)
            for (int col = 1; col <= list->maxCols(); ++col)
                texts << QStringLiteral("%1,%2=").arg(col).arg(row) + list->cellText(col, row);
    return texts;
}

class frmTradeCommandKeysTest : public EntryWindowFixture<LedgerFixture>,
                                public testing::WithParamInterface<std::tuple<Qt::Key, int>>
{
protected:
    void SetUp() override
    {
        EntryWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // The line below names an oil that is there, so the next value typed on it is written too.
        exec({ QStringLiteral("UPDATE Trade SET OCode = 2, OilName = '경유' WHERE Code = 10") });
        for (const char* table : kTables)
            ActiveDB->execute(QStringLiteral("CREATE TEMP TABLE kept%1 AS SELECT * FROM %1").arg(QLatin1String(table)));
        m_initial = everything();
    }

    // The rows as the fixture wrote them, and the window back at the month's list over them as Esc
    // brings it: one window serves every case, as one window serves the operator all day.
    frmTrade* reset()
    {
        {
            dao::Transaction restore(*ActiveDB);
            for (const char* table : kTables) {
                ActiveDB->execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
                ActiveDB->execute(QStringLiteral("INSERT INTO %1 SELECT * FROM kept%1").arg(QLatin1String(table)));
            }
            EXPECT_TRUE(restore.commit());
        }
        EXPECT_EQ(everything(), m_initial);
        if (!m_window) m_window = shown(1);
        if (!m_window->grdList->isAncestorOf(drive::focused()) && drive::focused() != m_window->grdList)
            m_window->grdList->setFocus();
        {
            ScriptedResponder nothingAsked;
            drive::press(Qt::Key_Escape);
        }
        EXPECT_EQ(m_window->ListedRows, kListed);
        EXPECT_EQ(cell(m_window, ColCode, kLine), QStringLiteral("2"));
        EXPECT_FALSE(m_window->NewEntryPending);
        return m_window;
    }

    // The column's text typed over the line's cell, the cursor brought there as the operator does.
    static void typeInto(frmTrade* w, const Column& c)
    {
        SpreadGoCell(w->grdList, ColCustomer, kLine);
        SpreadGoCell(w->grdList, c.col, kLine);
        QApplication::processEvents();
        ASSERT_EQ(cursor(w), QPoint(c.col, kLine));
        ASSERT_TRUE(retype(QString::fromUtf8(c.typed)));
        ASSERT_TRUE(w->grdList->isEditing());
        ASSERT_EQ(w->grdList->shownText(c.col, kLine), QString::fromUtf8(c.typed));
    }

    // What leaving the cell with the change kept leaves stored: the way a typed change is settled
    // without a command.
    QStringList byLeaving(const Column& c)
    {
        if (const auto it = m_leaving.find(c.col); it != m_leaving.end()) return it->second;
        frmTrade* w = reset();
        typeInto(w, c);
        ScriptedResponder responder;
        if (*c.question) responder.expect(QString::fromUtf8(c.question), ui::Answer::Yes);
        ModalScript none([](QDialog* d) { ADD_FAILURE() << "a window " << d->objectName().toStdString(); d->close(); });
        drive::press(Qt::Key_Down);
        EXPECT_FALSE(responder.pending());
        return m_leaving[c.col] = everything();
    }

    // The operator goes on typing in the cell the cursor is on: the value is taken (on the empty line,
    // a customer's search makes the new line).
    void nextValueIsTaken(frmTrade* w)
    {
        const QPoint at = cursor(w);
        ASSERT_TRUE(w->grdList->isEditing()) << "the cell is open for the next key";
        auto* editor = qobject_cast<QLineEdit*>(drive::focused());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(w->grdList->isAncestorOf(editor));
        const QStringList before = everything();
        ScriptedResponder responder; // the new line's look-up asks nothing
        ModalScript none([](QDialog* d) { ADD_FAILURE() << "a window " << d->objectName().toStdString(); d->close(); });
        if (cell(w, ColCode, at.y()).isEmpty()) {
            ASSERT_EQ(at, QPoint(ColCustomer, w->ListedRows + 1));
            const QString lines = QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = 4");
            const qint64 had = ActiveDB->scalar(lines).toLongLong();
            drive::typeText(QStringLiteral("잔액"));
            drive::press(Qt::Key_Return);
            EXPECT_EQ(ActiveDB->scalar(lines).toLongLong(), had + 1) << "a new line for 잔액없음";
            return;
        }
        const Column* c = columnOf(at.x());
        ASSERT_NE(c, nullptr) << "column " << at.x();
        if (c->col == ColUnpaid) return; // nothing is written from it
        QString text = QString::fromUtf8(c->typed);
        if (c->col == ColCustomer && cell(w, ColCustomer, at.y()) == QStringLiteral("잔액없음")) text = QStringLiteral("가나상");
        if (c->col == ColOil && cell(w, ColOil, at.y()) == QStringLiteral("경유")) text = QStringLiteral("등유");
        ASSERT_TRUE(retype(text));
        // The column's question, where it asks one (a look-up cell the customer's look-up left empty
        // is filled without one); no other message.
        QStringList asked;
        const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
            asked << request.text;
            if (request.text != QString::fromUtf8(c->question)) ADD_FAILURE() << "message " << request.text.toStdString();
            return ui::Answer::Yes;
        });
        drive::press(Qt::Key_Return);
        ui::setResponder(previous);
        EXPECT_LE(asked.size(), 1);
        EXPECT_NE(everything(), before) << "the value typed after the key is written";
    }

    QStringList m_initial;
    frmTrade* m_window = nullptr;
    std::map<int, QStringList> m_leaving; // by column
    static constexpr const char* kTables[] = { "Trade", "Customer", "Oil", "Charge" };
};

TEST_P(frmTradeCommandKeysTest, SettlesTheTypedChangeThenWorksOnWhatIsStored)
{
    const auto [key, half] = GetParam();
    // Half the columns a test, so each stays short.
    const size_t count = std::size(kColumns);
    for (size_t i = half == 0 ? 0 : count / 2; i < (half == 0 ? count / 2 : count); ++i) {
        const Column& c = kColumns[i];
        for (const ui::Answer answer : { ui::Answer::Yes, ui::Answer::No }) {
            if (answer == ui::Answer::No && !*c.question) continue;
            SCOPED_TRACE(testing::Message() << keyName(key) << " column " << c.col << " answered "
                                            << (answer == ui::Answer::Yes ? "Yes" : "No"));
            const bool written = answer == ui::Answer::Yes && c.col != ColUnpaid;
            const QStringList settled = written ? byLeaving(c) : m_initial;
            if (HasFatalFailure()) return;
            if (written) {
                EXPECT_NE(settled, m_initial) << "leaving the cell writes the change";
            }

            frmTrade* w = reset();
            typeInto(w, c);
            if (HasFatalFailure()) return;
            QStringList windows;
            QStringList shown;
            QString shownFor; // the customer code of the line the window was opened for
            {
                ScriptedResponder responder;
                // Esc abandons what was typed: nothing to ask about.
                if (*c.question && key != Qt::Key_Escape) responder.expect(QString::fromUtf8(c.question), answer);
                if (key == Qt::Key_F4)
                    responder.expect(QStringLiteral("선택하신 거래내역을 삭제하시겠습니까?"),
                        QStringLiteral("거래내역 삭제"), ui::Answer::No);
                ModalScript script([&](QDialog* dialog) {
                    windows << dialog->objectName();
                    shown = shownTexts(dialog);
                    shownFor = cell(w, ColCuCode, w->grdList->activeRow());
                    dialog->close();
                });
                drive::press(key);
                EXPECT_FALSE(responder.pending());
            }

            // The desktop gives the window back its focus when the one the key opened closes.
            if (!windows.isEmpty()) drive::showActive(w);
            // What is stored: the change settled as leaving the cell settles it; abandoned by Esc.
            EXPECT_EQ(everything(), key == Qt::Key_Escape ? m_initial : settled);

            // The key's own work, on what is stored.
            switch (key) {
            case Qt::Key_F5: {
                ASSERT_EQ(windows, QStringList { QStringLiteral("FrmSummary") });
                FrmSummary fresh;
                fresh.InitForm(1, 0, shownFor, cell(w, ColCustomer, cursor(w).y()), QStringLiteral("2026"));
                EXPECT_EQ(shown, shownTexts(&fresh)) << "the totals of what is stored";
                break;
            }
            case Qt::Key_F8: {
                ASSERT_EQ(windows, QStringList { QStringLiteral("frmVDeci") });
                frmVDeci fresh;
                fresh.SetObject(shownFor);
                fresh.InitForm(1);
                EXPECT_EQ(shown, shownTexts(&fresh)) << "the payments as stored";
                break;
            }
            default:
                EXPECT_EQ(windows, QStringList());
                break;
            }

            // Where the cursor goes: where the key sends it, else where the settled change left it.
            const int line = !written || c.nextLine == 0 ? kLine : c.nextLine == 1 ? kLine + 1 : w->EntryRow;
            const QPoint settledAt = written ? QPoint(c.nextCol, line) : QPoint(c.col, kLine);
            switch (key) {
            case Qt::Key_F2:
                EXPECT_EQ(cursor(w), QPoint(ColCustomer, w->ListedRows + 1));
                EXPECT_TRUE(w->NewEntryPending);
                EXPECT_EQ(w->pnlCaption->text(), frmTrade::searchHint());
                break;
            case Qt::Key_Escape:
                EXPECT_EQ(cursor(w), QPoint(ColCustomer, w->ListedRows + 1));
                break;
            case Qt::Key_F4:
                EXPECT_EQ(cursor(w), QPoint(ColCustomer, settledAt.y()));
                break;
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                break; // a move: the page's cell, or where the write sends the cursor
            default:
                EXPECT_EQ(cursor(w), settledAt);
                break;
            }

            nextValueIsTaken(w);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKey, frmTradeCommandKeysTest, testing::Combine(testing::ValuesIn(kKeys), testing::Values(0, 1)),
    [](const testing::TestParamInfo<std::tuple<Qt::Key, int>>& info) {
        return keyName(std::get<0>(info.param)) + (std::get<1>(info.param) == 0 ? "_DateToPrice" : "_AmountToStaff");
    });

} // namespace

} // namespace frm_trade_command_keys_test
