#pragma once
// The viewer's save-on-close sequence: copies the closing window's geometry into the countdown,
// writes the countdown record, rebuilds the template file from the record and the member files of
// the Temp folder, and records the template file as the last one opened.
#include <cstdint>

namespace orv {
class clsCountdown;
}

namespace orv::modCountdown {

// The closing viewer window as the save sees it.
class SaveWindow {
public:
    virtual ~SaveWindow() = default;
    // Geometry in twips, as real numbers.
    virtual double Top() const = 0;
    virtual double Left() const = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // 0 normal, 1 minimized, 2 maximized.
    virtual std::int16_t WindowState() const = 0;
    virtual void setWindowState(std::int16_t iNewValue) = 0;
    // The window's own countdown (the same one the save is given); the template path is read
    // through it.
    virtual clsCountdown& Countdown() = 0;
};

// Called by a viewer window's unload when its countdown is dirty and the window has been sized;
// bFlag is not read (the windows pass true). Each step that fails shows the standard error box
// ("CountdownSave ") and the next step follows, except that a record that could not be written
// (already reported) is never packed: the template file is not rebuilt then, but it is still
// stored as the last one opened.
void CountdownSave(clsCountdown& countdown, SaveWindow& window, bool bFlag);

}  // namespace orv::modCountdown
