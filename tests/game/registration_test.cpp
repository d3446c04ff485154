// The entry points fill any registry with every type the content names, and a second call
// changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "game/RegisterTypes.h"

using namespace game;

namespace {

void CollectTypes(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (j.contains("components"))
            for (const auto& c : j["components"])
                if (c.contains("type")) out.insert(c["type"].get<std::string>());
        for (const auto& [key, value] : j.items())
            CollectTypes(value, out);
    } else if (j.is_array()) {
        for (const auto& e : j)
            CollectTypes(e, out);
    }
}

} // namespace

TEST(Registration, TheEntryPointsRegisterEveryTypeTheContentUsesOnce) {
    engine::ComponentRegistry components;
    engine::anim::StateBehaviourRegistry states;
    engine::RegisterEngineTypes(components, states);
    game::RegisterGameTypes(components, states);
    const size_t count = components.All().size();
    engine::RegisterEngineTypes(components, states);
    game::RegisterGameTypes(components, states);
    EXPECT_EQ(components.All().size(), count);

    std::set<std::string> used;
    for (const char* folder : {"Scenes", "Prefabs"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(HORROR_CONTENT_DIR) / folder))
            CollectTypes(nlohmann::json::parse(std::ifstream(entry.path())), used);
    ASSERT_GT(used.size(), 5u);
    for (const std::string& type : used)
        EXPECT_NE(components.Find(type), nullptr) << type << " is used by content but not registered";
    for (const engine::ComponentType* t : components.All()) {
        const std::unique_ptr<engine::Component> made = t->create();
        EXPECT_EQ(std::type_index(typeid(*made)), t->type) << t->name;
        // A type registered under several names is found by its first.
        const auto& all = components.All();
        const auto first = std::find_if(all.begin(), all.end(), [&](auto* o) { return o->type == t->type; });
        EXPECT_EQ(components.Find(t->type), *first) << t->name;
    }
}
