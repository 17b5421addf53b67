#include "platform/ui/Placement.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

void centreOver(QWidget* window, const QWidget* owner)
{
    QRect over;
    if (owner && owner != window && owner->isVisible())
        over = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isNull()) return;
    QRect frame = window->frameGeometry();
    // A window not laid out yet has no size: centring a point would put its corner at the centre.
    if (frame.isEmpty()) frame.setSize(window->sizeHint());
    if (frame.isEmpty()) return;
    frame.moveCenter(over.center());
    window->move(frame.topLeft());
}

int captionWidth(const QWidget* window)
{
    // Window managers draw titles in a font of their own, often bold and a size above the text of the
    // windows (openbox's themes among them); measured in such a font, the caption fits theirs.
    QFont title = window->font();
    title.setBold(true);
    if (title.pixelSize() > 0)
        title.setPixelSize(int(std::ceil(title.pixelSize() * 1.25)));
    else
        title.setPointSizeF(title.pointSizeF() * 1.25);
    const int text = QFontMetrics(title).horizontalAdvance(window->windowTitle());
    // The icon, minimise, maximise and close, each a square of the bar's height, and the frame's edges.
    const int bar = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 22);
    return text + 4 * bar + 2 * bar / 2;
}

} // namespace ui
