/*
 * Switches a check mark on and off and lets a group keep at most one of its toggles on. A toggle
 * is in its group's list only while enabled, and m_Joined records that membership, while the group
 * field is merely the wish. Switching one on goes through Set, which has the group turn the others
 * off before the toggle reports its own change. The group settles the loaded state once, in Start.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn) return;
    // A group that is inactive or disabled imposes no rule, so its toggles then switch
    // independently.
    ToggleGroup* g = m_Joined && m_Joined->isActiveAndEnabled() ? m_Joined : nullptr;
    if (g && !on && !g->allowSwitchOff) return; // the group keeps one on
    isOn = on;
    ShowCheck(false);
    if (g && on) g->TurnOthersOff(*this, notify);
    if (notify) Notify();
}

void Toggle::Notify() {
    onValueChanged.Invoke(isOn);
    EventValue v;
    v.b = isOn;
    onValueChangedCalls.Invoke(v);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (m_Joined) m_Joined->Leave(*this);
    group = g;
    // A toggle that is not enabled only remembers the group; OnEnable joins it later.
    if (g && isActiveAndEnabled()) {
        g->Join(*this);
        if (isOn && g->isActiveAndEnabled()) g->TurnOthersOff(*this, true);
    }
}

void Toggle::OnPointerClick() {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnSubmit() {
    SetIsOn(!isOn);
}

void Toggle::ShowCheck(bool instant) {
    if (Graphic* check = graphic.Get()) check->CrossFadeAlpha(isOn ? 1.f : 0.f, instant ? 0.f : 0.1f, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) g->Join(*this);
    ShowCheck(true);
}

void Toggle::Start() {
    // Fields set in code after the toggle was enabled count from its first frame.
    if (group.Get() != m_Joined) SetGroup(group.Get());
    ShowCheck(true);
}

void Toggle::OnDisable() {
    // The group field is kept, so the next OnEnable can join the same group again.
    if (m_Joined) m_Joined->Leave(*this);
    Selectable::OnDisable();
}

void Toggle::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f.Field("isOn", isOn);
    f.Field("graphic", graphic);
    f.Field("group", group);
    f.Field("onValueChanged", onValueChangedCalls.calls);
}

bool ToggleGroup::AnyTogglesOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : m_Toggles)
        if (t->isOn) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Without this leave, Set would refuse to switch off toggles of an active group anyway.
    if (!allowSwitchOff) return;
    for (size_t i = 0; i < m_Toggles.size(); ++i)
        m_Toggles[i]->Set(false, notify);
}

void ToggleGroup::Join(Toggle& t) {
    if (t.m_Joined == this) return;
    // Leaving the old group first keeps a toggle in one list at a time. New members go to the end,
    // so the order of joining decides which one EnsureValidState treats as first.
    if (t.m_Joined) t.m_Joined->Leave(t);
    t.m_Joined = this;
    m_Toggles.push_back(&t);
}

void ToggleGroup::Leave(Toggle& t) {
    if (t.m_Joined != this) return;
    t.m_Joined = nullptr;
    std::erase(m_Toggles, &t);
}

void ToggleGroup::TurnOthersOff(Toggle& on, bool notify) {
    // By index: a listener may add or remove toggles while it hears its event.
    for (size_t i = 0; i < m_Toggles.size(); ++i) {
        Toggle* t = m_Toggles[i];
        if (t == &on || !t->isOn) continue;
        // Written directly, because Set would refuse to switch off a toggle in a group without
        // allowSwitchOff.
        t->isOn = false;
        t->ShowCheck(false);
        if (notify) t->Notify();
    }
}

void ToggleGroup::EnsureValidState() {
    // Several on (as loaded): the first one stays; none on without leave to: the first comes on.
    if (Toggle* first = ActiveToggle()) {
        // With A off and B and C on, B stays on and C is switched off and reports it.
        TurnOthersOff(*first, true);
    } else if (!allowSwitchOff && !m_Toggles.empty()) {
        m_Toggles.front()->isOn = true;
        m_Toggles.front()->ShowCheck(true);
        m_Toggles.front()->Notify();
    }
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::OnDestroying() {
    // The toggles may outlive the group, so their pointers back to it are cleared; otherwise a
    // later OnDisable would call Leave on a destroyed object.
    for (Toggle* t : m_Toggles)
        t->m_Joined = nullptr;
    m_Toggles.clear();
    Behaviour::OnDestroying();
}

void ToggleGroup::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("allowSwitchOff", allowSwitchOff);
}

} // namespace engine::ui
