#pragma once
// A drop-down list: a choice among options with texts. Clicked or submitted, it opens a list
// made from its template (an inactive object holding one item with a toggle and a label), one item
// per option; choosing an item by pointer or focus sets the value and closes the list, and
// cancelling (or pressing outside the list) closes it without a change.
#include <string>
#include <vector>

#include "engine/ui/DataCall.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Image;
class Text;

struct DropdownOption {
    std::string text;
    std::string image; // a sprite name, or empty
    void Reflect(Fields& f);
};

class Dropdown final : public Selectable, public ListHandler {
public:
    Ref<GameObject> listTemplate; // "template" in data
    Ref<Text> captionText;        // shows the chosen option's text
    Ref<Text> itemText;           // the label inside the template's item
    Ref<Image> captionImage;      // shows the chosen option's image, when it has one
    Ref<Image> itemImage;         // the picture inside the template's item
    std::vector<DropdownOption> options;
    int value = 0; // index into options; -1 for none
    UiEvent<int> onValueChanged;
    DataCalls onValueChangedCalls; // "onValueChanged" in data

    // Clamped to the options; the event fires only on a change.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // Shows the chosen option's text in the caption; call after changing the options.
    void RefreshShownValue();

    void Show();
    void Hide() override;
    bool isExpanded() const { return list() != nullptr; }
    // The open list, or null.
    GameObject* list() const override;

    bool TakesPointerClick() const override { return true; }
    void OnPointerClick() override;
    void OnSubmit() override;
    void OnCancel() override { Hide(); }

    void OnEnable() override;
    void OnDisable() override;
    bool Validate(std::string& problem) const override { return onValueChangedCalls.Resolve(problem); }
    void Reflect(Fields& f) override;

private:
    friend class DropdownItem;
    void Choose(int index);
    void Set(int v, bool notify);
    Ref<GameObject> m_List;
};

// On each item of an open list: which option it stands for.
class DropdownItem final : public Behaviour {
public:
    Ref<Dropdown> owner;
    int index = 0;
    void OnToggle(bool);
    void Reflect(Fields& f) override;
};

} // namespace engine::ui
