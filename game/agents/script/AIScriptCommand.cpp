/*
 * Holds what all scripted commands share: the link to the owner, the record being run, its time
 * limit and its sound. Initialize comes once, then each record goes through Activate, repeated
 * updates and Deactivate on the same object. The helpers do nothing or return a fallback when the
 * owner lacks an agent or animator, so commands can call them unchecked.
 */
#include "game/agents/script/AIScriptCommand.h"

#include "engine/nav/NavAgent.h"
#include "game/agents/script/IScriptActor.h"
#include "game/core/IRound.h"

namespace game {

const ScriptAnimParams AIScriptCommand::kNoParams{};

void ScriptAnimParams::Resolve(const engine::anim::Animator* animator) {
    const engine::anim::AnimatorController* c = animator ? animator->controller() : nullptr;
    // Without an animator the controller is null; if one was resolved before, all ids fall back to
    // -1.
    if (c == controller) return;
    controller = c;
    const auto id = [&](const char* name) { return animator ? animator->ParameterId(name) : -1; };
    Idle = id("Idle");
    Walk = id("Walk");
    Run = id("Run");
    Dead = id("Dead");
    Scare = id("Scare");
    Attack = id("Attack");
}

void AIScriptCommand::Initialize(Agent* agent) {
    Owner = agent;
    if (engine::nav::NavAgent* nav = Navigation()) {
        nav->SetUpdatePosition(true);
        nav->SetUpdateRotation(true);
    }
}

void AIScriptCommand::Activate(const AIScriptCommandData& data) {
    // The record, flag and time are set before OnActivate, since overrides read Data and may rely
    // on a fresh state.
    Data = &data;
    IsFinished = false;
    m_Duration = data.Duration;
    OnActivate();
    PlaySound();
}

void AIScriptCommand::Deactivate() {
    OnDeactivate();
    IsFinished = true;
}

void AIScriptCommand::OnUpdate(float step) {
    // A negative duration means no limit, while zero finishes on the first update. A duration of
    // 0.05 with steps of 0.02 leaves 0.03, then 0.01, and finishes on the third.
    if (Data->Duration < 0) return;
    m_Duration -= step;
    if (m_Duration <= 0) IsFinished = true;
}

void AIScriptCommand::PlaySound() {
    if (!Data->Sound) return;
    engine::audio::AudioSource* source = nullptr;
    // A 3D sound comes from the owner's own source, any other from the round's shared one.
    if (Data->Is3DSound) {
        source = Owner ? Owner->Audio() : nullptr;
    } else if (const IRound* d = Owner ? Owner->Round() : nullptr) {
        if (const IRoundAudio*  audio = d->Audio()) source = audio->Scary();
    }
    if (source) source->PlayOneShot(Data->Sound);
}

IScriptActor* AIScriptCommand::OwnerActor() const {
    return dynamic_cast<IScriptActor*>(Owner);
}

engine::nav::NavAgent* AIScriptCommand::Navigation() const {
    return Owner ? Owner->Navigation() : nullptr;
}

engine::anim::Animator* AIScriptCommand::Animation() const {
    return Owner ? Owner->Animation() : nullptr;
}

bool AIScriptCommand::HasDestination() const {
    return Data && Data->Destination.Get();
}

engine::Vec3 AIScriptCommand::DestinationPosition() const {
    if (const engine::GameObject* go = Data ? Data->Destination.Get() : nullptr)
        return go->transform().position();
    return Owner ? Owner->Position() : engine::Vec3(0);
}

void AIScriptCommand::StopNavigation() const {
    if (engine::nav::NavAgent* nav = Navigation(); nav && nav->isActiveAndEnabled()) nav->SetStopped(true);
}

void AIScriptCommand::SetBool(int id, bool value) const {
    if (engine::anim::Animator* a = Animation()) a->SetBool(id, value);
}

void AIScriptCommand::SetInt(int id, int value) const {
    if (engine::anim::Animator* a = Animation()) a->SetInt(id, value);
}

} // namespace game
