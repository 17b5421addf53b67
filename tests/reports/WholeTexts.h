// What the report window tests share: every caption, button text and column header of a shown
// window stands whole in its font.
#pragma once

#include "platform/grid/Grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <gtest/gtest.h>

namespace reporttest {

inline void expectWholeTexts(QWidget* window, grid::Grid* grid)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        text.remove(u'&');
        if (text.isEmpty()) continue;
        EXPECT_GE(w->contentsRect().width(), w->fontMetrics().horizontalAdvance(text))
            << w->objectName().toStdString() << " cuts " << text.toStdString();
    }
    QHeaderView* header = grid->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section)) continue;
        const QString caption = header->model()->headerData(section, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(section), header->fontMetrics().horizontalAdvance(caption))
            << "header " << caption.toStdString();
    }
}

} // namespace reporttest
