#pragma once
// A button: a click, or Submit while it has the focus, fires its click event when interactable.
#include "engine/ui/DataCall.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button final : public Selectable {
public:
    UiEvent<> onClick;
    DataCalls onClickCalls; // "onClick" in data: called after the listeners

    // What a click does: fires the event when interactable.
    void Press();

    bool TakesPointerClick() const override { return true; }
    void OnPointerClick() override { Press(); }
    void OnSubmit() override { Press(); }

    bool Validate(std::string& problem) const override { return onClickCalls.Resolve(problem); }
    void Reflect(Fields& f) override;
};

} // namespace engine::ui
