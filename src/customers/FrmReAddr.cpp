#include "customers/FrmReAddr.h"

#include "core/FileCheck.h"
#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/WrittenRows.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The blanks at both ends, and nothing else: a tab or line break stays part of the address.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// The statement is shown only beside the engine's own words: a busy or damaged file is told in a
// sentence of its own, which the statement would only muddle.
QString failure(const DbPtr& db, const QString& statement)
{
    const dao::Error& e = db->lastError();
    if (IsPlainRefusal(e)) return e.description;
    return e.description + QStringLiteral("\r") + statement;
}

} // namespace

AddressCleanup CleanUpAddresses(const DbPtr& db, const CleanupProgress& progress)
{
    AddressCleanup result;
    if (!db || !db->isOpen()) {
        result.error = QStringLiteral("Data Base MDB가 선언되지 않았습니다.");
        return result;
    }
    if (const QString damage = CheckFileBeforeRewrite(db); !damage.isEmpty()) {
        result.error = damage;
        return result;
    }
    // The addresses are read under the write lock that rewrites them: another copy's change in between
    // would otherwise be overwritten from the stale read.
    dao::Transaction tx(*db);
    if (!tx.isActive()) {
        result.error = failure(db, QStringLiteral("BEGIN"));
        return result;
    }
    const QString customerSql = QStringLiteral("SELECT Code, Post, Addr1 FROM Customer ORDER BY Code");
    const RsPtr customers = db->openSnapshot(customerSql);
    if (!customers) {
        result.error = failure(db, customerSql);
        return result;
    }
    result.total = customers->recordCount();
    if (result.total == 0) {
        result.ok = true;
        return result;
    }

    // One read of the postal table in its own order; the first row of a code gives its prefix.
    const QString postSql = QStringLiteral("SELECT Code, City, Village FROM PostCode");
    const RsPtr posts = db->openSnapshot(postSql);
    if (!posts) {
        result.error = failure(db, postSql);
        return result;
    }
    QHash<QString, QString> prefixes;
    prefixes.reserve(posts->recordCount());
    for (posts->moveFirst(); !posts->eof(); posts->moveNext()) {
        const QString code = posts->value(0).toString();
        if (!prefixes.contains(code))
            prefixes.insert(code, posts->value(1).toString() + QLatin1Char(' ') + posts->value(2).toString());
    }

    // The new addresses are staged first and written by two statements at the end: the ledger is
    // then rewritten in one pass in its own order instead of one scattered visit per counterpart,
    // which on a big file is the difference between seconds and minutes.
    const QString steps[] = {
        QStringLiteral("DROP TABLE IF EXISTS temp.ReAddrWork"),
        QStringLiteral(
            "CREATE TEMP TABLE ReAddrWork (Code INTEGER PRIMARY KEY, Post TEXT, Addr1 TEXT, Addr2 TEXT)"),
    };
    for (const QString& step : steps) {
        if (db->execute(step) < 0) {
            result.error = failure(db, step);
            return result;
        }
    }
    const QString stage
        = QStringLiteral("INSERT INTO temp.ReAddrWork (Code, Post, Addr1, Addr2) VALUES (?, ?, ?, ?)");
    if (progress) progress(0, result.total);
    int position = 0;
    for (customers->moveFirst(); !customers->eof(); customers->moveNext()) {
        ++position;
        const QVariant code = customers->value(0);
        const QString post = customers->value(1).toString();
        const QString addr1 = customers->value(2).toString();
        const auto prefix = post.isEmpty() ? prefixes.constEnd() : prefixes.constFind(post);
        // Without a prefix, or with an address that does not carry it, cutting at the prefix's
        // length would throw away part of the address.
        if (prefix != prefixes.constEnd() && addr1.startsWith(*prefix)) {
            if (db->execute(stage, { code, post, addr1, trimBlanks(addr1.mid(prefix->size())) }) != 1) {
                result.error = failure(db, stage);
                return result;
            }
            ++result.cleaned;
        }
        if (progress) progress(position, result.total);
    }
    const QString writes[] = {
        QStringLiteral(
            "UPDATE Customer SET Addr2 = w.Addr2 FROM temp.ReAddrWork AS w WHERE Customer.Code = w.Code"),
        QStringLiteral("UPDATE Trade NOT INDEXED SET Post = w.Post, CuAddr1 = w.Addr1, CuAddr2 = w.Addr2 "
                       "FROM temp.ReAddrWork AS w WHERE Trade.CuCode = w.Code"),
        QStringLiteral("DROP TABLE temp.ReAddrWork"),
    };
    for (const QString& write : writes) {
        // A refused value stops the whole statement: it is a failure here, not a row left out.
        if (db->execute(write) < 0 || db->lastError().isSet()) {
            result.error = failure(db, write);
            return result;
        }
    }
    if (!tx.commit()) {
        result.error = failure(db, QStringLiteral("COMMIT"));
        return result;
    }
    if (result.cleaned > 0) {
        TellTableWritten(*db, QStringLiteral("Customer"));
        TellTableWritten(*db, QStringLiteral("Trade"));
    }
    result.ok = true;
    return result;
}

FrmReAddr::FrmReAddr()
{
    setWindowTitle(QStringLiteral("주소 정리"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(300);
    pnlProgress = new QProgressBar(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    pnlProgress->setRange(0, 100);
    pnlProgress->setValue(0);
    pnlProgress->setFormat(QStringLiteral("%p%"));
    pnlProgress->setAlignment(Qt::AlignCenter);
    btnStart = new QPushButton(QStringLiteral("시작(&S)"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnExit = new QPushButton(QStringLiteral("종료(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(pnlProgress);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnStart, &QPushButton::clicked, this, &FrmReAddr::btnStart_Click);
    connect(btnExit, &QPushButton::clicked, this, &FrmReAddr::btnExit_Click);
}

void FrmReAddr::btnStart_Click()
{
    if (m_running) return;
    m_running = true;
    btnStart->setEnabled(false);
    btnExit->setEnabled(false);
    pnlProgress->setValue(0);
    const AddressCleanup result = CleanUpAddresses(ActiveDB, [this](int position, int total) {
        if (position == 0) lblStatus->setText(QStringLiteral("주소를 정리 중..."));
        const int percent = int(qint64(position) * 100 / total);
        if (percent == pnlProgress->value() && position != 0) return;
        pnlProgress->setValue(percent);
        // The loop keeps the window thread: let the bar and the status line paint, nothing else.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_running = false;
    btnStart->setEnabled(true);
    btnExit->setEnabled(true);
    if (!result.ok) {
        // Rolled back: the bar and the status line no longer describe what the file holds.
        pnlProgress->setValue(0);
        lblStatus->clear();
        ShowError(result.error);
        return;
    }
    if (result.total == 0) return;
    lblStatus->setText(QStringLiteral("주소 정리 완료"));
    pnlProgress->setValue(100);
}

void FrmReAddr::btnExit_Click()
{
    close();
}

void FrmReAddr::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ShowReAddr(QWidget* owner)
{
    // Loaded afresh each time: nothing survives from one opening to the next.
    ui::Forms::unload<FrmReAddr>();
    FrmReAddr* form = ui::Forms::get<FrmReAddr>();
    if (owner && owner->window()->windowHandle()) {
        form->winId();
        form->windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    ui::runModal(form);
    ui::Forms::unload<FrmReAddr>();
}
