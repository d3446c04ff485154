#pragma once
// The bot's hands: every input it gives goes through here, into the world's input and, word for
// word, into a script that `horror sim --input` reads, so a round the bot played replays exactly.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace game {

class BotHands {
public:
    explicit BotHands(engine::input::Input& input);

    // Called at the start of each frame's poll, before the brain acts.
    void BeginFrame(long frame);

    void Press(engine::input::ButtonId button);
    void Release(engine::input::ButtonId button);
    // Down now, up at the start of the next frame.
    void Tap(engine::input::ButtonId button);
    // A named axis held at a value until set again; repeated values are not given again.
    void Axis(engine::input::AxisId axis, float value);
    void ClearAxis(engine::input::AxisId axis);
    // The touch movement joystick; [0, 0] is kept held, Release lets go.
    void Stick(engine::Vec2 value);
    void ReleaseStick();
    // The look pad dragged by that much in this frame.
    void LookPad(engine::Vec2 delta);
    void Click(std::string_view path);
    void PointerDown(std::string_view path);
    void PointerUp(std::string_view path);
    void Focus(std::string_view path);

    bool stickHeld() const { return m_StickHeld; }
    // The script so far: a JSON list of actions, one a line.
    std::string Script() const { return m_Script + "\n]\n"; }
    size_t actionCount() const { return m_Actions; }

private:
    void Begin(const char* verb);
    void Name(std::string_view name);
    void Number(float value);
    void Ui(engine::input::UiAction::Kind kind, const char* verb, std::string_view path);

    engine::input::Input& m_Input;
    std::string m_Script;
    size_t m_Actions = 0;
    long m_Frame = 0;
    engine::input::ButtonId m_TapRelease;
    bool m_StickHeld = false;
    engine::Vec2 m_Stick{0, 0};
    std::vector<float> m_AxisValues; // what each axis was last set to; NaN: left to the device
};

} // namespace game
