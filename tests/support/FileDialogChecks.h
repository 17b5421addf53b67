// What every file or folder dialog of the program shows: its labels, buttons and columns in Korean,
// dates as the program writes them, and no column cut.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace dialogs {

// Call while the dialog shows, in a folder holding at least one entry.
inline void expectSpeaksKorean(QFileDialog* dialog)
{
    // Three or more Latin letters in a row: "Open" matches, while "OK" does not.
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_FALSE(label->text().contains(latinWord)) << "label: " << label->text().toStdString();
        }
    }
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible()) {
            EXPECT_FALSE(button->text().contains(latinWord)) << "button: " << button->text().toStdString();
        }
    }
    // The dialog's detail list; the asserts stop the check here when it is missing or hidden.
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible()) << "the list shows no details";
    // Waits up to 5000 ms, because the dialog's file model lists the folder in the background and
    // the header needs a row to measure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000));
    // Lets the view resize its columns for the rows that have just arrived before their widths are
    // read.
    QApplication::processEvents();
    QHeaderView* header = view->header();
    const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
    for (int column = 0; column < header->count(); ++column) {
        SCOPED_TRACE(column);
        if (header->isSectionHidden(column)) continue;
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_FALSE(title.contains(latinWord)) << "column: " << title.toStdString();
        const QString shown = view->model()->index(first.row(), column, first.parent()).data().toString();
        // Column 3 of the file model is the date changed, which must read as yyyy-MM-dd HH:mm.
        if (column == 3) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$")).match(shown).hasMatch())
                << "date: " << shown.toStdString();
        }
        // A column is cut when it is narrower than whichever is wider, its widest cell or its
        // title.
        const int needed = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
            header->sectionSizeHint(column));
        EXPECT_GE(header->sectionSize(column), needed) << "column cut: " << title.toStdString();
    }
    // The columns together must fit the visible width, with no horizontal scrolling.
    EXPECT_LE(header->length(), view->viewport()->width()) << "a column runs past the right edge";
}

} // namespace dialogs
