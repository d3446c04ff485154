#pragma once
// The widget set's frame: pointer and focus events reach widgets, and running fades advance.
//
// The focus is one selected object at a time. The direction axes move it (once when pushed past
// half way, then again after a delay while held), Submit and Cancel go to the control holding it,
// and a press on a control gives it the focus. Script and window pointer events name their
// widget by path; a path that leads nowhere is written to the trace and changes nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/font/Typesetter.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/ui/Widget.h"

namespace engine {
class World;
class GameObject;
} // namespace engine

namespace engine::ui {

class Selectable;

// What the 2-D pass drew text with in its last frame, for the console ("dump ui").
struct TextReport {
    int texts = 0;         // laid out
    int missingGlyphs = 0; // characters of those no font of the chain had
    int atlasPages = 0, atlasPageSize = 0, atlasMaxPages = 0, atlasGlyphs = 0;
    font::FontReport fonts; // the chain for the texts' language
};

class UiSystem {
public:
    explicit UiSystem(World& world);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Frame phase 5.
    void ProcessEvents();
    // The world is going: widgets leave without events or trace lines.
    void Shutdown();

    // The focus. Setting it to what already has it does nothing; null clears it.
    GameObject* selected() const;
    // The control on the selected object, or null.
    FocusHandler* focused() const;
    void SetSelected(GameObject* go);

    // Events delivered directly (the frame delivers the input's; tests may call these).
    void PointerDown(GameObject& go);
    void PointerUp(GameObject& go);
    void Click(GameObject& go);
    // The pointer pressed on a widget moved to a point (window pixels, top left origin).
    void Drag(Vec2 pixels);
    // Where the pointer of the event being delivered is, in window pixels; false for events
    // without one (a script's click, Submit).
    bool pointer(Vec2& pixels) const;
    void SetPointer(Vec2 pixels) { m_Pointer = pixels, m_HasPointer = true; }
    void ClearPointer() { m_HasPointer = false; }
    void Move(MoveDirection dir);
    void Submit();
    void Cancel();

    // The window's size in pixels, which sets how wide the canvas is; headless runs keep the
    // reference 1280 x 720.
    void SetWindowSize(Vec2 pixels) { m_WindowSize = pixels; }
    Vec2 windowSize() const { return m_WindowSize; }

    // The language the texts are in, as the tag fonts are chosen by ("ko", "en"; empty for none).
    void SetTextLanguage(std::string_view tag) {
        if (tag == m_TextLanguage) return;
        m_TextLanguage = std::string(tag);
        ++m_TextLanguageVersion;
    }
    const std::string& textLanguage() const { return m_TextLanguage; }
    int textLanguageVersion() const { return m_TextLanguageVersion; }
    // Written by the 2-D pass each frame it draws.
    TextReport& textReport() { return m_TextReport; }
    const TextReport& textReport() const { return m_TextReport; }

    // The direction keys repeat after this delay, then at this interval (seconds of real time).
    float moveRepeatDelay = 0.5f;
    float moveRepeatInterval = 0.1f;

    // The controls that can take the focus now (enabled, on active objects).
    const std::vector<Selectable*>& selectables() const { return m_Selectables; }
    size_t fadingCount() const { return m_Fading.size(); }
    ListHandler* openList() const;

    // For the widgets themselves.
    void AddFading(FadeHandler& g);
    void RemoveFading(FadeHandler& g);
    void AddSelectable(Selectable& s);
    void RemoveSelectable(Selectable& s);
    void SetOpenList(ListHandler* list);

private:
    void ResolveInput();
    void Deliver(const input::UiAction& action);
    void ReadNavigation();
    void AdvanceFades();
    enum class PointerStep : uint8_t { Down, Up, Click };
    // False when an open drop-down list takes the event instead (a press outside closes it).
    bool PassesOpenList(GameObject& go, PointerStep step);
    // Tells the control pressed, if any, that the pointer went up somewhere it cannot reach.
    void ReleasePress();
    void TraceEvent(std::string_view event, std::string_view action, std::string_view path,
                    std::string_view reason = {});

    World& m_World;
    Vec2 m_WindowSize{1280, 720};
    std::string m_TextLanguage;
    int m_TextLanguageVersion = 0;
    TextReport m_TextReport;
    ObjectId m_Selected;
    Ref<ListHandler> m_OpenList;
    ObjectId m_PressedBy; // the component that took the pointer's press, while held
    Vec2 m_Pointer{0, 0};
    bool m_HasPointer = false;
    std::vector<Selectable*> m_Selectables;
    std::vector<FadeHandler*> m_Fading;
    std::vector<FadeHandler*> m_FadingNow; // the ones being advanced, so a fade may start meanwhile
    std::vector<GameObject*> m_Roots;      // for finding paths
    bool m_ClosedByPress = false, m_SwallowClick = false;
    bool m_ShutDown = false;

    int m_InputVersion = -1;
    input::AxisId m_Horizontal, m_Vertical;
    input::ButtonId m_Submit, m_Cancel;
    bool m_MoveHeld = false;
    MoveDirection m_MoveDir = MoveDirection::Left;
    double m_NextMove = 0; // real time
};

} // namespace engine::ui
