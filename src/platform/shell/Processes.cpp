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
    // A program may outlive this process by design; held here its QProcess stays reachable to the
    // end instead of counting as lost. Only `process` is ever used: it tells whether it still lives.
    const QProcess* held = nullptr;
};

// The programs are never destroyed while they run: QProcess kills its program when it is destroyed,
// and an outside program (the archiver above all) must outlive this one.
QList<Started>& started()
{
    static QList<Started> programs;
    return programs;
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
