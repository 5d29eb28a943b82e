#pragma once
// Whether a sound played now can be heard at all. With no sound server the media back end plays
// into a silent output without a word, so the player cannot tell. The places a sound can go are
// asked directly, as a volume control does: the PulseAudio server (which PipeWire also offers) on
// its socket, and the sound cards a player reaches without a server (ALSA's playback devices, the
// old OSS device).
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct SoundOutputPlaces {
    // $PULSE_SERVER: the servers the sound goes to, when set ("unix:/path", "/path",
    // "tcp:host:port", several separated by blanks).
    std::optional<std::string> pulseServer;
    // $XDG_RUNTIME_DIR, where the user's server has its socket (pulse/native) when none is named.
    std::optional<std::filesystem::path> runtimeFolder;
    // Where a server for every user listens.
    std::filesystem::path systemSocket = "/run/pulse/native";
    // ALSA's list of devices (a playback device is a sound card a player can use without a server)
    // and the OSS device.
    std::filesystem::path alsaDevices = "/proc/asound/pcm";
    std::filesystem::path ossDevice = "/dev/dsp";

    // The places of this process's environment.
    static SoundOutputPlaces OfEnvironment();
};

// Why no sound can be heard ("" when one may be): no sound server answers and there is no sound
// card. A server that cannot be asked from here (one on another machine) may be heard.
std::string WhyNoSoundIsHeard(const SoundOutputPlaces& places = SoundOutputPlaces::OfEnvironment());

}  // namespace platform
