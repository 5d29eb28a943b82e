#include "platform/SoundOutputs.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

constexpr const char* kNothingHeard = "No sound server answers and there is no sound card: nothing can be heard.";

// True when a server listens on the Unix socket at `path` (a connection is taken and closed at
// once, as any client's first step).
bool Answers(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answered;
}

// The servers $PULSE_SERVER names may be heard: any of its Unix sockets answers, or it names a
// server elsewhere, which cannot be asked from here. An entry may start with the machine it holds
// for ("{id}").
bool NamedServerMayAnswer(const std::string& servers) {
    std::istringstream entries(servers);
    std::string entry;
    while (entries >> entry) {
        if (entry.front() == '{') {
            const auto end = entry.find('}');
            if (end == std::string::npos) continue;
            entry.erase(0, end + 1);
        }
        if (entry.rfind("unix:", 0) == 0) entry.erase(0, 5);
        if (entry.empty()) continue;
        if (entry.front() != '/') return true;
        if (Answers(entry)) return true;
    }
    return false;
}

// A sound card a player can play on without a server: a playback device in ALSA's list
// ("00-00: ... : playback 1 : capture 1"), or the OSS device.
bool HasSoundCard(const SoundOutputPlaces& places) {
    std::ifstream list(places.alsaDevices);
    std::string line;
    while (std::getline(list, line))
        if (line.find("playback") != std::string::npos) return true;
    std::error_code error;
    return std::filesystem::exists(places.ossDevice, error);
}

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

SoundOutputPlaces SoundOutputPlaces::OfEnvironment() {
    SoundOutputPlaces places;
    places.pulseServer = Variable("PULSE_SERVER");
    if (const auto runtime = Variable("XDG_RUNTIME_DIR")) places.runtimeFolder = std::filesystem::path(*runtime);
    return places;
}

std::string WhyNoSoundIsHeard(const SoundOutputPlaces& places) {
    if (places.pulseServer) {
        // The variable names the servers in place of the user's own socket.
        if (NamedServerMayAnswer(*places.pulseServer)) return {};
    } else if ((places.runtimeFolder && Answers((*places.runtimeFolder / "pulse" / "native").string())) ||
               Answers(places.systemSocket.string())) {
        return {};
    }
    return HasSoundCard(places) ? std::string() : std::string(kNothingHeard);
}

}  // namespace platform
