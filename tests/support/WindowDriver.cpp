#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace drive {

QWidget* focused()
{
    return QApplication::focusWidget();
}

QString focusName()
{
    return focused() ? focused()->objectName() : QString();
}

void press(Qt::Key key)
{
    QTest::keyClick(focused(), key);
    QApplication::processEvents();
}

void typeText(const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QApplication::processEvents();
}

bool takeStrip(QDialog* dialog, QStringList& texts)
{
    if (dialog->objectName() != QStringLiteral("frmMsgBox")) return false;
    texts << dialog->findChild<QLabel*>(QStringLiteral("pnlComment"))->text();
    dialog->close();
    return true;
}

} // namespace drive
