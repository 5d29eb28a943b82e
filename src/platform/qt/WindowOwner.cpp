#include "platform/qt/WindowOwner.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/X11WindowState.h"

namespace platform {
namespace {

// Transient links never run this deep; the bound only keeps a loop of links from hanging.
constexpr int kDeepest = 64;

// The window `window` belongs to: its parent, or else the window it is transient for.
const QWindow* Above(const QWindow* window) { return window->parent() ? window->parent() : window->transientParent(); }

// How many windows `window` is transient for, one above the other.
int TransientDepth(const QWidget& window) {
    int depth = 0;
    for (const QWindow* w = window.windowHandle(); w && depth < kDeepest; w = w->transientParent()) ++depth;
    return depth;
}

// True when `window` is `below` or transient for it (directly or through others), so lies above it.
bool OnOrAbove(const QWidget& window, const QWidget& below) {
    int depth = 0;
    for (const QWindow* w = window.windowHandle(); w && depth < kDeepest; w = w->transientParent(), ++depth)
        if (w == below.windowHandle()) return true;
    return false;
}

// True when `window` or a window it is transient for (directly or through others) keeps itself
// above the others: a window manager keeps it in the layer above the normal one, with the windows
// transient for it.
bool InLayerAbove(const QWidget& window) {
    int depth = 0;
    for (const QWindow* w = window.windowHandle(); w && depth < kDeepest; w = w->transientParent(), ++depth)
        if (w->flags().testFlag(Qt::WindowStaysOnTopHint)) return true;
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The visible window of the program that keeps itself above the others and is transient for the
// fewest windows (the alarm window rather than a dialog opened over it, which may close sooner),
// other than `except`; null when there is none.
QWidget* LowestOnTop(const QWidget* except) {
    QWidget* onTop = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == except || !window->isVisible() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip || !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            continue;
        if (!onTop || TransientDepth(*window) < TransientDepth(*onTop)) onTop = window;
    }
    return onTop;
}

QWidget* OwnerWindowExcept(QWidget* opener, const QWidget* except) {
    QWidget* own = opener ? opener->window() : QApplication::activeWindow();
    if (own && InLayerAbove(*own)) return own;
    QWidget* onTop = LowestOnTop(except);
    return onTop ? onTop : own;
}

// Whether the modal window `modal` blocks `window`, by the rules Qt keeps its input by: an
// application modal window blocks every window but those that belong to it; a window modal one
// blocks the windows it belongs to (through its parents and the windows it is transient for) and
// every window that belongs to one of them.
bool BlockedBy(const QWindow& window, const QWindow& modal) {
    if (&window == &modal || modal.isAncestorOf(&window, QWindow::IncludeTransients)) return false;
    if (modal.modality() == Qt::ApplicationModal) return true;
    if (modal.modality() != Qt::WindowModal) return false;
    int outer = 0;
    for (const QWindow* w = &window; w && outer < kDeepest; w = Above(w), ++outer) {
        int inner = 0;
        for (const QWindow* m = &modal; m && inner < kDeepest; m = Above(m), ++inner)
            if (m == w) return true;
    }
    return false;
}

// The window a window that keeps itself above the others, about to belong to `owner`, belongs to
// instead: a modal window open below it that blocks `owner` would block it too, and its Ok or any
// key would never reach it (the keyboard keeper hands the keyboard on to the modal window under
// it). It belongs to the newest modal window then, which never blocks a window of its own.
QWindow* AnswerableOwner(const QWindow& window, QWindow* owner) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!owner || !modal || modal == &window || !modal->isVisible() || !window.flags().testFlag(Qt::WindowStaysOnTopHint))
        return owner;
    // A modal window opened over this one belongs to it and lies above it: it may block it.
    if (window.isAncestorOf(modal, QWindow::IncludeTransients)) return owner;
    return BlockedBy(*owner, *modal) ? modal : owner;
}

void WatchOwner(QWindow& owner);

// Whether a window manager is told the window `window` belongs to (WM_TRANSIENT_FOR), as Qt tells
// it for a dialog, a tool window and the like as it maps them. A window of its own (Qt::Window, the
// alarm window) is not: it belongs to its owner for the program's input only (a modal window under
// it never blocks it), and a window manager keeps it apart from that window (its desktop, its
// minimised state, the task bar's list, which leaves out a window that belongs to another).
bool ToldAsTransient(const QWindow& window) { return window.type() != Qt::Window; }

// Makes the shown or hidden top-level `window` transient for `owner` (or for the modal window
// that would block it: AnswerableOwner), and tells a window manager when the window is shown.
void Link(QWindow& window, QWindow* owner) {
    owner = AnswerableOwner(window, owner);
    if (!owner || owner == &window || window.isAncestorOf(owner, QWindow::IncludeTransients)) return;
    window.setTransientParent(owner);
    if (window.isVisible() && ToldAsTransient(window)) x11::SetTransientFor(window, *owner);
    WatchOwner(*owner);
}

// The windows transient for `closing`, a window that goes off the screen, keep their place above
// the windows it belonged to: each is linked to the nearest of them still shown (a help window
// opened from Startup Options over the alarm window stays over the alarm window when Startup
// Options closes). The links change once the closing is done, when the modal windows left are
// known, and when the windows it belonged to are known as well: a modal dialog and the window that
// opened it may close in the same turn, and the windows over the dialog then pass over both.
void RelinkTransientsOf(QWindow& closing) {
    std::vector<QPointer<QWindow>> below;
    for (QWindow* w = closing.transientParent(); w && below.size() < static_cast<std::size_t>(kDeepest); w = w->transientParent()) below.emplace_back(w);
    if (below.empty()) return;
    std::vector<QPointer<QWindow>> transients;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w != &closing && w->transientParent() == &closing && w->isVisible()) transients.emplace_back(w);
    if (transients.empty()) return;
    QTimer::singleShot(0, qApp, [below, transients] {
        QWindow* next = nullptr;
        for (const QPointer<QWindow>& w : below)
            if (w && w->isVisible()) {
                next = w;
                break;
            }
        if (!next) return;
        for (const QPointer<QWindow>& w : transients) {
            // Gone, or linked meanwhile to a window on the screen (a deleted owner leaves none).
            if (!w || !w->isVisible() || (w->transientParent() && w->transientParent()->isVisible())) continue;
            Link(*w, next);
        }
    });
}

constexpr const char* kWatchedProperty = "platformOwnerWatched";

// Relinks the windows transient for `owner` whenever it goes off the screen (once per window).
void WatchOwner(QWindow& owner) {
    if (owner.property(kWatchedProperty).toBool()) return;
    owner.setProperty(kWatchedProperty, true);
    QObject::connect(&owner, &QWindow::visibleChanged, &owner, [w = &owner](bool visible) {
        if (!visible) RelinkTransientsOf(*w);
    });
}

// True for a menu or a tool tip: a window that places itself, which the window manager never gives
// the keyboard (a menu holds it while it is open).
bool IsPopup(const QWindow& window) {
    const Qt::WindowType type = window.type();
    return type == Qt::Popup || type == Qt::ToolTip;
}

// True when neither `window` nor a window it is transient for (directly or through others) keeps
// itself above the others: a window manager keeps it in the normal layer.
bool InNormalLayer(const QWindow& window) {
    int depth = 0;
    for (const QWindow* w = &window; w && depth < kDeepest; w = w->transientParent(), ++depth)
        if (w->flags().testFlag(Qt::WindowStaysOnTopHint)) return false;
    return true;
}

// A window kept reachable from the keyboard (KeepReachableByKeyboard), and the windows of the
// program that had the keyboard while it was shown besides it and the windows it covers, the
// latest last (with the one that had it as it opened first).
struct Reachable {
    QPointer<QWidget> window;
    std::vector<QPointer<QWindow>> had;
    // Set as it closes, once the keyboard was handed back (ReturnKeyboardBeforeClosing): it covers
    // nothing any more, and its going hands nothing back again.
    bool closing = false;
    // The window the keyboard was handed back to as it closed, and the windows it belonged to
    // then. Some window managers (xfwm4, fluxbox) give the keyboard of a window that goes to the
    // window it belonged to, after the program's own request or instead of it; until the user's
    // next key or click in the program, a window it covered that takes the keyboard so hands it on
    // to the one it went back to. The window itself may be gone by then (the alarm window is
    // deleted as it closes).
    QPointer<QWindow> returning;
    std::vector<QPointer<QWindow>> belongedTo;

    // The latest window of `had` still shown that `accept` takes; null when there is none.
    template <typename Accept>
    QWindow* Latest(Accept accept) const {
        for (auto it = had.rbegin(); it != had.rend(); ++it)
            if (*it && (*it)->isVisible() && accept(**it)) return it->data();
        return nullptr;
    }
    // Hands the keyboard back to the latest window still shown that had it, as `own`, this window,
    // closes with it. It names that window as the one it belongs to, too: a window manager that
    // gives the keyboard of a closing window to the window it belonged to then gives it there.
    void HandBack(QWindow& own) {
        QWindow* back = Latest([](const QWindow&) { return true; });
        if (!back) return;
        if (own.isVisible() && ToldAsTransient(own)) x11::SetTransientFor(own, *back);
        back->requestActivate();
        returning = back;
        belongedTo.clear();
        for (QWindow* w = own.transientParent(); w && belongedTo.size() < static_cast<std::size_t>(kDeepest); w = w->transientParent())
            belongedTo.emplace_back(w);
    }
    // Whether `focus`, a window that just took the keyboard, is one this window covered before it
    // closed, and so hands the keyboard on to the window it went back to.
    bool ReturnsFrom(const QWindow& focus) const {
        if (!returning || !returning->isVisible() || &focus == returning) return false;
        if (window && window->isVisible() && !closing) return false;
        for (const QPointer<QWindow>& w : belongedTo)
            if (w == &focus) return true;
        return InNormalLayer(focus);
    }
    void Record(QWindow* focus) {
        had.erase(std::remove_if(had.begin(), had.end(), [focus](const QPointer<QWindow>& w) { return !w || w == focus; }),
                  had.end());
        // Only the latest few matter.
        if (had.size() >= 8) had.erase(had.begin());
        had.emplace_back(focus);
    }
};

std::vector<Reachable>& ReachableWindows() {
    static std::vector<Reachable> windows;
    return windows;
}

// Whether the shown `reachable` covers `focus`, a window of the program that is not a popup: it
// lies under it, as a window it belongs to (directly or through others) or as any window of the
// normal layer. A window that belongs to it, or another window kept above the others and not
// under it (the caption dialog opened before it), it does not cover.
bool Covers(const QWindow& reachable, const QWindow& focus) {
    if (&focus == &reachable || reachable.isAncestorOf(&focus, QWindow::IncludeTransients)) return false;
    if (focus.isAncestorOf(&reachable, QWindow::IncludeTransients)) return true;
    return InNormalLayer(focus);
}

// The window the keyboard that came to `focus` belongs to: the modal window that blocks it; and a
// window kept reachable from the keyboard that covers it (unless a modal window blocks that one
// too), or the window over that one that had the keyboard last.
QWindow* KeyboardTarget(QWindow& focus, bool modalKeeper) {
    QWindow* target = &focus;
    QWindow* modal = QGuiApplication::modalWindow();
    const auto blocked = [modal](const QWindow& w) { return modal && modal->isVisible() && BlockedBy(w, *modal); };
    if (modalKeeper && blocked(*target)) target = modal;
    for (Reachable& r : ReachableWindows()) {
        // Closed with the keyboard: a window it covered that the window manager gave the keyboard
        // to instead of the window it went back to hands it on to that one.
        if (target == &focus && r.ReturnsFrom(*target)) return r.returning.data();
        QWindow* reachable = r.window && r.window->isVisible() && !r.closing ? r.window->windowHandle() : nullptr;
        if (!reachable || blocked(*reachable)) continue;
        if (Covers(*reachable, *target)) {
            QWindow* over = r.Latest([reachable](const QWindow& w) { return reachable->isAncestorOf(&w, QWindow::IncludeTransients); });
            return over ? over : reachable;
        }
        // Where the keyboard goes back to when the window closes.
        if (target == &focus && target != reachable) r.Record(target);
    }
    return target;
}

constexpr const char* kKeeperName = "platformKeyboardKeeper";

// The keyboard keeper: a window that takes the keyboard while a modal window blocks it hands it
// on to the modal window (once KeepKeyboardOnModalWindow ran), and a window that a window kept
// reachable covers hands it on to that one.
class KeyboardKeeper : public QObject {
public:
    explicit KeyboardKeeper(QObject* parent) : QObject(parent) {
        setObjectName(kKeeperName);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (!focus || IsPopup(*focus)) return;
            QWindow* target = KeyboardTarget(*focus, keepOnModal);
            if (target != focus) target->requestActivate();
        });
    }

    static KeyboardKeeper* Installed() {
        QGuiApplication* app = qGuiApp;
        if (!app) return nullptr;
        if (auto* keeper = app->findChild<KeyboardKeeper*>(kKeeperName, Qt::FindDirectChildrenOnly)) return keeper;
        return new KeyboardKeeper(app);
    }

    bool keepOnModal = false;

protected:
    // A window kept reachable: the window that had the keyboard as it opens is the first it may go
    // back to; as it closes with the keyboard, the latest of them still shown takes it back. A
    // window opened over it counts as the latest to have had the keyboard as soon as it shows: the
    // window manager gives it the keyboard a moment later, and a window under the kept one that
    // takes the keyboard meanwhile (the countdown window, as the menu that opened the dialog
    // closes) hands it on to the new window, not back to the kept one under it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The user's own key or click decides where the keyboard is from then on.
        if (event->spontaneous() && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
            for (Reachable& r : ReachableWindows()) r.returning = nullptr;
            return false;
        }
        // A window manager's own showing and hiding (a change of desktop) leaves the keyboard be.
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || event->spontaneous()) return false;
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow()) return false;
        for (Reachable& r : ReachableWindows()) {
            QWindow* own = r.window ? r.window->windowHandle() : nullptr;
            if (!own) continue;
            if (r.window != widget) {
                QWindow* shown = widget->windowHandle();
                if (event->type() == QEvent::Show && shown && !IsPopup(*shown) && r.window->isVisible() &&
                    own->isAncestorOf(shown, QWindow::IncludeTransients))
                    r.Record(shown);
                continue;
            }
            QWindow* focus = QGuiApplication::focusWindow();
            if (event->type() == QEvent::Show) {
                r.had.clear();
                r.closing = false;
                r.returning = nullptr;
                // A menu belongs to the window it was opened from.
                while (focus && IsPopup(*focus)) focus = focus->transientParent();
                if (focus && focus != own) r.Record(focus);
            } else if (!r.closing && (!focus || focus == own)) {
                r.HandBack(*own);
            }
        }
        return false;
    }

public:
    // Whether the keeper watches every window's showing (it does once a window is kept reachable).
    bool watchingAll = false;
};

}  // namespace

QWidget* OwnerWindow(QWidget* opener) { return OwnerWindowExcept(opener, nullptr); }

void SetOwner(QWidget& window, QWidget* opener) {
    QWidget* owner = OwnerWindowExcept(opener, &window);
    // A window never belongs to itself, nor to a window that belongs to it.
    if (!owner || owner == window.window() || OnOrAbove(*owner, window)) return;
    window.winId();
    owner->winId();
    if (window.windowHandle() && owner->windowHandle()) Link(*window.windowHandle(), owner->windowHandle());
}

void KeepKeyboardOnModalWindow() {
    if (KeyboardKeeper* keeper = KeyboardKeeper::Installed()) keeper->keepOnModal = true;
}

void ReturnKeyboardBeforeClosing(QWidget& window) {
    for (Reachable& r : ReachableWindows()) {
        if (r.window != &window || !window.isVisible()) continue;
        QWindow* own = window.windowHandle();
        QWindow* focus = QGuiApplication::focusWindow();
        if (focus && focus != own) return;
        r.closing = true;
        if (own) r.HandBack(*own);
    }
}

void KeepReachableByKeyboard(QWidget& window) {
    KeyboardKeeper* keeper = KeyboardKeeper::Installed();
    if (!keeper) return;
    auto& windows = ReachableWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](const Reachable& r) { return !r.window; }), windows.end());
    for (const Reachable& r : windows)
        if (r.window == &window) return;
    Reachable kept;
    kept.window = &window;
    windows.push_back(std::move(kept));
    if (!keeper->watchingAll) {
        qApp->installEventFilter(keeper);
        keeper->watchingAll = true;
    }
}

}  // namespace platform
