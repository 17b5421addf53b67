// What the customer tests share: a year file made from the template, opened as the shared
// connection and as the start-up year's file, and its rows read back as text.
#pragma once

#include "core/CoreFixture.h"
#include "core/Global.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

class CustomerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        AppTitle = QStringLiteral("Orvane");
        ASSERT_TRUE(app.copyTemplate());
        yearPath = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2026.MDB"));
        ASSERT_TRUE(QFile::copy(QDir(app.dbFolder()).filePath(QStringLiteral("OILBasic.MDB")), yearPath));
        QFile::setPermissions(yearPath, QFile::ReadOwner | QFile::WriteOwner);
        YearDBPath = yearPath;
        DBFolder = app.dbFolder();
        AppPath = app.path();
        ASSERT_TRUE(OpenYearDB(yearPath));
    }
    void TearDown() override { resetSharedState(); }

    void exec(const QStringList& statements) { execOn(yearPath, statements); }
    QStringList rows(const QString& query) { return rowsOf(ActiveDB, query); }

    TempAppFolder app;
    QString yearPath;
};
