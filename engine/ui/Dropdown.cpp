/*
 * Keeps a chosen index into the options, shows it in the caption, and builds a list to choose from
 * on demand. Show clones the template and makes one item per option; an item's toggle reports to
 * its DropdownItem, which calls Choose, and that closes the list before setting the value. Set is
 * the shared path for value changes: it clamps, refreshes the caption and decides whether to
 * notify. The open clone is held in m_List until Hide clears it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void DropdownOption::Reflect(Fields& f) {
    f.Field("text", text);
    f.Field("image", image);
}

GameObject* Dropdown::list() const {
    return m_List.Get();
}

void Dropdown::SetValue(int v) {
    Set(v, true);
}

void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::Set(int v, bool notify) {
    // With three options, 7 becomes 2 and -4 becomes 0; with none the value is -1.
    v = options.empty() ? -1 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    const bool changed = v != value;
    value = v;
    // Runs even when the index is unchanged, since the option's text or image may have been
    // edited.
    RefreshShownValue();
    if (!changed || !notify) return;
    onValueChanged.Invoke(value);
    EventValue e;
    // Read again after the listeners ran, so if one of them set another value, the data calls
    // receive that later one.
    e.i = value;
    onValueChangedCalls.Invoke(e);
}

// An index outside the options, such as -1, blanks the caption text and disables the caption
// image.
void Dropdown::RefreshShownValue() {
    const DropdownOption* chosen =
        value >= 0 && value < static_cast<int>(options.size()) ? &options[value] : nullptr;
    if (Text* caption = captionText.Get()) caption->text = chosen ? chosen->text : std::string();
    if (Image* image = captionImage.Get()) {
        image->sprite = chosen ? chosen->image : std::string();
        image->SetEnabled(!image->sprite.empty());
    }
}

void Dropdown::OnPointerClick() {
    if (IsInteractable()) Show();
}

void Dropdown::OnSubmit() {
    Show();
}

namespace {
// The path of names from an ancestor down to an object ("Item/Label"), or false.
bool RelativePath(const GameObject& ancestor, const GameObject& go, std::string& out) {
    // Walks up from the object, putting each parent's name in front; the ancestor's own name is
    // left out, and the ancestor itself gives an empty path. On false, out holds a path that must
    // not be used.
    out.clear();
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        if (t == &ancestor.transform()) return true;
        out = out.empty() ? t->gameObject().GetName() : t->gameObject().GetName() + "/" + out;
    }
    return false;
}
} // namespace

void Dropdown::Show() {
    if (isExpanded() || !IsInteractable() || options.empty()) return;
    GameObject* templ = listTemplate.Get();
    Toggle* protoToggle = templ ? templ->GetComponentInChildren<Toggle>(true) : nullptr;
    std::string itemPath, labelPath;
    if (!protoToggle || !RelativePath(*templ, protoToggle->gameObject(), itemPath)) {
        log::Warning(world(),
                     gameObject().GetPath() + ": the drop-down list's template has no item with a toggle");
        return;
    }
    Text* label = itemText.Get();
    // itemText and itemImage point into the template, not its copies, so their places are kept as
    // name paths and looked up again in each item.
    const bool hasLabel = label && RelativePath(protoToggle->gameObject(), label->gameObject(), labelPath);
    std::string picturePath;
    Image* picture = itemImage.Get();
    const bool hasPicture =
        picture && RelativePath(protoToggle->gameObject(), picture->gameObject(), picturePath);

    World& w = world();
    GameObject* clone = w.Instantiate(*templ, templ->transform().parent());
    clone->SetName(templ->GetName() + " (open)");
    Transform* protoT = clone->transform().FindPath(itemPath);
    GameObject& proto = protoT->gameObject();
    // The clone's own item serves only as the pattern for the copies, so it stays inactive and is
    // not shown as an extra option.
    proto.SetActive(false);
    auto* protoRect = proto.GetComponent<RectTransform>();
    const float itemHeight = protoRect ? protoRect->sizeDelta.y : 0;

    Toggle* previous = nullptr;
    Toggle* chosen = nullptr;
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = w.Instantiate(proto, proto.transform().parent());
        item->SetName("Item " + std::to_string(i) + ": " + options[i].text);
        // Each item sits one height below the last: at height 30, item 2 is 60 lower than the
        // pattern.
        if (auto* r = item->GetComponent<RectTransform>())
            r->anchoredPosition.y -= itemHeight * static_cast<float>(i);
        if (hasLabel)
            if (Transform* l = item->transform().FindPath(labelPath))
                if (auto* text = l->gameObject().GetComponent<Text>()) text->text = options[i].text;
        if (hasPicture)
            if (Transform* p = item->transform().FindPath(picturePath))
                if (auto* image = p->gameObject().GetComponent<Image>()) {
                    image->sprite = options[i].image;
                    image->SetEnabled(!image->sprite.empty());
                }
        auto* toggle = item->GetComponent<Toggle>();
        toggle->group = nullptr;
        // Set before OnToggle is subscribed below, so marking the current option cannot count as a
        // choice.
        toggle->isOn = static_cast<int>(i) == value;
        // Up and down walk the items and stay in the list.
        toggle->navigation = NavigationMode::Explicit;
        // Links are made between neighbours only, so walking does not wrap from one end to the
        // other.
        if (previous) {
            previous->selectOnDown = toggle;
            toggle->selectOnUp = previous;
        }
        auto* entry = item->AddComponent<DropdownItem>();
        entry->owner = this;
        entry->index = static_cast<int>(i);
        toggle->onValueChanged.Add<&DropdownItem::OnToggle>(entry);
        item->SetActive(true);
        if (toggle->isOn) chosen = toggle;
        previous = toggle;
    }
    // The list holding the items is as tall as they are, whatever the template was drawn for.
    if (auto* holder = proto.transform().parent()->gameObject().GetComponent<RectTransform>();
        holder && holder->anchorMin.y == holder->anchorMax.y && itemHeight > 0)
        holder->sizeDelta.y = itemHeight * static_cast<float>(options.size());
    clone->SetActive(true);
    m_List = clone;
    w.ui().SetOpenList(this);
    // No item matches when the value is -1, as when options were added to an empty list without
    // setting a value; the focus then goes to a toggle found in the list.
    if (!chosen) chosen = clone->GetComponentInChildren<Toggle>();
    if (chosen) chosen->Select();
}

void Dropdown::Hide() {
    GameObject* open = m_List.Get();
    if (!open) return;
    // Cleared before the steps below, so a Hide they trigger returns at once and isExpanded is
    // already false.
    m_List = nullptr;
    World& w = world();
    // Leaves the entry alone when it belongs to another list.
    if (w.ui().openList() == this) w.ui().SetOpenList(nullptr);
    open->SetActive(false);
    w.Destroy(open);
    if (isActiveAndEnabled()) Select();
}

// Closing first means listeners run with the list already gone and may open it again. The index is
// passed by value, so it outlives the item that Hide destroys.
void Dropdown::Choose(int index) {
    Hide();
    SetValue(index);
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    // Brings a value loaded from data into range and fills the caption without firing the event.
    Set(value, false);
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f.Field("template", listTemplate);
    f.Field("captionText", captionText);
    f.Field("itemText", itemText);
    f.Field("captionImage", captionImage);
    f.Field("itemImage", itemImage);
    f.Field("options", options);
    f.Field("value", value);
    f.Field("onValueChanged", onValueChangedCalls.calls);
}

// The toggle's new state is ignored: pressing the current option switches it off, yet still closes
// the list, and Set sees no change to report.
void DropdownItem::OnToggle(bool) {
    if (Dropdown* d = owner.Get()) d->Choose(index);
}

void DropdownItem::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("owner", owner);
    f.Field("index", index);
}

} // namespace engine::ui
