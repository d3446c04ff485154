// The desktop and accessibility extras of the pause menus: each one neutral until chosen, each
// taking effect and stored when chosen, and all of them undone by the reset; the captions they
// switch on.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/data/Assets.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Button.h"
#include "game/core/Extensions.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/UserSettings.h"
#include "game/core/text/LocalizationManager.h"
#include "engine/audio/AudioSystem.h"
#include "game/player/InputController.h"
#include "game/ui/Captions.h"
#include "game/ui/Frontend.h"
#include "game/ui/HUDActionControls.h"
#include "game/ui/PauseViews.h"
#include "support/TestLevel.h"

using namespace game;

namespace {

using namespace test;

// Checks the optional settings of the two pause menus and the captions that one of them switches
// on. A choice goes from a menu element through Resume into the live game and the stored
// preferences, so the tests read both ends, and the reset is checked the same way back. The crouch
// test sets the mode on the director directly and concentrates on the player's movement. The
// caption tests play clips in a running round and follow the text shown, then check the caption
// data itself: its texts in each listed language and the error for an unusable file.
const char* const kExtraKeys[] = {"InvertLookHorizontal", "InvertLookVertical", "CameraShake", "FieldOfView",
                                  "HoldToCrouch",         "Brightness",         "Subtitles",
                                  "MasterVolume",         "EffectsVolume",      "VoicesVolume",
                                  "Hrtf"};

void OpenPause(TestLevel& r) {
    Messages::In(*r.world)->Send(MessageID::HUD::PauseMenuRequest, nullptr);
}

template <class T>
T* Element(engine::Component* owner, const char* name) {
    return ComponentLookupExtensions::FindNamedInChildren<T>(owner, name, true);
}

void Click(engine::Component* owner, const char* name) {
    Element<engine::ui::Button>(owner, name)->Press();
}

TEST(OptionExtras, UntouchedTheyStoreNothingChosenTheyApplyAndTheResetUndoesThem) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    ASSERT_TRUE(r.loaded) << r.loadError;
    r.UntilRunning();
    Player* player = r.player();
    // Read before any menu opens, because the default is whatever the level's camera has and not a
    // constant. The reset must lead back to this value.
    const float levelFov = player->FieldOfView();
    auto* pause = r.Get<PauseView>("PauseView");
    const OptionExtras& x = pause->Extras();

    OpenPause(r);
    EXPECT_FLOAT_EQ(x.fieldOfView->value, levelFov) << "the slider starts at the camera's own";
    EXPECT_FLOAT_EQ(x.brightness->value, 1.f);
    EXPECT_TRUE(x.cameraShake->isOn);
    for (auto* t :
         {x.invertLookHorizontal.Get(), x.invertLookVertical.Get(), x.holdToCrouch.Get(), x.subtitles.Get()})
        EXPECT_FALSE(t->isOn);
    Click(pause, "ButtonResume");
    // Looks for the key instead of comparing values: a stored value equal to the default would
    // read the same, yet it would count as a choice the player did not make.
    for (const char* key : kExtraKeys)
        EXPECT_FALSE(r.world->prefs().HasKey(key)) << key << ": a menu left alone stores nothing";

    // Effects volume and the horizontal inversion are left alone in this second visit, which lets
    // the check on EffectsVolume show that Resume stores only what was changed.
    OpenPause(r);
    x.fieldOfView->SetValue(85);
    x.brightness->SetValue(1.5f);
    x.holdToCrouch->SetIsOn(true);
    x.subtitles->SetIsOn(true);
    x.cameraShake->SetIsOn(false);
    x.invertLookVertical->SetIsOn(true);
    x.masterVolume->SetValue(0.4f);
    x.voicesVolume->SetValue(0.7f);
    x.hrtf->SetIsOn(true);
    Click(pause, "ButtonResume");
    EXPECT_FLOAT_EQ(r.world->audio().masterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(UserSettings::GetMasterVolume(*r.world), 0.4f);
    EXPECT_FLOAT_EQ(r.world->audio().voicesVolume(), 0.7f);
    // The stored value is a number, not a bool, so switching it on is checked as 1.
    EXPECT_EQ(UserSettings::GetHrtf(*r.world), 1);
    EXPECT_FALSE(r.world->prefs().HasKey("EffectsVolume")) << "untouched";
    EXPECT_FLOAT_EQ(player->FieldOfView(), 85.f);
    EXPECT_FLOAT_EQ(UserSettings::GetFieldOfView(*r.world), 85.f);
    EXPECT_FLOAT_EQ(r.world->render().settings().brightness, 1.5f);
    EXPECT_FLOAT_EQ(UserSettings::GetBrightness(*r.world), 1.5f);
    EXPECT_TRUE(r.director()->HoldToCrouch());
    EXPECT_TRUE(UserSettings::GetHoldToCrouch(*r.world));
    EXPECT_TRUE(UserSettings::GetSubtitles(*r.world));
    EXPECT_FALSE(UserSettings::GetCameraShake(*r.world));
    EXPECT_TRUE(UserSettings::GetInvertLook(*r.world, true));

    // The desktop menu shows what the touch menu stored, and its reset undoes every extra.
    auto* desk = r.Get<StandalonePauseView>("StandalonePauseView");
    r.Get<Frontend>("Frontend")->Show<StandalonePauseView>();
    EXPECT_FLOAT_EQ(desk->Extras().fieldOfView->value, 85.f);
    EXPECT_TRUE(desk->Extras().subtitles->isOn);
    Click(desk, "ButtonResetToDefault");
    EXPECT_FLOAT_EQ(player->FieldOfView(), levelFov);
    EXPECT_FLOAT_EQ(desk->Extras().fieldOfView->value, levelFov);
    EXPECT_FLOAT_EQ(r.world->render().settings().brightness, 1.f);
    EXPECT_FLOAT_EQ(r.world->audio().masterVolume(), 1.f);
    EXPECT_FLOAT_EQ(desk->Extras().masterVolume->value, 1.f);
    EXPECT_FALSE(r.director()->HoldToCrouch());
    // Comparing the whole set with a default-constructed one also covers the extras that have no
    // check of their own after the reset.
    EXPECT_EQ(OptionExtras::Stored(*r.world), OptionExtras::Values{});
    EXPECT_FALSE(desk->Extras().holdToCrouch->isOn);
    EXPECT_TRUE(desk->Extras().cameraShake->isOn);
}

// Held, the crouch follows the button; let go under a low ceiling, the player stands once there
// is room. A tap that toggles by default does nothing while held crouching is chosen.
TEST(OptionExtras, HoldToCrouchCrouchesWhileTheButtonIsHeld) {
    for (const char* controller : {"Touchpad", "Gamepad"}) {
        SCOPED_TRACE(controller);
        const bool pad = std::string_view(controller) == "Gamepad";
        TestLevel r(RoundLevel().Scene(WithInGameScreen()).Scene([controller](json& s) {
            // The controller type is written into the scene data before loading, so the whole
            // round starts with it instead of switching over midway.
            ComponentOf(*FindNode(s, "InputController"), "InputController")["Type"] = controller;
        }));
        ASSERT_TRUE(r.loaded) << r.loadError;
        r.UntilRunning();
        Player* p = r.player();
        auto* crouch = r.Get<HUDCrouchControl>("Crouch");
        const engine::input::ButtonId button = r.world->input().FindButton("Crouch");
        // The two controllers reach the crouch by different routes: the gamepad through the input
        // button, touch through pointer down and up on the HUD button.
        auto hold = [&](bool down) {
            if (pad)
                down ? r.world->input().PressButton(button) : r.world->input().ReleaseButton(button);
            else
                down ? crouch->Button()->OnPointerDown() : crouch->Button()->OnPointerUp();
        };
        r.director()->SetHoldToCrouch(true);
        hold(true);
        r.Frames(2);
        EXPECT_TRUE(p->IsCrouching);
        // Half a second of holding shows that the crouch depends on the button's state and does
        // not wear off after the press.
        r.Step(0.5f);
        EXPECT_TRUE(p->IsCrouching) << "held: stays down";
        hold(false);
        r.Frames(2);
        EXPECT_FALSE(p->IsCrouching) << "let go: stands";
        if (!pad) {
            // Press is a finished click without the separate down and up that hold sends, so in
            // this mode it must change nothing.
            crouch->Button()->Press();
            r.Frames(1);
            EXPECT_FALSE(p->IsCrouching) << "a tap does not toggle";
            // Let go under a low ceiling: down until there is room, then up by itself.
            const engine::Vec3 open = p->Position();
            hold(true);
            r.Frames(2);
            // The player is moved while still crouched, to a spot with too little height to stand
            // in. Letting go there must leave the wish to stand pending, and moving back to the
            // open spot fulfils it without another press.
            p->SetPosition({-6, 0.05f, 0});
            r.Step(0.3f);
            hold(false);
            r.Step(0.5f);
            EXPECT_TRUE(p->IsCrouching) << "no room to stand";
            p->SetPosition(open);
            r.Step(0.5f);
            EXPECT_FALSE(p->IsCrouching) << "room again: up";
        }

        // Switching the mode back in the same round shows that it is read live, not fixed at
        // loading.
        r.director()->SetHoldToCrouch(false);
        if (pad) {
            r.world->input().PressButton(button);
            r.Frames(1);
            r.world->input().ReleaseButton(button);
        } else {
            crouch->Button()->Press();
        }
        r.Frames(2);
        EXPECT_TRUE(p->IsCrouching) << "the default: one press toggles and it stays";
    }
}

// A running round with a speaker of its own, so the clips heard in a test are the ones it plays.
// The level is declared first because the constructor looks up the captions and creates the
// speaker in its world.
struct CaptionRound {
    TestLevel r{RoundLevel().Scene(WithInGameScreen())};
    Captions* captions = nullptr;
    engine::audio::AudioSource* source = nullptr;

    CaptionRound() {
        captions = r.Get<Captions>("Captions");
        source = r.world->CreateObject("speaker")->AddComponent<engine::audio::AudioSource>();
    }
    // Returns the path together with the loaded clip, since a caption is chosen by which clip
    // plays. The error text is dropped, so a wrong path shows up only in the checks that follow.
    engine::AssetRef<engine::audio::AudioClip> Clip(const std::string& path) {
        std::string error;
        return {path, r.world->assets().Load<engine::audio::AudioClip>(path, error)};
    }
    engine::ui::Text* Text() const { return Element<engine::ui::Text>(captions, "TextCaption"); }
};

TEST(Captions, AClipWithACaptionShowsItForItsLengthOnlyWithSubtitlesOn) {
    CaptionRound c;
    ASSERT_TRUE(c.r.loaded) << c.r.loadError;
    ASSERT_FALSE(c.captions->Entries().empty());
    LocalizationManager::Of(*c.r.world).Load("cn");
    const auto bang = c.Clip("Audio/scare_bang");
    c.r.UntilRunning();
    c.source->PlayOneShot(bang);
    c.r.Frames(1);
    // An ID of 0 means that no caption is shown. The same clip is played again below with
    // subtitles on, so the setting is the only difference.
    EXPECT_EQ(c.captions->ShownTextID(), 0) << "off by default";
    EXPECT_FALSE(c.Text()->gameObject().activeSelf());

    UserSettings::SetSubtitles(*c.r.world, true);
    // Playing a clip without an entry while subtitles are on separates \"no caption for this
    // sound\" from \"captions are off\".
    c.source->PlayOneShot(c.Clip("Audio/door_open"));
    c.r.Frames(1);
    EXPECT_EQ(c.captions->ShownTextID(), 0) << "a sound without a caption";

    c.source->PlayOneShot(bang);
    c.r.Frames(1);
    const int id = c.captions->ShownTextID();
    ASSERT_NE(id, 0);
    EXPECT_TRUE(c.Text()->gameObject().activeSelf());
    EXPECT_EQ(c.Text()->text, LocalizationManager::Of(*c.r.world).GetText(id));
    EXPECT_FALSE(c.Text()->text.empty());
    // The two steps bracket the clip's end. For a clip of 2 s the caption must still be there at
    // about 1.9 s and be gone at about 2.1 s.
    c.r.Step(bang->length - 0.1f);
    EXPECT_EQ(c.captions->ShownTextID(), id);
    c.r.Step(0.2f);
    EXPECT_EQ(c.captions->ShownTextID(), 0) << "gone with the sound";
    EXPECT_FALSE(c.Text()->gameObject().activeSelf());

    // A delayed clip is captioned when it sounds, not when it is asked for.
    c.source->SetClip(c.Clip("Audio/growl_1"));
    c.source->PlayDelayed(0.5f);
    // The delay is 0.5 s: at 0.3 s nothing may show yet, and at 0.6 s the clip is sounding and its
    // caption must be up.
    c.r.Step(0.3f);
    EXPECT_EQ(c.captions->ShownTextID(), 0);
    c.r.Step(0.3f);
    EXPECT_NE(c.captions->ShownTextID(), 0);
}

TEST(Captions, EveryCaptionedClipOfTheGameHasItsTextInEveryLanguage) {
    CaptionRound c;
    ASSERT_TRUE(c.r.loaded) << c.r.loadError;
    for (const char* code : {"cn", "cs", "de", "es", "fr", "it", "ko", "pt", "ru"}) {
        SCOPED_TRACE(code);
        LocalizationManager::Of(*c.r.world).Load(code);
        // Each entry needs both halves: a clip that loaded and a text that is not empty in the
        // language just loaded. The path and the text ID are printed so a failure points to the
        // entry.
        for (const Captions::Entry& e : c.captions->Entries()) {
            EXPECT_TRUE(e.Clip) << e.Clip.path;
            EXPECT_FALSE(LocalizationManager::Of(*c.r.world).GetText(e.TextID).empty()) << e.TextID;
        }
    }
}

TEST(Captions, ABadCaptionsFileIsReportedByName) {
    for (const char* file : {"Captions/Missing", "Settings/GameSettings"}) {
        SCOPED_TRACE(file);
        TestLevel r(RoundLevel().Scene(WithInGameScreen()).Scene([file](json& s) {
            ComponentOf(*FindNode(s, "Captions"), "Captions")["CaptionsFile"] = file;
        }));
        r.Frames(1);
        // The fault may stop the loading or turn up only once the level is in, so the message is
        // taken from whichever place applies.
        const std::string error = r.loaded ? r.world->contentError() : r.loadError;
        // The scene names the file without its extension, while the error has to give it with
        // .json, as it would be found on disk.
        EXPECT_NE(error.find(std::string(file) + ".json"), std::string::npos) << error;
    }
}

} // namespace
