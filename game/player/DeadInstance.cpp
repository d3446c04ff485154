#include "game/player/DeadInstance.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "game/core/bus/Messages.h"

namespace game {

void DeadInstance::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("secBeforeFade", secBeforeFade);
    f.Field("fadeTime", fadeTime);
    f.Field("fadeTexture", fadeTexture);
    f.Field("dieSound", dieSound);
}

void DeadInstance::OnEnable() {
    if (m_Started) return;
    m_Started = true;
    m_Fade = GetComponentInChildren<engine::ui::Image>(true);
    if (engine::ui::Image* fade = m_Fade.Get()) {
        if (!fadeTexture.empty()) fade->sprite = fadeTexture;
        fade->SetAlpha(0);
    }
    if (dieSound)
        if (auto* source = GetComponent<engine::audio::AudioSource>()) source->PlayOneShot(dieSound);
    StartRoutine(WaitBeforeFade());
}

engine::Routine DeadInstance::WaitBeforeFade() {
    co_await engine::wait::Seconds{secBeforeFade};
    fadeIn = true;
}

void DeadInstance::OnUpdate() {
    if (!fadeIn || m_Reported) return;
    if (time < fadeTime) time += DeltaTime();
    tempTime = fadeTime > 0 ? std::clamp(time / fadeTime, 0.f, 1.f) : 1.f;
    if (engine::ui::Image* fade = m_Fade.Get()) fade->SetAlpha(tempTime);
    if (tempTime < 1) return;
    // Reported once; the component then goes, the object stays until the next revive.
    m_Reported = true;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Player::Died, this);
    // This root's picture is drawn over every other interface: once the death is told, what the
    // game shows next (the next attempt's banner, the failure panel) must not stay under black.
    if (engine::ui::Image* fade = m_Fade.Get()) fade->SetAlpha(0);
    world().Destroy(this);
}

void DeadInstance::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("fadeIn", fadeIn);
    f.Field("time", time);
    f.Field("tempTime", tempTime);
}

} // namespace game
