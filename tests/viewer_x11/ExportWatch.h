#pragma once
// Every version the status export file takes, as it is written: each write renames a new file into
// its place (or, for a program writing in place, closes the file), which inotify tells at once, and
// the file is read then. The moment a version was seen comes from the wall clock read with its full
// resolution just after the bytes were read, so it never lies before the write that made them and
// lags it only by the time the test took to wake up (file times cannot serve here: the kernel
// stamps them from a coarse clock that can lag the write by a few milliseconds).
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Text.h"

namespace x11test {

class ExportWatch {
public:
    // Watches `file`'s folder (which must exist) from now on.
    explicit ExportWatch(std::filesystem::path file)
        : file_(std::move(file)), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, file_.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~ExportWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    ExportWatch(const ExportWatch&) = delete;
    ExportWatch& operator=(const ExportWatch&) = delete;

    bool Watching() const { return fd_ >= 0; }

    struct Version {
        std::string bytes;
        // Nanoseconds since 1970 of the real wall clock, read just after the bytes were.
        std::int64_t seenNs = 0;
    };

    // The file as written after the version returned last (or after the watch was made, or after
    // Skip): the newest version once a write has been told. nullopt when none comes within
    // `deadline`.
    std::optional<Version> Next(std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (fd_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) > 0 && Written()) {
                Version version{platform::ReadFileBytes(file_), 0};
                version.seenNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
                return version;
            }
            if (std::chrono::steady_clock::now() >= end) break;
        }
        return std::nullopt;
    }

    // Forgets the writes told so far: the next version is one written after this call.
    void Skip() { Written(); }

private:
    // Reads the events waiting: true when one of them is a write of the file.
    bool Written() {
        alignas(inotify_event) char buffer[8192];
        bool ours = false;
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && file_.filename() == event->name) ours = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return ours;
    }

    std::filesystem::path file_;
    int fd_;
};

}  // namespace x11test
