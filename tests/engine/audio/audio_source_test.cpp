/*
 * Steps audio sources through a world in fixed time steps and checks what they report: whether
 * they play, how far into the clip they are and how loud they are heard. The timing tests give a
 * source a silent clip, start it and count frames until it stops playing, so a length in seconds
 * becomes a frame count: 0.5 s at 0.02 s a frame is 25. The loudness tests read the computed gain
 * directly and step no frames. The last test records clip starts through a listener instead of
 * watching the source.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio_support.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

using namespace engine;
using namespace engine::audio;
using audio_test::ClipOf;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so each test can count on a loaded
    // scene.
    void SetUp() override { ASSERT_TRUE(world.scenes().LoadNow("Empty")); }

    // Each call creates a new object, even under a name already used. The world owns the
    // component, so the reference is good only until that object is destroyed.
    AudioSource& Source(const char* name = "speaker") {
        return *world.CreateObject(name)->AddComponent<AudioSource>();
    }
    // Frames stepped until the source falls silent (or max frames).
    int FramesUntilSilent(AudioSource& s, float dt = 0.02f, int max = 1000) {
        // The cap ends the loop for a source that never stops, such as a looping one, so the
        // caller's comparison fails instead of the test hanging.
        int n = 0;
        while (s.isPlaying() && n < max) {
            world.Frame(dt);
            ++n;
        }
        return n;
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            world.Frame(dt);
    }

    // Must stay declared before world: the world is built from content.dir, and reverse
    // destruction takes the world down before the folder is removed.
    audio_test::TempContent content{"source"};
    World world{{.contentDir = content.dir}};
};

TEST_F(AudioSourceTest, ClipPlaysForExactlyItsLength) {
    struct Case {
        float length, dt;
        int frames;
    };
    // The frame in which the clip runs out is counted, so lengths that do not divide evenly round
    // up: 0.5 / 0.03 is 16.7, which gives 17 frames.
    for (const Case& c :
         {Case{0.5f, 0.02f, 25}, Case{0.5f, 0.03f, 17}, Case{1.f, 0.1f, 10}, Case{0.25f, 1 / 60.f, 15}}) {
        SCOPED_TRACE(testing::Message() << c.length << " s at " << c.dt);
        AudioSource& s = Source();
        s.SetClip(ClipOf(c.length));
        world.Frame(c.dt);
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(FramesUntilSilent(s, c.dt), c.frames);
        // Running out rewinds the position rather than leaving it at the clip's end.
        EXPECT_FLOAT_EQ(s.time(), 0);
    }
}

TEST_F(AudioSourceTest, TimeAdvancesAndPlayAgainRestarts) {
    AudioSource& s = Source();
    s.SetClip(ClipOf(0.5f));
    s.Play();
    Frames(10);
    EXPECT_NEAR(s.time(), 0.2f, 1e-5);
    s.Play();
    EXPECT_FLOAT_EQ(s.time(), 0);
    // The full 25 frames, not the 15 that were left before the second Play.
    EXPECT_EQ(FramesUntilSilent(s), 25);

    // A different clip stops what plays; setting the same one does not.
    s.Play();
    Frames(3);
    s.SetClip(s.clip());
    EXPECT_TRUE(s.isPlaying());
    // ClipOf builds a new clip on each call, so this one counts as different although its length
    // is the same.
    s.SetClip(ClipOf(0.5f));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, DelayedPlayWaitsThenPlaysItsLength) {
    AudioSource& s = Source();
    s.SetClip(ClipOf(0.5f));
    s.PlayDelayed(0.3f);
    Frames(10); // 0.2 s: still waiting, but counts as playing
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0);
    Frames(10); // 0.4 s: 0.1 s into the clip
    EXPECT_NEAR(s.time(), 0.1f, 1e-5);
    EXPECT_EQ(FramesUntilSilent(s), 20); // ends at 0.3 + 0.5

    s.PlayDelayed(0.2f);
    s.Stop(); // a pending start is cancelled too
    // 0.4 s is past the 0.2 s delay but short of the 0.7 s at which the clip would end, so a start
    // that survived Stop would still show as playing.
    Frames(20);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, TimeScaleZeroPausesUnlessTheSourceIgnoresIt) {
    AudioSource& game = Source("game");
    AudioSource& menu = Source("menu");
    menu.ignoreTimeScale = true;
    game.SetClip(ClipOf(0.5f));
    menu.SetClip(ClipOf(0.5f));
    game.Play();
    menu.Play();
    Frames(10);
    world.time().timeScale = 0;
    // Two seconds of real time: enough to finish the menu clip, while the game clip must stay at
    // 0.2 s.
    Frames(100);
    EXPECT_TRUE(game.isPlaying());
    EXPECT_NEAR(game.time(), 0.2f, 1e-5);
    EXPECT_FALSE(menu.isPlaying()); // ran out on real time
    world.time().timeScale = 1;
    // 0.5 s less the 0.2 s played before the pause leaves 0.3 s, or 15 frames.
    EXPECT_EQ(FramesUntilSilent(game), 15);

    // A delay waits in game time as well.
    game.PlayDelayed(0.1f);
    world.time().timeScale = 0;
    Frames(50);
    EXPECT_FLOAT_EQ(game.time(), 0);
    world.time().timeScale = 1;
    // None of the delay was used up while time stood still, so 0.1 s of waiting and 0.5 s of clip
    // remain: 30 frames.
    EXPECT_EQ(FramesUntilSilent(game), 30);
}

TEST_F(AudioSourceTest, LoopWrapsUntilSwitchedOff) {
    AudioSource& s = Source();
    s.SetClip(ClipOf(0.5f));
    s.loop = true;
    s.Play();
    Frames(60); // 1.2 s
    EXPECT_TRUE(s.isPlaying());
    // Two whole passes take 1.0 s of the 1.2 s, which leaves 0.2 s into the third.
    EXPECT_NEAR(s.time(), 0.2f, 1e-4);
    s.loop = false; // the pass that plays is the last
    EXPECT_EQ(FramesUntilSilent(s), 15);
}

TEST_F(AudioSourceTest, OneShotPlaysOnTopOfTheClip) {
    AudioSource& s = Source();
    const auto main = ClipOf(1.f);
    s.SetClip(main);
    s.loop = true; // one-shots never loop
    s.Play();
    Frames(10);
    s.PlayOneShot(ClipOf(0.5f), 0.5f);
    EXPECT_EQ(s.clip().asset, main.asset);
    EXPECT_NEAR(s.time(), 0.2f, 1e-5); // the main clip was not restarted
    s.loop = false;
    // The one-shot began at 0.2 s, so these 0.5 s bring it to its end while the main clip goes on
    // to 0.7 s.
    Frames(25);
    EXPECT_NEAR(s.time(), 0.7f, 1e-5);
    EXPECT_EQ(FramesUntilSilent(s), 15); // the main clip ends at 1 s

    // On an idle source the one-shot alone keeps it playing for its length.
    s.PlayOneShot(ClipOf(0.5f));
    // The position is that of the main clip, so a one-shot alone leaves it at 0.
    EXPECT_FLOAT_EQ(s.time(), 0);
    EXPECT_EQ(FramesUntilSilent(s), 25);

    // More one-shots than a source holds: the one furthest along (here the long one) gives way.
    for (int i = 0; i < AudioSource::kMaxOneShots; ++i) {
        // Starting the shots one frame apart gives each a different age, and only the first is
        // long. Had it kept its place, silence would come much later than the 24 frames expected
        // below.
        s.PlayOneShot(ClipOf(i == 0 ? 2.f : 0.5f));
        world.Frame(0.02f);
    }
    s.PlayOneShot(ClipOf(0.1f));
    EXPECT_EQ(FramesUntilSilent(s), 24); // the last 0.5 s shot, 0.02 s in
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileInactive) {
    AudioSource& s = Source();
    s.Play();
    s.PlayOneShot({});
    // A clip without samples starts nothing, just like a missing one.
    s.SetClip(ClipOf(0.f));
    s.Play();
    EXPECT_FALSE(s.isPlaying());

    s.SetClip(ClipOf(0.5f));
    s.gameObject().SetActive(false);
    s.Play();
    s.PlayOneShot(ClipOf(0.5f));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, DeactivationStopsAndPlayOnAwakePlaysOnActivation) {
    AudioSource& s = Source();
    s.SetClip(ClipOf(0.5f));
    s.Play();
    s.PlayOneShot(ClipOf(0.5f));
    Frames(5);
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Coming back does not resume what deactivation stopped, and playOnAwake is not set yet.
    s.gameObject().SetActive(true);
    EXPECT_FALSE(s.isPlaying());

    s.playOnAwake = true;
    // Switching the component off and on is enough to trigger playOnAwake; the object itself stays
    // active throughout.
    s.SetEnabled(false);
    s.SetEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(FramesUntilSilent(s), 25);

    // A destroyed source leaves the system cleanly while it plays.
    s.Play();
    world.Destroy(&s.gameObject());
    // Frames must still run after the destruction, as this is when a source left in the system
    // would be updated. From here on s refers to a destroyed component.
    Frames(3);
}

TEST_F(AudioSourceTest, ClipPlayedAtAPointRunsItsLength) {
    world.audio().PlayClipAtPoint(ClipOf(0.5f), Vec3(3, 0, 0));
    world.audio().PlayClipAtPoint({}, Vec3(3, 0, 0));
    // The empty clip takes no voice, so only the first call counts.
    EXPECT_EQ(world.audio().pointVoices(), 1);
    // 24 frames are 0.48 s, just short of the end; the next frame reaches 0.5 s and frees the
    // voice.
    Frames(24);
    EXPECT_EQ(world.audio().pointVoices(), 1);
    world.Frame(0.02f);
    EXPECT_EQ(world.audio().pointVoices(), 0);
}

TEST(AudioAttenuation, DistanceGainFollowsTheRolloff) {
    struct Case {
        AudioRolloff rolloff;
        float distance, gain;
    };
    // With limits 1 and 10, logarithmic gain is minimum over distance (1 / 4 = 0.25), and linear
    // gain falls evenly between the limits: (10 - 5.5) / 9 = 0.5.
    const Case cases[] = {
        {AudioRolloff::Logarithmic, 0.5f, 1},  {AudioRolloff::Logarithmic, 1, 1},
        {AudioRolloff::Logarithmic, 2, 0.5f},  {AudioRolloff::Logarithmic, 4, 0.25f},
        {AudioRolloff::Logarithmic, 10, 0.1f}, {AudioRolloff::Logarithmic, 40, 0.1f}, // held past the maximum
        {AudioRolloff::Linear, 1, 1},          {AudioRolloff::Linear, 5.5f, 0.5f},
        {AudioRolloff::Linear, 10, 0},         {AudioRolloff::Linear, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << EnumName(c.rolloff) << " at " << c.distance);
        EXPECT_NEAR(DistanceGain(c.rolloff, c.distance, 1, 10), c.gain, 1e-6);
    }
    // Limits out of order: everything past the minimum is silent (linear) or held (logarithmic).
    EXPECT_EQ(DistanceGain(AudioRolloff::Linear, 3, 2, 1), 0);
    EXPECT_NEAR(DistanceGain(AudioRolloff::Logarithmic, 3, 2, 1), 2.f / 2.f, 1e-6);
}

TEST_F(AudioSourceTest, LoudnessDependsOnTheListenerAndTheBlend) {
    GameObject* camera = world.CreateObject("camera");
    camera->AddComponent<AudioListener>();
    camera->transform().SetPosition(Vec3(10, 0, 0));
    AudioSource& s = Source();
    s.transform().SetPosition(Vec3(14, 0, 0));
    s.volume = 0.8f;
    s.minDistance = 1;
    s.maxDistance = 10;

    struct Case {
        float blend, loudness;
    };
    // The listener is 4 m away, so the distance gain is 1 / 4. The blend mixes it with full gain:
    // at 0.5 that is 0.625, times the volume 0.8 gives 0.5.
    for (const Case& c : {Case{0, 0.8f}, Case{1, 0.2f}, Case{0.5f, 0.5f}}) {
        s.spatialBlend = c.blend;
        EXPECT_NEAR(s.audibleVolume(), c.loudness, 1e-6) << "blend " << c.blend;
    }

    s.spatialBlend = 1;
    camera->transform().SetPosition(Vec3(12, 0, 0));
    EXPECT_NEAR(s.audibleVolume(), 0.4f, 1e-6);
    world.audio().SetMasterVolume(0.5f);
    EXPECT_NEAR(s.audibleVolume(), 0.2f, 1e-6);
    world.audio().SetMasterVolume(1);

    // Without an enabled listener, 3-D sound is heard from the camera that draws, else the origin.
    camera->GetComponent<AudioListener>()->SetEnabled(false);
    EXPECT_EQ(world.audio().listener(), nullptr);
    // Heard from the origin the source is 14 m away, past the maximum of 10, so the gain is held
    // at 0.1.
    EXPECT_NEAR(s.audibleVolume(), 0.8f * 0.1f, 1e-6);
    camera->AddComponent<render::Camera>();
    EXPECT_NEAR(s.audibleVolume(), 0.4f, 1e-6);
}

TEST_F(AudioSourceTest, EachSourceIsScaledByItsOwnVolumeSettingAndTheMaster) {
    AudioSource& music = Source("music");
    music.music = true;
    music.volume = 0.8f;
    AudioSource& growl = Source("growl");
    growl.voice = true;
    // Neither music nor voice is set, so the effects volume applies.
    AudioSource& door = Source("door");
    world.audio().SetMusicVolume(0.25f);
    world.audio().SetVoicesVolume(0.6f);
    world.audio().SetEffectsVolume(0.4f);
    world.audio().SetMasterVolume(0.5f);
    EXPECT_NEAR(music.audibleVolume(), 0.8f * 0.25f * 0.5f, 1e-6);
    EXPECT_NEAR(growl.audibleVolume(), 0.6f * 0.5f, 1e-6);
    EXPECT_NEAR(door.audibleVolume(), 0.4f * 0.5f, 1e-6);
    world.audio().SetMusicVolume(7);
    EXPECT_EQ(world.audio().musicVolume(), 1) << "clamped to [0, 1]";
    world.audio().SetVoicesVolume(std::nanf(""));
    EXPECT_EQ(world.audio().voicesVolume(), 1) << "not a number: the default";
}

} // namespace

// Whatever starts a clip, a listener hears of it once, with its delay; silent starts say nothing.
TEST_F(AudioSourceTest, EveryClipStartIsReportedWithItsDelay) {
    // Keeps bare clip addresses for comparison, so the clip references in the test must outlive
    // the checks.
    struct Heard final : ClipStartListener {
        std::vector<std::pair<const AudioClip*, float>> starts;
        void OnClipStarted(const AudioClip& clip, float delay) override { starts.push_back({&clip, delay}); }
    } heard;
    world.audio().AddClipStartListener(&heard);
    world.audio().AddClipStartListener(&heard); // once only
    AudioSource& s = Source();
    const AssetRef<AudioClip> main = ClipOf(0.5f), shot = ClipOf(0.3f), point = ClipOf(0.2f);
    s.SetClip(main);
    s.Play();
    // The start is reported at the call together with its delay; no frame is stepped in this test.
    s.PlayDelayed(0.25f);
    s.PlayOneShot(shot);
    world.audio().PlayClipAtPoint(point, Vec3(1, 0, 0));
    s.PlayOneShot({});
    s.gameObject().SetActive(false);
    s.Play();
    using Start = std::pair<const AudioClip*, float>;
    EXPECT_EQ(
        heard.starts,
        (std::vector<Start>{{main.Get(), 0.f}, {main.Get(), 0.25f}, {shot.Get(), 0.f}, {point.Get(), 0.f}}));

    // Must happen before heard goes out of scope, since the audio system was given its address.
    world.audio().RemoveClipStartListener(&heard);
    s.gameObject().SetActive(true);
    s.Play();
    EXPECT_EQ(heard.starts.size(), 4u);
}
