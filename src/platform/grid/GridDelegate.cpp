/*
 * Builds each cell's editor from its column's type in the grid's model and moves text between that
 * editor and the model through the edit role. It then reports every line-edit commit together with
 * whether the model accepted the text. The model counts data columns from 1, so each view column
 * is shifted by one before asking for the column's type, list, alignment or length limit. Cells
 * are painted as selected only while the grid shows a block selection.
 */
#include "platform/grid/GridDelegate.h"

#include "platform/grid/Grid.h"
#include "platform/ui/NumberValidator.h"
#include "platform/ui/OneLineText.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QLineEdit>

namespace grid {

GridDelegate::GridDelegate(Grid* grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget* GridDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int col = index.column() + 1;
    const GridModel* model = m_grid->gridModel();
    switch (model->columnType(col)) {
    case CellType::Check:
        return nullptr; // ticked by a click, never typed
    case CellType::List: {
        auto* combo = new QComboBox(parent);
        combo->setFrame(false);
        combo->addItems(model->columnList(col));
        return combo;
    }
    case CellType::Number: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setAlignment(model->columnAlignment(col));
        if (model->numberFormat(col).anyText) {
            // A figure, whatever script's digits it comes in.
            ui::readDigitsAsDigits(edit);
            return edit;
        }
        const int decimals = model->numberFormat(col).decimals;
        // With 2 decimals the fraction part is "(\.[0-9]{0,2})?", so "-1,234.56" passes but a
        // third decimal does not; with 0 decimals no point can be typed at all.
        const QString fraction = decimals > 0 ? QStringLiteral("(\\.[0-9]{0,%1})?").arg(decimals) : QString();
        edit->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]*") + fraction, edit));
        return edit;
    }
    case CellType::Text:
        break;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment(model->columnAlignment(col));
    if (const int limit = model->columnMaxLength(col); limit > 0) ui::setMaxChars(edit, limit);
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A text that is not in the list makes findText return -1, which leaves the combo with no
        // current item.
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Calling setText resets the cursor and the undo history, so the text is only set when it
        // differs.
        if (edit->text() != text) edit->setText(text);
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // An index of -1 (nothing chosen) writes nothing, so the cell keeps what it held.
        if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The signal fires whether or not the model accepted the text, and taken carries the
        // setData result.
        const bool taken = model->setData(index, edit->text(), Qt::EditRole);
        emit textCommitted(index, edit->text(), taken);
    }
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The active cell alone is shown by its focus frame, so the colours a window paints on its row
    // stay visible; only a block of several cells is highlighted.
    if (!m_grid->showsBlockSelection()) option->state &= ~QStyle::State_Selected;
}

} // namespace grid
