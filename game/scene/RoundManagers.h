#pragma once
// Managers the director needs in every level whose own work (the tutorial's steps) comes with
// its part; until then it holds nothing to run. Traps live with the world, scares on their own.
#include "game/scene/GameplayManager.h"
#include "game/scene/ScaryObjectManager.h"
#include "game/world/Traps.h"

class TutorialManager : public GameplayManager {
public:
    bool IsTutorialFinished() const { return m_IsTutorialFinished; }
    // Passed on to the user settings, which store nothing.
    void SetIsTutorialFinished(bool finished);
    // The user settings report the tutorial as finished, so the manager stops here.
    void OnInitialize(GameplayDirector* director) override;
    void State(engine::Fields& f) override {
        GameplayManager::State(f);
        f.Field("IsTutorialFinished", m_IsTutorialFinished);
    }

private:
    bool m_IsTutorialFinished = true;
};
