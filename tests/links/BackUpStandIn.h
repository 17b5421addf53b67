// A stand-in archiver for the tests of the program's side: Brunzel.EXE in the application folder that
// writes the arguments it was given, one a line after their count, into argv.txt beside itself.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QStringList>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include "platform/shell/Processes.h"

inline bool installBackUpStandIn(const QString& appFolder)
{
    QFile script(QDir(appFolder).filePath(QStringLiteral("Brunzel.EXE")));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/argv.tmp\"\n"
                 "mv \"$(dirname \"$0\")/argv.tmp\" \"$(dirname \"$0\")/argv.txt\"\n");
    script.close();
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

// The arguments the stand-in was started with; none when it did not run within the wait.
inline std::optional<QStringList> standInArguments(const QString& appFolder, int waitMs = 5000)
{
    QFile file(QDir(appFolder).filePath(QStringLiteral("argv.txt")));
    QElapsedTimer waited;
    waited.start();
    while (!file.exists() && waited.elapsed() < waitMs) QThread::msleep(10);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    file.remove();
    const int count = lines.takeFirst().toInt();
    return lines.mid(0, count);
}

// Waits until the started stand-in has ended and its process handle is gone, so one test's start
// does not outlive it.
inline void waitForStandInToEnd()
{
    const bool ended = QTest::qWaitFor([] { return !shell::isRunning(QStringLiteral("Brunzel")); }, 5000);
    EXPECT_TRUE(ended) << "the stand-in archiver is still running";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
