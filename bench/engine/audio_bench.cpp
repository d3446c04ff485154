#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ReverbZone.h"
#include "engine/physics/Collider.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace engine::audio;

namespace {

AssetRef<AudioClip> Clip(float seconds) {
    // Silence at 22050 samples a second: 1.5 s makes 33075 samples.
    return {"", AudioClip::FromSamples(std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 0), 22050)};
}

GameObject* Place(World& world, const char* name) {
    GameObject* go = world.CreateStaged(name);
    world.Place(*go, &world.scenes().dontDestroyOnLoadScene(), nullptr);
    return go;
}

// A busy room: looping 3-D emitters around a moving listener, and one-shots fired as others end.
void BM_AudioFrame(benchmark::State& state) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* camera = Place(world, "camera");
    camera->AddComponent<AudioListener>();
    const auto loopClip = Clip(1.5f);
    const auto shotClip = Clip(0.3f);
    std::vector<AudioSource*> shots;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        AudioSource* s = Place(world, "emitter")->AddComponent<AudioSource>();
        // Rows of eight, 3 units apart: i = 10 lands at x 6, z 3.
        s->transform().SetPosition(Vec3(static_cast<float>(i % 8) * 3, 0, static_cast<float>(i / 8) * 3));
        s->spatialBlend = 1;
        s->maxDistance = 30;
        if (i % 2 == 0) {
            s->SetClip(loopClip);
            s->loop = true;
            s->Play();
        } else {
            shots.push_back(s);
        }
    }
    float t = 0;
    auto frame = [&] {
        t += 1 / 60.f;
        camera->transform().SetPosition(Vec3(10 + 8 * std::sin(t), 1.7f, 10 + 8 * std::cos(t)));
        for (AudioSource* s : shots)
            if (!s->isPlaying()) s->PlayOneShot(shotClip, 0.8f);
        world.Frame(1 / 60.f);
    };
    // 120 frames are two seconds, longer than either clip, so loops have wrapped and one-shots
    // have been refired before timing starts.
    for (int i = 0; i < 120; ++i)
        frame(); // warm up: every voice has started once
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench::AllocScope scope;
        frame();
        allocs += scope.Stop();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_AudioFrame)->Arg(16)->Arg(64)->Arg(256);

} // namespace

namespace {

// The game thread's share of 3-D sound on a device: 32 looping sources around a listener that
// walks through a level of `state.range(0)` walls and a reverb zone per ten of them, every
// source positioned, distance-modelled and looked at by the occlusion rays in turn. The device
// is OpenAL Soft's loopback, so nothing waits on a sound card.
void BM_AudioFrame3D(benchmark::State& state) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    if (world.audio().UseBackend(AudioBackend::Loopback) != AudioBackend::Loopback) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    GameObject* camera = Place(world, "camera");
    camera->AddComponent<AudioListener>();
    const int walls = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(walls))));
    for (int i = 0; i < walls; ++i) {
        GameObject* wall = Place(world, "wall");
        wall->AddComponent<physics::BoxCollider>()->SetSize(Vec3(3, 3, 0.2f));
        wall->transform().SetPosition(Vec3(static_cast<float>(i % side) * 4, 1.5f, static_cast<float>(i / side) * 4));
        if (i % 10 == 0) {
            ReverbZone* z = wall->AddComponent<ReverbZone>();
            z->size = Vec3(40, 4, 40);
            z->preset = i % 20 == 0 ? ReverbPreset::Crypt : ReverbPreset::WoodenRoom;
        }
    }
    const auto loopClip = Clip(2.f);
    for (int i = 0; i < 32; ++i) {
        AudioSource* s = Place(world, "emitter")->AddComponent<AudioSource>();
        s->transform().SetPosition(Vec3(static_cast<float>(i % 8) * 3 + 1, 1.2f, static_cast<float>(i / 8) * 3 + 1));
        s->spatialBlend = 1;
        s->maxDistance = 30;
        s->rolloff = i % 2 ? AudioRolloff::Linear : AudioRolloff::Logarithmic;
        s->SetClip(loopClip);
        s->loop = true;
        s->Play();
    }
    float t = 0;
    for (int i = 0; i < 60; ++i)
        world.Frame(1 / 60.f); // every voice on the device, the walls in the physics world
    std::vector<float> rendered(2 * 735);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        t += 1 / 60.f;
        bench::AllocScope scope;
        camera->transform().SetPosition(Vec3(10 + 8 * std::sin(t), 1.7f, 10 + 8 * std::cos(t)));
        world.audio().Update(1 / 60.f);
        allocs += scope.Stop();
        ++frames;
        if (frames % 64 == 0) {
            state.PauseTiming();
            world.audio().Render(rendered); // the device's own thread, in a real game
            state.ResumeTiming();
        }
    }
    if (world.audio().deviceVoices() != 32) state.SkipWithError("the sources did not all play");
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_AudioFrame3D)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
