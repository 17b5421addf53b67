// The harness every test of the program uses: scripted answers to message boxes, the program's end
// seen as an exception, modal windows acted on by the test, and a temporary application folder.
// Linked into the test program, it also sets every test up the same way: a message box shown with no
// ScriptedResponder installed fails the test with its text (it is answered with its default button),
// and every window still in the registry (ui::Forms) is destroyed when the test ends.
#pragma once

#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Terminator.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

QString answerName(ui::Answer answer);

// Answers message boxes in the order the test expects them. A box that was not expected, or that
// differs from the next expectation (which it then uses up), fails the test with its text and title
// and is answered with its default button; so does a scripted answer the box does not offer.
// Expectations left unshown when the responder goes fail the test too. Restores the responder that
// was installed before it.
class ScriptedResponder
{
public:
    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    // Exact text; an empty title matches any title.
    ScriptedResponder& expect(const QString& text, const QString& title, ui::Answer answer = ui::Answer::Ok);
    ScriptedResponder& expect(const QString& text, ui::Answer answer = ui::Answer::Ok);
    ScriptedResponder& expectContains(const QString& fragment, ui::Answer answer = ui::Answer::Ok);

    // Every box shown, in order, expected or not.
    QStringList shown() const;
    const QList<ui::MessageRequest>& requests() const { return m_requests; }
    bool pending() const { return !m_expected.empty(); }

private:
    struct Expectation
    {
        QString text;
        QString title;
        bool fragment = false;
        ui::Answer answer = ui::Answer::Ok;
    };
    ui::Answer respond(const ui::MessageRequest& request);
    static bool matches(const Expectation& expected, const ui::MessageRequest& request);

    std::deque<Expectation> m_expected;
    QList<ui::MessageRequest> m_requests;
    ui::Responder m_previous;
};

// While it lives, the program's end throws ui::ProgramTerminated{code} instead of ending the process.
// The clean-up registered with ui::onTerminate still runs first; what is left registered when the
// catcher goes is forgotten, so it cannot run in a later test.
class TerminateCatcher
{
public:
    TerminateCatcher();
    ~TerminateCatcher();
    TerminateCatcher(const TerminateCatcher&) = delete;
    TerminateCatcher& operator=(const TerminateCatcher&) = delete;

    // The codes the program tried to end with, in order.
    const QList<int>& codes() const { return m_codes; }

private:
    QList<int> m_codes;
    ui::TerminateHook m_previous;
};

// While it lives, every modal window run through ui::runModal is handed to the function.
class ModalScript
{
public:
    explicit ModalScript(ui::ModalHandler handler);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

private:
    ui::ModalHandler m_previous;
};

// A temporary application folder with RDB/, Rpt/, Image/ and Maps/, and the settings store pointed
// at its settings/ folder until it goes (then back to the default folder).
class TempAppFolder
{
public:
    TempAppFolder();
    ~TempAppFolder();
    TempAppFolder(const TempAppFolder&) = delete;
    TempAppFolder& operator=(const TempAppFolder&) = delete;

    QString path() const;
    QString dbFolder() const;
    QString settingsFolder() const;
    // Copies the built template OILBasic.MDB and the postal source dbPost.mdb into RDB/; false when
    // either is missing or cannot be copied.
    bool copyTemplate() const;
    // The template copied in as copyTemplate does, and a writable year file made from it under that
    // name in RDB/: its path, or "" when a copy fails.
    QString copyYearFile(const QString& name = QStringLiteral("OIL2026.MDB")) const;

private:
    QTemporaryDir m_dir;
};
