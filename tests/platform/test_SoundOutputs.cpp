// Whether a sound can be heard is asked of the places sound goes: a sound server that listens on
// its socket (the one $PULSE_SERVER names, else the user's own or the system's), a sound card.
// Real sockets in a folder of the test's own stand in for servers; a socket file that nobody
// listens on any more is a server that went away.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fakes/TestSupport.h"
#include "platform/SoundOutputs.h"

namespace {

namespace fs = std::filesystem;

// A Unix socket listening at the path while the object lives; the file stays when it goes.
class Listener {
public:
    explicit Listener(const fs::path& path) {
        fs::create_directories(path.parent_path());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd_, 4) == 0;
    }
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool Ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

class SoundOutputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A server that went away leaves its socket file behind.
        { Listener gone(folder / "gone"); ASSERT_TRUE(gone.Ok()); }
        ASSERT_TRUE(liveServer.Ok());
        ASSERT_TRUE(userServer.Ok());
        std::ofstream(folder / "pcm-none") << "";
        std::ofstream(folder / "pcm-capture") << "00-00: USB Audio : USB Audio : capture 1\n";
        std::ofstream(folder / "pcm-playback") << "00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1\n";
    }
    // Places where nothing answers and no sound card is, changed by the case.
    platform::SoundOutputPlaces Nowhere() const {
        platform::SoundOutputPlaces p;
        p.pulseServer = std::nullopt;
        p.runtimeFolder = folder / "empty-runtime";
        p.systemSocket = folder / "no-system-socket";
        p.alsaDevices = folder / "pcm-none";
        p.ossDevice = folder / "no-dsp";
        return p;
    }

    fakes::TempFolder temp{"orv-outputs"};
    fs::path folder = temp.path();
    Listener liveServer{folder / "live"};
    Listener userServer{folder / "runtime" / "pulse" / "native"};
};

TEST_F(SoundOutputsTest, ASoundIsHeardWhereAServerAnswersOrASoundCardIs) {
    const std::string live = (folder / "live").string(), gone = (folder / "gone").string();
    const struct {
        const char* name;
        std::optional<std::string> pulseServer;
        std::optional<fs::path> runtime;
        const char* alsa;
        bool heard;
    } cases[] = {
        {"nothing anywhere", std::nullopt, std::nullopt, "pcm-none", false},
        {"the user's own server", std::nullopt, folder / "runtime", "pcm-none", true},
        {"a named server that answers", "unix:" + live, std::nullopt, "pcm-none", true},
        {"a named server as a bare path", live, std::nullopt, "pcm-none", true},
        {"a named server for this machine", "{0123abcd}unix:" + live, std::nullopt, "pcm-none", true},
        {"a named server that went away", "unix:" + gone, std::nullopt, "pcm-none", false},
        // The variable replaces the user's own socket.
        {"a named server gone, the user's own there", "unix:" + gone, folder / "runtime", "pcm-none", false},
        {"the first named server gone, the second there", "unix:" + gone + " unix:" + live, std::nullopt, "pcm-none", true},
        {"a server on another machine", "tcp:sound.example:4713", std::nullopt, "pcm-none", true},
        {"a sound card without a server", "unix:" + gone, std::nullopt, "pcm-playback", true},
        {"a card that only records", std::nullopt, std::nullopt, "pcm-capture", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SoundOutputPlaces p = Nowhere();
        p.pulseServer = c.pulseServer;
        if (c.runtime) p.runtimeFolder = *c.runtime;
        p.alsaDevices = folder / c.alsa;
        const std::string why = platform::WhyNoSoundIsHeard(p);
        EXPECT_EQ(why.empty(), c.heard) << why;
    }
}

TEST_F(SoundOutputsTest, TheSystemServerAndTheOssDeviceCountToo) {
    platform::SoundOutputPlaces p = Nowhere();
    EXPECT_NE(platform::WhyNoSoundIsHeard(p), "");
    p.systemSocket = folder / "live";
    EXPECT_EQ(platform::WhyNoSoundIsHeard(p), "");
    p = Nowhere();
    std::ofstream(folder / "dsp") << "";
    p.ossDevice = folder / "dsp";
    EXPECT_EQ(platform::WhyNoSoundIsHeard(p), "");
}

}  // namespace
