#include "platform/qt/WindowOwner.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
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

// Makes the shown or hidden top-level `window` transient for `owner` (or for the modal window
// that would block it: AnswerableOwner), and tells a window manager when the window is shown.
void Link(QWindow& window, QWindow* owner) {
    owner = AnswerableOwner(window, owner);
    if (!owner || owner == &window || window.isAncestorOf(owner, QWindow::IncludeTransients)) return;
    window.setTransientParent(owner);
    if (window.isVisible()) x11::SetTransientFor(window, *owner);
    WatchOwner(*owner);
}

// The windows transient for `closing`, a window that goes off the screen, keep their place above
// the windows it belonged to: each is linked to the nearest of them still shown (a help window
// opened from Startup Options over the alarm window stays over the alarm window when Startup
// Options closes). The links change once the closing is done, when the modal windows left are
// known.
void RelinkTransientsOf(QWindow& closing) {
    QPointer<QWindow> next;
    for (QWindow* w = closing.transientParent(); w && !next; w = w->transientParent())
        if (w->isVisible()) next = w;
    if (!next) return;
    std::vector<QPointer<QWindow>> transients;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w != &closing && w->transientParent() == &closing && w->isVisible()) transients.emplace_back(w);
    if (transients.empty()) return;
    QTimer::singleShot(0, next, [next, transients] {
        for (const QPointer<QWindow>& w : transients) {
            // Gone, or linked meanwhile to a window on the screen (a deleted owner leaves none).
            if (!w || !w->isVisible() || (w->transientParent() && w->transientParent()->isVisible())) continue;
            if (next && next->isVisible()) Link(*w, next);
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

// The keyboard keeper: a window that takes the keyboard while a modal window blocks it hands it
// on to the modal window.
void HandToModalWindow(QWindow* focus) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!focus || !modal || !modal->isVisible() || !BlockedBy(*focus, *modal)) return;
    modal->requestActivate();
}

constexpr const char* kKeeperName = "platformKeyboardKeeper";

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
    QGuiApplication* app = qGuiApp;
    if (!app || app->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly)) return;
    auto* keeper = new QObject(app);
    keeper->setObjectName(kKeeperName);
    QObject::connect(app, &QGuiApplication::focusWindowChanged, keeper, &HandToModalWindow);
}

}  // namespace platform
