// A stand-in for an outside program: a small script, written by the test under the program's file
// name, that records the folder it was started in and its arguments, so a test sees exactly what
// the program would have been given.
#pragma once

#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QTest>

class StandInProgram
{
public:
    // Writes the script at the path (its folder must exist).
    explicit StandInProgram(const QString& path)
        : m_path(path)
    {
        QFile script(path);
        if (script.open(QIODevice::WriteOnly)) {
            // Written whole and then renamed, so the test never reads half a record.
            script.write("#!/bin/sh\n"
                         "{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$0.run.tmp\"\n"
                         "mv \"$0.run.tmp\" \"$0.run\"\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
        QFile::remove(recordPath());
    }

    QString path() const { return m_path; }
    QString recordPath() const { return m_path + QStringLiteral(".run"); }

    // Waits a little for the record of a start; false when the program did not run.
    bool waitForRun(int timeoutMs = 5000) const
    {
        return QTest::qWaitFor([this] { return QFile::exists(recordPath()); }, timeoutMs);
    }
    // Whether it ran, looked at after giving a start that should not have happened time to show.
    bool ranAfterPause(int pauseMs = 300) const
    {
        QTest::qWait(pauseMs);
        return QFile::exists(recordPath());
    }

    // The folder it was started in.
    QString folder() const { return lines().value(0); }
    // Its arguments, each as it arrived.
    QStringList arguments() const
    {
        QStringList args;
        const QStringList all = lines();
        for (qsizetype i = 1; i < all.size(); ++i) {
            QString line = all.at(i);
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) line = line.mid(1, line.size() - 2);
            args.append(line);
        }
        return args;
    }

private:
    QStringList lines() const
    {
        QFile record(recordPath());
        if (!record.open(QIODevice::ReadOnly)) return {};
        QStringList all = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
        if (!all.isEmpty() && all.last().isEmpty()) all.removeLast();
        return all;
    }

    QString m_path;
};
