/*
 * Turns interactions into animator parameters, or into physics for objects that hang. The base
 * class finds the animator and caches its "interaction" parameter; openable objects add an "open"
 * parameter, which is their sole record of being open. Opening, closing, resetting and the enemy's
 * permission to use the object all go through that parameter. Hanging objects have no animator
 * here and just release their rigidbody.
 */
#include "game/world/AnimatedInteractiveObjects.h"

namespace game {

// The object's own animator wins over one in its children. Without either, the parameter id stays
// -1, and the null checks elsewhere keep it from being used.
void AnimatedInteractiveObject::OnInitialized() {
    m_Animator = GetComponent<engine::anim::Animator>();
    if (!m_Animator) m_Animator = GetComponentInChildren<engine::anim::Animator>(true);
    if (engine::anim::Animator* a = m_Animator.Get()) m_InteractionParam = a->ParameterId("interaction");
}

// Sets the parameter and leaves it set; no code in this class turns it back to false.
void AnimatedInteractiveObject::OnInteraction(ICharacter*) {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(m_InteractionParam, true);
}

// Looks the name up on each call, unlike the cached ids used for "interaction" and "open".
void AnimatedInteractiveObject::SetAnimParam(std::string_view name, bool value) {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(a->ParameterId(name), value);
}
void AnimatedInteractiveObject::SetAnimParam(std::string_view name, int value) {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetInt(a->ParameterId(name), value);
}
void AnimatedInteractiveObject::SetAnimParam(std::string_view name, float value) {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetFloat(a->ParameterId(name), value);
}
bool AnimatedInteractiveObject::GetBoolAnimParam(std::string_view name) const {
    const engine::anim::Animator* a = m_Animator.Get();
    return a ? a->GetBool(a->ParameterId(name)) : false;
}
// The lowest int marks a missing animator, so a caller can tell that from an ordinary 0.
int AnimatedInteractiveObject::GetIntAnimParam(std::string_view name) const {
    const engine::anim::Animator* a = m_Animator.Get();
    return a ? a->GetInt(a->ParameterId(name)) : kNoInt;
}
float AnimatedInteractiveObject::GetFloatAnimParam(std::string_view name) const {
    const engine::anim::Animator* a = m_Animator.Get();
    return a ? a->GetFloat(a->ParameterId(name)) : kNoFloat;
}

void OpenableInteractiveObject::Reflect(engine::Fields& f) {
    AnimatedInteractiveObject::Reflect(f);
    f.Field("OpenSound", m_OpenSound);
    f.Field("CloseSound", m_CloseSound);
}

// The base call has to come first, because it finds the animator that the "open" lookup uses.
void OpenableInteractiveObject::OnInitialized() {
    AnimatedInteractiveObject::OnInitialized();
    if (engine::anim::Animator* a = m_Animator.Get()) m_OpenParam = a->ParameterId("open");
}

// Without an animator this is false whatever was called before, so each interaction then takes the
// opening branch.
bool OpenableInteractiveObject::IsOpen() const {
    const engine::anim::Animator* a = m_Animator.Get();
    return a && a->GetBool(m_OpenParam);
}

// Doesn't check the current state: calling it on an open object plays the sound again. ForceOpen
// adds that check.
void OpenableInteractiveObject::Open(bool silent) {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(m_OpenParam, true);
    if (!silent) PlayOneShot(m_OpenSound);
}

void OpenableInteractiveObject::Close(bool silent) {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(m_OpenParam, false);
    if (!silent) PlayOneShot(m_CloseSound);
}

void OpenableInteractiveObject::ForceOpen() {
    if (!IsOpen()) Open(false);
}

void OpenableInteractiveObject::ForceClose() {
    if (IsOpen()) Close(false);
}

// Toggles instead of calling the base version, so "interaction" isn't set for openable objects.
void OpenableInteractiveObject::OnInteraction(ICharacter*) {
    if (IsOpen())
        Close(false);
    else
        Open(false);
}

bool OpenableInteractiveObject::CanBeUsedByAI(ICharacter*) {
    return m_IsUsableByAI && !IsOpen();
}

// Closes silently, so a reset doesn't play the closing sound of each open object.
void OpenableInteractiveObject::OnReset() {
    if (IsOpen()) Close(true);
}

void HangingInteractiveObject::Reflect(engine::Fields& f) {
    InteractiveObject::Reflect(f);
    f.Field("IsStatic", m_IsStatic);
}

void HangingInteractiveObject::OnInitialized() {
    m_Rigidbody = GetComponent<engine::physics::Rigidbody>();
}

// A kinematic body ignores gravity, so both switches are needed before the object can fall.
void HangingInteractiveObject::OnInteraction(ICharacter*) {
    if (m_IsStatic) return;
    if (engine::physics::Rigidbody* body = m_Rigidbody.Get()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
}

void OpenableInteractiveObject::State(engine::Fields& f) {
    AnimatedInteractiveObject::State(f);
    bool open = IsOpen();
    f.Field("IsOpen", open);
}

} // namespace game
