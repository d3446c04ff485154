#pragma once
// The start scene's options dialog: the difficulty as a drop-down list with its description,
// the extra-locks switch and the desktop and accessibility extras, written straight to the user
// settings.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "game/core/Enums.h"
#include "game/core/settings/GameSettings.h"
#include "game/ui/OptionExtras.h"
#include "game/ui/View.h"

namespace game {

class GameOptionsView final : public View {
public:
    // Each full stop ends a line: one sentence to a line, the spaces between them dropped.
    static std::string Paragraphs(const std::string& description);

    engine::ui::Dropdown* Dropdown() const { return m_Dropdown.Get(); }
    engine::ui::Toggle* ExtraLocks() const { return m_ToggleExtraLocks.Get(); }
    engine::ui::Text* Description() const { return m_Description.Get(); }
    const OptionExtras& Extras() const { return m_Extras; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

private:
    void OnDropdownChanged(int index);
    void OnExtraLocksChanged(bool value);
    void OnExtraToggled(bool) { m_Extras.Store(world()); }
    void OnExtraMoved(float) { m_Extras.Store(world()); }
    void SelectDifficulty(int index);

    engine::Ref<engine::ui::Dropdown> m_Dropdown;
    engine::Ref<engine::ui::Text> m_Description;
    engine::Ref<engine::ui::Toggle> m_ToggleExtraLocks;
    std::vector<DifficultySettings> m_Difficulties;
    bool m_IsInitialized = false;
    EGameMode m_LastGameMode = EGameMode::NotSet;
    OptionExtras m_Extras;
    // What the field-of-view slider shows while none is stored: the game camera's own.
    float m_DefaultFieldOfView = OptionExtras::kDefaultFieldOfView;
};

} // namespace game
