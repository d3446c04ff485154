#pragma once
// A visual effect object that switches itself off after its lifetime.
#include "game/core/BaseBehaviour.h"

namespace game {

class GameplayEffect : public BaseBehaviour {
public:
    bool IsFinished = false; // ended; may be reused

    void Activate();
    void Deactivate();
    int PreCacheAmount() const { return m_PreCacheAmount; }
    float Lifetime() const { return m_Lifetime; }
    float Duration() const { return m_Duration; }

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    float m_Lifetime = 1;      // seconds on once activated; 0 or less: until deactivated
    int m_PreCacheAmount = 10; // copies the pool makes at a time
    float m_Duration = 0;      // seconds left
};

struct GameplayEffectExtensions {
    static void SafeActivate(GameplayEffect* effect) {
        if (effect) effect->Activate();
    }
};

} // namespace game
