// Packing and unpacking a template file whose event picture is 100 MB, beside a plain copy of the
// same bytes on the same disk. Packing ends with the new template file flushed to the disk (the
// file replaces the user's template), so the copy is measured both without and with that flush.
// Throughput is in the "bytes_per_second" column. Every round starts with the disk's write-back
// done (sync, outside the timing), so no round pays for the dirty pages of the one before.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "stores/ModJoinsSkins.h"
#include "stores/modCountdown.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;
namespace mjs = orv::ModJoinsSkins;

constexpr std::size_t kPictureBytes = 100u * 1000u * 1000u;

void Fill(const fs::path& path, std::size_t size, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::string chunk(1 << 20, '\0');
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t done = 0; done < size; done += chunk.size()) {
        for (std::size_t i = 0; i < chunk.size(); i += 8) {
            const auto v = gen();
            for (std::size_t b = 0; b < 8; ++b) chunk[i + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
        }
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), size - done)));
    }
}

void Sync(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Lets the disk write back what earlier rounds left dirty, outside the timing.
void Settle(benchmark::State& state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

// One working folder for the whole run: the Temp folder with the members, and a template file.
struct Folder {
    Folder() {
        root = fs::temp_directory_path() / ("orv-bench-template-" + std::to_string(::getpid()));
        fs::create_directories(root / "data" / "Temp");
        orv::gsAppDataPath = (root / "data").string();
        temp = root / "data" / "Temp";
        Fill(temp / "Big.QCD", 20000, 1);
        Fill(temp / "big.jpg", kPictureBytes, 2);
        Fill(temp / "bell.mp3", 300000, 3);
        Fill(temp / "logo.gif", 20000, 4);
        file = root / "Big.QC6";
        Pack();
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    bool Pack() const {
        return mjs::JoinTemplateFile(file.string(), "0", "0", "", "Big.QCD", "big.jpg", "bell.mp3", "logo.gif");
    }
    fs::path root, temp, file;
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

// The picture copied over a copy of it made before (as a user's copy replaces a file).
void BM_PlainCopy(benchmark::State& state) {
    Folder& f = TheFolder();
    const fs::path copy = f.root / "copy.jpg";
    fs::copy_file(f.temp / "big.jpg", copy, fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        Settle(state);
        fs::copy_file(f.temp / "big.jpg", copy, fs::copy_options::overwrite_existing);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPictureBytes));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

// The picture copied to a file name that does not exist yet.
void BM_PlainCopyToNewFile(benchmark::State& state) {
    Folder& f = TheFolder();
    const fs::path copy = f.root / "new.jpg";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(copy);
        ::sync();
        state.ResumeTiming();
        fs::copy_file(f.temp / "big.jpg", copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPictureBytes));
}
BENCHMARK(BM_PlainCopyToNewFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

// The picture copied to a temporary file and renamed over the earlier copy: the safe form of
// replacing a file, which the unpack uses for every member.
void BM_PlainCopyReplacing(benchmark::State& state) {
    Folder& f = TheFolder();
    const fs::path copy = f.root / "copy.jpg";
    const fs::path temporary = f.root / ".copy.jpg.tmp";
    fs::copy_file(f.temp / "big.jpg", copy, fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        Settle(state);
        fs::copy_file(f.temp / "big.jpg", temporary, fs::copy_options::overwrite_existing);
        fs::rename(temporary, copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPictureBytes));
}
BENCHMARK(BM_PlainCopyReplacing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

void BM_PlainCopyFlushed(benchmark::State& state) {
    Folder& f = TheFolder();
    const fs::path copy = f.root / "copy.jpg";
    fs::copy_file(f.temp / "big.jpg", copy, fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        Settle(state);
        fs::copy_file(f.temp / "big.jpg", copy, fs::copy_options::overwrite_existing);
        Sync(copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPictureBytes));
}
BENCHMARK(BM_PlainCopyFlushed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

void BM_Pack(benchmark::State& state) {
    Folder& f = TheFolder();
    for (auto _ : state) {
        Settle(state);
        if (!f.Pack()) state.SkipWithError("the template file was not written");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fs::file_size(f.file)));
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

void BM_Unpack(benchmark::State& state) {
    Folder& f = TheFolder();
    for (auto _ : state) {
        Settle(state);
        if (!mjs::SplitTemplateFile(f.file.string(), false)) state.SkipWithError("the template file was not read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fs::file_size(f.file)));
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

// The stamp the save takes of the template file, to tell whether another program has changed it
// since it was opened: the whole file is read and hashed, the file cache warm.
void BM_Stamp(benchmark::State& state) {
    Folder& f = TheFolder();
    for (auto _ : state)
        if (!orv::modCountdown::TemplateStampOf(f.file.string())) state.SkipWithError("no stamp");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fs::file_size(f.file)));
}
BENCHMARK(BM_Stamp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

}  // namespace
