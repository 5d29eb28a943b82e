#include "stores/qt/frmLoadingData.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

#include "platform/AppInfo.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Twips.h"

namespace orv {

frmLoadingData::frmLoadingData(QWidget* parent)
    : QDialog(parent,
              // A fixed border with a title and nothing to close, minimise or maximise it by; a tool
              // window stays out of the task bar.
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_eo1Progress(new QProgressBar(this)) {
    setObjectName("frmLoadingData");
    setWindowTitle(platform::ToQ(platform::kProductName));
    setModal(false);
    // The system's window colours: window background and window text.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);

    const int width = platform::twips::ToPixelEdge(kWidthTwips, logicalDpiX());
    const int height = platform::twips::ToPixelEdge(kHeightTwips, logicalDpiY());
    setFixedSize(width, height);

    m_eo1Progress->setObjectName("eo1Progress");
    m_eo1Progress->setGeometry(0, 0, width, height);
    m_eo1Progress->setRange(0, 100);
    m_eo1Progress->setValue(0);
    m_eo1Progress->setTextVisible(true);
    m_eo1Progress->setAlignment(Qt::AlignCenter);
    m_eo1Progress->setFormat(QString());
}

void frmLoadingData::Redraw() {
    m_eo1Progress->repaint();
    // Let the window system put the window up before the writer goes on with its work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmLoadingData::Show(const std::string& caption) {
    m_eo1Progress->setFormat(platform::ToQ(caption));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    setCursor(Qt::WaitCursor);
    show();
    Redraw();
}

void frmLoadingData::SetPercent(int percent) {
    m_eo1Progress->setValue(std::clamp(percent, 0, 100));
    Redraw();
}

void frmLoadingData::Close() {
    unsetCursor();
    hide();
}

}  // namespace orv
