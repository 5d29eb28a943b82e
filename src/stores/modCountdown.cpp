#include "stores/modCountdown.h"

#include <functional>

#include "model/clsCountdown.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsState.h"

namespace orv::modCountdown {

void CountdownSave(clsCountdown& countdown, SaveWindow& window, bool bFlag) {
    (void)bFlag;
    const auto label = platform::ErrorLabel::Inline("CountdownSave ");
    const auto step = [&](const std::function<void()>& f) { return platform::Guarded(label, f); };
    clsForm& form = countdown.Form();

    // The window's geometry, rounded half to even; a value that does not fit keeps the old one.
    step([&] { form.setTop(platform::ToInt32(window.Top())); });
    step([&] { form.setLeft(platform::ToInt32(window.Left())); });
    step([&] { form.setWidth(platform::ToInt32(window.Width())); });
    step([&] { form.setHeight(platform::ToInt32(window.Height())); });
    step([&] { form.setState(window.WindowState()); });

    // A maximized window is set back to normal; it has stored its maximized rectangle above.
    bool maximized = true;  // a failing test goes on with the step it guards
    step([&] { maximized = window.WindowState() == 2; });
    if (maximized) step([&] { window.setWindowState(0); });

    // The record; a template file is never rebuilt from a record that failed to write (the
    // failure has been reported once already). The template is still remembered below: it is
    // the file that was opened, and it stays as it was.
    std::int16_t written = -1;
    const bool recordWritten = step([&] { written = countdown.Update(); }) && written == 0;

    if (recordWritten) {
        step([&] {
            ModJoinsSkins::JoinTemplateFile(window.Countdown().Template().FileName(), "0", "0", "",
                                            countdown.CountdownFileName(), countdown.EventImage().FileName(),
                                            countdown.Counter().AlarmFileName(),
                                            countdown.AdvertiserLogo().FileName());
        });
    }

    step([&] {
        clsState state;
        state.Refresh();
        state.setLastOpenTemplate(window.Countdown().Template().FileName());
        state.Update();
    });
}

}  // namespace orv::modCountdown
