/*
 * Keeps a pool of inactive copies for each template and lends them out. GetEffect moves a copy
 * from Cache to Used; OnUpdate moves it back once its IsFinished is set, so a borrower never
 * returns one itself. OnInitialize must run first, as it builds the pools from Templates.
 */
#include "game/round/EffectManager.h"

#include "engine/data/Fields.h"

namespace game {

bool EffectManager::EffectData::Contains(const GameplayEffect* item) const {
    for (const auto& u : Used)
        if (u.Get() == item) return true;
    return false;
}

void EffectManager::Reflect(engine::Fields& f) {
    GameplayManager::Reflect(f);
    f.Field("Templates", Templates);
}

void EffectManager::OnInitialize(IRoundDirector*) {
    m_Effects.clear();
    for (const auto& t : Templates) {
        EffectData data;
        data.Template = t;
        data.Parent = &gameObject();
        data.Cache.reserve(16);
        data.Used.reserve(16);
        PreCache(data);
        m_Effects.push_back(std::move(data));
    }
}

// Adds one batch under the manager's object, at set-up and again when GetEffect finds the cache
// empty. With an amount of 4, the fifth copy in use at once brings four more, leaving three idle.
void EffectManager::PreCache(EffectData& data) {
    GameplayEffect* effectTemplate = data.Template.Get();
    engine::GameObject* parent = data.Parent.Get();
    if (!effectTemplate || !parent) return;
    for (int i = 0; i < effectTemplate->PreCacheAmount(); ++i) {
        engine::GameObject* copy = world().Instantiate(effectTemplate->gameObject(), &parent->transform());
        copy->SetActive(false);
        data.Cache.emplace_back(copy->GetComponent<GameplayEffect>());
    }
}

GameplayEffect* EffectManager::GetEffect(const GameplayEffect* effectTemplate) {
    for (EffectData& data : m_Effects) {
        if (data.Template.Get() != effectTemplate) continue;
        if (data.Cache.empty()) PreCache(data);
        // A template that makes no copies has nothing to hand out.
        if (data.Cache.empty()) return nullptr;
        // The reference is copied out before pop_back destroys the element it came from.
        engine::Ref<GameplayEffect> copy = data.Cache.back();
        data.Cache.pop_back();
        data.Used.push_back(copy);
        return copy.Get();
    }
    return nullptr;
}

void EffectManager::OnUpdate() {
    // Walking backwards lets erase shift only entries already visited, so none is skipped.
    for (EffectData& data : m_Effects)
        for (size_t i = data.Used.size(); i-- > 0;) {
            GameplayEffect* effect = data.Used[i].Get();
            if (effect && !effect->IsFinished) continue;
            if (effect) effect->Deactivate();
            // Taken before the erase, which overwrites or removes this slot. A copy whose object
            // is gone leaves Used and does not enter Cache.
            engine::Ref<GameplayEffect> copy = data.Used[i];
            data.Used.erase(data.Used.begin() + static_cast<long>(i));
            if (effect) data.Cache.push_back(copy);
        }
}

void EffectManager::State(engine::Fields& f) {
    GameplayManager::State(f);
    for (EffectData& data : m_Effects) {
        int idle = static_cast<int>(data.Cache.size()), used = static_cast<int>(data.Used.size());
        f.Field("Idle", idle);
        f.Field("Used", used);
    }
}

} // namespace game
