/*
 * Each update turns held triggers or keys into a target angle and eases the node's local rotation
 * towards it. The axis handles are cached and looked up again when the input configuration's
 * version changes.
 */
#include "game/player/Leaning.h"

#include <algorithm>

#include "engine/data/Fields.h"

namespace game {

void Leaning::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("smoothTime", smoothTime);
    f.Field("angle", angle);
}

void Leaning::Resolve() {
    const engine::input::Input& input = world().input();
    m_RightTrigger = input.FindAxis("RightTrigger");
    m_LeftTrigger = input.FindAxis("LeftTrigger");
    m_ConfigVersion = input.configVersion();
}

void Leaning::OnUpdate() {
    // The view is never examining, reading or in an inventory here: nothing blocks the lean.
    canLean = true;
    const engine::input::Input& input = world().input();
    if (m_ConfigVersion != input.configVersion()) Resolve();
    float target = 0;
    // The right side wins when both are held.
    if (input.GetAxis(m_RightTrigger) != 0 || input.GetKey(engine::input::Key::X))
        target = -angle;
    else if (input.GetAxis(m_LeftTrigger) != 0 || input.GetKey(engine::input::Key::Z))
        target = angle;
    isLeaning = target != 0;
    // The target turns about z alone, so other local rotation on the node is eased away too.
    const engine::Quat tilt = engine::math::FromEuler(engine::Vec3(0, 0, target));
    // At smoothTime 5 a 0.02 s frame covers a tenth of the remaining turn; the clamp keeps a 0.3 s
    // frame (1.5) from overshooting.
    const float t = std::clamp(DeltaTime() * smoothTime, 0.f, 1.f);
    transform().SetLocalRotation(glm::slerp(transform().localRotation(), tilt, t));
}

void Leaning::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("isLeaning", isLeaning);
    f.Field("canLean", canLean);
    float tilt = engine::math::ToEuler(transform().localRotation()).z;
    f.Field("Tilt", tilt);
}

} // namespace game
