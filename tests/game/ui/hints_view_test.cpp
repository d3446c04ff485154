// The hints panel lists the controls of the device in use as the input mapping binds them.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/core/text/LocalizationManager.h"
#include "game/ui/Frontend.h"
#include "game/ui/HintsView.h"

using namespace game;

namespace {

// Checks the controls list in two ways: ControlsText is called directly for each device, and the
// start screen's own panel is opened and read. Has compares whole lines by putting a newline
// around both the text and the line, so first and last lines match too, while "Pause: Tab" is not
// found in "Pause: Tab, P". The first test keeps one world and changes its mapping and then its
// language, so its later checks build on the earlier loads; the second makes a new world for each
// device.
bool Has(const std::string& text, const std::string& line) {
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

TEST(HintsView, TheControlsListFollowsTheDeviceAndTheMapping) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    LocalizationManager& texts = LocalizationManager::Of(world);
    // Texts have to be loaded before the list is built; the lines expected below are the English
    // ones this code gives.
    texts.Load("cn");
    struct Case {
        ControlsDevice device;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {ControlsDevice::KeyboardAndMouse,
         {"Walk: W A S D, \xE2\x86\x91 \xE2\x86\x90 \xE2\x86\x93 \xE2\x86\x92", "Look: the mouse",
          "Use, open, take: E, left mouse button", "Hide, leave a hiding place: H", "Crouch: C, Left Ctrl",
          "Pause: Esc, P"}},
        {ControlsDevice::Gamepad,
         {"Walk: left stick", "Look: right stick", "Use, open, take: A", "Crouch: B, right stick",
          "Work free of a trap (hold): Left Shoulder", "Pause: Start"}},
        {ControlsDevice::Touch,
         {"Walk: the stick on the left half of the screen", "Look: drag on the right half of the screen",
          "Use, hide, drop, crouch, pause: the buttons on the screen"}},
    };
    // Only the lines named in a case are looked for; the list may hold others.
    for (const Case& c : cases) {
        const std::string shown = ControlsText(world.input(), texts, c.device);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Has(shown, line)) << line << " in\n" << shown;
    }

    // Read from the mapping, not written in: another key shows, and an unbound action is left out.
    std::string error;
    ASSERT_TRUE(world.input().LoadConfigText(
        R"({"buttons": [{"name": "PauseMenu", "keys": ["Tab"]}, {"name": "Hide", "gamepad": ["Y"]}],
            "axes": [{"name": "Vertical", "positiveKeys": ["I"], "negativeKeys": ["K"]},
                     {"name": "Horizontal", "positiveKeys": ["L"], "negativeKeys": ["J"]}]})",
        "input.json", error))
        << error;
    const std::string shown = ControlsText(world.input(), texts, ControlsDevice::KeyboardAndMouse);
    EXPECT_TRUE(Has(shown, "Pause: Tab")) << shown;
    EXPECT_TRUE(Has(shown, "Walk: I J K L")) << shown;
    // Hide now has a gamepad button only. The bare word is searched for, so a line about it in any
    // form would fail.
    EXPECT_EQ(shown.find("Hide"), std::string::npos) << "no key hides: " << shown;

    // Only the language changes and the mapping stays, so Tab is still the key; the space before
    // the colon comes with the French texts.
    texts.Load("fr");
    EXPECT_TRUE(Has(ControlsText(world.input(), texts, ControlsDevice::KeyboardAndMouse), "Pause : Tab"));
}

// The start screen's panel, opened in a window on a desktop, lists the keys; asked for touch, the
// on-screen controls.
TEST(HintsView, TheStartScreensPanelListsTheControlsOfTheDeviceInUse) {
    for (const char* asked : {"", "touch"}) {
        SCOPED_TRACE(asked);
        // Not headless, so that the empty request stands for a desktop with a keyboard.
        engine::World world({.contentDir = HORROR_CONTENT_DIR, .headless = false});
        // The controller and the language are set before the scene loads, so they are in place
        // when its components start.
        world.platform().SetController(asked);
        world.platform().SetLanguage("en");
        ASSERT_TRUE(world.scenes().LoadNow("StartScreen"));
        world.Frame(0.02f);
        auto* hints = world.FindObjectOfType<HintsView>(true);
        ASSERT_NE(hints, nullptr);
        // No frame runs between this and the reading below, so the text has to be there once the
        // view has opened.
        world.FindObjectOfType<Frontend>(true)->Push<HintsView>();
        std::string shown;
        std::vector<engine::ui::Text*> all;
        world.FindObjectsOfType(all, true);
        // If no text has this name, shown stays empty and the check below fails.
        for (engine::ui::Text* t : all)
            if (t->gameObject().GetName() == "TextControls") shown = t->text;
        // One telling line for each device; for touch it is the walking line, not the pause one.
        const std::string pause = std::string(asked).empty() ? "Pause: Esc, P" : "Walk: the stick on the left half of the screen";
        EXPECT_TRUE(Has(shown, pause)) << shown;
        world.scenes().UnloadAll();
    }
}

} // namespace
