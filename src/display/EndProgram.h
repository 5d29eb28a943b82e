#pragma once
// Ending the program from deep inside it (a dialog's Shutdown button) the way the program's own
// close ends it, so whatever its close saves is saved.
#include <functional>

namespace orv {

// Ends the program through the installed way. By default the application is asked to quit once
// its event loop runs: quitting closes every window through its own close steps first.
void EndProgram();
// Installs how the program ends (the viewer closes its countdown window, which saves a changed
// countdown); an empty function restores the default.
void setEndProgram(std::function<void()> end);

}  // namespace orv
