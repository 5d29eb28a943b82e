// Makes the templates the cost curves are measured on (run-cost-curves.sh), from the demo's own
// settings and assets, so that no large file is kept in the sources:
//   make_cost_template size <megabytes> <out.QC6>      the demo with an alarm sound that brings
//                                                      the file to about that size (10^6 bytes)
//   make_cost_template messages <lines> <out.QC6>      rotating messages: a list of that many lines
//   make_cost_template picture <megapixels> baseline|progressive <out.QC6>
//                                                      the demo with a 4:3 JPEG picture of that size
//   make_cost_template crafted <kind> <out.QC6>        the demo with a picture made byte by byte
//                                                      as a stranger's template could hold it: a
//                                                      few hundred bytes that claim a huge size
//                                                      (`make_cost_template crafted list` names them)
//   make_cost_template texts <kind> <out.QC6>          the demo with a message list of one long
//                                                      line, or a record with a long caption
//                                                      (`make_cost_template texts list` names them)
// Prints the size of the file written, in bytes.
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "CraftedPictures.h"
#include "TemplateBuilder.h"
#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
    std::fprintf(stderr,
                 "usage: make_cost_template size <megabytes> <out.QC6>\n"
                 "       make_cost_template messages <lines> <out.QC6>\n"
                 "       make_cost_template picture <megapixels> baseline|progressive <out.QC6>\n"
                 "       make_cost_template crafted <kind> <out.QC6>\n"
                 "       make_cost_template crafted list\n"
                 "       make_cost_template texts <kind> <out.QC6>\n"
                 "       make_cost_template texts list\n");
    return 2;
}

// The crafted pictures: a name, the member's file name and its bytes.
struct Crafted {
    const char* name;
    const char* file;
    std::string (*bytes)();
};
using Sampling = std::vector<std::pair<int, int>>;
const Sampling k420{{2, 2}, {1, 1}, {1, 1}};
const Sampling k444{{1, 1}, {1, 1}, {1, 1}};
const Sampling kCmyk{{1, 1}, {1, 1}, {1, 1}, {1, 1}};
const Crafted kCrafted[] = {
    {"jpeg-progressive-420", "picture.jpg", [] { return crafted::Jpeg(16384, 8192, true, k420, 10); }},
    {"jpeg-progressive-444", "picture.jpg", [] { return crafted::Jpeg(16384, 8192, true, k444, 10); }},
    {"jpeg-progressive-cmyk", "picture.jpg", [] { return crafted::Jpeg(16384, 8192, true, kCmyk, 10); }},
    {"jpeg-444-1000-scans", "picture.jpg", [] { return crafted::Jpeg(16384, 8192, true, k444, 1000); }},
    {"jpeg-444-6000-scans", "picture.jpg", [] { return crafted::Jpeg(16384, 8192, true, k444, 6000); }},
    {"jpeg-baseline-420", "picture.jpg", [] { return crafted::Jpeg(16384, 8192, false, k420, 1); }},
    {"png-grey-100mp", "picture.png", [] { return crafted::BlackPng(11648, 8736, 8, 0); }},
    {"png-1bit-100mp", "picture.png", [] { return crafted::BlackPng(11648, 8736, 1, 0); }},
    {"png-grey-5600", "picture.png", [] { return crafted::BlackPng(5600, 5600, 8, 0); }},
    {"png-grey-4000x3000", "picture.png", [] { return crafted::BlackPng(4000, 3000, 8, 0); }},
    {"png-rgb-100mp", "picture.png", [] { return crafted::BlackPng(11648, 8736, 8, 2); }},
    {"gif-5600", "picture.gif", [] { return crafted::Gif(5600, 5600); }},
    {"gif-100mp", "picture.gif", [] { return crafted::Gif(11648, 8736); }},
    {"bmp-rle8-100mp", "picture.bmp", [] { return crafted::Rle8Bmp(11648, 8736); }},
    {"pbm-100mp", "picture.pbm", [] { return crafted::Pbm(11648, 8736); }},
    {"xpm-8192", "picture.xpm", [] { return crafted::Xpm(8192, 8192); }},
    // Side data: texts in a 64 x 64 PNG, comments in a 64 x 64 JPEG.
    {"png-ztxt-20x7mb", "picture.png", [] { return crafted::BlackPng(64, 64, 8, 2, crafted::PngTexts("zTXt", 20, 7000000)); }},
    {"png-ztxt-100x7mb", "picture.png", [] { return crafted::BlackPng(64, 64, 8, 2, crafted::PngTexts("zTXt", 100, 7000000)); }},
    {"png-itxt-100x7mb", "picture.png", [] { return crafted::BlackPng(64, 64, 8, 2, crafted::PngTexts("iTXt", 100, 7000000)); }},
    {"png-text-100x1mb", "picture.png", [] { return crafted::BlackPng(64, 64, 8, 2, crafted::PngTexts("tEXt", 100, 1000000)); }},
    {"jpeg-com-600x64k", "picture.jpg", [] { return crafted::WithJpegSegments(crafted::Jpeg(64, 64, false, k420, 1), 0xFE, 600, 65533); }},
    {"jpeg-com-1500x64k", "picture.jpg", [] { return crafted::WithJpegSegments(crafted::Jpeg(64, 64, false, k420, 1), 0xFE, 1500, 65533); }},
    // A colour profile in more parts than a profile can have: 1,030 or 1,000 parts of 64 kB,
    // numbered 1 to 255 over and over, in a 64 x 64 JPEG.
    {"jpeg-icc-1030x64k", "picture.jpg", [] { return crafted::WithSegments(crafted::Jpeg(64, 64, false, k420, 1), crafted::IccProfileParts(1030, 65519)); }},
    {"jpeg-icc-1000x64k", "picture.jpg", [] { return crafted::WithSegments(crafted::Jpeg(64, 64, false, k420, 1), crafted::IccProfileParts(1000, 65519)); }},
    // A 100 x 100 image at 10, 10 on a 4000 x 3000 screen.
    {"gif-4000x3000-small-image", "picture.gif", [] { return crafted::OnScreen(crafted::Gif(100, 100), 4000, 3000, 10, 10); }},
};

// Long texts: a message list member, or a value of the record, of some megabytes of words.
struct LongText {
    const char* name;
    double megabytes;
    bool list;     // a message list; else the record's caption
    bool lineEnd;  // the list's one line ends in CR LF
};
const LongText kLongTexts[] = {
    {"list-10mb-line", 10, true, true},      {"list-30mb-line", 30, true, true},
    {"list-100mb-line", 100, true, true},    {"list-100mb-no-line-end", 100, true, false},
    {"caption-10mb", 10, false, false},
};

// Words, about `megabytes` of them.
std::string Words(double megabytes) {
    const std::string sentence = "The countdown goes on, and on, to the event. ";
    std::string text;
    const auto bytes = static_cast<std::size_t>(megabytes * 1e6);
    text.reserve(bytes + sentence.size());
    while (text.size() < bytes) text += sentence;
    return text;
}

// A sound of `bytes` bytes in all: 16-bit mono PCM at 44.1 kHz, a quiet hiss.
void WriteWave(const fs::path& path, std::uint64_t bytes) {
    const std::uint32_t data = static_cast<std::uint32_t>((std::max<std::uint64_t>(bytes, 46) - 44) & ~1ULL);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);          // PCM
    u16(1);          // mono
    u32(44100);      // samples a second
    u32(44100 * 2);  // bytes a second
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    std::mt19937 gen(1);
    std::string piece(1 << 20, '\0');
    for (std::uint32_t done = 0; done < data;) {
        for (std::size_t i = 0; i < piece.size(); i += 2) {
            const auto sample = static_cast<std::int16_t>(static_cast<int>(gen() % 201) - 100);
            piece[i] = static_cast<char>(sample & 0xFF);
            piece[i + 1] = static_cast<char>((sample >> 8) & 0xFF);
        }
        const auto n = std::min<std::uint32_t>(data - done, static_cast<std::uint32_t>(piece.size()));
        out.write(piece.data(), n);
        done += n;
    }
}

// A picture with something in it at every scale: smooth colour, a fine pattern and some grain.
bool WriteJpeg(const fs::path& path, double megapixels, bool progressive) {
    const int width = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3)));
    const int height = width * 3 / 4;
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) return false;
    std::mt19937 gen(2);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int grain = static_cast<int>(gen() % 17) - 8;
            const int pattern = ((x / 7 + y / 5) % 2) * 24;
            row[3 * x] = static_cast<uchar>(std::clamp(x * 255 / width + grain, 0, 255));
            row[3 * x + 1] = static_cast<uchar>(std::clamp(y * 255 / height + pattern + grain, 0, 255));
            row[3 * x + 2] = static_cast<uchar>(std::clamp(128 + pattern - grain, 0, 255));
        }
    }
    QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && argv[1] == std::string("crafted") && argv[2] == std::string("list")) {
        for (const Crafted& c : kCrafted) std::printf("%s\n", c.name);
        return 0;
    }
    if (argc == 3 && argv[1] == std::string("texts") && argv[2] == std::string("list")) {
        for (const LongText& t : kLongTexts) std::printf("%s\n", t.name);
        return 0;
    }
    if (argc < 4) return Usage();
    const std::string kind = argv[1];
    const double amount = std::atof(argv[2]);
    const fs::path out = argv[argc - 1];
    templatebuilder::FixedClock clock;
    platform::setClock(&clock);
    orv::gsLanguageCode = "EN";
    const fs::path assets = fs::path(ORV_SOURCE_DIR) / "data";
    const fs::path scratch = out.parent_path() / (out.stem().string() + ".scratch");
    fs::remove_all(scratch);
    fs::create_directories(scratch);

    // The demo's settings.
    templatebuilder::TemplateSpec spec = templatebuilder::DemoSpec(assets);
    spec.recordName = out.stem().string() + ".QCD";

    const fs::path members = scratch / "members";
    fs::create_directories(members);
    if (kind == "size" && argc == 4) {
        // Everything but the sound takes about 18 kB.
        spec.sound = members / "Alarm.wav";
        WriteWave(spec.sound, static_cast<std::uint64_t>(std::max(0.0, amount * 1e6 - 18300)));
    } else if (kind == "messages" && argc == 4) {
        spec.picture = members / "Messages.qmf";
        std::ofstream list(spec.picture, std::ios::binary | std::ios::trunc);
        const long lines = std::lround(amount);
        for (long i = 1; i <= lines; ++i)
            list << "0/Message " << i << " of " << lines << ": the countdown goes on" << (i < lines ? "\r\n" : "");
    } else if (kind == "picture" && argc == 5) {
        const std::string scan = argv[3];
        if (scan != "baseline" && scan != "progressive") return Usage();
        spec.picture = members / "Picture.jpg";
        if (!WriteJpeg(spec.picture, amount, scan == "progressive")) {
            std::fprintf(stderr, "make_cost_template: the picture could not be written\n");
            return 1;
        }
    } else if (kind == "crafted" && argc == 4) {
        const Crafted* found = nullptr;
        for (const Crafted& c : kCrafted)
            if (argv[2] == std::string(c.name)) found = &c;
        if (!found) return Usage();
        spec.picture = members / found->file;
        std::ofstream(spec.picture, std::ios::binary | std::ios::trunc) << found->bytes();
    } else if (kind == "texts" && argc == 4) {
        const LongText* found = nullptr;
        for (const LongText& t : kLongTexts)
            if (argv[2] == std::string(t.name)) found = &t;
        if (!found) return Usage();
        if (found->list) {
            spec.picture = members / "Messages.qmf";
            std::ofstream(spec.picture, std::ios::binary | std::ios::trunc)
                << "0/" << Words(found->megabytes) << (found->lineEnd ? "\r\n" : "");
        } else {
            spec.editRecord = [found](const fs::path& record) {
                templatebuilder::SetRecordValue(record, "EventCaption", Words(found->megabytes));
            };
        }
    } else {
        return Usage();
    }
    const bool written = templatebuilder::BuildTemplate(spec, out, scratch / "build");
    fs::remove_all(scratch);
    if (!written) {
        std::fprintf(stderr, "make_cost_template: the template could not be written\n");
        return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(fs::file_size(out)));
    return 0;
}
