#include "screensaver/ForeignParent.h"

#include <QWidget>
#include <QWindow>

#include "screensaver/X11Windows.h"

namespace orv {

ForeignParent::ForeignParent(QWidget& window, std::uint32_t id, std::function<void()> onGone)
    : m_window(window), m_id(id), m_onGone(std::move(onGone)) {
    // Qt knows nothing of the other window's size (it says 0 x 0): the X server is asked.
    // The foreign window's stand-in lives as long as the program: our window's own QWindow is
    // its child, and would go with it.
    m_pParent = QWindow::fromWinId(static_cast<WId>(id));
    m_window.setAttribute(Qt::WA_NativeWindow);
    m_window.winId();
    m_window.windowHandle()->setParent(m_pParent);
    m_size = x11windows::WindowSize(id).value_or(QSize());
    m_window.setGeometry(0, 0, m_size.width(), m_size.height());
    m_window.show();
    m_poll.setInterval(kPollMilliseconds);
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { Follow(); });
    m_poll.start();
}

void ForeignParent::Follow() {
    const std::optional<QSize> size = x11windows::WindowSize(m_id);
    if (!size) {
        m_poll.stop();
        if (m_onGone) m_onGone();
        return;
    }
    if (*size != m_size) {
        m_size = *size;
        m_window.setGeometry(0, 0, m_size.width(), m_size.height());
    }
}

}  // namespace orv
