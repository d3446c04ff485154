/*
 * Plays sounds through the mixer backend on SDL's dummy driver, and checks what happens when the
 * driver cannot be opened. The fixture collects warnings and puts the driver variable back
 * afterwards. A test must choose its driver before asking for the backend, then steps the world by
 * hand and compares the voices held on the device with what the source reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio_support.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace engine::audio;

namespace {

// Sets the SDL audio driver and catches warnings for the life of a test.
class AudioMixerTest : public ::testing::Test {
protected:
    void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    void SetUp() override {
        const char* was = std::getenv("SDL_AUDIODRIVER");
        // Copied at once, because a later setenv may invalidate the pointer from getenv. An empty
        // string stands for a variable that was not set, and TearDown then removes it.
        m_Driver = was ? was : "";
        log::SetSink(
            [](void* user, std::string_view level, std::string_view text) {
                if (level != "info") static_cast<std::vector<std::string>*>(user)->emplace_back(text);
            },
            &warnings);
        ASSERT_TRUE(world.scenes().LoadNow("Empty"));
    }
    void TearDown() override {
        log::SetSink(nullptr, nullptr);
        if (m_Driver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", m_Driver.c_str(), 1);
    }

    std::vector<std::string> warnings;
    audio_test::TempContent content{"mixer"};
    World world{{.contentDir = content.dir}};

private:
    std::string m_Driver;
};

TEST_F(AudioMixerTest, PlaysOnTheDummyDevice) {
    UseDriver("dummy");
    ASSERT_EQ(world.audio().UseBackend(AudioBackend::Mixer), AudioBackend::Mixer);
    GameObject* camera = world.CreateObject("camera");
    camera->AddComponent<AudioListener>();
    AudioSource& s = *world.CreateObject("speaker")->AddComponent<AudioSource>();
    // Clips long enough that the device, which plays in real time, cannot finish them first.
    s.SetClip(audio_test::ClipOf(2.f, 22050));
    s.spatialBlend = 1;
    s.transform().SetPosition(Vec3(3, 0, 1));
    s.Play();
    s.PlayOneShot(audio_test::ClipOf(1.f, 11025), 0.5f);
    world.Frame(0.1f);
    EXPECT_EQ(world.audio().deviceVoices(), 2);
    world.time().timeScale = 0; // paused sounds hold their channels
    // Two seconds pass here at time scale 0, longer than either clip, yet neither may end.
    for (int i = 0; i < 20; ++i)
        world.Frame(0.1f);
    EXPECT_EQ(world.audio().deviceVoices(), 2);
    world.time().timeScale = 1;
    // World time reaches 1.1 s: past the 1 s one-shot, short of the 2 s clip.
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(world.audio().deviceVoices(), 1); // the one-shot ended
    // At 2.1 s the long clip is over too, and its voice must be given back.
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(world.audio().deviceVoices(), 0);

    s.loop = true;
    s.Play();
    world.Frame(0.02f);
    s.Stop();
    // No frame runs between the stop and this check, so Stop itself has to free the looping voice.
    EXPECT_EQ(world.audio().deviceVoices(), 0);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(AudioMixerTest, FallsBackToSilentWithOneWarning) {
    UseDriver("no-such-driver");
    EXPECT_EQ(world.audio().UseBackend(AudioBackend::Mixer), AudioBackend::Silent);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("sounds play silently"), std::string::npos);

    AudioSource& s = *world.CreateObject("speaker")->AddComponent<AudioSource>();
    s.SetClip(audio_test::ClipOf(0.1f));
    s.Play();
    // Four frames make 0.08 s of the 0.1 s clip; the fifth reaches its end.
    for (int i = 0; i < 4; ++i)
        world.Frame(0.02f);
    EXPECT_TRUE(s.isPlaying());
    world.Frame(0.02f);
    EXPECT_FALSE(s.isPlaying());
    // Playing a sound on the silent backend must not add a second warning.
    EXPECT_EQ(warnings.size(), 1u);
}

} // namespace
