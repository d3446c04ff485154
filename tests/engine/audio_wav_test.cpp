/*
 * Checks a WAV reader that accepts 8-bit and 16-bit PCM and refuses float and 24-bit samples with
 * a message naming the cause. Images made in memory go straight to ParseWav first, then through
 * files in a temporary content folder to the asset loader and the scene loader, where the same
 * message must reappear with the file named. The last test applies one fixed format to the game's
 * own sounds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/audio_support.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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
    mono.withExtraChunk = true;
    mono.data = audio_test::Silence16(11025);
    mono.data[0] = 0x34;
    // The low byte is stored first, so these two bytes form 0x9234, which is negative as a signed
    // 16-bit value.
    mono.data[1] = 0x92; // -28108
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(ParseWav(MakeWav(mono), clip, error)) << error;
    // 11025 frames at 22050 a second are half a second.
    EXPECT_FLOAT_EQ(clip.length, 0.5f);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.sampleRate, 22050);
    EXPECT_EQ(clip.bitsPerSample, 16);
    ASSERT_EQ(clip.samples.size(), 11025u);
    EXPECT_EQ(clip.samples[0], int16_t(0x9234));

    // 8-bit stereo: unsigned samples widened around zero; an odd data size is padded.
    WavSpec stereo;
    stereo.channels = 2;
    stereo.bits = 8;
    stereo.rate = 8000;
    // Five bytes at two per frame make two whole frames and one byte over.
    stereo.data = {128, 255, 0, 128, 7};
    ASSERT_TRUE(ParseWav(MakeWav(stereo), clip, error)) << error;
    EXPECT_EQ(clip.frames(), 2); // the torn last frame is dropped
    // 128 is the zero line of 8-bit audio: 255 lies 127 above it and 0 lies 128 below, and both
    // are scaled by 256.
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{0, 127 << 8, -128 << 8, 0}));
    EXPECT_FLOAT_EQ(clip.length, 2.f / 8000);
}

TEST(AudioWav, RefusesWhatItCannotPlay) {
    // Each case alters a valid image of 100 mono frames, so the expected message belongs to that
    // alteration alone.
    auto with = [](auto change) {
        WavSpec s;
        s.data = audio_test::Silence16(100);
        change(s);
        return MakeWav(s);
    };
    auto truncated = with([](WavSpec&) {});
    // Byte 36 is where the data chunk starts, after 12 bytes of RIFF header and a 24-byte format
    // chunk.
    const std::vector<uint8_t> headerOnly(truncated.begin(), truncated.begin() + 36);
    // Cuts into the samples while the chunk's size field keeps its old value.
    truncated.resize(truncated.size() - 10);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
        {"float samples", with([](WavSpec& s) {
             s.format = 3;
             // The 200 data bytes still divide into 50 whole samples, so it is the format code
             // that is refused.
             s.bits = 32;
         }),
         "not PCM (format code 3)"},
        {"24-bit", with([](WavSpec& s) { s.bits = 24; }), "24-bit samples"},
        {"6 channels", with([](WavSpec& s) { s.channels = 6; }), "6 channels"},
        {"rate 0", with([](WavSpec& s) { s.rate = 0; }), "inconsistent 'fmt ' chunk"},
        {"data first", with([](WavSpec& s) { s.dataFirst = true; }), "before any 'fmt ' chunk"},
        {"truncated", truncated, "'data' chunk at byte 36 runs past the end"},
        {"no data", headerOnly, "no 'data' chunk"},
    };
    for (const auto& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(ParseWav(c.bytes, clip, error)) << c.what;
        // Only part of the message is compared, so the text around it may change freely.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(AudioWav, AssetsLoadClipsAndNameTheBadFile) {
    audio_test::TempContent content("wav");
    WavSpec good;
    good.data = audio_test::Silence16(2205);
    audio_test::WriteFile(content.dir / "Audio" / "door_open.wav", MakeWav(good));
    WavSpec floats = good;
    // Only the header changes; the sample bytes stay those of the good file.
    floats.format = 3;
    floats.bits = 32;
    audio_test::WriteFile(content.dir / "Audio" / "float.wav", MakeWav(floats));

    World world({.contentDir = content.dir});
    std::string error;
    auto clip = world.assets().Load<AudioClip>("Audio/door_open", error);
    // Fatal because clip is dereferenced from here on.
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "door_open");
    EXPECT_FLOAT_EQ(clip->length, 0.1f);

    EXPECT_FALSE(world.assets().Load<AudioClip>("Audio/float", error));
    // The loader must put the file's full path in front of the parser's reason.
    EXPECT_NE(error.find((content.dir / "Audio" / "float.wav").string() + ": not PCM"), std::string::npos)
        << error;

    // A scene that plays a clip on awake, and one whose source names the bad file.
    audio_test::WriteFile(content.dir / "Scenes" / "Door.json", std::string(R"({"objects": [{"name": "door",
        "components": [{"type": "AudioSource", "clip": "Audio/door_open", "playOnAwake": true,
                        "volume": 0.5, "spatialBlend": 1, "rolloff": "Linear"}]}]})"));
    audio_test::WriteFile(content.dir / "Scenes" / "Bad.json", std::string(R"({"objects": [{"name": "door",
        "components": [{"type": "AudioSource", "clip": "Audio/float"}]}]})"));
    ASSERT_TRUE(world.scenes().LoadNow("Door", &error)) << error;
    auto* source = world.Find("door")->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    // No Play call and no frame come before this, so the load itself must start the source.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->length, clip->length);
    EXPECT_EQ(source->rolloff, AudioRolloff::Linear);
    // A source with an unreadable clip makes the scene load fail instead of leaving a silent
    // source behind.
    EXPECT_FALSE(world.scenes().LoadNow("Bad", &error));
    EXPECT_NE(error.find("float.wav: not PCM"), std::string::npos) << error;
}

// Holds each .wav file directly inside the Audio folder to one format; subfolders are not
// searched.
TEST(AudioWav, GameSoundsAreMono16Bit22050) {
    const std::filesystem::path dir = std::filesystem::path(HORROR_CONTENT_DIR) / "Audio";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav") continue;
        ++count;
        std::string error;
        auto clip = LoadWav(entry.path(), error);
        // Stops at the first file that cannot be read, while the checks below carry on and report
        // each file that differs.
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate, 22050) << entry.path();
        EXPECT_EQ(clip->channels, 1) << entry.path();
        EXPECT_EQ(clip->bitsPerSample, 16) << entry.path();
        EXPECT_GT(clip->length, 0.02f) << entry.path();
    }
    // At least 21 files must have been seen, or an empty folder would pass unnoticed.
    EXPECT_GT(count, 20);
}

} // namespace
