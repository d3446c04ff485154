#pragma once
// Small helpers for the audio tests: WAV images made in memory, and a content folder of its own.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"

namespace audio_test {

struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::vector<uint8_t> data;
    bool dataFirst = false;      // puts the data chunk before the fmt chunk
    bool withExtraChunk = false; // an odd-sized chunk the reader must skip
    uint16_t blockAlign = 0;     // the bytes of one frame as the header claims them; 0 for the true size
};

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

inline std::vector<uint8_t> MakeWav(const WavSpec& s) {
    std::vector<uint8_t> fmt, data, body;
    PutTag(fmt, "fmt ");
    PutU32(fmt, 16);
    PutU16(fmt, s.format);
    PutU16(fmt, s.channels);
    PutU32(fmt, s.rate);
    PutU32(fmt, s.rate * s.channels * s.bits / 8);
    PutU16(fmt, s.blockAlign ? s.blockAlign : static_cast<uint16_t>(s.channels * s.bits / 8));
    PutU16(fmt, s.bits);
    PutTag(data, "data");
    PutU32(data, static_cast<uint32_t>(s.data.size()));
    data.insert(data.end(), s.data.begin(), s.data.end());
    if (s.data.size() & 1) data.push_back(0);
    PutTag(body, "WAVE");
    if (s.withExtraChunk) {
        PutTag(body, "LIST");
        PutU32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});
    }
    const auto& first = s.dataFirst ? data : fmt;
    const auto& second = s.dataFirst ? fmt : data;
    body.insert(body.end(), first.begin(), first.end());
    body.insert(body.end(), second.begin(), second.end());
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// 16-bit mono silence of the given number of frames.
inline std::vector<uint8_t> Silence16(size_t frames) {
    return std::vector<uint8_t>(frames * 2, 0);
}

inline void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A fresh content folder under the temporary directory, removed with this object.
struct TempContent {
    std::filesystem::path dir;
    explicit TempContent(const std::string& name)
        : dir(std::filesystem::temp_directory_path() /
              ("horror-audio-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        WriteFile(dir / "Scenes" / "Empty.json", std::string(R"({"objects": []})"));
    }
    ~TempContent() { std::filesystem::remove_all(dir); }
};

// A clip of silence lasting seconds, at a rate that makes short lengths exact.
inline engine::AssetRef<engine::audio::AudioClip> ClipOf(float seconds, int rate = 1000) {
    const auto frames = static_cast<size_t>(seconds * static_cast<float>(rate) + 0.5f);
    return {"", engine::audio::AudioClip::FromSamples(std::vector<int16_t>(frames, 0), rate)};
}

} // namespace audio_test
