#include "platform/ui/NumberValidator.h"

#include "platform/text/TypedFigure.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/Widgets.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

namespace ui {

NumberValidator::NumberValidator(const QString& pattern, QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(pattern), parent)
{
    if (auto* box = qobject_cast<QLineEdit*>(parent)) box->installEventFilter(this);
}

QValidator::State NumberValidator::validate(QString& input, int& pos) const
{
    // A Korean input method in its full-width mode types "１,２００": the same figure; so is one in
    // any other script's digits.
    input = text::halfWidthFigure(input, &pos);
    qsizetype first = 0;
    while (first < input.size() && input.at(first).isSpace())
        ++first;
    qsizetype end = input.size();
    while (end > first && input.at(end - 1).isSpace())
        --end;
    if (first > 0 || end < input.size()) {
        input = input.mid(first, end - first);
        pos = int(std::clamp<qsizetype>(pos - first, 0, input.size()));
    }
    return QRegularExpressionValidator::validate(input, pos);
}

bool NumberValidator::accepts(QLineEdit* box, const QString& arriving, int at)
{
    QString text = box->text();
    int start = at >= 0 ? at : box->cursorPosition();
    if (at < 0 && box->hasSelectedText()) {
        start = box->selectionStart();
        text.remove(start, box->selectedText().size());
    }
    text.insert(start, arriving);
    int pos = int(start + arriving.size());
    // What arrives whole leaves a figure, not a text on its way to one: a figure dropped or pasted at
    // the pointer beside another ("1,400" and "15001400") makes none. One character at a time is
    // typing, also from an input method in its full-width mode ("１," on the way to "１,２００").
    const bool typing = arriving.size() == 1;
    if (validate(text, pos) != Invalid && (typing || text.isEmpty() || text::readTypedFigure(text))) return true;
    refuseEntry(box);
    return false;
}

bool NumberValidator::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || box->validator() != this || box->isReadOnly() || !box->isEnabled())
        return QRegularExpressionValidator::eventFilter(watched, event);
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event) == QKeySequence::Paste && !accepts(box, clipboard->text()))
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection of another window.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton && clipboard->supportsSelection()
            && !accepts(box, clipboard->text(QClipboard::Selection),
                box->cursorPositionAt(mouse->position().toPoint())))
            return true;
        break;
    }
    case QEvent::InputMethod: {
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        if (!committed.isEmpty() && !accepts(box, committed)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (data && data->hasText()
            && !accepts(box, data->text(), box->cursorPositionAt(drop->position().toPoint()))) {
            drop->ignore();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        popUpMenuWithPaste(box, static_cast<QContextMenuEvent*>(event)->globalPos(), [this, box] {
            if (!box->isReadOnly() && accepts(box, QGuiApplication::clipboard()->text())) box->paste();
        });
        return true;
    default:
        break;
    }
    return QRegularExpressionValidator::eventFilter(watched, event);
}

} // namespace ui
