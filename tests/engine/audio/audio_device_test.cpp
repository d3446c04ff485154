// What OpenAL Soft's loopback device renders for sources around the listener: sides, front and
// back through HRTF, the distance models, walls between, a room's reverb; and a device that is
// missing, goes away or lacks an extension.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio_support.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ReverbZone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"

using namespace engine;
using namespace engine::audio;

namespace {

// The clips and the loopback buffers share this rate, so frame counts below are seconds times
// 44100.
constexpr int kRate = 44100;

// Seeded white noise: energy at every frequency, so filters and HRTF show in the spectrum.
AssetRef<AudioClip> Noise(float seconds, float level = 0.25f) {
    // The seed is fixed, so two calls of the same length and level give identical samples, and a
    // difference between two readings comes from the placing or the device, not from the noise.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    uint32_t x = 12345;
    for (int16_t& s : samples) {
        // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The weak low 8
        // bits are dropped below, and the 24 that stay fit a float exactly. Divided by 2^24 they
        // span 0 to 1, stretched to -1 to 1; at level 0.25 the peak is about 8191.
        x = x * 1664525u + 1013904223u;
        s = static_cast<int16_t>((static_cast<float>(x >> 8) / float(1 << 24) * 2 - 1) * level * 32767);
    }
    return {"", AudioClip::FromSamples(std::move(samples), kRate)};
}

struct Heard {
    double left = 0, right = 0; // RMS
    double highShare = 0;       // the share of the energy above about 4 kHz (first differences)
    double total() const { return std::sqrt(left * left + right * right); }
};

// Takes interleaved stereo; from counts frames, not floats. Reading starts one frame later still,
// because each step looks back at the frame before. With nothing to read, or with silence, the
// results stay 0 instead of dividing by zero.
Heard Measure(const std::vector<float>& stereo, size_t from = 0) {
    Heard h;
    double l = 0, r = 0, d = 0, e = 0;
    size_t n = 0;
    for (size_t i = 2 * from + 2; i + 1 < stereo.size(); i += 2, ++n) {
        l += stereo[i] * stereo[i];
        r += stereo[i + 1] * stereo[i + 1];
        // Both ears are summed first, so the spectrum is judged apart from the balance between
        // them.
        const double m = stereo[i] + stereo[i + 1], prev = stereo[i - 2] + stereo[i - 1];
        d += (m - prev) * (m - prev);
        e += m * m;
    }
    h.left = n ? std::sqrt(l / n) : 0;
    h.right = n ? std::sqrt(r / n) : 0;
    // A constant signal has no differences and gives 0. One that flips its sign at every sample
    // has differences of 2m, so d is 4e and the share is 1.
    h.highShare = e > 0 ? d / (4 * e) : 0;
    return h;
}

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink keeps everything that is not "info", so tests can count warnings exactly. It
        // writes through a pointer to the fixture's list, which is why TearDown takes it away
        // before the members are destroyed.
        log::SetSink(
            [](void* user, std::string_view level, std::string_view text) {
                if (level != "info") static_cast<std::vector<std::string>*>(user)->emplace_back(text);
            },
            &warnings);
        ASSERT_TRUE(world.scenes().LoadNow("Empty"));
        listener = world.CreateObject("ears");
        listener->AddComponent<AudioListener>();
    }
    void TearDown() override { log::SetSink(nullptr, nullptr); }

    // The options have to be in place before the backend is asked for, since they decide what
    // opens. A failed assertion here returns from Open only; the calling test runs on.
    void Open(HrtfChoice hrtf = HrtfChoice::Off, bool efx = true, int channels = 2) {
        DeviceOptions o;
        o.hrtf = hrtf;
        o.efx = efx;
        o.loopbackChannels = channels;
        world.audio().Configure(o);
        ASSERT_EQ(world.audio().UseBackend(AudioBackend::Loopback), AudioBackend::Loopback)
            << (warnings.empty() ? "" : warnings.front());
    }

    // Gives a fully positioned, looping source that is not yet started. Looping keeps a clip from
    // running out during a measurement; tests that need an end switch it off. The object stays in
    // the world afterwards, so callers stop the source before placing the next.
    AudioSource& Source(const Vec3& at, const AssetRef<AudioClip>& clip) {
        AudioSource& s = *world.CreateObject("speaker")->AddComponent<AudioSource>();
        s.SetClip(clip);
        s.spatialBlend = 1;
        s.loop = true;
        s.transform().SetPosition(at);
        return s;
    }

    // Steps the world a frame at a time while the device renders the same stretch of time.
    std::vector<float> Play(float seconds) {
        constexpr int kFrame = 441; // 10 ms
        std::vector<float> out;
        std::vector<float> chunk(2 * kFrame);
        // The length is rounded up to whole chunks: 0.25 s is 11025 frames, or 25 chunks. The
        // world steps before each render, so changes made by a frame are heard in its own 10 ms.
        for (int done = 0; done < seconds * kRate; done += kFrame) {
            world.Frame(kFrame / float(kRate));
            EXPECT_TRUE(world.audio().Render(chunk));
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
        return out;
    }

    std::vector<std::string> warnings;
    audio_test::TempContent content{"device"};
    // Declared after the content folder, so it is built after the folder exists and destroyed
    // before the folder goes.
    World world{{.contentDir = content.dir}};
    GameObject* listener = nullptr;
};

TEST_F(AudioDeviceTest, ASourceOnOneSideIsLouderInThatEar) {
    Open();
    // The last two places lie diagonally in front and behind, so the sides must hold for sounds
    // behind the listener too.
    struct Case {
        Vec3 at;
        bool leftLouder;
    } cases[] = {{{-3, 0, 0}, true}, {{3, 0, 0}, false}, {{-2, 0, 2}, true}, {{2, 0, -2}, false}};
    for (const Case& c : cases) {
        AudioSource& s = Source(c.at, Noise(1));
        s.Play();
        // Skips the first 4410 frames, 0.1 s, so the onset does not weigh on the average.
        const Heard h = Measure(Play(0.3f), kRate / 10);
        if (c.leftLouder)
            EXPECT_GT(h.left, 1.5 * h.right) << c.at.x << "," << c.at.z;
        else
            EXPECT_GT(h.right, 1.5 * h.left) << c.at.x << "," << c.at.z;
        s.Stop();
        // Renders a little past the stop, so the old sound does not run into the next case.
        Play(0.05f);
    }
    // Turned to face the sound on its left, the listener hears it in both ears alike.
    listener->transform().SetRotation(glm::angleAxis(glm::radians(-90.f), Vec3(0, 1, 0)));
    // Forward is +Z, and -90 degrees about Y carries it to -X, so this source is straight ahead.
    AudioSource& s = Source({-3, 0, 0}, Noise(1));
    s.Play();
    const Heard h = Measure(Play(0.3f), kRate / 10);
    EXPECT_NEAR(h.left / h.right, 1.0, 0.05);
}

TEST_F(AudioDeviceTest, LoudnessFallsWithDistanceAsDistanceGainSays) {
    Open();
    const auto clip = Noise(1);
    // Plays the clip at one distance straight ahead and returns its level over both ears. Distance
    // is then the only thing that differs between calls with the same settings.
    auto heardAt = [&](float distance, AudioRolloff rolloff, float minD, float maxD, float blend) {
        AudioSource& s = Source({0, 0, distance}, clip);
        s.rolloff = rolloff;
        s.minDistance = minD;
        s.maxDistance = maxD;
        s.spatialBlend = blend;
        s.Play();
        const double rms = Measure(Play(0.25f), kRate / 10).total();
        s.Stop();
        Play(0.05f);
        return rms;
    };
    // At 0.5 m the source is inside its minimum distance of 1 m, where the gain is taken as full.
    // Dividing by this level turns later readings into gains.
    const double reference = heardAt(0.5f, AudioRolloff::Logarithmic, 1, 500, 1);
    ASSERT_GT(reference, 0.01);
    struct Case {
        AudioRolloff rolloff;
        float minD, maxD, blend;
        std::vector<float> distances;
    } cases[] = {
        {AudioRolloff::Logarithmic, 1, 500, 1, {1, 2, 4, 8, 16}},
        {AudioRolloff::Logarithmic, 2, 6, 1, {3, 6, 12}}, // held beyond the far distance
        {AudioRolloff::Linear, 1, 11, 1, {2, 6, 10, 14}},
        {AudioRolloff::Logarithmic, 1, 500, 0.5f, {4}}, // half 3-D: blended here, positioned there
    };
    for (const Case& c : cases)
        for (float d : c.distances) {
            // The flat part ignores distance and the rest follows it: with a blend of 0.5 and a
            // distance gain of 0.25, 0.5 + 0.5 * 0.25 = 0.625.
            const float want = (1 - c.blend) + c.blend * DistanceGain(c.rolloff, d, c.minD, c.maxD);
            // The tolerance has a fixed part because a percentage alone would shrink to nothing
            // for gains near 0. For 0.625 it comes to 0.0325.
            EXPECT_NEAR(heardAt(d, c.rolloff, c.minD, c.maxD, c.blend) / reference, want, 0.02 + 0.02 * want)
                << "rolloff " << int(c.rolloff) << " at " << d << " m";
        }
}

TEST_F(AudioDeviceTest, FrontAndBehindSoundDifferentWithHrtf) {
    Open(HrtfChoice::On);
    // Without HRTF the comparison below would say nothing about it, so the test ends here.
    ASSERT_TRUE(world.audio().hrtfOn()) << world.audio().Describe();
    const auto clip = Noise(1);
    auto heardAt = [&](const Vec3& at) {
        AudioSource& s = Source(at, clip);
        s.Play();
        const Heard h = Measure(Play(0.3f), kRate / 10);
        s.Stop();
        Play(0.05f);
        return h;
    };
    // Both places are 2 m away and use the same clip, so distance cannot explain a difference.
    const Heard front = heardAt({0, 0, 2}), behind = heardAt({0, 0, -2});
    // The pinna shades what comes from behind: less of the highs, the same level on both sides.
    EXPECT_GT(std::abs(front.highShare - behind.highShare), 0.1 * front.highShare)
        << front.highShare << " vs " << behind.highShare;
    EXPECT_NEAR(front.left / front.right, 1.0, 0.1);
}

TEST_F(AudioDeviceTest, AWallBetweenMuffles_AndOpeningTheDoorClears) {
    Open();
    ASSERT_TRUE(world.audio().effectsOn());
    GameObject* door = world.CreateObject("door");
    // The box is 0.1 m thick and stands at z = 2, across the straight line from the listener at
    // the origin to the source at z = 4.
    door->AddComponent<physics::BoxCollider>()->SetSize(Vec3(4, 3, 0.1f));
    door->transform().SetPosition(Vec3(0, 0, 2));
    AudioSource& s = Source({0, 0, 4}, Noise(2));
    s.Play();
    // Only the last 0.2 s of 0.6 counts, leaving the change of filter 0.4 s to settle.
    const Heard shut = Measure(Play(0.6f), kRate * 4 / 10);
    // The source plays on, so the second reading differs only by the door being gone.
    door->SetActive(false);
    const Heard open = Measure(Play(0.6f), kRate * 4 / 10);
    EXPECT_LT(shut.total(), 0.7 * open.total());
    EXPECT_LT(shut.highShare, 0.6 * open.highShare);
}

TEST_F(AudioDeviceTest, TheCryptRingsOnAfterTheSoundStops) {
    Open();
    // Returns the level left after a short burst in a room with the given preset. The zone is 20
    // by 6 by 20 m around the listener.
    auto tail = [&](ReverbPreset preset) {
        GameObject* room = world.CreateObject("room");
        ReverbZone& z = *room->AddComponent<ReverbZone>();
        z.preset = preset;
        z.size = Vec3(20, 6, 20);
        Play(1.5f); // the cross-fade into the room
        AudioSource& s = Source({0, 0, 2}, Noise(0.1f, 0.5f));
        s.loop = false;
        s.Play();
        const std::vector<float> out = Play(0.8f);
        // The room is switched off and its ringing played out, so that it cannot leak into the
        // next preset's reading.
        room->SetActive(false);
        Play(2.5f);
        // The dry sound is over 0.1 s in; what is heard from 0.3 s to 0.6 s is the room.
        return Measure(std::vector<float>(out.begin() + 2 * kRate * 3 / 10, out.begin() + 2 * kRate * 6 / 10))
            .total();
    };
    const double dry = tail(ReverbPreset::None), crypt = tail(ReverbPreset::Crypt),
                 wooden = tail(ReverbPreset::WoodenRoom);
    // With no reverb the window must be all but silent, which shows that the other two readings
    // hold the room and not the burst.
    EXPECT_LT(dry, 1e-4);
    EXPECT_GT(crypt, 0.002);
    EXPECT_GT(crypt, 3 * wooden); // a small wooden room dies away long before a vault
}

// A device that plays nothing and can be unplugged.
class Unpluggable final : public AudioDevice {
public:
    // Points at the test's own flag, so the test can still pull the plug after the system has
    // taken ownership of the device.
    bool* connected;
    explicit Unpluggable(bool* c) : connected(c) {}
    Handle Start(const std::shared_ptr<const AudioClip>&, bool, const VoiceMix&, bool) override {
        // The serial grows with each start, so no two sounds share a handle.
        return {1, ++serial};
    }
    void Set(Handle, const VoiceMix&) override {}
    void Stop(Handle) override {}
    int Playing() const override { return 0; }
    void SetListener(const Vec3&, const Vec3&, const Vec3&) override {}
    void SetReverb(ReverbPreset, float, ReverbPreset, float) override {}
    bool Connected() override { return *connected; }
    bool hasEfx() const override { return true; }
    bool hrtfOn() const override { return false; }
    std::string Describe() const override { return "unpluggable"; }
    bool Render(std::span<float>) override { return false; }
    uint32_t serial = 0;
};

TEST_F(AudioDeviceTest, ADeviceThatGoesAwayLeavesTheSoundsPlayingSilently) {
    bool connected = true;
    world.audio().UseDevice(std::make_unique<Unpluggable>(&connected), AudioBackend::Device);
    AudioSource& s = Source({1, 0, 1}, audio_test::ClipOf(0.4f));
    s.loop = false;
    s.Play();
    world.Frame(0.05f);
    connected = false;
    // By the end of these frames 0.2 s of the 0.4 s clip have passed, so the sound must still
    // count as playing.
    for (int i = 0; i < 3; ++i)
        world.Frame(0.05f);
    EXPECT_EQ(world.audio().backend(), AudioBackend::Silent);
    EXPECT_TRUE(s.isPlaying());
    // Six more frames bring the total to 0.5 s, past the clip's end.
    for (int i = 0; i < 6; ++i)
        world.Frame(0.05f);
    EXPECT_FALSE(s.isPlaying()); // its timing went on without the device
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("went away"), std::string::npos);
}

TEST_F(AudioDeviceTest, MissingPiecesAreToldOnceAndTheGamePlaysOn) {
    struct Case {
        const char* what;
        DeviceOptions options;
        AudioBackend asked, got;
        const char* said;
    } cases[] = {
        {"no device", {.deviceName = "no such device"}, AudioBackend::Device, AudioBackend::Silent,
         "did not open"},
        {"no effects", {.efx = false}, AudioBackend::Loopback, AudioBackend::Loopback, "sounds play dry"},
        {"no HRTF", {.hrtf = HrtfChoice::On, .loopbackChannels = 1}, AudioBackend::Loopback,
         AudioBackend::Loopback, "HRTF"},
    };
    // Each case has its own world, so nothing already reported or opened carries over. The
    // warnings are cleared after the scene loads, leaving only what the audio says.
    for (const Case& c : cases) {
        World w{{.contentDir = content.dir}};
        ASSERT_TRUE(w.scenes().LoadNow("Empty"));
        warnings.clear();
        w.audio().Configure(c.options);
        EXPECT_EQ(w.audio().UseBackend(c.asked), c.got) << c.what;
        w.CreateObject("ears")->AddComponent<AudioListener>();
        // The wall and the crypt call for muffling and reverb on every frame, so a device without
        // effects has plenty of chances to repeat its warning.
        GameObject* wall = w.CreateObject("wall");
        wall->AddComponent<physics::BoxCollider>()->SetSize(Vec3(4, 3, 0.1f));
        wall->transform().SetPosition(Vec3(0, 0, 1));
        w.CreateObject("room")->AddComponent<ReverbZone>()->preset = ReverbPreset::Crypt;
        AudioSource& s = *w.CreateObject("speaker")->AddComponent<AudioSource>();
        s.SetClip(Noise(0.3f));
        s.spatialBlend = 1;
        s.transform().SetPosition(Vec3(0, 0, 2));
        s.Play();
        std::vector<float> out(2 * 441);
        double energy = 0;
        // Twenty frames of 0.01 s make 0.2 s, short of the clip's 0.3 s, so the source is still
        // playing when checked.
        for (int i = 0; i < 20; ++i) {
            w.Frame(0.01f);
            // A backend that renders nothing adds no energy; only the loopback cases are required
            // to be heard.
            if (w.audio().Render(out)) energy += Measure(out).total();
        }
        EXPECT_TRUE(s.isPlaying()) << c.what;
        if (c.got == AudioBackend::Loopback) EXPECT_GT(energy, 0.01) << c.what;
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find(c.said), std::string::npos) << c.what << ": " << warnings[0];
    }
}

TEST_F(AudioDeviceTest, AClipIsDecodedOnceAndOnlyWhenADevicePlaysIt) {
    const std::vector<uint8_t> wav = audio_test::MakeWav({.data = audio_test::Silence16(2205)});
    audio_test::WriteFile(content.dir / "Audio" / "tick.wav", wav);
    std::string error;
    auto clip = world.assets().Load<AudioClip>("Audio/tick", error);
    const AssetRef<AudioClip> ref{"Audio/tick", clip};
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->pending());
    EXPECT_FLOAT_EQ(clip->length, 0.1f);
    AudioSource& silent = Source({0, 0, 1}, ref);
    silent.Play();
    world.Frame(0.02f);
    EXPECT_EQ(clip->decodeCount(), 0); // the silent backend plays by the header's length
    Open();
    // Each round outlasts the 0.1 s clip, so the second is a fresh start. The count staying at 1
    // shows that the decoded samples are kept with the clip.
    for (int i = 0; i < 2; ++i) {
        AudioSource& s = Source({0, 0, 1}, ref);
        s.loop = false;
        s.Play();
        Play(0.15f);
    }
    EXPECT_EQ(clip->decodeCount(), 1);
    EXPECT_FALSE(clip->pending());
}

} // namespace
