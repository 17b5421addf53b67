#include "platform/ui/Widgets.h"

#include "platform/text/Chars.h"
#include "platform/ui/PasteAction.h"

#include <QAction>
#include <QFontMetrics>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <climits>
#include <vector>

namespace ui {

namespace {

// Lives as a child of its box. It compares each new text with the last one it let stand, so that
// only what came in is cut, wherever the cursor was.
class CharLimit : public QObject
{
public:
    explicit CharLimit(QLineEdit* box)
        : QObject(box)
        , m_box(box)
        , m_last(box->text())
    {
        setObjectName(kName);
        connect(box, &QLineEdit::textChanged, this, &CharLimit::enforce);
    }

    static inline const QString kName = QStringLiteral("orvaneCharLimit");
    int limit = 0;

    void enforce()
    {
        if (m_busy) return;
        const QString shown = m_box->text();
        if (limit <= 0 || text::charCount(shown) <= limit) {
            m_last = shown;
            return;
        }
        qsizetype before = 0;
        while (before < shown.size() && before < m_last.size() && shown[before] == m_last[before])
            ++before;
        qsizetype after = 0;
        while (after < shown.size() - before && after < m_last.size() - before
               && shown[shown.size() - 1 - after] == m_last[m_last.size() - 1 - after])
            ++after;
        // The unchanged parts end on whole characters, never inside a pair.
        if (before > 0 && shown[before - 1].isHighSurrogate()) --before;
        if (after > 0 && shown[shown.size() - after].isLowSurrogate()) --after;

        const QStringView whole(shown);
        const QStringView head = whole.left(before);
        const QStringView tail = whole.right(after);
        const QStringView added = whole.mid(before, shown.size() - before - after);
        const qsizetype room = std::max<qsizetype>(0, limit - text::charCount(head) - text::charCount(tail));
        const qsizetype keep = text::unitsOfChars(added, room);
        QString kept = head.toString();
        kept.append(added.left(keep)).append(tail);
        // The shown around was itself too long (a limit lowered): its end goes.
        if (text::charCount(kept) > limit) kept.truncate(text::unitsOfChars(kept, limit));

        m_busy = true;
        m_box->setText(kept);
        m_box->setCursorPosition(int(std::min<qsizetype>(before + keep, kept.size())));
        m_busy = false;
        m_last = kept;
    }

private:
    QLineEdit* m_box;
    QString m_last;
    bool m_busy = false;
};

CharLimit* charLimitOf(const QLineEdit* box)
{
    return static_cast<CharLimit*>(box->findChild<QObject*>(CharLimit::kName, Qt::FindDirectChildrenOnly));
}

} // namespace

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void raisePanel(QLabel* label)
{
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setAlignment(Qt::AlignCenter);
}

int lineEditWidthFor(const QLineEdit* box, const QString& text)
{
    // The edit paints its text inside the style's contents rectangle less its text margins and a
    // fixed inner margin of 2 pixels each side; the cursor after the last character takes one more.
    constexpr int kInnerMargin = 2, kCursor = 1;
    const QMargins textMargins = box->textMargins();
    const QMargins widgetMargins = box->contentsMargins();
    const int inner = box->fontMetrics().horizontalAdvance(text) + kCursor + 2 * kInnerMargin
        + textMargins.left() + textMargins.right() + widgetMargins.left() + widgetMargins.right();
    // What the style's frame takes, read from the contents rectangle it carves out of a sample box.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = QRect(0, 0, 200, 40);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    return inner + option.rect.width() - contents.width();
}

void fitLineEditTo(QLineEdit* box, const QString& text)
{
    box->setMinimumWidth(std::max(box->minimumWidth(), lineEditWidthFor(box, text)));
}

void setMaxChars(QLineEdit* box, int chars)
{
    // The box's own limit in units would cut first, and in the wrong place.
    box->setMaxLength(32767);
    CharLimit* limit = charLimitOf(box);
    if (!limit) limit = new CharLimit(box);
    limit->limit = std::max(chars, 0);
    limit->enforce();
}

int maxChars(const QLineEdit* box)
{
    const CharLimit* limit = charLimitOf(box);
    return limit ? limit->limit : 0;
}

QAction* pasteActionOf(const QMenu* menu, QLineEdit* box)
{
    for (QAction* action : menu->actions()) {
        // The action Qt made for pasting is the one it connected to the box's paste(): undoing that
        // connection finds it, and it is made again at once.
        if (QObject::disconnect(action, &QAction::triggered, box, &QLineEdit::paste)) {
            QObject::connect(action, &QAction::triggered, box, &QLineEdit::paste);
            return action;
        }
        if (QObject::disconnect(action, SIGNAL(triggered()), box, SLOT(paste()))) {
            QObject::connect(action, SIGNAL(triggered()), box, SLOT(paste()));
            return action;
        }
        if (action->objectName() == QLatin1String("edit-paste")) return action;
    }
    return nullptr;
}

void popUpMenuWithPaste(QLineEdit* box, const QPoint& globalPos, std::function<void()> paste)
{
    QMenu* menu = box->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* action = pasteActionOf(menu, box)) {
        action->disconnect(box);
        // Still known for what it does, with the box's paste no longer behind it.
        action->setObjectName(QStringLiteral("edit-paste"));
        QObject::connect(action, &QAction::triggered, box, paste);
    }
    menu->popup(globalPos);
}

qsizetype widestText(const QFontMetrics& metrics, qsizetype count, const std::function<QString(qsizetype)>& textAt)
{
    qsizetype widest = -1;
    int widestAdvance = -1;
    const auto measure = [&](qsizetype i) {
        if (const int advance = metrics.horizontalAdvance(textAt(i));
            advance > widestAdvance || (advance == widestAdvance && i < widest)) {
            widestAdvance = advance;
            widest = i;
        }
    };
    // A short list is measured whole: bounding it would cost more than it saves.
    if (count <= 64) {
        for (qsizetype i = 0; i < count; ++i)
            measure(i);
        return widest;
    }
    // A character's own advance, measured once. A text may shape narrower than its characters
    // (kerning, ligatures, marks) but never half as wide again; a control character (a tab runs to
    // the next stop) or a lone surrogate leaves the text to be measured.
    constexpr int kMeasureIt = INT_MAX / 4;
    std::vector<int> plain(0x10000, -1);
    QHash<char32_t, int> beyond;
    const auto advanceOf = [&](char32_t c) {
        if (c < 0x20 || c == 0x7f || (c >= 0xd800 && c <= 0xdfff)) return kMeasureIt;
        if (c < 0x10000) {
            int& known = plain[c];
            if (known < 0) known = metrics.horizontalAdvance(QString(QChar(char16_t(c))));
            return known;
        }
        auto known = beyond.constFind(c);
        if (known == beyond.constEnd()) {
            const char16_t pair[2] = { QChar::highSurrogate(c), QChar::lowSurrogate(c) };
            known = beyond.insert(c, metrics.horizontalAdvance(QString(reinterpret_cast<const QChar*>(pair), 2)));
        }
        return *known;
    };
    std::vector<std::pair<qint64, qsizetype>> bounds(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QString text = textAt(i);
        qint64 sum = 0;
        for (qsizetype k = 0; k < text.size(); ++k) {
            char32_t c = text[k].unicode();
            if (QChar::isHighSurrogate(c) && k + 1 < text.size() && text[k + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), text[++k].unicode());
            sum += advanceOf(c);
        }
        bounds[size_t(i)] = { sum + sum / 2 + 2, i };
    }
    std::sort(bounds.begin(), bounds.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [bound, i] : bounds) {
        if (bound < widestAdvance) break;
        measure(i);
    }
    return widest;
}

} // namespace ui
