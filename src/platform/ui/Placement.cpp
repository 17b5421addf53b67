#include "platform/ui/Placement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace ui {
namespace {

// Where a top-level window stands, as the display has it. Under a window manager that frames the
// windows (reparents each into a frame of its own) the program hears of its windows' places through
// events that can come in an order that leaves its own idea of a window's place stale: a window the
// manager framed while busy stays, to the program, at 0,0 or wherever it was before, with no later
// event to put that right. The display itself is asked instead.
struct Standing
{
    QRect client;      // the window without its frame, on the screen
    QMargins frame;    // the window manager's frame around it; nothing before it was framed
    bool framed = false;
    bool shown = false; // on the screen: a window manager maps a window only once it has placed it
    QRect outer() const { return client.marginsAdded(frame); }
};

xcb_connection_t* x11()
{
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

xcb_atom_t frameExtentsAtom(xcb_connection_t* c)
{
    static xcb_connection_t* askedOn = nullptr;
    static xcb_atom_t atom = xcb_atom_t(XCB_ATOM_NONE);
    if (askedOn != c) {
        askedOn = c;
        const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    return atom;
}

std::optional<Standing> displayStanding(const QWidget* window)
{
    xcb_connection_t* c = x11();
    const QWindow* handle = window->windowHandle();
    if (!c || !handle || !handle->handle()) return std::nullopt;
    const auto id = xcb_window_t(handle->winId());
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(c, id);
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(c, id);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryAsked, nullptr);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, attributesAsked, nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!geometry) return std::nullopt;
    const xcb_window_t root = geometry->root;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    const xcb_translate_coordinates_cookie_t whereAsked = xcb_translate_coordinates(c, id, root, 0, 0);
    const xcb_get_property_cookie_t extentsAsked
        = xcb_get_property(c, 0, id, frameExtentsAtom(c), XCB_ATOM_CARDINAL, 0, 4);
    xcb_translate_coordinates_reply_t* where = xcb_translate_coordinates_reply(c, whereAsked, nullptr);
    xcb_get_property_reply_t* extents = xcb_get_property_reply(c, extentsAsked, nullptr);
    std::optional<Standing> standing;
    if (where) {
        standing = Standing { QRect(QPoint(where->dst_x, where->dst_y), size), {}, false, viewable };
        if (extents && extents->format == 32 && xcb_get_property_value_length(extents) >= 16) {
            const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(extents));
            standing->frame = QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
            standing->framed = true;
        }
    }
    std::free(where);
    std::free(extents);
    // The display counts in its own pixels; the program's windows count in device-independent ones.
    const qreal ratio = window->devicePixelRatioF();
    if (standing && ratio != 1.0) {
        const QRect& r = standing->client;
        standing->client = QRect(QPoint(qRound(r.x() / ratio), qRound(r.y() / ratio)),
            QSize(qRound(r.width() / ratio), qRound(r.height() / ratio)));
        const QMargins& m = standing->frame;
        standing->frame = QMargins(qRound(m.left() / ratio), qRound(m.top() / ratio), qRound(m.right() / ratio),
            qRound(m.bottom() / ratio));
    }
    return standing;
}

// Where the program's own bookkeeping has the window: the only answer off a display with frames.
Standing ownStanding(const QWidget* window)
{
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    return { client,
        QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()),
        outer != client, window->isVisible() };
}

Standing standingOf(const QWidget* window)
{
    if (const std::optional<Standing> shown = displayStanding(window)) return *shown;
    return ownStanding(window);
}

// The screen the owner stands on, as far as it stands on any: the one holding most of its frame.
const QScreen* screenOf(const QWidget* owner, const QRect& outer)
{
    const QScreen* most = nullptr;
    qint64 largest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(outer);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > largest) {
            largest = area;
            most = screen;
        }
    }
    return most ? most : owner->screen();
}

// The outer frame moved the least that puts it wholly inside the area; one larger than the area keeps
// its top left inside, where its title and its first lines are.
QRect within(QRect outer, const QRect& area)
{
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.left() + area.width() - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.top() + area.height() - outer.height())));
    return outer;
}

// The outer frame the window is to stand in: its own final size, its frame as the window manager
// draws it (or as the program last heard of it, before it is framed), centred over the owner's frame
// and then moved as little as needed to stand wholly on the screen the owner is on: an owner dragged
// mostly off the screen must not take along the box the program waits on.
// Empty when there is nothing to centre on or the window has no size yet.
struct Target
{
    QRect client;
    QRect outer;
};

std::optional<Target> targetFor(const QWidget* window, const QWidget* owner, const Standing& now)
{
    QRect over;
    QRect screenArea;
    if (owner && owner != window && owner->isVisible()) {
        over = standingOf(owner).outer();
        if (const QScreen* screen = screenOf(owner, over)) screenArea = screen->availableGeometry();
    } else if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
        screenArea = over;
    }
    if (over.isEmpty()) return std::nullopt;
    // A window not laid out yet has no size: centring a point would put its corner at the centre.
    QSize size = window->size();
    if (!window->testAttribute(Qt::WA_Resized) && !window->isVisible()) size = window->sizeHint();
    if (size.isEmpty()) size = window->sizeHint();
    if (size.isEmpty()) return std::nullopt;
    const QMargins frame = now.framed ? now.frame : ownStanding(window).frame;
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(over.center());
    if (!screenArea.isEmpty()) outer = within(outer, screenArea);
    return Target { QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size), outer };
}

// Puts the window's inner top left where it belongs. Asked through the program's own bookkeeping
// where that has the window elsewhere (so what it tells the window manager, the window's asked-for
// place among it, says the same), else of the display directly: the bookkeeping may already have the
// window there while the display does not.
void putAt(QWidget* window, const QPoint& client)
{
    if (window->geometry().topLeft() != client) {
        window->setGeometry(QRect(client, window->size()));
        return;
    }
    xcb_connection_t* c = x11();
    const QWindow* handle = window->windowHandle();
    if (!c || !handle || !handle->handle()) return;
    const qreal ratio = window->devicePixelRatioF();
    const uint32_t values[] = { uint32_t(qRound(client.x() * ratio)), uint32_t(qRound(client.y() * ratio)) };
    xcb_configure_window(c, xcb_window_t(handle->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

const char* const kKeeperName = "ui.centredOver";

// Keeps a window over its owner from each show to its hide, until anyone else moves it. Looked at
// whenever the window or its owner moves or changes size, when the window is activated, and every
// tenth of a second meanwhile: a window manager's frame arrives as a property, which the program
// hears of by no event at all.
// Until the window has stood where it belongs, on the screen, for a moment, whatever put it elsewhere
// was the window system's own placing (late, by a rule of its own) and is undone. Once it stood there,
// a move from that place is the operator's: dragged, moved by the window manager's keys, or by a
// program working for him. It stays there until it shows again. A change of its own size or its owner's place only
// moves it along.
class Keeper : public QObject
{
public:
    explicit Keeper(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QLatin1String(kKeeperName));
        m_tick.setInterval(kTickMs);
        connect(&m_tick, &QTimer::timeout, this, &Keeper::check);
        window->installEventFilter(this);
    }

    void setOwner(const QWidget* owner)
    {
        const QWidget* top = owner ? owner->window() : nullptr;
        if (top == m_window) top = nullptr;
        if (m_owner == top) return;
        if (m_owner) const_cast<QWidget*>(m_owner.data())->removeEventFilter(this);
        m_owner = top;
        if (m_owner) const_cast<QWidget*>(m_owner.data())->installEventFilter(this);
        m_tries = 0;
    }

    void start()
    {
        m_operatorPlaced = false;
        m_inPlaceFor.invalidate();
        m_settled.reset();
        m_tries = 0;
        m_tick.start();
        check();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_owner) {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) {
                m_tries = 0;
                soon();
            }
            return false;
        }
        if (watched != m_window) return false;
        switch (event->type()) {
        case QEvent::Show:
            // After the window's own show handling, which may still size it.
            start();
            soon();
            break;
        case QEvent::Hide:
            m_tick.stop();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            soon();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void soon() { QTimer::singleShot(0, this, &Keeper::check); }

    void check()
    {
        if (!m_window || !m_window->isVisible()) {
            m_tick.stop();
            return;
        }
        if (m_operatorPlaced || m_busy) return;
        m_busy = true;
        const Standing now = standingOf(m_window);
        if (const std::optional<Target> target = targetFor(m_window, m_owner, now)) {
            const QPoint at = now.client.topLeft();
            const Settled here { at, now.frame };
            if (at == target->client.topLeft()) {
                m_tries = 0;
                if (now.shown) {
                    if (!m_inPlaceFor.isValid()) m_inPlaceFor.start();
                    if (m_settled || m_inPlaceFor.elapsed() >= kSettleMs) m_settled = here;
                }
            } else if (m_settled && at != m_settled->at && now.frame == m_settled->frame) {
                // A move that came with a frame of another size is the window being framed, not moved.
                m_operatorPlaced = true;
            } else if (m_tries < kMaxTries) {
                // A window manager that keeps it elsewhere (a screen edge it will not cross) is asked
                // again only after the next change.
                ++m_tries;
                putAt(m_window, target->client.topLeft());
            }
        }
        m_busy = false;
    }

    static constexpr int kTickMs = 100;
    static constexpr int kSettleMs = 250;
    static constexpr int kMaxTries = 20;
    QPointer<QWidget> m_window;
    QPointer<const QWidget> m_owner;
    QTimer m_tick;
    int m_tries = 0;
    bool m_busy = false;
    struct Settled
    {
        QPoint at;
        QMargins frame;
    };
    // Since it first stood in place, shown: the window system's own last touches (a frame added, the
    // asked-for place read as the frame's) come within moments of that, and what moves it then is
    // undone. A while later it is settled.
    QElapsedTimer m_inPlaceFor;
    std::optional<Settled> m_settled; // where it last stood in place once settled, and in what frame
    bool m_operatorPlaced = false;
};

} // namespace

void centreOver(QWidget* window, const QWidget* owner)
{
    if (!window) return;
    auto* keeper = window->findChild<Keeper*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly);
    if (!keeper) keeper = new Keeper(window);
    keeper->setOwner(owner);
    if (window->isVisible()) {
        keeper->start();
        return;
    }
    // Placed before it shows as well, so the window manager is asked for the right place first.
    if (const std::optional<Target> target = targetFor(window, owner ? owner->window() : nullptr, ownStanding(window)))
        window->move(target->outer.topLeft());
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
