#pragma once
// What the UI's frame asks of its widgets. The widgets reach the frame through World::ui(); the
// frame reaches them only through these, so it needs none of their headers.
#include <cstdint>

#include "engine/data/Enum.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

enum class MoveDirection : uint8_t { Left, Right, Up, Down };
const EnumInfo& DescribeEnum(MoveDirection);

// A graphic with a fade running: the frame advances it once a frame.
class FadeHandler {
public:
    virtual ~FadeHandler() = default;
    // By the frame's game or real time; false once done.
    virtual bool AdvanceFade(float gameDelta, float realDelta) = 0;
};

// A control that can hold the focus (a Selectable): the frame tells it of focus changes and
// hands it the direction keys, Submit and Cancel.
class FocusHandler {
public:
    virtual ~FocusHandler() = default;
    virtual bool IsInteractable() const = 0;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
    // Whether the control used the move itself rather than letting the focus go on.
    virtual bool OnMove(MoveDirection dir) = 0;
    virtual void OnSubmit() = 0;
    virtual void OnCancel() = 0;
    // The object the focus goes to from here in a direction, or null.
    virtual GameObject* NextFocus(MoveDirection dir) const = 0;
};

// A control with a list open over the others (a drop-down): while open, the list takes the
// pointer, and Cancel closes it.
class ListHandler {
public:
    virtual ~ListHandler() = default;
    // The open list, or null.
    virtual GameObject* list() const = 0;
    virtual void Hide() = 0;
};

} // namespace engine::ui
