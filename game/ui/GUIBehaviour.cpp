/*
 * Switches a piece of the interface on or off before calling its show or hide hook, and keeps a
 * flag that pairs each set-up with one tear-down.
 */
#include "game/ui/GUIBehaviour.h"

#include "engine/data/Fields.h"

namespace game {

void GUIBehaviour::Show() {
    SetActive(true);
    OnShow();
}

void GUIBehaviour::Hide() {
    SetActive(false);
    OnHide();
}

void GUIBehaviour::Initialize(Frontend* frontend) {
    m_Frontend = frontend;
    OnInitialize();
    m_IsInitialized = true;
}

void GUIBehaviour::Deinitialize() {
    OnDeinitialize();
    m_IsInitialized = false;
}

void GUIBehaviour::OnDestroy() {
    // After an explicit Deinitialize the flag is already down, so the tear-down hook does not run
    // twice.
    if (m_IsInitialized) Deinitialize();
}

void GUIBehaviour::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("IsInitialized", m_IsInitialized);
    bool shown = gameObject().activeSelf();
    f.Field("IsShown", shown);
}

} // namespace game
