// A test whose application folder is a temporary one: AppPath points at it (and the settings store
// at its settings folder) while the test runs, and the application title is the program's.
#pragma once

#include "core/Global.h"
#include "support/TestHarness.h"

#include <gtest/gtest.h>

class AppFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = AppPath;
        AppPath = m_app.path();
        AppTitle = QStringLiteral("Orvane");
    }
    void TearDown() override { AppPath = m_savedAppPath; }

    TempAppFolder m_app;
    QString m_savedAppPath;
};
