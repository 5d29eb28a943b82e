// The system clock against the machine: the second read just after it turns, and a zone file
// replaced while the program runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "fakes/TestSupport.h"
#include "platform/Clock.h"

namespace {

namespace fs = std::filesystem;

const fs::path kZones = "/usr/share/zoneinfo";

// TZ set for the test's length, then given back.
class ZoneVariable {
public:
    explicit ZoneVariable(const std::string& value) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", value.c_str(), 1);
    }
    ~ZoneVariable() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

// A tick is due a few milliseconds after the wall clock's second turns, and reads the time of day
// then: it must read the new second. The machine's coarse clock (the one time() follows) turns
// over up to a scheduler tick late and gives the second before; the time of day must come from
// the precise clock. The turn is watched on that clock directly.
TEST(SystemClockTest, TheTimeOfDayHasTurnedOverTheMomentTheSecondDid) {
    const auto precise = [] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return ts;
    };
    const platform::Clock& clock = platform::clock();
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        // Read well inside a second, where every clock agrees on which it is.
        timespec inside{};
        platform::Date before;
        do {
            inside = precise();
            while (inside.tv_nsec < 100000000 || inside.tv_nsec > 800000000) inside = precise();
            before = clock.Now();
        } while (precise().tv_sec != inside.tv_sec);
        timespec turned = precise();
        while (turned.tv_sec == inside.tv_sec) turned = precise();
        const platform::Date after = clock.Now();
        EXPECT_GE(after.Seconds() - before.Seconds(), 1)
            << "read " << turned.tv_nsec / 1000 << " microseconds past the second";
    }
}

// Each reading carries its local time's offset from UTC: the local time less the offset is the
// moment in UTC, whatever the zone (east, west, half hours, daylight saving time by a rule).
TEST(SystemClockTest, AReadingsLocalTimeLessItsOffsetIsUtc) {
    constexpr std::int64_t kUnixEpochSeconds = 25569LL * 86400;  // 1970-01-01 from the zero date
    const struct {
        const char* tz;
        int offset;  // in winter; 0 when the zone keeps daylight saving time by a rule
    } zones[] = {{"UTC0", 0}, {"IST-5:30", 19800}, {"EST5", -18000}, {"CET-1CEST,M3.5.0,M10.5.0/3", 0}};
    platform::Clock& clock = platform::clock();
    for (const auto& z : zones) {
        SCOPED_TRACE(z.tz);
        ZoneVariable tz(z.tz);
        clock.FollowZoneChange();
        const std::int64_t before = std::time(nullptr);
        const platform::Clock::WallTime t = clock.ReadWallClock();
        const std::int64_t after = std::time(nullptr);
        const std::int64_t utc = t.date.Seconds() - t.utcOffsetSeconds - kUnixEpochSeconds;
        EXPECT_GE(utc, before - 1);
        EXPECT_LE(utc, after + 1);
        if (z.offset != 0) {
            EXPECT_EQ(t.utcOffsetSeconds, z.offset);
        }
    }
    clock.FollowZoneChange();
}

// The zone's offset at a moment of UTC: central European time by its rule, on the night summer
// time ends in 2027 (03:00 summer time, 01:00 UTC, becomes 02:00 winter time).
TEST(SystemClockTest, TellsTheZonesOffsetAtAMomentEitherSideOfTheAutumnFall) {
    ZoneVariable tz("CET-1CEST,M3.5.0,M10.5.0/3");
    platform::Clock& clock = platform::clock();
    clock.FollowZoneChange();
    const std::int64_t fall = platform::Date::FromParts(2027, 10, 31, 1, 0, 0).Seconds();  // in UTC
    EXPECT_EQ(clock.UtcOffsetAt(fall - 1), 7200);
    EXPECT_EQ(clock.UtcOffsetAt(fall), 3600);
    EXPECT_EQ(clock.UtcOffsetAt(platform::Date::FromParts(2027, 7, 1).Seconds()), 7200);
    EXPECT_EQ(clock.UtcOffsetAt(platform::Date::FromParts(2027, 12, 1).Seconds()), 3600);
}

// Berlin to New York, as after travelling: the zone file that TZ names is replaced (a new file
// renamed over it, as a package manager or a settings tool does). The local time read after the
// next look at the zone is New York's, 6 hours earlier (5 in the weeks where only one side has
// changed to or from daylight saving time).
TEST(SystemClockTest, FollowsAReplacedZoneFileAtTheNextLook) {
    if (!fs::exists(kZones / "Europe" / "Berlin") || !fs::exists(kZones / "America" / "New_York"))
        GTEST_SKIP() << "no zone files on this machine";
    for (const char* prefix : {"", ":"}) {
        SCOPED_TRACE(std::string("TZ=") + prefix + "<file>");
        fakes::TempFolder temp{"orv-clock"};
        const fs::path zone = temp.path() / "zone";
        fs::copy_file(kZones / "Europe" / "Berlin", zone);
        ZoneVariable tz(prefix + zone.string());
        platform::Clock& clock = platform::clock();
        clock.FollowZoneChange();
        const platform::Date berlin = clock.Now();
        fs::copy_file(kZones / "America" / "New_York", temp.path() / "zone.new");
        fs::rename(temp.path() / "zone.new", zone);
        clock.FollowZoneChange();
        const std::int64_t moved = berlin.Seconds() - clock.Now().Seconds();
        const bool sixHours = moved >= 6 * 3600 - 60 && moved <= 6 * 3600;
        const bool fiveHours = moved >= 5 * 3600 - 60 && moved <= 5 * 3600;
        EXPECT_TRUE(sixHours || fiveHours) << moved << " s";
    }
}

}  // namespace
