#include "platform/qt/X11WindowState.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

#include "platform/qt/X11Connection.h"

namespace platform::x11 {

bool Available() { return Connection() != nullptr; }

namespace {

// The program's connection and the top-level `window`'s X11 window; a null connection off X11.
std::pair<xcb_connection_t*, xcb_window_t> Native(QWidget& window) {
    xcb_connection_t* c = Connection();
    return {c, c ? static_cast<xcb_window_t>(window.window()->winId()) : xcb_window_t{XCB_WINDOW_NONE}};
}

// Sends the window manager a request of `type` about the window, with its data words.
void AskWindowManager(xcb_connection_t* c, xcb_window_t id, xcb_atom_t type, std::initializer_list<std::uint32_t> data) {
    auto tree = Wrap(xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
    if (!tree) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(c, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// Asks the window manager to add (`on`) or remove `entry` of the window's _NET_WM_STATE (source 1,
// an application).
void AskNetWmState(xcb_connection_t* c, xcb_window_t id, xcb_atom_t netWmState, xcb_atom_t entry, bool on) {
    AskWindowManager(c, id, netWmState, {on ? 1u : 0u, entry, 0, 1});
}

bool Mapped(xcb_connection_t* c, xcb_window_t id) {
    auto attributes = Wrap(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

// True when the window manager running names `atom` among what it supports.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
    const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED", true);
    if (supported == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) return false;
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return std::find(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4, atom) !=
           atoms + xcb_get_property_value_length(reply.get()) / 4;
}

// _NET_WM_DESKTOP's value for a window on every desktop.
constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;
// WM_HINTS: nine words, the first the flags; the urgency hint's flag (ICCCM 4.1.2.4).
constexpr std::uint32_t kWmHintsWords = 9;
constexpr std::uint32_t kUrgencyHint = 1u << 8;

}  // namespace

void SetNetWmState(QWidget& window, const char* state, bool on) {
    const auto [c, id] = Native(window);
    if (!c) return;
    const xcb_atom_t netWmState = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t entry = Atom(c, state);
    if (netWmState == XCB_ATOM_NONE || entry == XCB_ATOM_NONE) return;

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (!Mapped(c, id) || !Supported(c, root, netWmState)) {
        // Not mapped yet, or no window manager keeps the state: the property, merged with what is
        // there already.
        std::vector<xcb_atom_t> atoms;
        auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, id, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr));
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            atoms.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        }
        std::erase(atoms, entry);
        if (on) atoms.push_back(entry);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    } else {
        // Mapped: the window manager is asked.
        AskNetWmState(c, id, netWmState, entry, on);
    }
    xcb_flush(c);
}

namespace {

// A window's (or the root window's) CARDINAL property; nothing when it has none.
std::optional<std::uint32_t> Cardinal(xcb_connection_t* c, xcb_window_t id, xcb_atom_t atom) {
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, id, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// The current desktop (_NET_CURRENT_DESKTOP on the root window); nothing without one.
std::optional<std::uint32_t> CurrentDesktop(xcb_connection_t* c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    return Cardinal(c, root, Atom(c, "_NET_CURRENT_DESKTOP"));
}

// Watches the desktop a window manager gives a window as it takes it on: one that places it on a
// desktop the user is not on is asked once to put it on every desktop. The desktop may come after
// the window is mapped (KWin sets it once it has mapped the window), so the watch lasts as long as
// the window, or until it asked.
class DesktopWatch : public QObject, public QAbstractNativeEventFilter {
public:
    DesktopWatch(QWidget& window, xcb_connection_t* c, xcb_window_t id, xcb_atom_t desktop)
        : QObject(&window), c_(c), id_(id), desktop_(desktop) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (done_ || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto kind = event->response_type & 0x7F;
        if (kind == XCB_MAP_NOTIFY && reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == id_) {
            // Where the window manager put it by the time it mapped it.
            Check();
        } else if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == id_ && notify->atom == desktop_ && notify->state == XCB_PROPERTY_NEW_VALUE) Check();
        }
        return false;
    }

private:
    void Check() {
        const auto placed = Cardinal(c_, id_, desktop_);
        const auto current = CurrentDesktop(c_);
        if (!placed || *placed == kEveryDesktop || (current && *placed == *current)) return;
        AskWindowManager(c_, id_, desktop_, {kEveryDesktop, 1});
        xcb_flush(c_);
        done_ = true;
        deleteLater();
    }

    xcb_connection_t* c_;
    xcb_window_t id_;
    xcb_atom_t desktop_;
    bool done_ = false;
};

// Calls `changed` whenever a property of the root window among `atoms` changes, for as long as
// `owner` lives.
class RootPropertyWatch : public QObject, public QAbstractNativeEventFilter {
public:
    RootPropertyWatch(QObject& owner, xcb_connection_t* c, std::vector<xcb_atom_t> atoms, std::function<void()> changed)
        : QObject(&owner), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root), atoms_(std::move(atoms)),
          changed_(std::move(changed)) {
        // The root window's property changes reach the program (Qt asks for them too; the mask is
        // the program's own, so what Qt asked for stays).
        auto attributes = Wrap(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr));
        const std::uint32_t mask[] = {(attributes ? attributes->your_event_mask : 0u) | XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, mask);
        xcb_flush(c);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == root_ && std::find(atoms_.begin(), atoms_.end(), notify->atom) != atoms_.end())
            QTimer::singleShot(0, this, [this] { changed_(); });
        return false;
    }

private:
    xcb_window_t root_;
    std::vector<xcb_atom_t> atoms_;
    std::function<void()> changed_;
};

}  // namespace

void ShowOnEveryDesktop(QWidget& window) {
    const auto [c, id] = Native(window);
    if (!c) return;
    const xcb_atom_t desktop = Atom(c, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE) return;
    // Read as the window manager takes the window on. The window manager is asked only when it
    // placed the window elsewhere: openbox moves a window's whole family of windows together, and
    // would take the countdown window to every desktop with it.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &kEveryDesktop);
    xcb_flush(c);
    new DesktopWatch(window, c, id, desktop);
}

bool ActiveByWindowManager(QWidget& window) {
    const auto [c, id] = Native(window);
    if (!c) return true;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW", true);
    // No window manager that keeps the active window: having the keyboard is all there is.
    if (active == XCB_ATOM_NONE || !Supported(c, root, active)) return true;
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return false;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get())) == id;
}

void WatchActiveWindow(QWidget& window, std::function<void()> changed) {
    const auto [c, id] = Native(window);
    if (!c) return;
    const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE) return;
    new RootPropertyWatch(window, c, {active}, std::move(changed));
}

void SetUrgent(QWidget& window, bool on) {
    const auto [c, id] = Native(window);
    if (!c) return;
    // The hints Qt wrote (input, initial state, group) stay; only the urgency flag changes.
    std::uint32_t hints[kWmHintsWords] = {};
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kWmHintsWords), nullptr));
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_WM_HINTS) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const auto words = std::min<std::size_t>(kWmHintsWords, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4);
        std::copy(data, data + words, hints);
    }
    hints[0] = on ? hints[0] | kUrgencyHint : hints[0] & ~kUrgencyHint;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kWmHintsWords, hints);
    xcb_flush(c);
    SetNetWmState(window, "_NET_WM_STATE_DEMANDS_ATTENTION", on);
}

void AskToActivate(QWidget& window) {
    const auto [c, id] = Native(window);
    if (!c) return;
    const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE) return;
    // Source 1, an application; no time of the user's own input comes with it.
    AskWindowManager(c, id, active, {1, XCB_CURRENT_TIME, 0});
    xcb_flush(c);
}

void KeepInWindowSwitcher(QWidget& window) {
    const auto [c, id] = Native(window);
    if (!c) return;
    const xcb_atom_t netWmState = Atom(c, "_NET_WM_STATE");
    if (netWmState == XCB_ATOM_NONE) return;
    for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        if (const xcb_atom_t entry = Atom(c, state); entry != XCB_ATOM_NONE) AskNetWmState(c, id, netWmState, entry, false);
    xcb_flush(c);
}

void SetTransientFor(const QWindow& window, const QWindow& owner) {
    xcb_connection_t* c = Connection();
    if (!c || !window.handle() || !owner.handle()) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto ownerId = static_cast<xcb_window_t>(owner.winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    xcb_flush(c);
}

std::optional<bool> Floating(const QWidget& window) {
    xcb_connection_t* c = Connection();
    const QWindow* native = window.windowHandle();
    if (!c || !native || !native->handle()) return std::nullopt;
    // i3 names its socket on the root window; the floating mark is only read under i3.
    const xcb_atom_t socket = Atom(c, "I3_SOCKET_PATH", true);
    const xcb_atom_t mark = Atom(c, "I3_FLOATING_WINDOW", true);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (socket == XCB_ATOM_NONE || !screen) return std::nullopt;
    auto i3 = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, socket, XCB_ATOM_ANY, 0, 0), nullptr));
    if (!i3 || i3->type == XCB_ATOM_NONE) return std::nullopt;
    if (mark == XCB_ATOM_NONE) return false;
    const auto id = static_cast<xcb_window_t>(native->winId());
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, id, mark, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return false;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) != 0;
}

void RequestGeometry(const QWidget& window, const QRect& client) {
    xcb_connection_t* c = Connection();
    const QWindow* native = window.windowHandle();
    if (!c || !native || !native->handle()) return;
    // The X server counts device pixels.
    const double ratio = native->devicePixelRatio();
    const auto device = [ratio](int pixels) { return static_cast<std::uint32_t>(std::lround(pixels * ratio)); };
    const std::uint32_t values[] = {device(client.x()), device(client.y()), device(client.width()), device(client.height())};
    xcb_configure_window(c, static_cast<xcb_window_t>(native->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
}

namespace {

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), when the window manager has set it.
std::optional<QMargins> ReadFrameExtents(xcb_connection_t* c, xcb_window_t id, xcb_atom_t extents) {
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
}

// A connection of our own to the display, closed when it goes. The X server destroys the windows
// a connection made when it closes.
using OwnConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// Makes a window that is never shown and asks the window manager (`request`,
// _NET_REQUEST_FRAME_EXTENTS) to set the frame it would give it; the window's id. The answer comes
// as a change of the window's property.
xcb_window_t RequestFrameExtents(xcb_connection_t* c, const xcb_screen_t& screen, xcb_atom_t request) {
    const xcb_window_t probe = xcb_generate_id(c);
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen.root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen.root_visual, XCB_CW_EVENT_MASK, mask);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = request;
    xcb_send_event(c, 0, screen.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return probe;
}

// True when the events waiting on the connection (all read and dropped) hold a change of the
// window's property `atom`.
bool PropertyChanged(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom) {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            changed = changed || (notify->window == window && notify->atom == atom);
        }
        std::free(event);
    }
    return changed;
}

// The probe's _NET_FRAME_EXTENTS (`extents`) once the window manager has set it, waiting for its
// change for at most `wait`; nothing when it did not come in time.
std::optional<QMargins> AwaitFrameExtents(xcb_connection_t* c, xcb_window_t probe, xcb_atom_t extents,
                                          std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    std::optional<QMargins> answer = ReadFrameExtents(c, probe, extents);
    while (!answer && !xcb_connection_has_error(c)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
        if (PropertyChanged(c, probe, extents)) answer = ReadFrameExtents(c, probe, extents);
    }
    return answer;
}

}  // namespace

QMargins FrameExtents(std::chrono::milliseconds wait) {
    // A connection of our own, and a window of our own that is never shown: the window manager's
    // answer comes as a change of that window's property, an event that reaches us and not Qt's
    // event queue, and no window of the program is made before its time.
    if (!Connection()) return {};
    const OwnConnection own(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(own.get())) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own.get())).data;
    const xcb_atom_t request = Atom(own.get(), "_NET_REQUEST_FRAME_EXTENTS");
    if (!screen || !Supported(own.get(), screen->root, request)) return {};
    const xcb_window_t probe = RequestFrameExtents(own.get(), *screen, request);
    return AwaitFrameExtents(own.get(), probe, Atom(own.get(), "_NET_FRAME_EXTENTS"), wait).value_or(QMargins());
}

}  // namespace platform::x11
