#pragma once
// Runs one round in the game scene: loads the settings, resolves the difficulty, initializes its
// managers and the level's gameplay objects, spawns everyone, plays the round-start sequence,
// and answers the player's death, the final object, the enemy's return and the tutorial's end.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Enums.h"
#include "game/core/bus/MessagePayload.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/IScene.h"
#include "game/player/Player.h" // complete for the covariant GetPlayer
#include "game/round/GameplayManager.h"

namespace game {

class AudioManager;
class EffectManager;
class GameScene;
class InputController;
class InteractiveObject;
class NPC;
class PublisherServices;
class ScaryObject;
class ScaryObjectManager;
class SpawnManager;
class TrapsManager;
class TutorialManager;

class GameplayDirector : public BaseBehaviour, public ISceneObject, public IRoundDirector {
public:
    GameplayDirector();

    // ISceneObject; the engine's own Start stays in view beside it.
    using BaseBehaviour::Start;
    void Initialize(IScene* scene) override;
    void Start(IScene* scene) override;
    bool IsReadyForActivation() const override;

    void Pause(bool pause);
    void ActivateMusic(bool activate);
    void SetMusicVolume(float value);
    float MusicVolume() const;
    void SetLookSensitivity(const engine::Vec2& sensitivity);
    void SetLookInversion(bool horizontal, bool vertical);
    void SetSensitivityBoost(const engine::Vec2& boost);
    void SetSensitivityBoostAfter(const engine::Vec2& boostAfter);
    void SetCameraShake(bool isOn);
    // Degrees; 0 gives the player camera back its own.
    void SetFieldOfView(float degrees);
    void SetHoldToCrouch(bool isOn);
    bool HoldToCrouch() const { return m_HoldToCrouch; }
    // The master, effects and voices volumes [0, 1] and the HRTF choice (0 the driver's, 1 on,
    // 2 off): stored and heard at once.
    void SetSoundOptions(float master, float effects, float voices, int hrtf);
    void SetBrightness(float brightness);
    void SetSubtitles(bool isOn);
    void ResetOptionsToDefault();
    void StoreAttempt();

    GameScene* Scene() const override;

    // IRound, and what the managers ask beyond it
    Player* GetPlayer() const override;
    const game::GameSettings* GameSettings() const override { return m_GameSettings; }
    const DifficultySettings* Difficulty() const override { return m_Difficulty; }
    EGameMode GameMode() const override;
    bool IsTutorial() const override;
    bool GameRunning() const override { return IsGameRunning; }
    bool ExtraLocks() const override { return IsExtraLocks; }
    InputController* GetInputController() const override;
    const std::vector<engine::Ref<InteractiveObject>>& InteractiveObjects() const override {
        return m_InteractiveObjects;
    }
    const std::vector<engine::Ref<NPC>>& NPCs() const override;
    IRoundAudio* Audio() const override;
    IRoundSpawns* Spawns() const override;
    IRoundTraps* Traps() const override;
    IScareGate* Scares() const override;

    SpawnManager* GetSpawnManager() const override;
    AudioManager* GetAudioManager() const;
    TrapsManager* GetTrapsManager() const;
    ScaryObjectManager* GetScaryManager() const;
    EffectManager* GetEffectManager() const;
    TutorialManager* GetTutorialManager() const;
    EControllerType ControllerType() const;
    bool WaitForTutorial() const { return false; }
    bool IsWaitingForTutorial() const { return m_IsWaitingForTutorial; }
    bool IsRoundOver() const { return m_IsRoundOver; }
    // The object whose use wins the round; the bot reads it to know where it is heading.
    InteractiveObject* FinalObject() const;
    const std::vector<engine::Ref<ScaryObject>>& ScaryObjects() const override { return m_ScaryObjects; }
    const std::vector<engine::Ref<IGameplayObject>>& GameplayObjects() const { return m_GameplayObjects; }
    const std::vector<MessageSettings>& PendingMessages() const { return m_Messages; }
    // What stopped the initialization; empty when it completed.
    const std::string& InitializationError() const { return m_InitializationError; }

    int Attempt = 1;
    bool IsGameRunning = false;
    bool IsExtraLocks = false;

    void OnUpdate() override;
    void OnDestroy() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    bool InitializeRound();
    void InitializeLookSettings();
    void StartRoundRoutine();
    engine::Routine RoundStartRoutine();
    void ScheduleMessage();
    void ShowAdvertisement(const char* reason);
    void Fail(std::string what);

    void OnPlayerDied(engine::Object* sender, const MessagePayload& payload);
    void OnInteractiveObjectActivated(engine::Object* sender, const MessagePayload& payload);
    void OnEnemyReanimated(engine::Object* sender, const MessagePayload& payload);
    void OnTutorialZoneExit(engine::Object* sender, const MessagePayload& payload);

    engine::Ref<GameScene> m_Scene;
    engine::Ref<Player> m_Player;
    bool m_HoldToCrouch = false;
    engine::Ref<PublisherServices> m_PublisherServices;
    bool m_PublisherServicesSought = false;
    const game::GameSettings* m_GameSettings = nullptr;
    const DifficultySettings* m_Difficulty = nullptr;
    engine::Ref<SpawnManager> m_SpawnManager;
    engine::Ref<AudioManager> m_AudioManager;
    engine::Ref<TrapsManager> m_TrapsManager;
    engine::Ref<ScaryObjectManager> m_ScaryManager;
    engine::Ref<EffectManager> m_EffectManager;
    engine::Ref<TutorialManager> m_TutorialManager;

    EDifficulty m_InitialDifficulty = EDifficulty::Easy;
    EGameMode m_GameMode = EGameMode::Normal;
    engine::Ref<InteractiveObject> m_FinalObject;
    std::vector<MessageSettings> m_Messages;
    MessageSettings m_LastMessage; // the payload of the last "game.message"
    std::vector<engine::Ref<IGameplayObject>> m_GameplayObjects;
    std::vector<engine::Ref<InteractiveObject>> m_InteractiveObjects;
    std::vector<engine::Ref<ScaryObject>> m_ScaryObjects;
    double m_MessageTime = 0;
    bool m_IsWaitingForTutorial = false;
    bool m_IsRoundOver = false; // won, or lost for good
    bool m_Subscribed = false;
    std::string m_InitializationError;
};

} // namespace game
