#pragma once

namespace game {
// The component that runs a scene's interface as a whole; the frontend initializes it last.
class Frontend;

class IScreenController {
public:
    virtual ~IScreenController() = default;
    virtual void Initialize(Frontend* frontend) = 0;
    virtual void Deinitialize() = 0;
};

} // namespace game
