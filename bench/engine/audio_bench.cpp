#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace engine::audio;

namespace {

AssetRef<AudioClip> Clip(float seconds) {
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
