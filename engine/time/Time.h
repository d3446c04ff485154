#pragma once
// The clocks of a world. Nothing in the game reads the wall clock.

namespace engine {

struct Time {
    static constexpr float kMaxFrameTime = 0.1f; // seconds; a longer real frame is cut to this
    float fixedDeltaTime = 0.02f;                // seconds per physics step

    double time = 0;      // scaled seconds since the world started
    double sceneTime = 0; // scaled seconds since the active scene loaded
    double realTime = 0;  // unscaled seconds since the world started
    float deltaTime = 0;  // scaled length of this frame, seconds
    float unscaledDeltaTime = 0;
    float timeScale = 1; // 0 pauses: scene time, waits and physics stand still
    long frameCount = 0; // frames begun so far
    double fixedAccumulator = 0;
};

} // namespace engine
