#pragma once
// The touch start scene's screen controller: menu music with its fade, the main menu's actions,
// the rate-us prompt when due, and the hand-over to the loading screen.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/data/Asset.h"
#include "engine/data/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "game/core/BaseBehaviour.h"
#include "game/ui/IScreenController.h"
#include "game/ui/View.h"

namespace game {

// A full-screen black group that darkens while TextIn is on and clears while TextOut is on.
class UIFade final : public BaseBehaviour {
public:
    static constexpr float kSpeed = 1.5f; // alpha per second
    bool TextIn = false;
    bool TextOut = false;
    float Alpha() const;

    void Awake() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    engine::Ref<engine::ui::CanvasGroup> m_Group;
};

class StartScreen final : public BaseBehaviour, public IScreenController {
public:
    void Initialize(Frontend* frontend) override;
    void Deinitialize() override {}

    void PlayClickSound();
    void StartNormalMode();
    void StartDarkMode();
    void OpenGameOptions();
    void OpenHint();
    void Back();
    // Starts the level the data names; buttons call it without an argument.
    void StartGame();
    void StartGame(const std::string& levelToPlay);

    bool IsFadingIn() const { return m_FadeInMusic; }
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void CheckRateUsDialogStatus();

    engine::AssetRef<engine::Prefab> m_LoadingPrefab;
    engine::AssetRef<engine::audio::AudioClip> m_ClickSound;
    std::string m_LevelToPlay = "House";
    bool m_FadeOutMusic = false;
    bool m_FadeInMusic = false;
    bool m_IsInitialized = false;
    engine::Ref<engine::audio::AudioSource> m_Audio;
    Frontend* m_Frontend = nullptr;
    engine::Ref<UIFade> m_BlackGUI;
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
