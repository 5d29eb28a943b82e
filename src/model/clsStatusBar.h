#pragma once
// Settings of the host window's status bar. Every setter compares with the stored value and,
// only when it differs, stores it and raises DataChanged.
#include <string>

#include "platform/Event.h"

namespace orv {

class clsStatusBar {
public:
    clsStatusBar() = default;

    bool Visible() const { return m_bVisible; }
    void setVisible(bool bNewValue);
    bool URLVisible() const { return m_bURLVisible; }
    void setURLVisible(bool bNewValue);
    std::string URLCaption() const { return m_sURLCaption; }
    void setURLCaption(const std::string& sNewValue);
    std::string URL() const { return m_sURL; }
    void setURL(const std::string& sNewValue);
    bool SoundIconVisible() const { return m_bSoundIconVisible; }
    void setSoundIconVisible(bool bNewValue);
    bool OptionIconVisible() const { return m_bOptionIconVisible; }
    void setOptionIconVisible(bool bNewValue);
    bool CurrentTimeVisible() const { return m_bCurrentTimeVisible; }
    void setCurrentTimeVisible(bool bNewValue);

    struct Events {
        platform::Event<> DataChanged;
    } events;

private:
    bool m_bVisible = false;
    bool m_bURLVisible = false;
    std::string m_sURLCaption;
    std::string m_sURL;
    bool m_bSoundIconVisible = false;
    bool m_bOptionIconVisible = false;
    bool m_bCurrentTimeVisible = false;
};

}  // namespace orv
