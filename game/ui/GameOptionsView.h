#pragma once
// The start scene's options dialog: the difficulty as a drop-down list with its description,
// and the extra-locks switch, written straight to the user settings.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "game/core/Enums.h"
#include "game/core/settings/GameSettings.h"
#include "game/ui/View.h"

class GameOptionsView final : public View {
public:
    // Each full stop ends a paragraph: it goes and three line breaks follow.
    static std::string Paragraphs(const std::string& description);

    engine::ui::Dropdown* Dropdown() const { return m_Dropdown.Get(); }
    engine::ui::Toggle* ExtraLocks() const { return m_ToggleExtraLocks.Get(); }
    engine::ui::Text* Description() const { return m_Description.Get(); }

    void State(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

private:
    void OnDropdownChanged(int index);
    void OnExtraLocksChanged(bool value);
    void SelectDifficulty(int index);

    engine::Ref<engine::ui::Dropdown> m_Dropdown;
    engine::Ref<engine::ui::Text> m_Description;
    engine::Ref<engine::ui::Toggle> m_ToggleExtraLocks;
    std::vector<DificultySettings> m_Difficulties;
    bool m_IsInitialized = false;
    EGameMode m_LastGameMode = EGameMode::NotSet;
};
