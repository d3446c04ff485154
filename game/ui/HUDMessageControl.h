#pragma once
// One text line shown for a while: a director message, an activation text, the enemy's fall.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/ui/GUIBehaviour.h"

namespace game {

struct MessageSettings;

class HUDMessageControl final : public GUIBehaviour {
public:
    void Show(const MessageSettings* message);
    void Show(const std::string& text, float duration);
    const std::string& ShownText() const;
    bool IsFadingOut() const { return m_isFadingOut; }

    void OnInitialize() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void Display(const std::string& text, float duration);

    float m_TextFadeTime = 0.5f;
    engine::Ref<engine::ui::Text> m_Text;
    double m_DisplayTime = 0;
    double m_FadeOutTime = 0;
    bool m_isFadingOut = false;
};

// The aiming mark, with a second mark over an interactive object.
class HUDCrosshairControl final : public GUIBehaviour {
public:
    void ShowBasic(bool show);
    void ShowInteraction(bool show);
    bool IsInteractionShown() const;

    void OnInitialize() override;

private:
    void ShowMark(engine::ui::Image* image, bool show);

    engine::Ref<engine::ui::Image> m_Basic;
    engine::Ref<engine::ui::Image> m_Interaction;
};

} // namespace game
