/*
 * Ties the options dialog's controls to the user settings. OnInitialize finds the controls, fills
 * the drop-down from the game settings and attaches the listeners; OnOpen then puts values into
 * the controls, and later changes by the user are stored as they happen. An index in the drop-down
 * is also an index into m_Difficulties, so the two must keep the same order and length.
 */
#include "game/ui/GameOptionsView.h"

#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/core/text/LocalizationManager.h"
#include "game/ui/UiElements.h"

namespace game {

std::string GameOptionsView::Paragraphs(const std::string& description) {
    // A sentence to a line: the full stop stays, the spaces after it go, and no break trails.
    std::string out;
    out.reserve(description.size());
    bool broke = false;
    for (char c : description) {
        // Only spaces straight after a break are dropped: "A. B." becomes "A.", a break, "B." and
        // a last break, which the loop at the end takes off.
        if (broke && c == ' ') continue;
        broke = false;
        out += c;
        if (c == '.') {
            out += '\n';
            broke = true;
        }
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

void GameOptionsView::OnInitialize() {
    m_Dropdown = GetComponentInChildren<engine::ui::Dropdown>(true);
    if (!m_Dropdown) FindElement<engine::ui::Dropdown>(*this, ViewName(), "Dropdown");
    m_Description = FindElement<engine::ui::Text>(*this, ViewName(), "TextDescription");
    m_ToggleExtraLocks = FindElement<engine::ui::Toggle>(*this, ViewName(), "ToggleExtraLocks");
    m_Difficulties = SettingsManager::Of(world()).GameSettings().Difficulties;
    if (auto* d = m_Dropdown.Get()) {
        d->onValueChanged.Add<&GameOptionsView::OnDropdownChanged>(this);
        // Emptied first, so that initializing again does not list the difficulties twice.
        d->options.clear();
        const LocalizationManager& texts = LocalizationManager::Of(world());
        for (const DifficultySettings& s : m_Difficulties)
            d->options.push_back({texts.GetText(s.LabelID), {}});
        d->RefreshShownValue();
    }
    if (auto* t = m_ToggleExtraLocks.Get())
        t->onValueChanged.Add<&GameOptionsView::OnExtraLocksChanged>(this);
    m_Extras.Find(*this);
    m_Extras.Listen<&GameOptionsView::OnExtraToggled, &GameOptionsView::OnExtraMoved>(this, true);
}

void GameOptionsView::OnDeinitialize() {
    if (auto* d = m_Dropdown.Get()) d->onValueChanged.Remove<&GameOptionsView::OnDropdownChanged>(this);
    if (auto* t = m_ToggleExtraLocks.Get())
        t->onValueChanged.Remove<&GameOptionsView::OnExtraLocksChanged>(this);
    m_Extras.Listen<&GameOptionsView::OnExtraToggled, &GameOptionsView::OnExtraMoved>(this, false);
}

void GameOptionsView::OnOpen() {
    m_Extras.Show(world(), m_DefaultFieldOfView);
    const EGameMode mode = UserSettings::GetGameMode(world());
    // Reopening in the same mode keeps what the user chose.
    if (m_IsInitialized && m_LastGameMode == mode) return;
    m_IsInitialized = true;
    // Normal mode picks entry 1 and any other mode entry 2. The drop-down is set without
    // notifying, so SelectDifficulty is called by hand; it also replaces the stored difficulty
    // with that entry's.
    const int index = mode == EGameMode::Normal ? 1 : 2;
    if (auto* d = m_Dropdown.Get()) d->SetValueWithoutNotify(index);
    SelectDifficulty(index);
    if (auto* t = m_ToggleExtraLocks.Get()) t->SetIsOnWithoutNotify(UserSettings::GetExtraLocks(world()));
    m_LastGameMode = mode;
}

void GameOptionsView::OnDropdownChanged(int index) {
    if (index >= 0) SelectDifficulty(index);
}

void GameOptionsView::SelectDifficulty(int index) {
    // An index outside the list, as with an empty one, leaves both the stored difficulty and the
    // description as they were.
    if (index < 0 || index >= static_cast<int>(m_Difficulties.size())) return;
    const DifficultySettings& s = m_Difficulties[static_cast<size_t>(index)];
    UserSettings::SetDifficulty(world(), s.Type);
    if (auto* text = m_Description.Get())
        text->text = Paragraphs(LocalizationManager::Of(world()).GetText(s.DescriptionID));
}

void GameOptionsView::OnExtraLocksChanged(bool value) {
    UserSettings::SetExtraLocks(world(), value);
}

void GameOptionsView::Reflect(engine::Fields& f) {
    View::Reflect(f);
    f.Field("DefaultFieldOfView", m_DefaultFieldOfView);
}

void GameOptionsView::State(engine::Fields& f) {
    View::State(f);
    // -1 stands for a missing drop-down, as 0 is a real entry.
    int index = m_Dropdown ? m_Dropdown->value : -1;
    int mode = static_cast<int>(m_LastGameMode);
    f.Field("DropdownValue", index);
    f.Field("m_LastGameMode", mode);
    m_Extras.State(f);
}

} // namespace game
