/*
 * Turns the frame's input into calls on widgets. ProcessEvents hands pointer and focus actions to
 * Deliver, which finds the object by its path, checks that it can be reached and calls
 * PointerDown, PointerUp or Click; then the axes and buttons move or use the focus, and running
 * fades advance. The focus and the pressed component are kept as ids and resolved at each use, so
 * one destroyed in between reads as null. While a list is open, PassesOpenList decides whether a
 * pointer event goes any further.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/trace/Trace.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Pointer.h"

namespace engine::ui {

namespace {

// A path of names from a root ("Canvas/Menu/ButtonPlay"), inactive objects included.
GameObject* FindByPath(World& world, std::string_view path, std::vector<GameObject*>& roots) {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    roots.clear();
    world.GetRootObjects(roots);
    // Roots may share a name: for "Canvas/Menu" each root called Canvas is tried until one has a
    // Menu below it. A path without a slash takes the first root of that name.
    for (GameObject* r : roots) {
        if (r->GetName() != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().FindPath(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// The first object from go up through its parents with a pointer handler that takes the event.
template <class Takes>
PointerHandler* HandlerFor(GameObject& go, Takes takes) {
    // A disabled behaviour, or a component being destroyed, does not end the search: it goes on to
    // the next component and then to the parent. This is how a press on a button's label reaches
    // the button.
    for (Transform* t = &go.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && !b->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && !c->isDestroying() && takes(*h))
                return h;
        }
    return nullptr;
}

const char* ActionName(input::UiAction::Kind kind) {
    switch (kind) {
    case input::UiAction::Kind::Click:
        return "click";
    case input::UiAction::Kind::PointerDown:
        return "pointerDown";
    case input::UiAction::Kind::PointerUp:
        return "pointerUp";
    case input::UiAction::Kind::Focus:
        return "focus";
    case input::UiAction::Kind::Drag:
        return "drag";
    }
    return "";
}

} // namespace

UiSystem::UiSystem(World& world) : m_World(world) {
    m_Selectables.reserve(128);
    m_Fading.reserve(64);
    m_FadingNow.reserve(64);
    m_Roots.reserve(16);
}

void UiSystem::ResolveInput() {
    // Ids are looked up by name once and kept until the input's configuration version changes;
    // m_InputVersion starts at -1 to stand for not looked up yet.
    const input::Input& in = m_World.input();
    m_InputVersion = in.configVersion();
    m_Horizontal = in.FindAxis("Horizontal");
    m_Vertical = in.FindAxis("Vertical");
    m_Submit = in.FindButton("Submit");
    m_Cancel = in.FindButton("Cancel");
}

void UiSystem::ProcessEvents() {
    if (m_InputVersion != m_World.input().configVersion()) ResolveInput();
    // A control that went inactive or was destroyed no longer holds the focus.
    if (m_Selected) {
        // The plain cast holds because SetSelected, the one place that stores an id here, takes it
        // from a GameObject.
        auto* go = static_cast<GameObject*>(Object::Resolve(m_Selected));
        if (!go || !go->activeInHierarchy()) SetSelected(nullptr);
    }
    for (const input::UiAction& a : m_World.input().uiActions())
        Deliver(a);
    m_SwallowClick = false; // a release and its click come in one frame
    // Runs after the pointer events, so the keys act on the focus a press has just set. Fades come
    // last, so one started by this frame's events takes its first step in the same frame.
    ReadNavigation();
    AdvanceFades();
}

void UiSystem::Shutdown() {
    m_ShutDown = true;
    // Cleared directly instead of through SetSelected, which would call OnDeselect on a widget
    // that is going away.
    m_Selected = {};
    m_OpenList = nullptr;
    m_PressedBy = {};
}

void UiSystem::TraceEvent(std::string_view event, std::string_view action, std::string_view path,
                          std::string_view reason) {
    Trace* t = m_World.trace();
    if (!t || m_ShutDown) return;
    std::string body = "\"event\":" + Trace::Quote(event);
    if (!action.empty()) body += ",\"action\":" + Trace::Quote(action);
    // An empty path is written as null, as when the focus is cleared.
    body += ",\"path\":" + (path.empty() ? std::string("null") : Trace::Quote(path));
    if (!reason.empty()) body += ",\"reason\":" + Trace::Quote(reason);
    m_World.trace()->Line("ui", body);
}

void UiSystem::Deliver(const input::UiAction& a) {
    // A drag goes to whatever holds the press, wherever the pointer is now, so its path is not
    // looked up.
    if (a.kind == input::UiAction::Kind::Drag) {
        Drag(a.pixels);
        return;
    }
    // Set before any handler runs, so pointer() answers for this event and not for the one before
    // it.
    if (a.hasPixels)
        SetPointer(a.pixels);
    else
        ClearPointer();
    // A release ends the press even where it finds nothing to reach.
    const bool release = a.kind == input::UiAction::Kind::PointerUp;
    GameObject* go = FindByPath(m_World, a.path, m_Roots);
    const char* action = ActionName(a.kind);
    if (!go) {
        if (release) ReleasePress();
        TraceEvent("missing", action, a.path);
        return;
    }
    if (!go->activeInHierarchy()) {
        if (release) ReleasePress();
        TraceEvent("ignored", action, a.path, "inactive");
        return;
    }
    // Focus is given before the group check, so a group that lets pointers through does not keep
    // its controls from being focused.
    if (a.kind == input::UiAction::Kind::Focus) {
        SetSelected(go);
        return;
    }
    if (!GroupStateOf(*go).blocksPointer) {
        if (release) ReleasePress();
        TraceEvent("ignored", action, a.path, "not blocking pointers");
        return;
    }
    // Written before the handlers run, so it comes ahead of the trace lines they cause, such as a
    // change of focus.
    TraceEvent(action, {}, a.path);
    switch (a.kind) {
    case input::UiAction::Kind::PointerDown:
        PointerDown(*go);
        break;
    case input::UiAction::Kind::PointerUp:
        PointerUp(*go);
        break;
    case input::UiAction::Kind::Click:
        Click(*go);
        break;
    // Both have returned above; they are listed so the switch names every kind.
    case input::UiAction::Kind::Focus:
    case input::UiAction::Kind::Drag:
        break;
    }
}

bool UiSystem::PassesOpenList(GameObject& go, PointerStep step) {
    // The press that closed a list owns its release and its click, so they cannot reopen it.
    if (step == PointerStep::Up && m_ClosedByPress) {
        m_ClosedByPress = false;
        m_SwallowClick = true;
        return false;
    }
    if (step == PointerStep::Click && m_SwallowClick) {
        m_SwallowClick = false;
        return false;
    }
    ListHandler* open = openList();
    if (!open) return true;
    GameObject* list = open->list();
    if (list && go.transform().IsChildOf(list->transform())) return true;
    // Anywhere else, a press or click only closes the list.
    if (step != PointerStep::Up) open->Hide();
    // Set for a press only: a click that arrives without one, as from a script, has no release to
    // follow it.
    m_ClosedByPress = step == PointerStep::Down;
    return false;
}

void UiSystem::PointerDown(GameObject& go) {
    if (!PassesOpenList(go, PointerStep::Down)) return;
    // The handler may sit on a parent of the object pressed, so the focus below is compared with
    // the handler's object and not with go.
    PointerHandler* h = HandlerFor(go, [](PointerHandler& p) { return p.TakesPointerDown(); });
    // A press elsewhere than on the focused control takes the focus away; a control takes it back.
    auto* c = dynamic_cast<Component*>(h);
    if (!dynamic_cast<FocusHandler*>(h) || &c->gameObject() != selected()) SetSelected(nullptr);
    // Stored before the handler runs. The id is kept, not the pointer, because the component may
    // be destroyed while the press is held.
    m_PressedBy = c ? c->GetId() : ObjectId{};
    if (h) h->OnPointerDown();
}

void UiSystem::PointerUp(GameObject& go) {
    PointerHandler* pressed = dynamic_cast<PointerHandler*>(Object::Resolve(m_PressedBy));
    m_PressedBy = {};
    // An open list can refuse the release for the object under the pointer, but the control that
    // was pressed is still told below.
    PointerHandler* h = PassesOpenList(go, PointerStep::Up)
                            ? HandlerFor(go, [](PointerHandler& p) { return p.TakesPointerUp(); })
                            : nullptr;
    if (h) h->OnPointerUp();
    // The control pressed hears of the release wherever it happens, or it would stay held.
    if (pressed && pressed != h) pressed->OnPointerUp();
}

void UiSystem::ReleasePress() {
    // Stands in for PointerUp when Deliver stops early, on a path that is missing, inactive or not
    // blocking pointers.
    auto* pressed = dynamic_cast<PointerHandler*>(Object::Resolve(m_PressedBy));
    m_PressedBy = {};
    if (pressed) pressed->OnPointerUp();
}

void UiSystem::Drag(Vec2 pixels) {
    auto* h = dynamic_cast<PointerHandler*>(Object::Resolve(m_PressedBy));
    if (!h) return;
    // The position comes first, as OnPointerDrag gets no arguments and can only ask pointer() for
    // it. Without a live press the old position stays.
    SetPointer(pixels);
    h->OnPointerDrag();
}

bool UiSystem::pointer(Vec2& pixels) const {
    // Left untouched when there is no pointer, so the caller must check the result first.
    if (m_HasPointer) pixels = m_Pointer;
    return m_HasPointer;
}

void UiSystem::Click(GameObject& go) {
    if (!PassesOpenList(go, PointerStep::Click)) return;
    if (PointerHandler* h = HandlerFor(go, [](PointerHandler& p) { return p.TakesPointerClick(); }))
        h->OnPointerClick();
}

GameObject* UiSystem::selected() const {
    return static_cast<GameObject*>(Object::Resolve(m_Selected));
}

FocusHandler* UiSystem::focused() const {
    GameObject* go = selected();
    return go ? go->GetComponent<FocusHandler>() : nullptr;
}

void UiSystem::SetSelected(GameObject* go) {
    GameObject* old = selected();
    if (go == old) return;
    // Changed before the handlers are called, so both OnDeselect and OnSelect already see the new
    // focus in selected().
    m_Selected = go ? go->GetId() : ObjectId{};
    if (old)
        if (auto* s = old->GetComponent<FocusHandler>()) s->OnDeselect();
    if (go)
        if (auto* s = go->GetComponent<FocusHandler>()) s->OnSelect();
    // Checked here as well as in TraceEvent, to spare building the path when nothing is traced.
    if (m_World.trace()) TraceEvent("selected", {}, go ? go->GetPath() : std::string());
}

void UiSystem::Move(MoveDirection dir) {
    FocusHandler* s = focused();
    if (!s) return;
    // A control that cannot be used still lets the focus pass on.
    if (s->IsInteractable() && s->OnMove(dir)) return;
    // With no neighbour in that direction the focus stays where it is.
    if (GameObject* next = s->NextFocus(dir)) SetSelected(next);
}

void UiSystem::Submit() {
    if (FocusHandler* s = focused(); s && s->IsInteractable()) s->OnSubmit();
}

void UiSystem::Cancel() {
    // An open list closes first, whichever of its items has the focus.
    if (ListHandler* open = openList()) {
        open->Hide();
        return;
    }
    if (FocusHandler* s = focused(); s && s->IsInteractable()) s->OnCancel();
}

void UiSystem::ReadNavigation() {
    const input::Input& in = m_World.input();
    const double now = m_World.time().realTime;
    const float x = in.GetAxis(m_Horizontal), y = in.GetAxis(m_Vertical);
    const bool pushed = std::max(std::abs(x), std::abs(y)) > 0.5f;
    // The stronger axis wins and a tie goes to the horizontal: x of -0.8 with y of 0.6 is Left.
    const MoveDirection dir = std::abs(x) >= std::abs(y)
                                  ? (x < 0 ? MoveDirection::Left : MoveDirection::Right)
                                  : (y < 0 ? MoveDirection::Down : MoveDirection::Up);
    // A new direction is a fresh push, not a repeat of the old one.
    if (!pushed || dir != m_MoveDir) m_MoveHeld = false;
    if (pushed && (!m_MoveHeld || now >= m_NextMove - 1e-6)) {
        // Reads m_MoveHeld before the next line sets it, so the first move is followed by the long
        // delay and later ones by the short interval. With the defaults, a push at 10.0 moves at
        // once, then at about 10.5, 10.6 and 10.7. The small tolerance above keeps rounding from
        // putting a repeat off by a frame.
        m_NextMove = now + (m_MoveHeld ? moveRepeatInterval : moveRepeatDelay);
        m_MoveHeld = true;
        m_MoveDir = dir;
        Move(dir);
    }
    if (in.GetButtonDown(m_Submit)) Submit();
    if (in.GetButtonDown(m_Cancel)) Cancel();
}

void UiSystem::AdvanceFades() {
    if (m_Fading.empty()) return;
    const Time& t = m_World.time();
    // Swapped out so that AdvanceFade may call AddFading without disturbing the loop; a fade added
    // meanwhile lands in m_Fading and first advances next frame.
    m_FadingNow.swap(m_Fading);
    m_Fading.clear();
    for (FadeHandler* g : m_FadingNow)
        if (g && g->AdvanceFade(t.deltaTime, t.unscaledDeltaTime)) m_Fading.push_back(g);
    m_FadingNow.clear();
}

void UiSystem::AddFading(FadeHandler& g) {
    // Not checked for duplicates: a fade added twice would advance twice a frame.
    m_Fading.push_back(&g);
}

void UiSystem::RemoveFading(FadeHandler& g) {
    std::erase(m_Fading, &g);
    // Nulled instead of erased, because AdvanceFades may be looping over this vector; it skips the
    // nulls.
    std::replace(m_FadingNow.begin(), m_FadingNow.end(), &g, static_cast<FadeHandler*>(nullptr));
}

void UiSystem::AddSelectable(Selectable& s) {
    // A bare pointer is kept, so a control must be removed before it is destroyed.
    m_Selectables.push_back(&s);
}

void UiSystem::RemoveSelectable(Selectable& s) {
    // Keeps the order: the nearest-control search breaks ties by it.
    const auto it = std::find(m_Selectables.begin(), m_Selectables.end(), &s);
    // Removing a control that is not listed does nothing.
    if (it != m_Selectables.end()) m_Selectables.erase(it);
}

ListHandler* UiSystem::openList() const {
    return m_OpenList.Get();
}

void UiSystem::SetOpenList(ListHandler* list) {
    m_OpenList = list;
}

} // namespace engine::ui
