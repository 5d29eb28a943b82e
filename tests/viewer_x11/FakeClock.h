#pragma once
// The wall clock of a program a window test starts, set while it runs: libfaketime moves the
// program's wall clock and leaves its monotonic clocks alone, as a correction of the clock does.
// The offset lives in a file that the program reads again at every look at the clock.
#include <QProcessEnvironment>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace x11test {

// The preloaded library, when it is installed.
inline std::optional<std::filesystem::path> FakeTimeLibrary() {
    for (const char* p : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                          "/usr/lib/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1"})
        if (std::filesystem::exists(p)) return std::filesystem::path(p);
    return std::nullopt;
}

class FakeClock {
public:
    // A clock whose offset file lies in `folder`; it starts at the real time.
    FakeClock(std::filesystem::path library, std::filesystem::path folder)
        : library_(std::move(library)), file_(std::move(folder) / "faketime") {
        SetOffset("+0");
    }

    // The program's wall clock is the real one moved by `offset` seconds ("+3600", "-0.5"). The
    // file is replaced whole, so the program never reads half of it.
    void SetOffset(const std::string& offset) const {
        std::filesystem::path next = file_;
        next += ".new";
        std::ofstream(next) << offset << "\n";
        std::filesystem::rename(next, file_);
    }

    // The program's wall clock shows `utc` (seconds since 1970) now, and runs on from there.
    void SetTo(std::int64_t utc) const {
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        const std::int64_t ms = utc * 1000 - now;
        SetOffset((ms < 0 ? "-" : "+") + std::to_string(std::llabs(ms) / 1000) + "." +
                  std::to_string(1000 + std::llabs(ms) % 1000).substr(1));
    }

    // The variables that put a program started with them on this clock.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env;
        env.insert("LD_PRELOAD", QString::fromStdString(library_.string()));
        env.insert("FAKETIME_TIMESTAMP_FILE", QString::fromStdString(file_.string()));
        env.insert("FAKETIME_NO_CACHE", "1");
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        // A step of the clock leaves the times the file system keeps as they are. By default the
        // library moves the file times the program reads by the offset too, so a file would seem
        // to change each time the offset does (the viewer would take its own template for one that
        // another program changed while it was open).
        env.insert("NO_FAKE_STAT", "1");
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's run time refuses to start behind a preloaded library unless told to.
        const QString options = qEnvironmentVariable("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (options.isEmpty() ? QString() : options + ":") + "verify_asan_link_order=0");
#endif
        return env;
    }

private:
    std::filesystem::path library_;
    std::filesystem::path file_;
};

}  // namespace x11test
