#pragma once
// The touch start scene's screen controller: the main menu's actions, the rate-us prompt when
// due, and the hand-over to the loading screen.
#include <string>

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

class RateUsView final : public View {
public:
    void Postpone();
    void RateUs();
    engine::ui::Button* LaterButton() const { return m_ButtonLater.Get(); }

protected:
    void OnInitialize() override;

private:
    engine::Ref<engine::ui::Button> m_ButtonLater;
};

} // namespace game
