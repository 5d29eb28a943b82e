#include "platform/Clock.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {

namespace {

// The local time of `t` in whole seconds and its offset from UTC then.
Clock::WallTime LocalTime(std::time_t t) {
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
    return {Date::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second),
            0, static_cast<std::int32_t>(local.tm_gmtoff)};
}

// 1970-01-01 00:00:00, the start of the system's time, in seconds from the zero date.
constexpr std::int64_t kUnixEpochSeconds = 25569LL * 86400;

// What tells a replaced zone file from the one read before.
struct ZoneFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modifiedNs = 0;
    off_t size = 0;
    bool operator==(const ZoneFileStamp&) const = default;
};

ZoneFileStamp ZoneFileStampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, st.st_size};
}

// The file a TZ value names, as the C library looks it up: a leading ":" dropped, an absolute
// path as it stands, else a name under TZDIR or the system's zone folder.
std::string ZoneFileOf(std::string tz) {
    if (!tz.empty() && tz.front() == ':') tz.erase(0, 1);
    if (tz.empty() || tz.front() == '/') return tz;
    const char* dir = std::getenv("TZDIR");
    return std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + tz;
}

// The machine's local wall-clock time in whole seconds, and its monotonic time.
class SystemClock : public Clock {
public:
    // The precise wall clock, never time(): that follows the kernel's coarse clock, which turns
    // over to the next second up to one scheduler tick (1 to 10 ms) after the true second.
    WallTime ReadWallClock() const override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        WallTime t = LocalTime(ts.tv_sec);
        t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
        return t;
    }

    std::int32_t UtcOffsetAt(std::int64_t utcSeconds) const override {
        const std::time_t t = static_cast<std::time_t>(utcSeconds - kUnixEpochSeconds);
        std::tm local{};
        if (localtime_r(&t, &local) == nullptr) return 0;
        return static_cast<std::int32_t>(local.tm_gmtoff);
    }

    // The boot time clock: monotonic, and unlike the monotonic clock it goes on while the
    // machine is suspended, so a timer's time passes during a sleep as it does on the wall.
    std::int64_t ElapsedMilliseconds() const override {
        timespec ts{};
        clock_gettime(CLOCK_BOOTTIME, &ts);
        return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    void FollowZoneChange() override {
        const char* tz = std::getenv("TZ");
        if (tz == nullptr) {
            // The system's zone (/etc/localtime): the C library looks at the file again on every
            // call and reads it anew when it was replaced.
            tzset();
            return;
        }
        // A zone that TZ names is read once: the library does not look at the file again while
        // TZ keeps its value. A replaced file is read anew by letting TZ name another zone for a
        // moment (a rule, which reads no file) and then its own again. Only the time code of this
        // thread reads the zone; the other strings stay valid for anyone else reading TZ. The
        // first look reads the file anew too: it may have been replaced since the first time.
        const std::string value = tz;
        const ZoneFileStamp stamp = ZoneFileStampOf(ZoneFileOf(value));
        if (stamp == m_zoneStamp && m_zoneValue == value) return;
        m_zoneStamp = stamp;
        m_zoneValue = value;
        if (value != "UTC0") {
            setenv("TZ", "UTC0", 1);
            tzset();
            setenv("TZ", value.c_str(), 1);
        }
        tzset();
    }

private:
    ZoneFileStamp m_zoneStamp;
    std::string m_zoneValue;
};

SystemClock gSystemClock;
Clock* gInstalled = nullptr;

}  // namespace

Clock& clock() { return gInstalled ? *gInstalled : gSystemClock; }

void setClock(Clock* c) { gInstalled = c; }

}  // namespace platform
