#pragma once
// What every fuzz target shares: a scratch folder of its own that stands for the program folder,
// the per-user data folder and its working folder; the tests' recording fakes installed for the
// whole run; a check that no exception leaves a reader; and a snapshot of a folder tree, to see
// that a reader changed nothing outside the folder it may write to.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>

#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/AppInfo.h"
#include "platform/Text.h"
#include "stores/StoresStorage.h"
#include "support/Globals.h"

namespace fuzz {

namespace fs = std::filesystem;

// The boxes shown since the last input, printed with a failed check.
inline fakes::RecordingNotifier*& shownBoxes() {
    static fakes::RecordingNotifier* boxes = nullptr;
    return boxes;
}

// Stops the run with a message that libFuzzer reports as a crash, with the input that caused it.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    if (shownBoxes() != nullptr)
        for (const auto& box : shownBoxes()->boxes) {
            std::string text;
            for (const char c : box.text) text += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
            std::fprintf(stderr, "box shown: %s\n", text.c_str());
        }
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool condition, const std::string& what) {
    if (!condition) Fail(what);
}

// Runs a reader or writer as its callers do: they catch nothing, so any exception that leaves it
// is a fault.
inline void Call(const char* name, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Fail(std::string(name) + " let an exception out: " + typeid(e).name() + ": " + e.what());
    } catch (...) {
        Fail(std::string(name) + " let an exception of an unknown type out");
    }
}

// The scratch folder, made once per run: <root>/app is the program folder (gsAppPath),
// <root>/data the per-user data folder (gsAppDataPath) and <root>/data/Temp the working folder.
class Scratch {
public:
    Scratch() {
        platform::setProgramFolder(app);
        orv::gsAppPath = app.string();
        orv::gsAppDataPath = data.string();
        orv::gsLanguageCode = "EN";
        orv::InstallStores();
        shownBoxes() = &notifier;
        Reset();
    }
    ~Scratch() { shownBoxes() = nullptr; }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Runs a step with the scratch folder as the current folder, so relative paths stay inside it.
    void InRoot(const std::function<void()>& step) {
        const fs::path before = fs::current_path();
        if (::chdir(root.c_str()) != 0) Fail("cannot enter the scratch folder");
        step();
        if (::chdir(before.c_str()) != 0) Fail("cannot leave the scratch folder");
    }

    // Empties the scratch folder and the recorded boxes for the next input.
    void Reset() {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root, ec)) fs::remove_all(entry.path(), ec);
        fs::create_directories(temp);
        fs::create_directories(app);
        notifier.clear();
    }

    fakes::TempFolder folder{"orv-fuzz"};
    const fs::path root = folder.path();
    const fs::path app = root / "app";
    const fs::path data = root / "data";
    const fs::path temp = data / "Temp";
    fakes::FakeServices services;
    fakes::RecordingNotifier notifier;
    fakes::FakeClock clock{platform::Date::FromParts(2024, 5, 6, 9, 15, 42)};
};

inline Scratch& scratch() {
    static Scratch s;
    return s;
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) Fail("cannot write " + path.string());
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) Fail("short write");
    std::fclose(f);
}

inline std::string ReadBytes(const fs::path& path) { return platform::ReadFileBytes(path); }

// Every file and folder under `top` with its contents ("/" for a folder), leaving out the folders
// named in `skip` and all they hold.
inline std::map<std::string, std::string> Snapshot(const fs::path& top, const std::vector<fs::path>& skip = {}) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(top, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        bool skipped = false;
        for (const auto& s : skip) skipped = skipped || p == s;
        if (skipped) {
            it.disable_recursion_pending();
            continue;
        }
        out[p.string()] = it->is_directory(ec) ? std::string("/") : ReadBytes(p);
    }
    return out;
}

// The first path in which two snapshots differ, with the sizes on each side.
inline std::string FirstDifference(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
    std::map<std::string, std::string> all = a;
    all.insert(b.begin(), b.end());
    for (const auto& entry : all) {
        const auto x = a.find(entry.first);
        const auto y = b.find(entry.first);
        const auto size = [](auto it, const auto& m) {
            return it == m.end() ? std::string("missing") : std::to_string(it->second.size()) + " bytes";
        };
        if (x == a.end() || y == b.end() || x->second != y->second)
            return entry.first + ": " + size(x, a) + " then " + size(y, b);
    }
    return "no difference";
}

}  // namespace fuzz
