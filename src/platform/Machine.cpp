/*
 * Names this machine for files in shared folders and judges whether a recorded process has ended.
 * ThisMachine builds the name once, under a lock, from the cleaned host name and boot id. FateOf
 * compares a recorded name with that one: it looks at the pid only when the whole name matches,
 * and uses the host part alone to recognise an earlier boot.
 */
#include "platform/Machine.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>

namespace platform {

namespace {

std::string CleanHost(std::string_view host) {
    std::string out;
    for (const char c : host.substr(0, 32)) {
        // Because '_' becomes '-', the host part of a name built here has no '_', so the last '_'
        // that HostPart looks for separates host from boot id.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        out.push_back(plain ? c : '-');
    }
    return out.empty() ? std::string("host") : out;
}

std::string CleanBoot(std::string_view boot) {
    std::string out;
    for (const char c : boot) {
        if (out.size() == 12) break;
        // Keeps up to 12 hexadecimal digits, lowercased, and skips every other character.
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) out.push_back(c);
        else if (c >= 'A' && c <= 'F') out.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    return out.empty() ? std::string("0") : out;
}

std::string RealHost() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string RealBootId() {
    // The boot id is a small file of the kernel's, read once a run.
    const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
}

struct Names {
    std::mutex lock;
    std::string machine;
};

Names& TheNames() {
    static Names* names = new Names;  // never destroyed: asked from exit handlers too
    return *names;
}

std::string_view HostPart(std::string_view machine) {
    const std::size_t cut = machine.rfind('_');
    return cut == std::string_view::npos ? std::string_view{} : machine.substr(0, cut);
}

}  // namespace

const std::string& ThisMachine() {
    Names& names = TheNames();
    std::lock_guard<std::mutex> guard(names.lock);
    // An empty string means no name has been built yet. setThisMachine with an empty host clears
    // the name, so the next call reads the system again.
    if (names.machine.empty()) names.machine = CleanHost(RealHost()) + "_" + CleanBoot(RealBootId());
    return names.machine;
}

bool ProcessGoneHere(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    // Signal 0 only checks the pid. Only ESRCH counts as gone, so a process that exists but
    // refuses the signal counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

ProcessFate FateOf(std::string_view machine, long pid) {
    const std::string& here = ThisMachine();
    if (machine == here) return ProcessGoneHere(pid) ? ProcessFate::Gone : ProcessFate::Running;
    const std::string_view host = HostPart(machine);
    // The same host with a different boot id, such as "box_abc" recorded and "box_def" here, means
    // the process belonged to an earlier boot.
    if (!host.empty() && host == HostPart(here)) return ProcessFate::Gone;  // an earlier boot
    return ProcessFate::OtherMachine;
}

namespace testing {
void setThisMachine(std::string_view host, std::string_view bootId) {
    Names& names = TheNames();
    std::lock_guard<std::mutex> guard(names.lock);
    names.machine = host.empty() ? std::string() : CleanHost(host) + "_" + CleanBoot(bootId);
}
}  // namespace testing

}  // namespace platform
