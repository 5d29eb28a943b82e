#pragma once
// Small sound files written by the tests themselves: silent WAV and MP3 data that the media back
// end reads.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fakes {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Silence, 8 kHz mono 16 bit: 8 samples a millisecond.
inline std::filesystem::path WriteWav(const std::filesystem::path& path, std::uint32_t milliseconds = 100) {
    const auto put16 = [](std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    const auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::uint32_t samples = milliseconds * 8;
    std::string data = "RIFF";
    put32(data, 36 + samples * 2);
    data += "WAVEfmt ";
    put32(data, 16);
    put16(data, 1);
    put16(data, 1);
    put32(data, 8000);
    put32(data, 16000);
    put16(data, 2);
    put16(data, 16);
    data += "data";
    put32(data, samples * 2);
    data.append(samples * 2, '\0');
    WriteBytes(path, data);
    return path;
}

// Half a second of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, joint stereo).
inline std::filesystem::path WriteMp3(const std::filesystem::path& path) {
    std::string data;
    for (int frame = 0; frame < 20; ++frame) {
        std::string f(417, '\0');
        f[0] = static_cast<char>(0xFF);
        f[1] = static_cast<char>(0xFB);
        f[2] = static_cast<char>(0x90);
        f[3] = static_cast<char>(0x64);
        data += f;
    }
    WriteBytes(path, data);
    return path;
}

}  // namespace fakes
