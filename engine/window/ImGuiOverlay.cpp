/*
 * Feeds window events to Dear ImGui and draws one developer window per frame from the live world.
 * Takes runs as events arrive, Draw once a frame; between them, the members inherited from Overlay
 * hold what must last from frame to frame: frame times, debug switches, selected object and
 * console text. The debug switches are only set here, for other code to read through views(). The
 * selection is kept as an id and looked up anew in each visible Draw, so it may outlive its
 * object.
 */
#include "engine/window/detail/ImGuiOverlay.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>

#include "engine/console/Console.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/detail/JsonFields.h"
#include "engine/world/World.h"

namespace engine::window {

// A ring of kHistory times: after slot 119 the cursor returns to 0, so in a full ring it stands on
// the oldest entry, the next to be overwritten.
void Overlay::AddFrameTime(float seconds) {
    m_FrameTimes[m_FrameCursor] = seconds;
    m_FrameCursor = (m_FrameCursor + 1) % kHistory;
}

ImGuiOverlay::ImGuiOverlay(SDL_Window* window, SDL_GLContext context) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini next to the program
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

// The two backends go before the ImGui context they keep their state in.
ImGuiOverlay::~ImGuiOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// ImGui sees each event whatever the result. Its capture flags are refreshed by NewFrame, so the
// answer reflects the last frame the overlay drew.
bool ImGuiOverlay::Takes(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
        return io.WantCaptureMouse;
    default:
        return false;
    }
}

namespace {

void Tree(GameObject& go, ObjectId& selected) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (go.transform().children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (go.GetId() == selected) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(128, 128, 128, 255));
    // The id's index, not the name, identifies the node, so equally named siblings open and close
    // apart.
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(uintptr_t(go.GetId().index)), flags, "%s",
                                        go.GetName().c_str());
    if (!go.activeInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked()) selected = go.GetId();
    // TreePop belongs only to a node that was reported open.
    if (!open) return;
    for (Transform* child : go.transform().children())
        Tree(child->gameObject(), selected);
    ImGui::TreePop();
}

void Fields(GameObject& go) {
    ImGui::Text("%s", go.GetPath().c_str());
    for (const auto& owned : go.components()) {
        Component* c = owned.get();
        const ComponentType* type = c->GetType();
        // The callback gets c back as a void pointer, so it must cast to Component, the same type
        // that went in.
        const std::string json =
            RecordToJson(c, [](void* r, engine::Fields& f) { static_cast<Component*>(r)->Reflect(f); });
        if (ImGui::CollapsingHeader(type ? std::string(type->name).c_str() : "component",
                                    ImGuiTreeNodeFlags_DefaultOpen))
            ImGui::TextWrapped("%s", json.c_str());
    }
}

} // namespace

void ImGuiOverlay::Draw(World& world) {
    if (!m_Visible) return;
    // Both backends prepare their part before ImGui::NewFrame, which reads the window size and
    // input they set.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 600), ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer");
    float sum = 0, worst = 0;
    int counted = 0;
    // Slots not yet filled hold 0 and are skipped. Times of 0.01 and 0.03 give a mean of 0.02: 50
    // frames a second, worst 30 ms.
    for (float t : m_FrameTimes)
        if (t > 0) sum += t, worst = std::max(worst, t), ++counted;
    const float mean = counted ? sum / counted : 0;
    ImGui::Text("%.1f frames a second (%.2f ms, worst %.2f ms)", mean > 0 ? 1 / mean : 0.f, mean * 1000,
                worst * 1000);
    ImGui::Text("seed %llu (horror sim --seed %llu replays it)",
                static_cast<unsigned long long>(world.seed()), static_cast<unsigned long long>(world.seed()));
    // Starting at the cursor draws the oldest time first and the newest at the right edge.
    ImGui::PlotLines("##frametimes", m_FrameTimes.data(), kHistory, m_FrameCursor, "frame time", 0, 0.05f,
                     ImVec2(-1, 60));

    ImGui::Checkbox("colliders", &m_Views.colliders);
    ImGui::SameLine();
    ImGui::Checkbox("triggers", &m_Views.triggers);
    ImGui::SameLine();
    ImGui::Checkbox("navigation mesh", &m_Views.navMesh);
    ImGui::SameLine();
    ImGui::Checkbox("paths", &m_Views.agentPaths);

    if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
        std::vector<GameObject*> roots;
        world.GetRootObjects(roots);
        ImGui::BeginChild("tree", ImVec2(0, 200), true);
        for (GameObject* r : roots)
            Tree(*r, m_Selected);
        ImGui::EndChild();
        if (auto* go = dynamic_cast<GameObject*>(Object::Resolve(m_Selected))) {
            ImGui::BeginChild("fields", ImVec2(0, 200), true);
            Fields(*go);
            ImGui::EndChild();
        }
    }

    if (ImGui::CollapsingHeader("Console", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("log", ImVec2(0, 100), true);
        for (const std::string& line : m_ConsoleLog)
            ImGui::TextUnformatted(line.c_str());
        ImGui::SetScrollHereY(1);
        ImGui::EndChild();
        char line[256] = {};
        std::snprintf(line, sizeof line, "%s", m_ConsoleLine.c_str());
        if (ImGui::InputText("##command", line, sizeof line, ImGuiInputTextFlags_EnterReturnsTrue)) {
            std::string out;
            world.console().Run(line, out);
            m_ConsoleLog.push_back(std::string("> ") + line);
            if (!out.empty()) m_ConsoleLog.push_back(out);
            // Dropping 100 lines at once, 201 becoming 101, spares shifting the list with each
            // command.
            if (m_ConsoleLog.size() > 200)
                m_ConsoleLog.erase(m_ConsoleLog.begin(), m_ConsoleLog.begin() + 100);
            // Emptied before it is stored back in m_ConsoleLine, or the command would still stand
            // in the field next frame.
            line[0] = '\0';
            ImGui::SetKeyboardFocusHere(-1);
        }
        m_ConsoleLine = line;
    }
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace engine::window
