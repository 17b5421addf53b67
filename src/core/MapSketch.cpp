#include "core/MapSketch.h"

#include "core/ModCommon.h"
#include "core/WrittenRows.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Processes.h"
#include "platform/text/Chars.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QList>
#include <QTimer>
#include <memory>

namespace mapsketch {
namespace {

const QString kApp = QStringLiteral("약도");
const QString kUser = QStringLiteral("사용자");
const QString kPrint = QStringLiteral("인쇄");
const QString kTitle = QStringLiteral("Sketcher");
const QString kSaveError = QStringLiteral("약도 데이터를 저장하는 중 오류가 발생했습니다.   ");

const QString kKeysError = QStringLiteral("약도 프로그램과 주고받는 설정을 쓸 수 없어 약도를 그리거나 받지 않았습니다.\r\n파일: ");

QString get(const QString& section, const QString& key)
{
    return settings::value(kApp, section, key, QString());
}
// The editor reads its file line by line: a value is one line, whatever the database holds.
bool put(const QString& section, const QString& key, const QString& value)
{
    return settings::setValue(kApp, section, key, text::oneLineField(value));
}
void tellKeysNotWritten()
{
    ui::showMessage(kKeysError + settings::filePath(kApp), AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
}

struct Handshake
{
    Request request;
    Finished done;
};

// Handshakes started while another waits stack up: the newest takes the next report, the one under
// it the report after that, as a second press inside the first always behaved.
QList<std::shared_ptr<Handshake>>& stack()
{
    static QList<std::shared_ptr<Handshake>> handshakes;
    return handshakes;
}

QTimer* pollTimer();

void finish(std::shared_ptr<Handshake> handshake, Outcome outcome, const QString& name)
{
    stack().removeOne(handshake);
    if (stack().isEmpty()) pollTimer()->stop();
    if (handshake->done) handshake->done(outcome, name);
}

} // namespace

Outcome store(const DbPtr& db, QString* storedName)
{
    const QString codeText = get(kUser, QStringLiteral("Code"));
    const QString name = get(kUser, QStringLiteral("MapVal"));
    *storedName = name;
    bool numeric = false;
    const qint64 code = codeText.trimmed().toLongLong(&numeric);
    if (numeric && db && db->isOpen()) {
        dao::Transaction transaction(*db);
        if (transaction.isActive()
            && db->execute(QStringLiteral("UPDATE Customer SET MapFile = ? WHERE Code = ?"), { name, code }) > 0
            && db->execute(QStringLiteral("UPDATE Trade SET MapFile = ? WHERE CuCode = ?"), { name, code }) >= 0
            && transaction.commit()) {
            TellRowsWritten(*db, QStringLiteral("Customer"), QStringLiteral("Code"), { code });
            TellRowsWritten(*db, QStringLiteral("Trade"), QStringLiteral("CuCode"), { code });
            return Outcome::Stored;
        }
    }
    ui::showMessage(kSaveError, AppTitle);
    return Outcome::Failed;
}

namespace {

void poll()
{
    if (stack().isEmpty()) return;
    const std::shared_ptr<Handshake> handshake = stack().last();
    // An answer that cannot be cleared would be taken again, by the next wait or the next press:
    // it is taken by none, every wait ends and the operator is told.
    const auto cleared = [](std::initializer_list<const char*> keys) {
        bool ok = true;
        for (const char* key : keys)
            ok = put(settings::SetupSection, QLatin1String(key), QStringLiteral("0")) && ok;
        if (ok) return true;
        cancelAll();
        tellKeysNotWritten();
        return false;
    };
    if (get(settings::SetupSection, QStringLiteral("OccurErr")) == QLatin1String("1")) {
        if (!cleared({ "OccurErr", "Sketcher", "MapChange" })) return;
        if (handshake->request.endOnErrorReport) {
            finish(handshake, Outcome::NoChange, QString());
            return;
        }
    }
    if (get(settings::SetupSection, QStringLiteral("Sketcher")) != QLatin1String("1")) return;
    const bool changed = get(settings::SetupSection, QStringLiteral("MapChange")) == QLatin1String("1");
    if (!cleared({ "Sketcher", "MapChange" })) return;
    if (!changed) {
        finish(handshake, Outcome::NoChange, QString());
        return;
    }
    QString name;
    const Outcome outcome = store(handshake->request.db, &name);
    finish(handshake, outcome, name);
}

QTimer* pollTimer()
{
    static QTimer* timer = [] {
        // Owned by the application: the wait ends with the program.
        auto* t = new QTimer(QCoreApplication::instance());
        t->setInterval(kPollMs);
        QObject::connect(t, &QTimer::timeout, t, poll);
        return t;
    }();
    return timer;
}

} // namespace

bool start(const Request& request, Finished done)
{
    bool numeric = false;
    const qint64 code = request.code.trimmed().toLongLong(&numeric);
    RsPtr rs;
    if (numeric && request.db)
        rs = OpenDBOn(QStringLiteral("SELECT C_Name, U_Name, Addr1, Addr2, Tel_Home, MapFile FROM Customer WHERE Code = ?"),
            request.db, { code });
    bool written = true;
    if (rs && !rs->eof()) {
        const auto text = [&rs](const char* field) { return rs->value(QLatin1String(field)).toString(); };
        const QVariant cName = rs->value(QStringLiteral("C_Name"));
        written = put(kUser, QStringLiteral("Code"), QString::number(code)) && written;
        written = put(kUser, QStringLiteral("MapVal"), request.mapVal.value_or(text("MapFile"))) && written;
        written = put(kPrint, QStringLiteral("Cust"), cName.isNull() ? text("U_Name") : cName.toString()) && written;
        written = put(kPrint, QStringLiteral("Addr"), text("Addr1") + text("Addr2")) && written;
        written = put(kPrint, QStringLiteral("Phone"), text("Tel_Home")) && written;
    }
    rs.reset();
    // A report left from an earlier sketch (its wait stopped, or the editor answered after it) must
    // not be taken for this one's.
    written = put(settings::SetupSection, QStringLiteral("Sketcher"), QStringLiteral("0")) && written;
    written = put(settings::SetupSection, QStringLiteral("MapChange"), QStringLiteral("0")) && written;
    written = put(settings::SetupSection, QStringLiteral("OccurErr"), QStringLiteral("0")) && written;
    // The editor would sketch another customer, or its old answer be taken for this one's.
    if (!written) {
        tellKeysNotWritten();
        return false;
    }

    const QString program = JoinPath(AppPath, QStringLiteral("Sketcher.exe"));
    if (!shell::startProgram(program, {}, kTitle)) {
        ShowCannotRun(program);
        return false;
    }
    auto handshake = std::make_shared<Handshake>();
    handshake->request = request;
    handshake->done = std::move(done);
    stack().append(handshake);
    pollTimer()->start();
    return true;
}

bool waiting(const QObject* owner)
{
    if (!owner) return !stack().isEmpty();
    for (const auto& handshake : std::as_const(stack()))
        if (handshake->request.owner == owner) return true;
    return false;
}

void stop(const QObject* owner)
{
    if (!owner) return;
    const QList<std::shared_ptr<Handshake>> all = stack();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if ((*it)->request.owner == owner) finish(*it, Outcome::NoChange, QString());
}

void offerToStop(const QObject* owner)
{
    if (!waiting(owner)) return;
    // The question goes once the wait it asks about has ended: an answer stored meanwhile leaves
    // nothing to stop.
    QPointer<QWidget> box;
    QTimer watch;
    watch.setInterval(kPollMs / 2);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&box, owner] {
        if (!box) {
            QWidget* shown = QApplication::activeModalWidget();
            if (shown && ui::isServiceBox(shown)) box = shown;
        }
        if (box && !waiting(owner)) box->close();
    });
    watch.start();
    if (ui::showMessage(QStringLiteral("약도 프로그램의 응답을 기다리고 있습니다.\r\n기다리기를 그만두시겠습니까?"), AppTitle,
            ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No)
        == ui::Answer::Yes)
        stop(owner);
}

void cancelAll()
{
    while (!stack().isEmpty())
        finish(stack().last(), Outcome::NoChange, QString());
}

} // namespace mapsketch
