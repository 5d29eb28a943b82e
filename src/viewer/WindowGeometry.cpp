#include "viewer/WindowGeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/qt/DesktopAbilities.h"
#include "platform/qt/Twips.h"
#include "platform/qt/X11WindowState.h"

namespace orv {

namespace {

std::int32_t ToTwips(int pixels, double dpi) {
    const double t = std::nearbyint(platform::twips::FromPixels(pixels, dpi));
    return static_cast<std::int32_t>(std::clamp(t, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

int ToPixels(std::int32_t twips, double dpi) {
    const double p = std::nearbyint(platform::twips::ToPixels(twips, dpi));
    return static_cast<int>(std::clamp(p, -1e7, 1e7));
}

// Whether the whole of `rect` lies on the screens (on one, or spread over several).
bool WholeOnScreens(const QRect& rect, const std::vector<ScreenArea>& screens) {
    QRegion shown;
    for (const ScreenArea& s : screens) shown += s.whole;
    return QRegion(rect).subtracted(shown).isEmpty();
}

long long Area(const QRect& r) { return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

long long SquaredDistance(const QPoint& a, const QPoint& b) {
    const long long dx = a.x() - b.x();
    const long long dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// The screen a window is on or nearest to: the one it overlaps most, else the one whose centre is
// closest to the window's.
const ScreenArea& NearestScreen(const QRect& window, const std::vector<ScreenArea>& screens) {
    const ScreenArea* nearest = &screens.front();
    for (const ScreenArea& s : screens) {
        const long long overlap = Area(s.whole.intersected(window));
        const long long best = Area(nearest->whole.intersected(window));
        if (overlap > best || (overlap == best && overlap == 0 &&
                               SquaredDistance(s.whole.center(), window.center()) <
                                   SquaredDistance(nearest->whole.center(), window.center())))
            nearest = &s;
    }
    return *nearest;
}

QRect WorkArea(const ScreenArea& screen) { return screen.work.isValid() ? screen.work : screen.whole; }

// The window's size brought into what the screens can show: a side shorter than kLeastSide takes
// that side of a new countdown's window on the nearest screen. (A side that is too long is made
// smaller when the window is brought onto its screen.)
QSize UsableSize(const QRect& window, const std::vector<ScreenArea>& screens) {
    if (window.width() >= kLeastSide && window.height() >= kLeastSide) return window.size();
    const ScreenArea& nearest = NearestScreen(window, screens);
    const QRect work = WorkArea(nearest);
    const int freshWidth = static_cast<int>(std::lround(nearest.whole.width() * kNewWindowShare));
    const int freshHeight = static_cast<int>(std::lround(freshWidth * kNewWindowShare));
    return {window.width() < kLeastSide ? std::min(freshWidth, work.width()) : window.width(),
            window.height() < kLeastSide ? std::min(freshHeight, work.height()) : window.height()};
}

// Whether every corner of `outer` lies in some screen's work area (a window spread over two
// screens fits this way, though it is larger than either).
bool CornersInWorkAreas(const QRect& outer, const std::vector<ScreenArea>& screens) {
    const auto inSome = [&](const QPoint& p) {
        return std::any_of(screens.begin(), screens.end(), [&](const ScreenArea& s) { return WorkArea(s).contains(p); });
    };
    return inSome(outer.topLeft()) && inSome(outer.topRight()) && inSome(outer.bottomLeft()) &&
           inSome(outer.bottomRight());
}

// Calls `onScreen` whenever the widget's native window comes on the screen (is exposed), and
// `onMoved` whenever the widget is moved or sized. The native window is made when the widget is
// first shown, and made again when its flags change.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWidget& widget, std::function<void()> onScreen, std::function<void()> onMoved)
        : m_Widget(widget), m_OnScreen(std::move(onScreen)), m_OnMoved(std::move(onMoved)) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_Widget) {
            if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) Follow();
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize) m_OnMoved();
        } else if (event->type() == QEvent::Expose && watched == m_Native && m_Native->isExposed()) {
            m_OnScreen();
        }
        return false;
    }

private:
    void Follow() {
        QWindow* native = m_Widget.windowHandle();
        if (!native || native == m_Native) return;
        m_Native = native;
        native->installEventFilter(this);
    }

    QWidget& m_Widget;
    std::function<void()> m_OnScreen;
    std::function<void()> m_OnMoved;
    QPointer<QWindow> m_Native;
};

}  // namespace

UserChanges UserChangesOf(const QRect& asked, const QRect& placed, const QRect& now, bool placeReadable,
                          std::optional<bool> laidOut) {
    // The desktop lays the window out (a tile, full screen) and goes on doing so (the next
    // layout): what the window is now is the desktop's doing, not the user's.
    if (laidOut.value_or(placed.size() != asked.size())) return {};
    UserChanges changes;
    changes.size = now.size() != placed.size();
    changes.place = placeReadable && now.topLeft() != asked.topLeft() && now.topLeft() != placed.topLeft();
    return changes;
}

QRect PlaceOnScreens(const QRect& requested, const std::vector<ScreenArea>& screens, const QMargins& frame) {
    if (screens.empty()) return requested;
    const QRect window(requested.topLeft(), UsableSize(requested, screens));
    const QRect work = WorkArea(NearestScreen(window.marginsAdded(frame), screens));
    // The room for the client area: the work area less the frame.
    const QSize room(std::max(1, work.width() - frame.left() - frame.right()),
                     std::max(1, work.height() - frame.top() - frame.bottom()));
    const bool fits = (window.width() <= room.width() && window.height() <= room.height()) ||
                      CornersInWorkAreas(window.marginsAdded(frame), screens);
    if (fits && WholeOnScreens(window.marginsAdded(frame), screens)) return window;
    QRect placed = QRect(window.topLeft(), QSize(std::min(window.width(), room.width()), std::min(window.height(), room.height())))
                       .marginsAdded(frame);
    // A frame wider or taller than the work area cannot lie in it whole: its left and top edges
    // (the title bar, the window menu) stay in it, where the bounds would otherwise cross.
    placed.moveLeft(std::clamp(placed.left(), work.left(), std::max(work.left(), work.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), work.top(), std::max(work.top(), work.bottom() - placed.height() + 1)));
    return placed.marginsRemoved(frame);
}

QMargins WindowGeometry::Frame() const {
    // A shown window has its frame; a borderless one has none; for one that is not shown yet the
    // window manager is asked, and answers at once (the wait only bounds one that never does).
    if (m_Window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    if (m_Window.isVisible()) {
        const QRect outer = m_Window.frameGeometry();
        const QRect client = m_Window.geometry();
        return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                outer.bottom() - client.bottom()};
    }
    const QMargins device = platform::x11::FrameExtents(std::chrono::seconds(2));
    // The X server counts device pixels; the window is placed in Qt's (scaled) ones.
    const double ratio = m_Window.devicePixelRatioF();
    const auto scaled = [ratio](int pixels) { return static_cast<int>(std::ceil(pixels / ratio)); };
    return {scaled(device.left()), scaled(device.top()), scaled(device.right()), scaled(device.bottom())};
}

WindowGeometry::WindowGeometry(QWidget& window)
    : m_Window(window),
      m_Watch(std::make_unique<ExposeWatch>(window, [this] { OnScreen(); }, [this] { Moved(); })) {}

WindowGeometry::~WindowGeometry() = default;

bool WindowGeometry::Exposed() const {
    const QWindow* native = m_Window.windowHandle();
    return m_Window.isVisible() && native && native->isExposed();
}

std::optional<bool> WindowGeometry::LaidOut(const Applied& applied) {
    if (applied.floating) return !*applied.floating;
    if (applied.placed) return applied.placed->size() != applied.client.size();
    return std::nullopt;
}

void WindowGeometry::OnScreen() {
    if (!m_Applied || m_Applied->placed) return;
    m_Applied->placed = m_Window.geometry();
    m_Applied->floating = platform::x11::Floating(m_Window);
    if (m_Applied->floating.value_or(false)) Floated();
}

void WindowGeometry::Moved() {
    // A window manager that tells whether it floats the window (i3) floats a tile, or tiles a
    // floating window, when the user toggles it: a floating window is placed as it is when it
    // comes on the screen floating, and a tile is again the desktop's doing.
    if (!m_Applied || !m_Applied->placed || !Exposed()) return;
    const std::optional<bool> floating = platform::x11::Floating(m_Window);
    if (!floating || floating == m_Applied->floating) return;
    m_Applied->floating = floating;
    m_Applied->placed = m_Window.geometry();
    if (*floating) Floated();
}

void WindowGeometry::Floated() {
    // i3 puts the frame's corner of a window it floats where the program asked for the client
    // area's (it does not keep the window's place under the frame, its static gravity), and sets no
    // frame extents to tell by how much: the window would stand off by the frame's left and top
    // widths (its border, and the title bar over it), and by as much again each time it is closed
    // and opened. A request to place a floating window it takes for the client area, exactly: the
    // window is placed where the program asked. That is no change of the user's; a move or a size
    // change after it is.
    m_Applied->placed = m_Applied->client;
    platform::x11::RequestGeometry(m_Window, m_Applied->client);
}

TwipsRect WindowGeometry::Read() const {
    const QRect client = m_Window.geometry();
    const double dpiX = m_Window.logicalDpiX();
    const double dpiY = m_Window.logicalDpiY();
    const TwipsRect read{ToTwips(client.x(), dpiX), ToTwips(client.y(), dpiY), ToTwips(client.width(), dpiX),
                         ToTwips(client.height(), dpiY)};
    if (!m_Applied) return read;
    // What the user did not change reads as the very values given. A window closed before it came
    // on the screen is as it was asked to be.
    const UserChanges changed = UserChangesOf(m_Applied->client, m_Applied->placed.value_or(m_Applied->client), client,
                                              platform::desktop::Current().placesWindows, LaidOut(*m_Applied));
    TwipsRect kept = m_Applied->twips;
    if (changed.place) {
        kept.left = read.left;
        kept.top = read.top;
    }
    if (changed.size) {
        kept.width = read.width;
        kept.height = read.height;
    }
    return kept;
}

void WindowGeometry::Apply(const TwipsRect& rect) {
    const double dpiX = m_Window.logicalDpiX();
    const double dpiY = m_Window.logicalDpiY();
    ApplyPixels(QRect(ToPixels(rect.left, dpiX), ToPixels(rect.top, dpiY), std::max(1, ToPixels(rect.width, dpiX)),
                      std::max(1, ToPixels(rect.height, dpiY))),
                rect);
}

void WindowGeometry::ApplyPixels(const QRect& client, const TwipsRect& twips) {
    // A window on the screen stays there, and the desktop answers this request as it answered the
    // last: one that chose the size itself keeps doing so; one that gave the size asked for gives
    // this one. A window yet to come on the screen is placed by the desktop as it comes.
    std::optional<QRect> placed;
    std::optional<bool> floating;
    const bool desktopSized = m_Applied && LaidOut(*m_Applied).value_or(false);
    if (Exposed()) {
        if (desktopSized) placed = m_Applied->placed;
        if (m_Applied) floating = m_Applied->floating;
    }
    m_Window.setGeometry(client);
    if (Exposed() && !desktopSized) placed = m_Window.geometry();
    m_Applied = Applied{twips, m_Window.geometry(), placed, floating};
}

void WindowGeometry::ApplyOnScreen(const TwipsRect& rect) {
    const double dpiX = m_Window.logicalDpiX();
    const double dpiY = m_Window.logicalDpiY();
    QRect wanted(ToPixels(rect.left, dpiX), ToPixels(rect.top, dpiY), std::max(1, ToPixels(rect.width, dpiX)),
                 std::max(1, ToPixels(rect.height, dpiY)));
    std::vector<ScreenArea> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back({screen->geometry(), screen->availableGeometry()});
    if (!platform::desktop::Current().placesWindows) {
        // The desktop chooses the place: only the size is made to fit (as the window would at the
        // start of the first screen's work area), and the stored place is kept as it is.
        if (!screens.empty()) wanted.moveTopLeft(WorkArea(screens.front()).topLeft());
        const QSize fitted = PlaceOnScreens(wanted, screens, Frame()).size();
        Apply(fitted == wanted.size() ? rect
                                      : TwipsRect{rect.left, rect.top, ToTwips(fitted.width(), dpiX),
                                                  ToTwips(fitted.height(), dpiY)});
        return;
    }
    const QRect placed = PlaceOnScreens(wanted, screens, Frame());
    if (placed == wanted) {
        Apply(rect);
        return;
    }
    // The new place is the program's own choice, not the desktop's: it reads back as other values
    // than the stored ones, so the closing saves it.
    ApplyPixels(placed, TwipsRect{ToTwips(placed.x(), dpiX), ToTwips(placed.y(), dpiY), ToTwips(placed.width(), dpiX),
                                  ToTwips(placed.height(), dpiY)});
}

}  // namespace orv
