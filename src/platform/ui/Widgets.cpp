#include "platform/ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

namespace ui {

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

} // namespace ui
