#include "game/round/AudioManager.h"

namespace game {

void AudioManager::Reflect(engine::Fields& f) {
    GameplayManager::Reflect(f);
    f.Field("Noises", m_Noises);
    f.Field("Heart", m_Heart);
    f.Field("Weapons", m_Weapons);
    f.Field("InteractiveObjects", m_InteractiveObjects);
    f.Field("Music", m_Music);
    f.Field("Scary", m_Scary);
    f.Field("Breath", m_Breath);
    f.Field("Cracks", m_Cracks);
}

} // namespace game
