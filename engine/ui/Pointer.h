#pragma once
// Pointer events, for any component that wants them: a finger or the mouse pressed on its
// object's area, let go, or a whole click. The event goes to the first object, from the one hit
// up through its parents, with a component that takes it.
namespace engine::ui {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}
    // The pointer pressed here moved (UiSystem::pointer() says where).
    virtual void OnPointerDrag() {}
    // Which of the three it takes; the others pass on to the parents.
    virtual bool TakesPointerDown() const { return true; }
    virtual bool TakesPointerUp() const { return true; }
    virtual bool TakesPointerClick() const { return false; }
};

} // namespace engine::ui
