/*
 * Finds the texts an operator cannot read whole in a window. Each descendant widget visible to the
 * window is checked, except those inside an item view. Labels, buttons, table headers and group
 * box titles are measured in their own font metrics against the room they have. Any listed kind of
 * control that does not fit inside its parent's rectangle is also reported. Texts are measured as
 * drawn: mnemonic markers are removed first, and CRLF counts as one line break. Each problem adds
 * one line to the returned list.
 */
#include "support/CutTexts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QWidget>

namespace drive {

namespace {

// A doubled marker is parked as \x01 so the single-marker removal leaves it alone, then it comes
// back as one &. For example, "&Save && Exit" becomes "Save & Exit".
QString shown(QString text)
{
    // A mnemonic's marker is not drawn; a doubled one is.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The result is the advance of the longest line in pixels. CRLF is turned into LF first so that no
// \r is measured, and empty text measures 0.
int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Empty text still counts as one line.
int lineCount(const QString& text)
{
    return int(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n').size());
}

// Reports use the object name, or the class name when the object has none.
QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A control inside a list (its header, its cell editors) is the list's own business.
bool insideList(const QWidget* w, const QWidget* window)
{
    // The walk goes up the parents and stops before the window, so only views inside the window
    // count.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p)) return true;
    return false;
}

void checkLabel(const QLabel* label, QStringList& cut)
{
    // Word-wrapped labels are skipped because they fold their text to fit. Rich text is skipped
    // because its markup would be measured as characters.
    if (label->wordWrap() || label->textFormat() == Qt::RichText || label->text().isEmpty()) return;
    const QString text = shown(label->text());
    // The room is the contents rectangle less the label's margin on all four sides.
    const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
        label->margin(), label->margin()));
    const QFontMetrics metrics = label->fontMetrics();
    // Height gets two pixels of slack, so three lines of 15 pixels fit in a room 43 high.
    if (widestLine(metrics, text) > room.width() || lineCount(text) * metrics.height() > room.height() + 2)
        cut << QStringLiteral("%1 \"%2\" (%3 x %4 for %5)")
                   .arg(nameOf(label), text)
                   .arg(room.width())
                   .arg(room.height())
                   .arg(widestLine(metrics, text));
}

void checkButton(const QAbstractButton* button, QStringList& cut)
{
    const QString text = shown(button->text());
    if (text.isEmpty()) return;
    int needed = widestLine(button->fontMetrics(), text);
    // A check box or radio button is measured by its size hint, which includes its indicator. Any
    // other button needs its text plus its icon width and 4 pixels, or its text plus 4 pixels when
    // it has no icon.
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        needed = button->sizeHint().width();
    else if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    else
        needed += 4;
    if (needed > button->width())
        cut << QStringLiteral("%1 \"%2\" (%3 for %4)").arg(nameOf(button), text).arg(button->width()).arg(needed);
}

void checkList(const QTableView* list, QStringList& cut)
{
    const QHeaderView* header = list->horizontalHeader();
    if (!header->isVisible()) return;
    // The style's header margin is counted on both sides of the caption.
    const int margin = 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int room = list->viewport()->width();
    for (int section = 0; section < header->count(); ++section) {
        // Hidden and zero-width columns are not shown, so they are not checked.
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0) continue;
        const QString caption = header->model()->headerData(section, Qt::Horizontal).toString();
        const int needed = widestLine(header->fontMetrics(), caption) + margin;
        if (needed > header->sectionSize(section))
            cut << QStringLiteral("%1 header \"%2\" (%3 for %4)")
                       .arg(nameOf(list), caption)
                       .arg(header->sectionSize(section))
                       .arg(needed);
        // Scrolled to its start, the list shows every column whole.
        const int end = header->sectionPosition(section) + header->sectionSize(section);
        if (end > room)
            cut << QStringLiteral("%1 column \"%2\" ends at %3 of %4").arg(nameOf(list), caption).arg(end).arg(room);
    }
}

} // namespace

QStringList cutTexts(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || insideList(w, window)) continue;
        if (auto* label = qobject_cast<const QLabel*>(w)) checkLabel(label, cut);
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) checkButton(button, cut);
        if (auto* list = qobject_cast<const QTableView*>(w)) checkList(list, cut);
        // A titled group box allows 16 pixels beyond its title's width.
        if (auto* group = qobject_cast<const QGroupBox*>(w); group && !group->title().isEmpty()) {
            const int needed = widestLine(group->fontMetrics(), shown(group->title())) + 16;
            if (needed > group->width())
                cut << QStringLiteral("%1 \"%2\" (%3 for %4)").arg(nameOf(group), group->title()).arg(group->width()).arg(needed);
        }
        const bool control = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)
            || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
            || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QGroupBox*>(w);
        // The geometry is in the parent's coordinates, so it must lie within the parent's own
        // rectangle.
        if (control && w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
            cut << QStringLiteral("%1 sticks out of %2").arg(nameOf(w), nameOf(w->parentWidget()));
    }
    return cut;
}

} // namespace drive
