#pragma once
// The black cover the start screens draw over the hand-over to the loading screen.
#include "engine/ui/Layout.h"
#include "game/core/BaseBehaviour.h"

namespace game {

// A full-screen black group that darkens while TextIn is on and clears while TextOut is on.
class UIFade final : public BaseBehaviour {
public:
    static constexpr float kSpeed = 1.5f; // alpha per second
    bool TextIn = false;
    bool TextOut = false;
    float Alpha() const;

    void Awake() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    engine::Ref<engine::ui::CanvasGroup> m_Group;
};

} // namespace game
