#include "platform/shell/Processes.h"

#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QProcess>

namespace shell {
namespace {

constexpr int kStartWaitMs = 5000;

struct Started
{
    QString title;
    QPointer<QProcess> process;
    // Only `process` is used: it tells whether the program still runs. This plain pointer keeps a
    // QProcess that outlives this process reachable to the very end, so it does not count as lost.
    const QProcess* held = nullptr;
};

// The programs are never destroyed while they run: QProcess kills its program when it is destroyed,
// and an outside program (the archiver above all) must outlive this one. The list itself is never
// destroyed either, so the programs still running at exit stay listed.
QList<Started>& started()
{
    static auto* programs = new QList<Started>;
    return *programs;
}

void prune()
{
    started().removeIf([](const Started& entry) { return entry.process.isNull(); });
}

QProcess* findRunning(const QString& title)
{
    prune();
    for (const Started& entry : std::as_const(started())) {
        if (entry.title == title && entry.process->state() != QProcess::NotRunning) return entry.process;
    }
    return nullptr;
}

} // namespace

bool startProgram(const QString& program, const QStringList& arguments, const QString& title,
    const QString& workingFolder)
{
    if (!QFileInfo(program).isAbsolute()) {
        qWarning("startProgram: %s is not an absolute path", qUtf8Printable(program));
        return false;
    }
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    if (!workingFolder.isEmpty()) process->setWorkingDirectory(workingFolder);
    // Nobody reads what it writes; left captured it would pile up in this process's memory.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(kStartWaitMs)) {
        qWarning("startProgram: %s could not be started: %s", qUtf8Printable(program),
            qUtf8Printable(process->errorString()));
        delete process;
        return false;
    }
    prune();
    started().append({ title, process, process });
    return true;
}

bool closeByTitle(const QString& title)
{
    QProcess* process = findRunning(title);
    if (!process) return false;
    process->terminate();
    return true;
}

bool isRunning(const QString& title)
{
    return findRunning(title) != nullptr;
}

} // namespace shell
