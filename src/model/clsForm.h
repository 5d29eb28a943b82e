#pragma once
// The window geometry of a countdown, in twips: the current values, the values recorded when the
// countdown record was read, the test whether the window moved since, and the trigger that makes
// the host window take the stored geometry. No setter raises an event.
// Geometry is held in 32 bits so that large screens do not overflow.
#include <cstdint>
#include <string>

#include "platform/Event.h"

namespace orv {

class clsForm {
public:
    clsForm() = default;

    // Storing a name also sets FormFileName to <working folder>/<name>.QFR (support/WorkingFolder.h).
    std::string Name() const { return m_sName; }
    void setName(const std::string& sNewValue);
    std::int32_t Top() const { return m_lTop; }
    void setTop(std::int32_t lNewValue) { m_lTop = lNewValue; }
    std::int32_t Height() const { return m_lHeight; }
    void setHeight(std::int32_t lNewValue) { m_lHeight = lNewValue; }
    std::int32_t Left() const { return m_lLeft; }
    void setLeft(std::int32_t lNewValue) { m_lLeft = lNewValue; }
    std::int32_t Width() const { return m_lWidth; }
    void setWidth(std::int32_t lNewValue) { m_lWidth = lNewValue; }
    // Window state as the host gives it: 0 normal, 1 minimized, 2 maximized.
    std::int16_t State() const { return m_iState; }
    void setState(std::int16_t iNewValue) { m_iState = iNewValue; }

    // Reads the window-position file of the named window; returns the store's result.
    std::int16_t FindByName(const std::string& sFormName);
    // Writes the window-position file.
    void Update();

    // Number of the stored window-position record: 16 bits, offered as 32. The setter throws
    // RunTimeError 6 outside -32768..32767.
    std::int32_t Id() const { return m_iId; }
    void setId(std::int32_t lNewValue);
    std::string FormFileName() const { return m_sFormFileName; }
    void setFormFileName(const std::string& sNewValue) { m_sFormFileName = sNewValue; }
    bool LeftOpen() const { return m_bLeftOpen; }
    void setLeftOpen(bool bNewValue) { m_bLeftOpen = bNewValue; }

    // The geometry as it was when the countdown record was read (only the record reader sets them).
    std::int32_t UponOpenTop() const { return m_lUponOpenTop; }
    void setUponOpenTop(std::int32_t lNewValue) { m_lUponOpenTop = lNewValue; }
    std::int32_t UponOpenHeight() const { return m_lUponOpenHeight; }
    void setUponOpenHeight(std::int32_t lNewValue) { m_lUponOpenHeight = lNewValue; }
    std::int32_t UponOpenLeft() const { return m_lUponOpenLeft; }
    void setUponOpenLeft(std::int32_t lNewValue) { m_lUponOpenLeft = lNewValue; }
    std::int32_t UponOpenWidth() const { return m_lUponOpenWidth; }
    void setUponOpenWidth(std::int32_t lNewValue) { m_lUponOpenWidth = lNewValue; }

    // True when Top, Left, Width or Height differs from its UponOpen copy.
    bool FormMoved() const;
    // Raises FormSizeChanged, every time.
    void ForceFormResize();

    struct Events {
        platform::Event<> FormSizeChanged;
    } events;

private:
    std::string m_sName;
    std::int32_t m_lTop = 0;
    std::int32_t m_lHeight = 0;
    std::int32_t m_lLeft = 0;
    std::int32_t m_lWidth = 0;
    std::int16_t m_iState = 0;
    std::int16_t m_iId = 0;
    std::string m_sFormFileName;
    bool m_bLeftOpen = false;
    std::int32_t m_lUponOpenTop = 0;
    std::int32_t m_lUponOpenHeight = 0;
    std::int32_t m_lUponOpenLeft = 0;
    std::int32_t m_lUponOpenWidth = 0;
};

}  // namespace orv
