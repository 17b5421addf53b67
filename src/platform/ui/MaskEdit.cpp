#include "platform/ui/MaskEdit.h"

#include "platform/text/TypedFigure.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/OneLineText.h"
#include "platform/ui/Widgets.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QMimeData>

#include <algorithm>
#include <optional>
#include <utility>

namespace ui {

MaskEdit::MaskEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

MaskEdit::MaskEdit(const QString& pattern, QWidget* parent)
    : QLineEdit(parent)
{
    setPattern(pattern);
}

void MaskEdit::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    if (pattern.size() > m_longestPattern.size()) m_longestPattern = pattern;
    // A digit place may stay blank (partly typed numbers are kept as typed); every literal is escaped,
    // since letters and signs have meanings of their own in an input mask.
    QString mask;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('#')) {
            mask += QLatin1Char('0');
        } else {
            mask += QLatin1Char('\\');
            mask += c;
        }
    }
    // A pattern takes nothing but its digits and literals; a plain box keeps to one line itself.
    if (pattern.isEmpty()) {
        setInputMask(mask);
        keepOneLine(this);
    } else {
        letGoOfOneLine(this);
        setInputMask(mask);
    }
    clear();
    updateGeometry();
}

QString MaskEdit::clipText() const
{
    if (m_pattern.isEmpty()) return text();
    // displayText() keeps every place, blanks included, so it lines up with the pattern.
    const QString shown = displayText();
    QString typed;
    for (qsizetype i = 0; i < m_pattern.size() && i < shown.size(); ++i) {
        if (m_pattern.at(i) == QLatin1Char('#') && shown.at(i) != QLatin1Char(' ')) typed += shown.at(i);
    }
    return typed;
}

void MaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A masked box would otherwise keep its cursor where it was, or on the first place with nothing
    // selected, and what is typed would overwrite the stored number place by place.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason) return;
    // Back from a message or another window in front of this one, the operator goes on where the
    // cursor stood: a half-typed date is not typed over by its next digit. A text the window put in
    // meanwhile is typed over whole, as on any entry.
    const std::optional<QString> left = std::exchange(m_leftWithWindow, std::nullopt);
    if (reason == Qt::ActiveWindowFocusReason && left == text()) return;
    if (!m_pattern.isEmpty() && isBlank()) {
        deselect();
        setCursorPosition(0);
        return;
    }
    selectAll();
}

void MaskEdit::focusOutEvent(QFocusEvent* event)
{
    m_leftWithWindow.reset();
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        m_leftWithWindow = text();
    QLineEdit::focusOutEvent(event);
}

bool MaskEdit::placeable(const QString& text) const
{
    // The input mask would pass over such a character and close up the digits around it: "1,2"
    // would become 12.
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digit && (c == QLatin1Char('#') || !m_pattern.contains(c))) return false;
    }
    return true;
}

void MaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_pattern.isEmpty() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event == QKeySequence::Paste) {
        event->accept();
        pasteChecked(QGuiApplication::clipboard()->text());
        return;
    }
    // A full-width input method types "２": the digit it shows.
    const QString typed = text::halfWidthFigure(event->text());
    const bool printable = typed.size() == 1 && typed.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && !placeable(typed)) {
        event->accept();
        refuseEntry(this);
        return;
    }
    if (printable && typed != event->text()) {
        event->accept();
        insert(typed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::pasteChecked(const QString& text)
{
    const QString pasted = text::halfWidthFigure(text).trimmed();
    if (!placeable(pasted)) {
        refuseEntry(this);
        return;
    }
    insert(pasted);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_pattern.isEmpty()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    popUpMenuWithPaste(this, event->globalPos(), [this] {
        if (!isReadOnly()) pasteChecked(QGuiApplication::clipboard()->text());
    });
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection of another window, past the key handler too.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!m_pattern.isEmpty() && event->button() == Qt::MiddleButton && clipboard->supportsSelection()
        && !isReadOnly()) {
        event->accept();
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        pasteChecked(clipboard->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // A line break at the end of what arrives whole is no part of it, as for a paste.
    QString committed = text::halfWidthFigure(event->commitString());
    while (!committed.isEmpty() && breaksTheLine(committed.back()))
        committed.chop(1);
    if (!m_pattern.isEmpty() && !committed.isEmpty() && !placeable(committed)) {
        event->accept();
        refuseEntry(this);
        return;
    }
    if (!m_pattern.isEmpty() && committed != event->commitString() && event->preeditString().isEmpty()) {
        event->accept();
        insert(committed);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void MaskEdit::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!m_pattern.isEmpty() && data && data->hasText()) {
        const QString dropped = text::halfWidthFigure(data->text()).trimmed();
        if (!placeable(dropped)) {
            event->ignore();
            refuseEntry(this);
            return;
        }
        // The input mask would take another script's digit as it is: the digit it shows goes in.
        if (dropped != data->text() && !isReadOnly()) {
            event->acceptProposedAction();
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            insert(dropped);
            return;
        }
    }
    QLineEdit::dropEvent(event);
}

void MaskEdit::setWidestText(const QString& text)
{
    m_widest = text;
    updateGeometry();
}

QString MaskEdit::widestText() const
{
    return m_widest.isEmpty() ? filledPattern(m_longestPattern, fontMetrics()) : m_widest;
}

QString MaskEdit::filledPattern(const QString& pattern, const QFontMetrics& metrics)
{
    QChar widest = QLatin1Char('0');
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest)) widest = QChar(d);
    QString filled = pattern;
    filled.replace(QLatin1Char('#'), widest);
    return filled;
}

QSize MaskEdit::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    const QString widest = widestText();
    if (!widest.isEmpty()) size.setWidth(std::max(size.width(), lineEditWidthFor(this, widest)));
    return size;
}

QSize MaskEdit::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    size.setWidth(std::max(size.width(), minimumSizeHint().width()));
    return size;
}

} // namespace ui
