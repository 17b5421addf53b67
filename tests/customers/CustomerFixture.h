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
        yearPath = app.copyYearFile();
        ASSERT_FALSE(yearPath.isEmpty());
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
