#pragma once
// A polite request to end (SIGTERM, as a log-out or a screen-saver host sends it, SIGHUP, as the
// end of a session or of the terminal that started the program sends it, and SIGINT)
// handled on the user-interface thread: the signal handler only writes a byte into a socket pair,
// and the program's event loop runs `onTerminate` when it reads it. Install once, after the
// QApplication exists.
#include <functional>

namespace platform {

// False when the socket pair could not be made (the signals then keep their default action).
bool OnTerminationSignal(std::function<void()> onTerminate);

}  // namespace platform
