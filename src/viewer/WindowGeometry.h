#pragma once
// The one accessor through which a viewer window is moved, sized and read: the window's client
// area (its place on the screen and its size, without the window manager's frame), in twips
// held as 32-bit values. The same rectangle is read and applied, so a window closed and opened
// again comes back as it was, with or without a window manager and whatever its frame.
//
// The window's place and size are the user's only where the user changed them: a window that
// nobody moved or sized reads back exactly the values it was given (pixels and twips do not
// convert back and forth exactly, so the accessor remembers what it applied), while a move or a
// size change of even one pixel reads as new values. What the desktop does by itself is no
// change: the place it chose as the window came on the screen, and everything a desktop does to
// a window whose size it chose then (a tiling window manager's tile, and the layouts that follow
// as other windows come and go; a window it shows full screen). A tiling window manager that
// floats a window (i3, on the user's toggle or by a rule) and tells so lets the user move and size
// it: what it gives the window as it floats it is its own doing, a change after that the user's.
// A desktop that places windows itself and does not tell the program where (Wayland) never has a
// place of the user's to read.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace orv {

struct TwipsRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// A screen as the placement sees it: its whole area and the part that windows may use.
struct ScreenArea {
    QRect whole;
    QRect work;
};

// A window side shorter than this (pixels) leaves a countdown that cannot be seen or taken hold of.
inline constexpr int kLeastSide = 48;
// A new countdown's window is this share of its screen's width wide, and this share of its width
// high (as the record reader's defaults make it).
inline constexpr double kNewWindowShare = 0.6;

// Where a window (client area, pixels, with the window manager's `frame` around it) is placed on
// these screens. First a side shorter than kLeastSide (a record may hold 0 or a negative size)
// takes that side of a new countdown's window on the nearest screen. The screen the window belongs
// to is the one it overlaps most, else the one whose centre is closest. A window that lies whole on
// the screens, frame and all (on one, or spread over several), and which fits with its frame (in
// that screen's work area, or spread over the work areas of several screens) keeps its place
// exactly. Any other (its title bar off the screens, or a part below or beside them, as a place
// kept from a larger screen or a smaller DPI leaves it) comes onto its screen whole, frame and
// all: inside the work area, made smaller only where it is larger than that area. With no screens
// the window stays as it is.
QRect PlaceOnScreens(const QRect& window, const std::vector<ScreenArea>& screens, const QMargins& frame = {});

// Which of a window's place and size the user changed, from what the program asked for
// (`asked`), what the desktop made of it (`placed`: as the window came on the screen, or as the
// desktop last began or stopped laying it out) and what the window is now (`now`), all client
// areas in pixels. A desktop that lays the window out itself (a tile, full screen) goes on doing
// so: nothing is the user's. Whether it does is what the desktop tells (`laidOut`: i3 tells
// whether a window floats), else whether it gave the window another size than the one asked for.
// Otherwise a size other than the one the desktop gave is the user's, and so is a place other
// than both the one asked for and the one the desktop chose, where the program can read the place
// at all (`placeReadable`).
struct UserChanges {
    bool place = false;
    bool size = false;
    bool operator==(const UserChanges&) const = default;
};
UserChanges UserChangesOf(const QRect& asked, const QRect& placed, const QRect& now, bool placeReadable,
                          std::optional<bool> laidOut = std::nullopt);

class WindowGeometry {
public:
    explicit WindowGeometry(QWidget& window);
    ~WindowGeometry();
    WindowGeometry(const WindowGeometry&) = delete;
    WindowGeometry& operator=(const WindowGeometry&) = delete;

    // The client area in twips.
    TwipsRect Read() const;
    // Moves and sizes the window so that its client area is the rectangle.
    void Apply(const TwipsRect& rect);
    // As Apply, for a stored place: a window that would not lie whole on the screens of this
    // desktop with the window manager's frame, or whose size does not fit its screen, is moved
    // onto the nearest screen and made to fit it (PlaceOnScreens).
    void ApplyOnScreen(const TwipsRect& rect);

private:
    // The window manager's frame around the window, in Qt's pixels (none without one).
    QMargins Frame() const;
    // Moves and sizes the window to the client area `client` (pixels), which reads back as `twips`.
    void ApplyPixels(const QRect& client, const TwipsRect& twips);

    // The window has come on the screen (it is exposed): what it is now is what the desktop made
    // of the geometry it was last given, unless that is known already.
    void OnScreen();
    // The window was moved or sized (by the program, the desktop or the user).
    void Moved();
    // The desktop (i3) floats the window now: it is placed where the program asked for it.
    void Floated();
    // Whether the window is on the screen now.
    bool Exposed() const;

    QWidget& m_Window;
    struct Applied {
        TwipsRect twips;
        QRect client;                 // the client area in pixels, as the program asked for it
        std::optional<QRect> placed;  // what the desktop made of it as the window came on the screen
        std::optional<bool> floating;  // whether the desktop floats the window, where it tells (i3)
    };
    // Whether the desktop lays the window out itself (a tile, full screen); nothing before the
    // window came on the screen.
    static std::optional<bool> LaidOut(const Applied& applied);
    std::optional<Applied> m_Applied;
    // Tells OnScreen when the window comes on the screen (an event filter on its native window).
    std::unique_ptr<QObject> m_Watch;
};

}  // namespace orv
