#pragma once
// The root of a scene's interface: opens and closes its views by type, holds the pieces of the
// heads-up display and the scene's screen controller, and plays the interface sounds.
#include <typeinfo>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Enums.h"
#include "game/core/IRoundViews.h"
#include "game/core/IScene.h"
#include "game/ui/GUIBehaviour.h"
#include "game/ui/IScreenController.h"
#include "game/ui/View.h"

namespace game {

class GameplayDirector;
class TutorialView;

class Frontend : public BaseBehaviour, public ISceneObject, public IRoundViews, public ViewHost {
public:
    Frontend();

    // ISceneObject; the engine's own Start stays in view beside it.
    using BaseBehaviour::Start;
    void Initialize(IScene* scene) override;
    void Start(IScene*) override {}
    bool IsReadyForActivation() const override;
    void Deinitialize();

    // IRoundViews
    IClosingView* ShowRespawnBanner() override;
    void ShowTutorial(const TutorialData* data) override;
    void ShowGameResult(bool isSuccess) override;

    // Closes every open view and opens the one of exactly type T.
    template <class T>
    T* Show() {
        View* v = Find(typeid(T));
        if (v) ShowOnly(v);
        return static_cast<T*>(v);
    }
    // Opens the view of exactly type T on top of the open ones, which stay open, hidden.
    template <class T>
    T* Push() {
        View* v = Find(typeid(T));
        if (v) PushView(v);
        return static_cast<T*>(v);
    }
    template <class T>
    void Close() {
        CloseView(Find(typeid(T)));
    }
    // Whether an open view is a T or derives from it.
    template <class T>
    bool IsDisplayed() const {
        for (View* v : m_Opened)
            if (dynamic_cast<T*>(v)) return true;
        return false;
    }
    // Closes the top view and opens the one below it again.
    void Pop();
    void CloseAllViews();
    void ExitGame();

    GameplayDirector* GetGameplayDirector() const override;
    void SetGameplayDirector(GameplayDirector* director);
    IScene* Scene() const { return m_Scene; }
    void SetScene(IScene* scene) { m_Scene = scene; }
    const std::vector<GUIBehaviour*>& Behaviours() const { return m_Behaviours; }
    const std::vector<View*>& Views() const { return m_Views; }
    const std::vector<View*>& Opened() const { return m_Opened; }
    IScreenController* ScreenController() const { return m_ScreenController; }
    engine::audio::AudioSource* Audio() const override { return m_Audio.Get(); }
    // The game scene's input controller type; Unknown without a director (the start scenes).
    EControllerType ControllerType() const;
    // Played with keyboard and mouse: asked for ("keyboard"), or a window on a desktop where
    // neither touch nor a gamepad was asked for (nor found at launch).
    bool IsKeyboardAndMouse() const;

    void OnViewClose(View* view) override;

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    View* Find(const std::type_info& type) const;
    void ShowOnly(View* view);
    void PushView(View* view);
    void CloseView(View* view);

    engine::Ref<GameplayDirector> m_GameplayDirector;
    IScene* m_Scene = nullptr;
    engine::Ref<View> m_DefaultView;
    bool m_ClosingAll = false; // closing every view: none is shown again on the way
    std::vector<View*> m_Views;
    std::vector<View*> m_Opened;
    std::vector<GUIBehaviour*> m_Behaviours;
    IScreenController* m_ScreenController = nullptr;
    engine::Ref<engine::audio::AudioSource> m_Audio;
    engine::Ref<TutorialView> m_TutorialCard; // the one ShowTutorial opened last
};

} // namespace game
