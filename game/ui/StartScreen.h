#pragma once
// The touch start scene's screen controller: the main menu's actions, the rate-us prompt when
// due, and the hand-over to the loading screen.
#include <string>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/ui/StartScreenBase.h"
#include "game/ui/View.h"

namespace game {

class StartScreen final : public StartScreenBase {
public:
    // Also brings up the rate-us prompt when it is due.
    void Initialize(Frontend* frontend) override;

    void StartNormalMode();
    void StartDarkMode();
    void OpenGameOptions();
    void OpenHint();
    void Back();
    // Starts the level the data names; buttons call it without an argument.
    void StartGame();
    void StartGame(const std::string& levelToPlay);

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void CheckRateUsDialogStatus();
};

// Rate now, later (offered once), or close. Closing postpones while Later is offered; closing the
// second prompt is a no, and it is not shown again.
class RateUsView final : public View {
public:
    void Postpone();
    void RateUs();
    // The close control and the Cancel button.
    void Dismiss();
    engine::ui::Button* LaterButton() const { return m_ButtonLater.Get(); }

    void OnUpdate() override;

protected:
    void OnInitialize() override;
    void OnOpen() override;

private:
    engine::Ref<engine::ui::Button> m_ButtonLater;
    engine::input::ButtonId m_Cancel;
};

} // namespace game
