/*
 * Builds WAV images in memory, runs them through ParseWav and checks the resulting 16-bit samples,
 * or the message when an image is refused. The same images are then written to a temporary content
 * folder and loaded as assets and through scenes, which shows that a parse error travels up with
 * the file's path. The last test loads the game's own sound files and holds them to fixed limits
 * on rate, channels and length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "audio_support.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace engine::audio;
using audio_test::MakeWav;
using audio_test::WavSpec;

namespace {

TEST(AudioWav, ReadsPcmSamplesAndLength) {
    // 16-bit mono, with an odd-sized chunk before the data that must be skipped.
    WavSpec mono;
    mono.rate = 22050;
    // The extra chunk claims 3 bytes but occupies 4, so the reader has to step over the pad byte
    // to find the next chunk.
    mono.withExtraChunk = true;
    mono.data = audio_test::Silence16(11025);
    mono.data[0] = 0x34;
    // Samples are stored low byte first, so 0x34 0x92 reads as 0x9234; with the top bit set, that
    // is 37428 - 65536.
    mono.data[1] = 0x92; // -28108
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(ParseWav(MakeWav(mono), clip, error)) << error;
    EXPECT_FLOAT_EQ(clip.length, 0.5f);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.sampleRate, 22050);
    EXPECT_EQ(clip.bitsPerSample, 16);
    ASSERT_EQ(clip.samples.size(), 11025u);
    EXPECT_EQ(clip.samples[0], int16_t(0x9234));

    // 8-bit: unsigned samples widened around zero; an odd data size is padded.
    WavSpec stereo;
    stereo.channels = 2;
    stereo.bits = 8;
    stereo.rate = 8000;
    stereo.data = {128, 255, 0, 128};
    // The clip is reused on purpose or not at no cost: the sample check below also demands that
    // nothing of the 11025 earlier samples remains.
    ASSERT_TRUE(ParseWav(MakeWav(stereo), clip, error)) << error;
    EXPECT_EQ(clip.frames(), 2);
    // Each byte becomes (value - 128) * 256, so 128 is silence, 255 gives 32512 and 0 gives
    // -32768.
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{0, 127 << 8, -128 << 8, 0}));
    EXPECT_FLOAT_EQ(clip.length, 2.f / 8000);
    WavSpec odd = stereo;
    odd.channels = 1;
    odd.data = {128, 255, 0, 128, 7};
    ASSERT_TRUE(ParseWav(MakeWav(odd), clip, error)) << error;
    // The pad byte after the fifth sample must not be counted as a sixth.
    EXPECT_EQ(clip.frames(), 5);
}

// A mono IMA ADPCM image of one 36-byte block: 65 samples from 1000, the second nibble 7 (the
// largest step up), the rest 0.
std::vector<uint8_t> ImaAdpcmWav() {
    using audio_test::PutTag;
    using audio_test::PutU16;
    using audio_test::PutU32;
    // The 36 bytes are a 4-byte block header, which carries the first sample itself, and 32 bytes
    // of two 4-bit codes each: 1 + 64 = 65 samples.
    std::vector<uint8_t> out, body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    // The format chunk is 20 bytes instead of 16, for the extra-size field and the samples per
    // block that follow the common part.
    PutU32(body, 20);
    PutU16(body, 0x11); // IMA ADPCM
    PutU16(body, 1);
    PutU32(body, 22050);
    PutU32(body, 22050 * 36 / 65);
    PutU16(body, 36); // block size
    PutU16(body, 4);  // bits per sample
    PutU16(body, 2);  // extra format bytes
    PutU16(body, 65); // samples per block
    PutTag(body, "data");
    PutU32(body, 36);
    // The header gives the start value 0x03E8 = 1000 and step index 0. The low nibble comes first:
    // code 7 at step size 7 adds 0 + 7 + 3 + 1 = 11, giving 1011, and raises the step size to 16.
    // Code 0 then adds 16 / 8 = 2, giving 1013. Bytes not listed are zero.
    const uint8_t block[36] = {0xE8, 0x03, 0, 0, 0x07};
    body.insert(body.end(), block, block + 36);
    PutTag(out, "RIFF");
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(AudioWav, ReadsFloatWideAndCompressedSamplesAs16Bits) {
    auto floats = [](std::initializer_list<float> values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    };
    WavSpec f32;
    f32.format = 3;
    f32.bits = 32;
    // Full scale is 32767 in both directions: 0.5 rounds to 16384, -1 gives -32767 rather than
    // -32768, and 2 is held at 32767.
    f32.data = floats({0.5f, -1.f, 2.f, -0.f}); // beyond full scale is clipped
    WavSpec s24;
    s24.bits = 24;
    // Three little-endian samples, of which the top 16 bits are kept: 0x123456 becomes 0x1234,
    // 0x800000 becomes -32768 and 0x7fffff becomes 32767.
    s24.data = {0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0xff, 0xff, 0x7f};
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> head;
        size_t count;
    } cases[] = {
        {"float", MakeWav(f32), {16384, -32767, 32767, 0}, 4},
        {"24-bit", MakeWav(s24), {0x1234, -32768, 32767}, 3},
        {"IMA ADPCM", ImaAdpcmWav(), {1000, 1011, 1013}, 65},
    };
    for (const auto& c : cases) {
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(ParseWav(c.bytes, clip, error)) << c.what << ": " << error;
        // Has to be fatal, because the next check reads as many samples as head holds.
        ASSERT_EQ(clip.samples.size(), c.count) << c.what;
        EXPECT_EQ(std::vector<int16_t>(clip.samples.begin(), clip.samples.begin() + c.head.size()), c.head)
            << c.what;
        EXPECT_EQ(clip.channels, 1);
        EXPECT_FLOAT_EQ(clip.length, c.count / 22050.f) << c.what;
    }
}

TEST(AudioWav, RefusesWhatItCannotPlay) {
    // Starts from a valid mono image of 100 frames and applies one change, so that each refusal
    // can be traced to that change.
    auto with = [](auto change) {
        WavSpec s;
        s.data = audio_test::Silence16(100);
        change(s);
        return MakeWav(s);
    };
    auto truncated = with([](WavSpec&) {});
    // 12 bytes of RIFF header and 24 of format chunk, so the image stops exactly where the data
    // chunk would begin.
    const std::vector<uint8_t> headerOnly(truncated.begin(), truncated.begin() + 36);
    // The data chunk still claims 200 bytes, of which only 190 are left.
    truncated.resize(truncated.size() - 10);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
        {"6 channels", with([](WavSpec& s) {
             s.channels = 6;
             // 120 bytes are ten whole frames of 12 bytes, so the channel count is the only thing
             // to object to.
             s.data.resize(120);
         }),
         "6 channels"},
        {"rate 0", with([](WavSpec& s) { s.rate = 0; }), "Invalid sample rate"},
        {"data first", with([](WavSpec& s) { s.dataFirst = true; }), "fmt chunk after data chunk"},
        {"truncated", truncated, "'data' chunk at byte 36 runs past the end"},
        {"torn last frame", with([](WavSpec& s) {
             s.channels = 2;
             // One and a half frames of 4 bytes each.
             s.data.resize(6);
         }),
         "Truncated data chunk"},
        {"no data", headerOnly, "Missing data chunk"},
        {"mp3 inside", with([](WavSpec& s) { s.format = 0x55; }), "MPEG formats not supported"},
        {"stereo in mono frames", with([](WavSpec& s) {
             s.channels = 2;
             // Two 16-bit channels need 4 bytes a frame, but the header now claims 2.
             s.blockAlign = 2;
         }),
         "a frame of 2 bytes cannot hold 2 channels of 16 bits"},
        {"mono in stereo frames", with([](WavSpec& s) { s.blockAlign = 4; }),
         "a frame of 4 bytes cannot hold 1 channel of 16 bits"},
    };
    for (const auto& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(ParseWav(c.bytes, clip, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(AudioWav, AssetsLoadClipsAndNameTheBadFile) {
    audio_test::TempContent content("wav");
    WavSpec good;
    good.data = audio_test::Silence16(2205);
    audio_test::WriteFile(content.dir / "Audio" / "door_open.wav", MakeWav(good));
    WavSpec surround = good;
    surround.channels = 6;
    surround.data.resize(6 * 2 * 10);
    audio_test::WriteFile(content.dir / "Audio" / "surround.wav", MakeWav(surround));

    World world({.contentDir = content.dir});
    std::string error;
    // The key is relative to the content folder and has no extension; the clip's name is the last
    // part of it.
    auto clip = world.assets().Load<AudioClip>("Audio/door_open", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "door_open");
    EXPECT_FLOAT_EQ(clip->length, 0.1f);

    EXPECT_FALSE(world.assets().Load<AudioClip>("Audio/surround", error));
    // The message must hold the full path followed by the parser's own reason.
    EXPECT_NE(error.find((content.dir / "Audio" / "surround.wav").string() + ": 6 channels"),
              std::string::npos)
        << error;

    // A scene that plays a clip on awake, and one whose source names the bad file.
    audio_test::WriteFile(content.dir / "Scenes" / "Door.json", std::string(R"({"objects": [{"name": "door",
        "components": [{"type": "AudioSource", "clip": "Audio/door_open", "playOnAwake": true,
                        "volume": 0.5, "spatialBlend": 1, "rolloff": "Linear"}]}]})"));
    audio_test::WriteFile(content.dir / "Scenes" / "Bad.json", std::string(R"({"objects": [{"name": "door",
        "components": [{"type": "AudioSource", "clip": "Audio/surround"}]}]})"));
    ASSERT_TRUE(world.scenes().LoadNow("Door", &error)) << error;
    auto* source = world.Find("door")->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    // Neither Play nor a frame has been called for, so playOnAwake takes effect during the load
    // itself.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->length, clip->length);
    EXPECT_EQ(source->rolloff, AudioRolloff::Linear);
    // One clip that cannot be read fails the whole scene.
    EXPECT_FALSE(world.scenes().LoadNow("Bad", &error));
    EXPECT_NE(error.find("surround.wav: 6 channels"), std::string::npos) << error;
}

// The bed and the room tones are made at lower rates; every file decodes whole, as its header says.
TEST(AudioWav, GameSoundsAreMono16BitAndDecodeWhole) {
    // HORROR_CONTENT_DIR has to be defined by the build.
    const std::filesystem::path dir = std::filesystem::path(HORROR_CONTENT_DIR) / "Audio";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav") continue;
        ++count;
        std::string error;
        auto clip = LoadWav(entry.path(), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_TRUE(clip->sampleRate == 22050 || clip->sampleRate == 16000 || clip->sampleRate == 11025)
            << entry.path();
        // Decode has to come before the sample count is compared. The count equals frames() only
        // because the sounds are mono.
        EXPECT_TRUE(clip->Decode(error)) << error;
        EXPECT_EQ(static_cast<int>(clip->samples.size()), clip->frames()) << entry.path();
        EXPECT_EQ(clip->channels, 1) << entry.path();
        EXPECT_EQ(clip->bitsPerSample, 16) << entry.path();
        EXPECT_GT(clip->length, 0.02f) << entry.path();
    }
    // Guards against passing on an empty or misplaced folder, where the loop would check nothing.
    EXPECT_GT(count, 20);
}

} // namespace
