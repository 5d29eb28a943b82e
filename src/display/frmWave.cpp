/*
 * Plays one wave or MP3 file in a small fixed-size window and shows how far it has got on a scroll
 * bar running from 0 to 100. The first showing runs Form_Load, which opens m_sFileName and starts
 * it playing; if the open fails, the window is never shown. Progress reaches mciWave_StatusUpdate
 * two ways: from the control's status events every 50 ms and from Timer1 once a second. Dragging
 * the thumb moves playback to that share of the length. Closing or destroying the window stops
 * both and closes the device, and m_bLoaded keeps each load paired with one unload.
 */
#include "display/frmWave.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <cmath>
#include <cstdio>

#include "display/MultimediaControl.h"
#include "display/TwipsPlacement.h"
#include "platform/Text.h"
#include "display/QtTranslateForm.h"
#include "platform/qt/Twips.h"
#include "support/modMCI.h"
#include "support/modTranslation.h"

namespace orv {

namespace {

// Timer1 keeps the bar moving even while the control's status events are switched off.
constexpr int kTimerInterval = 1000;    // milliseconds between the window's own refreshes
constexpr int kStatusInterval = 50;     // milliseconds between the control's status events

// "0.00" of a number of seconds.
QString TwoDecimals(double seconds) {
    // Sixty-four characters easily hold any sound length in seconds with two decimals.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return QString::fromLatin1(text);
}

// Whole number nearest to the value, halves to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// The media device is moved into the control, which owns whatever player the window drives.
frmWave::frmWave(QWidget* parent, std::shared_ptr<platform::MediaDevice> device)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_hsbWave(new QScrollBar(Qt::Horizontal, this)),
      m_mciWave(new MultimediaControl(this, std::move(device))),
      m_lblWaveSec(new QLabel(this)),
      m_lblWave(new QLabel(this)) {
    setObjectName("frmWave");
    setWindowTitle(QString());
    setWindowIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
    // At 96 dots per inch, twips divide by 15 to give pixels.
    setFixedSize(platform::twips::ToPixelEdge(kWidthTwips, dpiX), platform::twips::ToPixelEdge(kHeightTwips, dpiY));
    const auto place = [](QWidget* w, int left, int top, int width, int height) { PlaceInTwips(*w, left, top, width, height); };

    m_Timer1.setObjectName("Timer1");
    m_Timer1.setInterval(kTimerInterval);
    connect(&m_Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    m_hsbWave->setObjectName("hsbWave");
    // The bar's value is the share of the file played, in percent.
    m_hsbWave->setRange(0, 100);
    place(m_hsbWave, 240, 360, 5295, 255);
    // The scroll event: the thumb dragged by the user.
    connect(m_hsbWave, &QScrollBar::sliderMoved, this, [this](int) { hsbWave_Scroll(); });

    m_mciWave->setObjectName("mciWave");
    place(m_mciWave, 255, 720, 5250, 495);
    m_mciWave->events.PrevClick.connect([this] { mciWave_PrevClick(); });
    m_mciWave->events.NextClick.connect([this] { mciWave_NextClick(); });
    m_mciWave->events.PlayClick.connect([this] { mciWave_PlayClick(); });
    m_mciWave->events.PauseClick.connect([this] { mciWave_PauseClick(); });
    m_mciWave->events.StopClick.connect([this] { mciWave_StopClick(); });
    m_mciWave->events.StatusUpdate.connect([this] { mciWave_StatusUpdate(); });

    // With the TypeWriter hint a fixed-width font is used where no Courier is installed, so the
    // digits stay aligned.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSize(12);
    courier.setBold(true);
    m_lblWaveSec->setObjectName("lblWaveSec");
    m_lblWaveSec->setFont(courier);
    // lblWaveSec shows the file's length in seconds, set by OpenWaveFile.
    place(m_lblWaveSec, 4800, 0, 735, 255);
    m_lblWave->setObjectName("lblWave");
    m_lblWave->setFont(courier);
    place(m_lblWave, 360, 0, 615, 255);
}

frmWave::~frmWave() {
    // Unloads only if closeEvent has not already done so, so the device is never closed twice.
    if (m_bLoaded) Form_Unload();
}

void frmWave::setVisible(bool visible) {
    if (visible && !m_bLoaded) {
        m_bLoaded = true;
        if (!Form_Load()) {
            // The file did not open: the window unloads before it is ever shown.
            Form_Unload();
            m_bLoaded = false;
            // Returning before the base call keeps the window hidden.
            return;
        }
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    }
    QWidget::setVisible(visible);
}

void frmWave::closeEvent(QCloseEvent* event) {
    if (m_bLoaded) {
        Form_Unload();
        m_bLoaded = false;
    }
    QWidget::closeEvent(event);
}

bool frmWave::Form_Load() {
    // Captions are translated into the global token's language; with no token the language code is
    // empty.
    orv::TranslateQtForm(gclsToken ? gclsToken->LanguageCode() : std::string(), *this);
    m_mciWave->setWait(true);
    // A failed open has already shown its error; false makes setVisible unload without showing.
    if (!OpenWaveFile(m_sFileName)) return false;
    m_mciWave->setCommand("Play");
    m_mciWave->setUpdateInterval(kStatusInterval);
    m_Timer1.start();
    return true;
}

void frmWave::Form_Unload() {
    m_Timer1.stop();
    // An interval of 0 stops the control's status events.
    m_mciWave->setUpdateInterval(0);
    m_mciWave->setCommand("Close");
}

bool frmWave::OpenWaveFile(const std::string& path) {
    // The last three characters decide the device, case aside: "song.MP3" gives "mp3" and
    // MPEGVideo, "a.wav" gives WaveAudio; a path shorter than three characters is compared whole.
    const std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    m_mciWave->setDeviceType(platform::ToLowerAscii(tail) == "mp3" ? "MPEGVideo" : "WaveAudio");
    m_mciWave->setUpdateInterval(0);
    // Whatever was open goes first; closing a device that is not open does nothing.
    m_mciWave->setCommand("Close");
    m_mciWave->setFileName(path);
    m_mciWave->setCommand("Open");
    if (m_mciWave->Error() != platform::mediaerr::None) {
        modMCI::ShowMCIError(m_mciWave->Error());
        return false;
    }
    m_mciWave->setTimeFormat(0);
    m_lblWave->setText(QStringLiteral("0.0"));
    // Length is in milliseconds: 83500 shows as "83.50".
    m_lblWaveSec->setText(TwoDecimals(m_mciWave->Length() / 1000.0));
    m_hsbWave->setValue(0);
    return true;
}

// Playing again turns status events and the timer back on after a pause or stop.
void frmWave::mciWave_PlayClick() {
    m_mciWave->setUpdateInterval(kStatusInterval);
    m_Timer1.start();
}

void frmWave::mciWave_PrevClick() {
    m_Timer1.stop();
    m_mciWave->setCommand("Prev");
    m_mciWave->setCommand("Play");
    m_Timer1.start();
}

void frmWave::mciWave_NextClick() {
    m_Timer1.stop();
    m_mciWave->setCommand("Next");
    // After Next the device is stopped, not played, unlike Prev.
    m_mciWave->setCommand("Stop");
    m_Timer1.start();
}

void frmWave::mciWave_PauseClick() {
    // Pausing stops both sources of progress, so the bar holds its place.
    m_Timer1.stop();
    m_mciWave->setUpdateInterval(0);
}

void frmWave::mciWave_StopClick() {
    m_Timer1.stop();
    m_mciWave->setUpdateInterval(0);
    m_mciWave->setCommand("Stop");
}

void frmWave::hsbWave_Scroll() {
    m_Timer1.stop();
    m_mciWave->setCommand("Pause");
    // While the thumb is dragged its position is the bar's value.
    m_mciWave->setFrom(RoundHalfEven(m_hsbWave->sliderPosition() / 100.0 * m_mciWave->Length()));
    m_mciWave->setCommand("Play");
    m_Timer1.start();
}

void frmWave::mciWave_StatusUpdate() {
    if (m_mciWave->Mode() == static_cast<std::int32_t>(platform::MediaMode::Playing)) {
        const double length = m_mciWave->Length();
        // A medium of no length has nothing played yet.
        int share = 0;
        // This is the share played: with length 80000 and position 20000, 100 − (60000 / 80000 ×
        // 100) = 100 − 75 = 25.
        if (length > 0) share = RoundHalfEven(100.0 - ((length - m_mciWave->Position()) / length * 100.0));
        // Keeps a position past the end from pushing the bar beyond its maximum.
        if (share > m_hsbWave->maximum()) share = 100;
        m_hsbWave->setValue(share);
    } else {
        // Anything but playing (ended, stopped, paused by the device) fills the bar and stops
        // status events; Timer1 keeps calling until stopped.
        m_hsbWave->setValue(m_hsbWave->maximum());
        m_mciWave->setUpdateInterval(0);
    }
}

// The timer refreshes the same way as a status event.
void frmWave::Timer1_Timer() { mciWave_StatusUpdate(); }

}  // namespace orv
