#pragma once
// The alarm window: "You have reached your Event" and the time it opened over a clock picture,
// the alarm sound, and an Ok button that stops every sound and closes it. It is a window of its
// own (no dialog of the countdown window, which stays where it is), stays above other windows, has
// no close button, shows on every desktop, asks for attention until it has the keyboard, and opens
// centred on the screen. Keys typed for another program do not answer it: a key's repeats, and
// Enter or Space in its first second with the keyboard, answer nothing; a click on Ok always does. The
// program has at most one (the default instance): RingAlarm shows it, loading it first when it
// is not open.
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace orv {

class ElasticPanel;
class clsZTFileUtilities;

class frmAlarm : public QWidget {
public:
    // The default instance: the open window, loaded (Form_Load) when there is none.
    static frmAlarm& Default();
    // The open window, or nullptr when none is loaded.
    static frmAlarm* Loaded();

    // Plain properties. A picture file named in EventImageFileName before the window loads
    // replaces the clock picture; SoundFile is the sound the window played (gsAlarmFileName).
    const std::string& EventImageFileName() const { return m_sEventImageFileName; }
    void setEventImageFileName(const std::string& v) { m_sEventImageFileName = v; }
    const std::string& EventCaption() const { return m_sEventCaption; }
    void setEventCaption(const std::string& v) { m_sEventCaption = v; }
    const std::string& SoundFile() const { return m_sSoundFile; }
    void setSoundFile(const std::string& v) { m_sSoundFile = v; }
    const std::string& EventDateFormat() const { return m_sEventDateFormat; }
    void setEventDateFormat(const std::string& v) { m_sEventDateFormat = v; }

    // The controls.
    ElasticPanel& c1eAlarm() { return *m_c1eAlarm; }
    QPushButton& Command1() { return *m_Command1; }
    QLabel& lblErr() { return *m_lblErr; }

    // The Ok button: closes every sound device and unloads the window.
    void Command1_Click();

    ~frmAlarm() override;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    frmAlarm();
    void Form_Load();
    void Form_Unload();
    void Centre();
    // Starts the sound at the path without waiting for it: "" while it is being tried, else the
    // failure's text (the window's line for it, english, translated, then the player's reason),
    // also when it plays where nobody can hear it (no sound server, no sound card). A failure
    // found later is told into the window while it is open.
    std::string StartSound(clsZTFileUtilities& fu, const std::string& path, const std::string& english);
    // Shows the text (or nothing, when empty) in the line of the sound's failure.
    void SetSoundProblem(const std::string& problem);
    // The line of a failure found once the window was open, which grows to show it.
    void TellSoundProblem(const std::string& problem);
    // Makes the window large enough for its text at the panel's own type size (never smaller
    // than its design): each line on its own line, above the error line and the Ok button.
    void FitToCaption();
    // Whether the key press may answer the window: not a repeat, and the window has had the
    // keyboard for a second (on the program's clock, platform::clock()).
    bool AnswersKey(const QKeyEvent& event) const;
    // Stops the call for attention once the window has the keyboard and the window manager names
    // it the active window.
    void WithdrawUrgencyOnceActive();

    std::string m_sEventImageFileName;
    std::string m_sEventCaption;
    std::string m_sSoundFile;
    std::string m_sEventDateFormat;
    ElasticPanel* m_c1eAlarm = nullptr;
    QPushButton* m_Command1 = nullptr;
    QLabel* m_lblErr = nullptr;
    bool m_bUnloading = false;
    bool m_bCentred = false;  // centred again once the window's frame is known
    bool m_bUrgent = false;   // calling for attention
    bool m_bWatchingActive = false;
    // When the window last took the keyboard (platform::clock()'s elapsed milliseconds); nothing
    // while it does not have it.
    std::optional<std::int64_t> m_keyboardSince;
};

}  // namespace orv
