#pragma once
// Tilts the node it sits on (a node of the player's view) sideways while a trigger or a lean
// key is held, easing towards the tilt and back.
#include "engine/input/Input.h"
#include "game/core/BaseBehaviour.h"

namespace game {

class Leaning : public BaseBehaviour {
public:
    bool isLeaning = false;
    bool canLean = true;
    float smoothTime = 5;
    float angle = 10; // degrees

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void Resolve();

    engine::input::AxisId m_RightTrigger, m_LeftTrigger;
    int m_ConfigVersion = -1;
};

} // namespace game
