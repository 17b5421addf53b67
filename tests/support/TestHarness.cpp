#include "support/TestHarness.h"

#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include "TestPaths.h"

QString answerName(ui::Answer answer)
{
    switch (answer) {
    case ui::Answer::Ok:
        return QStringLiteral("Ok");
    case ui::Answer::Cancel:
        return QStringLiteral("Cancel");
    case ui::Answer::Yes:
        return QStringLiteral("Yes");
    case ui::Answer::No:
        return QStringLiteral("No");
    }
    return QStringLiteral("?");
}

// ---- ScriptedResponder

ScriptedResponder::ScriptedResponder()
    : m_previous(ui::setResponder([this](const ui::MessageRequest& request) { return respond(request); }))
{
}

namespace {

// " titled "<title>"" for a message's title, nothing when any title would do.
std::string titledAs(const QString& title)
{
    return title.isEmpty() ? std::string() : QStringLiteral(" titled \"%1\"").arg(title).toStdString();
}

} // namespace

ScriptedResponder::~ScriptedResponder()
{
    ui::setResponder(std::move(m_previous));
    for (const Expectation& expected : m_expected) {
        ADD_FAILURE() << "Expected message was not shown: \"" << expected.text.toStdString() << "\""
                      << titledAs(expected.title);
    }
}

ScriptedResponder& ScriptedResponder::expect(const QString& text, const QString& title, ui::Answer answer)
{
    m_expected.push_back({ text, title, false, answer });
    return *this;
}

ScriptedResponder& ScriptedResponder::expect(const QString& text, ui::Answer answer)
{
    return expect(text, QString(), answer);
}

ScriptedResponder& ScriptedResponder::expectContains(const QString& fragment, ui::Answer answer)
{
    m_expected.push_back({ fragment, QString(), true, answer });
    return *this;
}

QStringList ScriptedResponder::shown() const
{
    QStringList texts;
    for (const ui::MessageRequest& request : m_requests)
        texts << request.text;
    return texts;
}

bool ScriptedResponder::matches(const Expectation& expected, const ui::MessageRequest& request)
{
    const bool textMatches
        = expected.fragment ? request.text.contains(expected.text) : request.text == expected.text;
    return textMatches && (expected.title.isEmpty() || expected.title == request.title);
}

ui::Answer ScriptedResponder::respond(const ui::MessageRequest& request)
{
    m_requests.append(request);
    const std::string shownBox = QStringLiteral("\"%1\" titled \"%2\"").arg(request.text, request.title).toStdString();
    if (m_expected.empty()) {
        ADD_FAILURE() << "Unexpected message " << shownBox;
        return request.defaultAnswer;
    }
    // Taken even when it does not match, so one wrong text is one failure, not one per later message.
    const Expectation expected = m_expected.front();
    m_expected.pop_front();
    if (!matches(expected, request)) {
        ADD_FAILURE() << "Message " << shownBox << " where the test expected "
                      << (expected.fragment ? "one containing " : "") << "\"" << expected.text.toStdString()
                      << "\""
                      << titledAs(expected.title);
        return request.defaultAnswer;
    }
    if (!ui::offers(request.buttons, expected.answer)) {
        ADD_FAILURE() << "Message " << shownBox << " does not offer the scripted answer "
                      << answerName(expected.answer).toStdString();
        return request.defaultAnswer;
    }
    return expected.answer;
}

// ---- TerminateCatcher

TerminateCatcher::TerminateCatcher()
    : m_previous(ui::setTerminateHook([this](int code) {
        m_codes.append(code);
        throw ui::ProgramTerminated { code };
    }))
{
}

TerminateCatcher::~TerminateCatcher()
{
    ui::setTerminateHook(std::move(m_previous));
    ui::clearTerminateCallbacks();
}

// ---- ModalScript

ModalScript::ModalScript(ui::ModalHandler handler)
    : m_previous(ui::setModalHandler(std::move(handler)))
{
}

ModalScript::~ModalScript()
{
    ui::setModalHandler(std::move(m_previous));
}

// ---- TempAppFolder

TempAppFolder::TempAppFolder()
{
    const QDir root(m_dir.path());
    for (const char* sub : { "RDB", "Rpt", "Image", "Maps", "settings" })
        root.mkpath(QString::fromLatin1(sub));
    settings::setFolder(settingsFolder());
}

TempAppFolder::~TempAppFolder()
{
    settings::setFolder(QString());
}

QString TempAppFolder::path() const
{
    return m_dir.path();
}

QString TempAppFolder::dbFolder() const
{
    return m_dir.filePath(QStringLiteral("RDB"));
}

QString TempAppFolder::settingsFolder() const
{
    return m_dir.filePath(QStringLiteral("settings"));
}

bool TempAppFolder::copyTemplate() const
{
    const QString built = QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/RDB/");
    bool copied = true;
    for (const QString& name : { QStringLiteral("OILBasic.MDB"), QStringLiteral("dbPost.mdb") }) {
        const QString target = QDir(dbFolder()).filePath(name);
        QFile::remove(target);
        copied = QFile::copy(built + name, target) && copied;
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    return copied;
}

QString TempAppFolder::copyYearFile(const QString& name) const
{
    if (!copyTemplate()) return {};
    const QString path = QDir(dbFolder()).filePath(name);
    if (!QFile::copy(QDir(dbFolder()).filePath(QStringLiteral("OILBasic.MDB")), path)) return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// ---- Between tests

namespace {

// Every test starts with a responder that fails on any message box: a box the test did not script
// is a failure with its text, never a real window that waits for a key nobody presses.
ui::Answer unscriptedMessage(const ui::MessageRequest& request)
{
    ADD_FAILURE() << "Message shown while no ScriptedResponder was installed: \""
                  << request.text.toStdString() << "\" titled \"" << request.title.toStdString() << "\"";
    return request.defaultAnswer;
}

// Windows are one-instance and process-wide: a window left loaded by one test must not be the one the
// next test gets, so every registered window is destroyed when a test ends.
class PerTestState : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { ui::setResponder(unscriptedMessage); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        ui::Forms::destroyAll();
        ui::setResponder({});
    }
};

[[maybe_unused]] const bool perTestStateRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestState);
    return true;
}();

} // namespace

// A test's terminate hook ends the program by throwing through Qt's event delivery, which is built
// without exception support: a QPointer that Qt holds on that path never gives back its small
// reference block. Nothing else leaks that block alone, so the leak check ignores it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
