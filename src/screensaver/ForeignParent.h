#pragma once
// A window of ours drawn inside a window that another program owns (the preview area a
// screen-saver host hands us, or the host's own full-screen window): a real X11 embedding, with
// our window filling the other one, following its size, and told when it goes away.
#include <QObject>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <functional>

class QWidget;
class QWindow;

namespace orv {

class ForeignParent : public QObject {
public:
    // How often the other window is looked at: a resize shows and a vanished window ends the
    // program well within a second.
    static constexpr int kPollMilliseconds = 250;

    // `window` becomes a child of the X window `id`, at 0, 0, as large as it; the caller has
    // checked that the window exists. `onGone` runs once when it no longer does.
    ForeignParent(QWidget& window, std::uint32_t id, std::function<void()> onGone);

private:
    void Follow();

    QWidget& m_window;
    std::uint32_t m_id;
    std::function<void()> m_onGone;
    QWindow* m_pParent = nullptr;
    QTimer m_poll;
    QSize m_size;
};

}  // namespace orv
