/*
 * Drives a round from set-up to result. Initialize resolves the settings, wires the managers found
 * beneath this object and collects the level's gameplay objects; Start spawns everyone and
 * launches the coroutine that hands over control and starts the message clock. After that OnUpdate
 * sends the timed message while bus handlers react to events. A set m_InitializationError keeps a
 * failed set-up from starting, and m_IsRoundOver keeps a result from being given twice. The option
 * setters store through UserSettings and, where something live uses the value, apply it too.
 */
#include "game/round/TrapsManager.h"
#include "game/round/GameplayDirector.h"

#include <algorithm>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/RenderWorld.h"
#include "game/agents/Enemy.h"
#include "game/core/IRoundViews.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/player/InputController.h"
#include "game/player/Player.h"
#include "game/round/AudioManager.h"
#include "game/round/EffectManager.h"
#include "game/flow/GameScene.h"
#include "game/flow/PublisherServices.h"
#include "game/round/RoundManagers.h"
#include "game/round/RoundSetup.h"
#include "game/round/SpawnManager.h"
#include "game/world/IPlayerItem.h"
#include "game/world/InteractiveObject.h"
#include "game/world/ScaryObject.h"

namespace game {

namespace {
// OnUpdate takes only a time above zero as due, so this negative value means that no message is
// waiting.
constexpr double kNoMessageDue = -3.4028235e38;
// NPCs returns a reference, so its empty answer must be an object that outlives the call.
const std::vector<engine::Ref<NPC>> kNoNPCs;

template <class T>
T* FirstActive(const engine::Component& root) {
    return root.GetComponentInChildren<T>(false);
}
} // namespace

// The lists are cleared, not replaced, at set-up, and clear keeps the capacity reserved here; up
// to these sizes filling them reallocates nothing.
GameplayDirector::GameplayDirector() {
    m_GameplayObjects.reserve(128);
    m_InteractiveObjects.reserve(64);
    m_ScaryObjects.reserve(16);
}

void GameplayDirector::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("InitialDifficulty", m_InitialDifficulty);
    f.Field("GameMode", m_GameMode);
    f.Field("FinalObject", m_FinalObject);
}

// A scene of another type leaves m_Scene null, which its users test for. The old error is cleared
// before the set-up, since Start and IsReadyForActivation judge the outcome by that string alone.
// The hook runs before InitializeRound reads any setting.
void GameplayDirector::Initialize(IScene* scene) {
    m_Scene = dynamic_cast<GameScene*>(scene);
    m_InitializationError.clear();
    RunRoundSetupHook(world());
    InitializeRound();
}

// A level that lacks what a round needs stops here, once, with a message naming what is missing.
void GameplayDirector::Fail(std::string what) {
    m_InitializationError = gameObject().GetPath() + ": the round cannot start: " + what;
    world().ReportContentError(m_InitializationError);
}

// Sets the round up in order of dependence: settings, difficulty, managers, player, options,
// gameplay objects, and the bus last. Each false return goes through Fail first, so the error
// string is set whenever later steps were skipped. The gameplay objects come after the managers
// because they receive this director, whose getters should already answer.
bool GameplayDirector::InitializeRound() {
    SettingsManager& settings = SettingsManager::Of(world());
    m_GameSettings = &settings.GameSettings();
    Attempt = 1;
    UserSettings::SetAttempts(world(), 1);

    EDifficulty difficulty = UserSettings::GetDifficulty(world());
    // A stored DEBUG is swapped for the level's own InitialDifficulty before the record is looked
    // up.
    if (difficulty == EDifficulty::DEBUG) difficulty = m_InitialDifficulty;
    m_Difficulty = m_GameSettings->GetDifficultySettings(difficulty);
    if (!m_Difficulty) {
        Fail("the settings hold no difficulty record for " + std::string(engine::EnumName(difficulty)));
        return false;
    }
    IsExtraLocks = UserSettings::GetExtraLocks(world());

    SpawnManager* spawn = FirstActive<SpawnManager>(*this);
    if (!spawn) {
        Fail("no SpawnManager under the director");
        return false;
    }
    m_SpawnManager = spawn;
    // The manager gets its points here, ahead of the checks further down that read its player and
    // enemy spawn lists.
    std::vector<SpawnPoint*> points;
    GetComponentsInChildren<SpawnPoint>(points, false);
    spawn->Initialize(this, points);

    // The one manager that may be missing: there is no Fail here, and the music methods test the
    // reference before use.
    m_AudioManager = FirstActive<AudioManager>(*this);

    TrapsManager* traps = FirstActive<TrapsManager>(*this);
    if (!traps) {
        Fail("no TrapsManager under the director");
        return false;
    }
    m_TrapsManager = traps;
    // The back-reference is set before OnInitialize, so the manager can already reach the round
    // from there. The three managers below follow the same order.
    traps->SetGameplayDirector(this);
    traps->OnInitialize(this);

    ScaryObjectManager* scary = FirstActive<ScaryObjectManager>(*this);
    if (!scary) {
        Fail("no ScaryObjectManager under the director");
        return false;
    }
    m_ScaryManager = scary;
    scary->SetGameplayDirector(this);
    scary->OnInitialize(this);

    EffectManager* effects = FirstActive<EffectManager>(*this);
    if (!effects) {
        Fail("no EffectManager under the director");
        return false;
    }
    m_EffectManager = effects;
    effects->SetGameplayDirector(this);
    effects->OnInitialize(this);

    TutorialManager* tutorial = FirstActive<TutorialManager>(*this);
    if (!tutorial) {
        Fail("no TutorialManager under the director");
        return false;
    }
    m_TutorialManager = tutorial;
    tutorial->SetGameplayDirector(this);
    tutorial->OnInitialize(this);
    // Records the state at set-up; OnTutorialZoneExit clears the flag later, whatever the manager
    // then answers.
    m_IsWaitingForTutorial = !tutorial->IsTutorialFinished();
    tutorial->SetActive(false);

    m_Player = spawn->GetPlayer();
    if (!m_Player) {
        Fail("the SpawnManager names no player");
        return false;
    }
    if (spawn->PlayerSpawnPoints().empty()) {
        Fail("no PlayerSpawnPoint under the director");
        return false;
    }
    // A practice round has no enemy to place.
    if (spawn->GetEnemy() && m_Difficulty->Type != EDifficulty::Practice &&
        spawn->EnemySpawnPoints().empty()) {
        Fail("no EnemySpawnPoint under the director for its enemy");
        return false;
    }

    // Needs m_GameSettings for the defaults and m_Scene for the way to the input controller, so
    // both must be set by now.
    InitializeLookSettings();
    m_HoldToCrouch = UserSettings::GetHoldToCrouch(world());
    // Passing the stored volume through the setter brings it to the source and also starts the
    // music.
    SetMusicVolume(UserSettings::GetMusicVolume(world()));

    std::vector<IGameplayObject*> objects;
    GetComponentsInChildren<IGameplayObject>(objects, true);
    m_GameplayObjects.clear();
    m_InteractiveObjects.clear();
    m_ScaryObjects.clear();
    // One object can enter two lists: an InteractiveObject goes into m_GameplayObjects for
    // readiness and resets, and into m_InteractiveObjects for item spawning. Initialize need not
    // finish the work, as IsReadyForActivation asks each object again later.
    for (IGameplayObject* o : objects) {
        m_GameplayObjects.emplace_back(o);
        o->Initialize(this);
        if (auto* interactive = dynamic_cast<InteractiveObject*>(o))
            m_InteractiveObjects.emplace_back(interactive);
        if (auto* scare = dynamic_cast<ScaryObject*>(o)) m_ScaryObjects.emplace_back(scare);
    }

    // The director works on its own copy, because OnUpdate removes messages from the front as they
    // are sent.
    m_Messages.insert(m_Messages.end(), m_GameSettings->Messages.begin(), m_GameSettings->Messages.end());

    // The flag keeps a second set-up from subscribing twice, which could make one death count as
    // two attempts. It is set only when a bus was there, and OnDestroy relies on that.
    if (Messages* bus = Messages::In(world()); bus && !m_Subscribed) {
        bus->Subscribe(MessageID::Player::Died, this,
                       MessageCallback::Of<&GameplayDirector::OnPlayerDied>(this));
        bus->Subscribe(MessageID::InteractiveObject::Activated, this,
                       MessageCallback::Of<&GameplayDirector::OnInteractiveObjectActivated>(this));
        bus->Subscribe(MessageID::Enemy::Reanimated, this,
                       MessageCallback::Of<&GameplayDirector::OnEnemyReanimated>(this));
        bus->Subscribe(MessageID::Tutorial::ZoneExit, this,
                       MessageCallback::Of<&GameplayDirector::OnTutorialZoneExit>(this));
        m_Subscribed = true;
    }
    return true;
}

// Replaces unset look values with defaults and sends the result through the setters, which store
// it again. A sensitivity of (0, 0) counts as unset as a whole, whereas the boosts are judged per
// axis by a negative sign: a stored (-1, 0.4) takes the pad's horizontal default and keeps 0.4,
// and a boost of 0 is a real choice.
void GameplayDirector::InitializeLookSettings() {
    engine::Vec2 sensitivity = UserSettings::GetLookSensitivity(world());
    if (sensitivity == engine::Vec2(0, 0)) sensitivity = m_GameSettings->GetSensitivity().Default;
    if (InputController* input = GetInputController())
        input->SetLookInversion(UserSettings::GetInvertLook(world(), false),
                                UserSettings::GetInvertLook(world(), true));
    SetLookSensitivity(sensitivity);
    // Without an input controller the type is Unknown, so this also leaves the boosts alone when
    // there is nothing to receive them.
    if (ControllerType() != EControllerType::Gamepad) return;
    const GamepadSettings& pad = m_GameSettings->Player.GamepadSettings;
    engine::Vec2 boost = UserSettings::GetSensitivityBoost(world());
    if (boost.x < 0) boost.x = pad.HorizontalLookAssistant.DefaultSpeedBoost;
    if (boost.y < 0) boost.y = pad.VerticalLookAssistant.DefaultSpeedBoost;
    SetSensitivityBoost(boost);
    engine::Vec2 after = UserSettings::GetSensitivityBoostAfter(world());
    if (after.x < 0) after.x = pad.HorizontalLookAssistant.DefaultSpeedBoostAfter;
    if (after.y < 0) after.y = pad.VerticalLookAssistant.DefaultSpeedBoostAfter;
    SetSensitivityBoostAfter(after);
}

// Ready once every gameplay object that still exists reports itself initialized. A reference whose
// object is gone is skipped, so it cannot hold the round back for good.
bool GameplayDirector::IsReadyForActivation() const {
    // A round that could not be set up never starts.
    if (!m_InitializationError.empty()) return false;
    for (const auto& ref : m_GameplayObjects)
        if (const IGameplayObject* o = ref.Get(); o && !o->IsInitialized()) return false;
    return true;
}

// Uses m_SpawnManager and m_Difficulty without testing them. That holds because Initialize must
// have run before, and any set-up that left them null also left an error, which returns at the
// top.
void GameplayDirector::Start(IScene*) {
    if (!m_InitializationError.empty()) return;
    StartRoundRoutine();
    SpawnManager* spawn = m_SpawnManager.Get();
    spawn->SpawnPlayer();
    // Practice plays without the enemy, which is why the set-up accepts such a level without enemy
    // spawn points. An enemy placed in the scene is switched off instead.
    if (m_Difficulty->Type != EDifficulty::Practice) {
        spawn->SpawnEnemy();
    } else if (Enemy* enemy = spawn->GetEnemy()) {
        enemy->SetActive(false);
    }
    // Only interactive objects that are also player items get a spawn place; the cast gives null
    // for the rest, which stay where the level put them.
    for (const auto& ref : m_InteractiveObjects)
        if (auto* item = dynamic_cast<IPlayerItem*>(ref.Get())) spawn->SpawnItem(item);
}

void GameplayDirector::StartRoundRoutine() {
    StartRoutine(RoundStartRoutine());
}

// Opens the first attempt and every later one. The managers start after 2 seconds, the banner
// begins to fade at 3, and at 3.5 control returns and IsGameRunning becomes true. Until then
// OnUpdate sends nothing, so no message falls into the sequence.
engine::Routine GameplayDirector::RoundStartRoutine() {
    IsGameRunning = false;
    InputController* input = GetInputController();
    if (input) {
        input->EnableLookControl(false);
        input->EnableMovementControl(false, false);
    }
    GameScene* scene = m_Scene.Get();
    IRoundViews* views = scene ? scene->Views() : nullptr;
    // Held as a Ref because the view may be closed during the waits; a raw pointer could then
    // dangle.
    engine::Ref<IClosingView> banner = views ? views->ShowRespawnBanner() : nullptr;
    co_await engine::wait::Seconds{2.f};
    ShowAdvertisement(Attempt == 1 ? "round.start" : "round.restart");
    if (SpawnManager* m = m_SpawnManager.Get()) m->StartGameplay();
    if (AudioManager* m = m_AudioManager.Get()) m->StartGameplay();
    if (TrapsManager* m = m_TrapsManager.Get()) m->StartGameplay();
    if (ScaryObjectManager* m = m_ScaryManager.Get()) m->StartGameplay();
    co_await engine::wait::Seconds{1.f};
    if (IClosingView* view = banner.Get()) view->FadeOutAndClose();
    co_await engine::wait::Seconds{0.5f};
    // Fetched again since the controller found before the waits may be gone by now.
    input = GetInputController();
    if (input) {
        input->EnableLookControl(true);
        input->EnableMovementControl(true, false);
    }
    IsGameRunning = true;
    ScheduleMessage();
}

// Gives only the front message a time, counted from the moment control returns: a delay of 5 at
// scene time 40 makes it due at 45. The start routine is the sole caller, so each start of an
// attempt releases at most one message.
void GameplayDirector::ScheduleMessage() {
    if (!m_Messages.empty()) m_MessageTime = SceneTime() + m_Messages.front().Delay;
}

void GameplayDirector::OnUpdate() {
    // Nothing is told over a respawn banner or a result view; the next start schedules afresh.
    if (!IsGameRunning || m_IsRoundOver) return;
    // A time of 0, the initial value, counts as nothing due, as does kNoMessageDue. Clearing the
    // time first keeps the message from going out again on the next update.
    if (m_MessageTime > 0 && m_MessageTime <= SceneTime()) {
        m_MessageTime = kNoMessageDue;
        if (m_Messages.empty()) return;
        // The payload must outlive the dispatch: it is kept until the next message goes.
        m_LastMessage = m_Messages.front();
        // Removed before the dispatch, so a handler that reads PendingMessages sees only what is
        // left. The erase ends the life of the front element, hence the copy is what gets sent.
        m_Messages.erase(m_Messages.begin());
        if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Game::Message, this, &m_LastMessage);
    }
}

void GameplayDirector::ShowAdvertisement(const char* reason) {
    // Looked up once: a search walks every object into a new list, and a pause must not allocate.
    if (!m_PublisherServicesSought || (m_PublisherServices.Id() && !m_PublisherServices)) {
        // Searched again only when a service found earlier no longer exists: its reference keeps
        // an id but resolves to nothing. A scene without one is searched a single time.
        m_PublisherServices = world().FindObjectOfType<PublisherServices>();
        m_PublisherServicesSought = true;
    }
    if (PublisherServices* p = m_PublisherServices.Get()) p->ShowAdvertisement(reason);
}

// Either begins a new attempt or ends the round for good. With Attempts at 3, the deaths in
// attempts 1 and 2 restart, and the one in attempt 3 finishes the game, since 3 >= 3.
void GameplayDirector::OnPlayerDied(engine::Object*, const MessagePayload&) {
    // A round that has ended stays ended: a second result would leave for the menu twice.
    if (m_IsRoundOver) return;
    ShowAdvertisement("player.died");
    engine::log::Info(world(), "die");
    SpawnManager* spawn = m_SpawnManager.Get();
    if (!spawn) return;
    // Done before the attempts are counted, so the enemy is moved away after the last death too.
    spawn->TeleportEnemyToStartingPoint();
    if (Attempt >= m_GameSettings->Attempts) {
        // Set before FinishGame, so that a death or a use of the final object reported during that
        // call finds the round already over.
        m_IsRoundOver = true;
        m_MessageTime = kNoMessageDue;
        if (GameScene* scene = m_Scene.Get()) scene->FinishGame(false, false);
        return;
    }
    ++Attempt;
    StartRoundRoutine();
    UserSettings::SetAttempts(world(), 1);
    // The objects are reset and the traps cleared before the player is put back, so the new
    // attempt begins in a restored level. Something that must return to its first state between
    // attempts does so in its Reset.
    for (const auto& ref : m_GameplayObjects)
        if (IGameplayObject* o = ref.Get()) o->Reset();
    if (TrapsManager* traps = m_TrapsManager.Get()) traps->DespawnAll();
    spawn->RespawnPlayer();
}

// The bus reports every activated interactive object, so the sender is compared with the final
// one. Its IsFinished must be set as well: a use that leaves it unfinished wins nothing.
// FinishGame gets true first here, and false after the last death.
void GameplayDirector::OnInteractiveObjectActivated(engine::Object* sender, const MessagePayload&) {
    InteractiveObject* final = m_FinalObject.Get();
    if (m_IsRoundOver || !final || sender != final || !final->IsFinished) return;
    m_IsRoundOver = true;
    IsGameRunning = false;
    m_MessageTime = kNoMessageDue;
    if (GameScene* scene = m_Scene.Get()) scene->FinishGame(true, false);
}

void GameplayDirector::OnEnemyReanimated(engine::Object*, const MessagePayload&) {
    if (SpawnManager* spawn = m_SpawnManager.Get()) spawn->TeleportEnemyToFarestSpawnpoint();
}

void GameplayDirector::OnTutorialZoneExit(engine::Object*, const MessagePayload&) {
    m_IsWaitingForTutorial = false;
}

// The callbacks are bound to this object, and one left on the bus could be called after its
// destruction. Each call mirrors a Subscribe in InitializeRound, so a subscription added there
// needs its partner here. A set-up that failed before subscribing has nothing to undo.
void GameplayDirector::OnDestroy() {
    if (!m_Subscribed) return;
    if (Messages* bus = Messages::In(world())) {
        bus->Unsubscribe(MessageID::Player::Died, this,
                         MessageCallback::Of<&GameplayDirector::OnPlayerDied>(this));
        bus->Unsubscribe(MessageID::InteractiveObject::Activated, this,
                         MessageCallback::Of<&GameplayDirector::OnInteractiveObjectActivated>(this));
        bus->Unsubscribe(MessageID::Enemy::Reanimated, this,
                         MessageCallback::Of<&GameplayDirector::OnEnemyReanimated>(this));
        bus->Unsubscribe(MessageID::Tutorial::ZoneExit, this,
                         MessageCallback::Of<&GameplayDirector::OnTutorialZoneExit>(this));
    }
    m_Subscribed = false;
}

// Resuming puts the time scale at 1, whatever it was before the pause.
void GameplayDirector::Pause(bool pause) {
    world().time().timeScale = pause ? 0.f : 1.f;
    if (pause) ShowAdvertisement("pause");
}

void GameplayDirector::ActivateMusic(bool activate) {
    engine::audio::AudioSource* music = m_AudioManager ? m_AudioManager->Music() : nullptr;
    if (!music) return;
    if (activate)
        music->Play();
    else
        music->Stop();
}

// The value is stored even when no source exists. Setting it also starts a stopped source, so a
// change after ActivateMusic(false) brings the music back. The AudioManager's layers follow, as
// they scale with this source's volume.
void GameplayDirector::SetMusicVolume(float value) {
    UserSettings::SetMusicVolume(world(), value);
    engine::audio::AudioSource* music = m_AudioManager ? m_AudioManager->Music() : nullptr;
    if (!music) return;
    music->volume = value;
    if (!music->isPlaying()) music->Play();
}

// Reports what the source plays at, not the stored setting, so without a source it is 0.
float GameplayDirector::MusicVolume() const {
    const engine::audio::AudioSource* music = m_AudioManager ? m_AudioManager->Music() : nullptr;
    return music ? music->volume : 0.f;
}

// Storing comes first and does not depend on the controller, so without one the choice is kept for
// InitializeLookSettings to read at the next set-up. The other look setters work the same way.
void GameplayDirector::SetLookSensitivity(const engine::Vec2& sensitivity) {
    UserSettings::SetLookSensitivity(world(), sensitivity);
    if (InputController* input = GetInputController()) input->SetLookSensitivity(sensitivity);
}

// The flag picks the axis: false stores the horizontal inversion, true the vertical one.
void GameplayDirector::SetLookInversion(bool horizontal, bool vertical) {
    UserSettings::SetInvertLook(world(), false, horizontal);
    UserSettings::SetInvertLook(world(), true, vertical);
    if (InputController* input = GetInputController()) input->SetLookInversion(horizontal, vertical);
}

void GameplayDirector::SetSensitivityBoost(const engine::Vec2& boost) {
    UserSettings::SetSensitivityBoost(world(), boost);
    if (InputController* input = GetInputController()) input->SetSensitivityBoost(boost);
}

void GameplayDirector::SetSensitivityBoostAfter(const engine::Vec2& boostAfter) {
    UserSettings::SetSensitivityBoostAfter(world(), boostAfter);
    if (InputController* input = GetInputController()) input->SetSensitivityBoostAfter(boostAfter);
}

void GameplayDirector::SetCameraShake(bool isOn) {
    UserSettings::SetCameraShake(world(), isOn);
}

void GameplayDirector::SetFieldOfView(float degrees) {
    UserSettings::SetFieldOfView(world(), degrees);
    if (Player* p = GetPlayer()) p->SetFieldOfView(degrees);
}

// The director keeps its own copy for HoldToCrouch to return, so both must change together.
void GameplayDirector::SetHoldToCrouch(bool isOn) {
    UserSettings::SetHoldToCrouch(world(), isOn);
    m_HoldToCrouch = isOn;
}

// The value is stored as given, and only the renderer's copy is clamped: 0 is stored as 0 but
// drawn at 0.1, and 9 is drawn at 4.
void GameplayDirector::SetBrightness(float brightness) {
    UserSettings::SetBrightness(world(), brightness);
    world().render().settings().brightness = std::clamp(brightness, 0.1f, 4.f);
}

void GameplayDirector::SetSoundOptions(float master, float effects, float voices, int hrtf) {
    UserSettings::SetMasterVolume(world(), master);
    UserSettings::SetEffectsVolume(world(), effects);
    UserSettings::SetVoicesVolume(world(), voices);
    UserSettings::SetHrtf(world(), hrtf);
    engine::audio::AudioSystem& audio = world().audio();
    audio.SetMasterVolume(master);
    audio.SetEffectsVolume(effects);
    audio.SetVoicesVolume(voices);
    // Read back from the settings, not taken from the argument, so the audio system gets the
    // choice as UserSettings reports it.
    audio.SetHrtf(static_cast<engine::audio::HrtfChoice>(UserSettings::GetHrtf(world())));
}

void GameplayDirector::SetSubtitles(bool isOn) {
    UserSettings::SetSubtitles(world(), isOn);
}

// Every default goes through its setter, so it is both stored and applied, and the music starts if
// it was stopped. The settings are fetched directly when no set-up has filled m_GameSettings yet.
// Unlike InitializeLookSettings, this sets the boosts for any type of controller.
void GameplayDirector::ResetOptionsToDefault() {
    const game::GameSettings& s =
        m_GameSettings ? *m_GameSettings : SettingsManager::Of(world()).GameSettings();
    SetLookSensitivity(s.GetSensitivity().Default);
    SetLookInversion(false, false);
    SetCameraShake(true);
    SetFieldOfView(0);
    SetHoldToCrouch(false);
    SetBrightness(1);
    SetSubtitles(false);
    SetMusicVolume(0.5f);
    SetSoundOptions(1, 1, 1, 0);
    const GamepadSettings& pad = s.Player.GamepadSettings;
    SetSensitivityBoost(
        {pad.HorizontalLookAssistant.DefaultSpeedBoost, pad.VerticalLookAssistant.DefaultSpeedBoost});
    SetSensitivityBoostAfter({pad.HorizontalLookAssistant.DefaultSpeedBoostAfter,
                              pad.VerticalLookAssistant.DefaultSpeedBoostAfter});
}

void GameplayDirector::StoreAttempt() {
    UserSettings::SetAttempts(world(), 1);
}

// Null before Initialize, with a scene of another type, or once the scene is gone, so callers must
// test the result.
InputController* GameplayDirector::GetInputController() const {
    const GameScene* scene = m_Scene.Get();
    return scene ? scene->GetInputController() : nullptr;
}

// Asks the manager each time, whereas IsWaitingForTutorial returns a flag that the zone exit
// clears; the two can differ.
bool GameplayDirector::IsTutorial() const {
    const TutorialManager* t = m_TutorialManager.Get();
    return t && !t->IsTutorialFinished();
}

InteractiveObject* GameplayDirector::FinalObject() const {
    return m_FinalObject.Get();
}

// The player's stored mode wins; the level's own GameMode counts only while none is set.
EGameMode GameplayDirector::GameMode() const {
    const EGameMode mode = UserSettings::GetGameMode(world());
    return mode != EGameMode::NotSet ? mode : m_GameMode;
}

EControllerType GameplayDirector::ControllerType() const {
    const InputController* input = GetInputController();
    return input ? input->Type() : EControllerType::Unknown;
}

const std::vector<engine::Ref<NPC>>& GameplayDirector::NPCs() const {
    const SpawnManager* spawn = m_SpawnManager.Get();
    return spawn ? spawn->NPCs() : kNoNPCs;
}

GameScene* GameplayDirector::Scene() const {
    return m_Scene.Get();
}

Player* GameplayDirector::GetPlayer() const {
    return m_Player.Get();
}

SpawnManager* GameplayDirector::GetSpawnManager() const {
    return m_SpawnManager.Get();
}

AudioManager* GameplayDirector::GetAudioManager() const {
    return m_AudioManager.Get();
}

TrapsManager* GameplayDirector::GetTrapsManager() const {
    return m_TrapsManager.Get();
}

// Defined here because turning the manager into its interface needs the complete class, which the
// header only declares. The same goes for Spawns, Traps and Scares.
IRoundAudio* GameplayDirector::Audio() const {
    return GetAudioManager();
}

IRoundSpawns* GameplayDirector::Spawns() const {
    return GetSpawnManager();
}

IRoundTraps* GameplayDirector::Traps() const {
    return GetTrapsManager();
}

IScareGate* GameplayDirector::Scares() const {
    return GetScaryManager();
}

ScaryObjectManager* GameplayDirector::GetScaryManager() const {
    return m_ScaryManager.Get();
}

EffectManager* GameplayDirector::GetEffectManager() const {
    return m_EffectManager.Get();
}

TutorialManager* GameplayDirector::GetTutorialManager() const {
    return m_TutorialManager.Get();
}

void GameplayDirector::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("Attempt", Attempt);
    f.Field("IsGameRunning", IsGameRunning);
    f.Field("IsExtraLocks", IsExtraLocks);
    f.Field("IsRoundOver", m_IsRoundOver);
    f.Field("HoldToCrouch", m_HoldToCrouch);
    // DEBUG is reported while no record is resolved, so the state can be taken even from a round
    // whose set-up failed.
    EDifficulty difficulty = m_Difficulty ? m_Difficulty->Type : EDifficulty::DEBUG;
    f.Field("Difficulty", difficulty);
    int scares = static_cast<int>(m_ScaryObjects.size());
    f.Field("ScaryObjects", scares);
    int pending = static_cast<int>(m_Messages.size());
    f.Field("PendingMessages", pending);
    float due = static_cast<float>(m_MessageTime);
    f.Field("MesageTime", due);
}

} // namespace game
