// The picture loader the programs use (ReadPicture): any bytes as a picture file, read for a small
// screen, so that a picture larger than it goes through the row readers, the side-data filter
// and the scaler. The first two bytes give the screen's width and height (1 to 64 pixels), the
// rest is the file. A file reads at most at the screen's size or fails with 481 "Invalid
// picture"; nothing else may leave the loader.
#include <QCoreApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "display/Pictures.h"
#include "platform/RunTimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_pictures";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);  // Qt finds its picture plugins through it
    if (size < 2) return 0;
    auto& s = fuzz::scratch();
    s.Reset();
    const QSize screen(1 + data[0] % 64, 1 + data[1] % 64);
    const auto path = s.temp / "picture";
    fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    QImage image;
    long error = 0;
    fuzz::Call("ReadPicture", [&] {
        try {
            image = orv::ReadPicture(path.string(), screen);
        } catch (const platform::RunTimeError& e) {
            error = e.Number();
        }
    });
    if (error != 0) {
        fuzz::Check(error == 481, "a picture failed with error " + std::to_string(error));
        return 0;
    }
    fuzz::Check(!image.isNull(), "a picture read as nothing without an error");
    fuzz::Check(image.width() <= screen.width() && image.height() <= screen.height(),
                "a picture read larger than the screen");
    return 0;
}
