#pragma once
// The media player window: plays one sound file and shows on a scroll bar how far playing has
// come; the file's length in seconds stands top right. Set FileName, then show the window: it
// opens the file and starts playing as it loads, and closes the device when it closes. A file
// that does not open shows the device's error box and the window does not show.
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/MediaDevice.h"

class QLabel;
class QScrollBar;

namespace orv {

class MultimediaControl;

class frmWave : public QWidget {
public:
    // The device comes from the sound service unless given.
    explicit frmWave(QWidget* parent = nullptr, std::shared_ptr<platform::MediaDevice> device = {});
    ~frmWave() override;

    const std::string& FileName() const { return m_sFileName; }
    void setFileName(const std::string& sNewValue) { m_sFileName = sNewValue; }

    void mciWave_PlayClick();

    // Showing the window loads it first (once until it is closed).
    void setVisible(bool visible) override;

    // The size of the client area, in twips.
    static constexpr int kWidthTwips = 5715;
    static constexpr int kHeightTwips = 1245;

    QTimer& Timer1() { return m_Timer1; }
    QScrollBar* hsbWave() const { return m_hsbWave; }
    MultimediaControl* mciWave() const { return m_mciWave; }
    QLabel* lblWaveSec() const { return m_lblWaveSec; }
    QLabel* lblWave() const { return m_lblWave; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool OpenWaveFile(const std::string& path);
    bool Form_Load();
    void Form_Unload();
    void hsbWave_Scroll();
    void mciWave_NextClick();
    void mciWave_PauseClick();
    void mciWave_PrevClick();
    void mciWave_StatusUpdate();
    void mciWave_StopClick();
    void Timer1_Timer();

    std::string m_sFileName;
    QTimer m_Timer1;
    QScrollBar* m_hsbWave;
    MultimediaControl* m_mciWave;
    QLabel* m_lblWaveSec;
    QLabel* m_lblWave;
    bool m_bLoaded = false;
};

}  // namespace orv
