/*
 * Draws the world's widgets as 2-D quads and text, and remembers where images lie for hit tests.
 * Render resets the frame's state, then Walk goes down from each root, turning the parent's
 * rectangle, alpha and pointer blocking into the child's and drawing an object before its
 * children. Image quads wait in m_Quads while text goes straight to the GPU, so Flush has to run
 * before a text to keep the order. The open drop-down list is skipped in that walk and gets one of
 * its own at the end. HitTest reads m_Hits, which holds until the next Render.
 */
#include "engine/ui/UiPass.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"

namespace engine::ui {

namespace {
constexpr float kReferenceHeight = 720;
constexpr float kLineSpacing = 1.2f; // line height over font size
} // namespace

UiPass::UiPass() {
    m_Quads.reserve(256);
    m_Hits.reserve(256);
    m_Roots.reserve(64);
}

void UiPass::Render(World& world, int width, int height, render::Gpu& gpu) {
    // Emptied before the size check, so a window without area leaves HitTest nothing to find and
    // the counts at zero. Such a pass still counts in m_Passes, and the text report keeps its last
    // values.
    m_Hits.clear();
    m_Drawn = 0;
    m_Texts = m_MissingGlyphs = 0;
    ++m_Passes;
    m_Canvas = nullptr;
    if (width <= 0 || height <= 0) return;
    // Pixels per canvas unit: a 1920 x 1080 window gives 1.5, and the size handed to the roots
    // below comes to 1280 x 720 units.
    m_Scale = height / kReferenceHeight;
    m_Height = height;
    m_Width = width;
    m_Content = &world.contentDir();
    m_World = &world;
    world.ui().SetWindowSize(Vec2(width, height));
    gpu.Begin2D(width, height);
    ChooseFont(world, gpu);
    m_Roots.clear();
    const ListHandler* open = world.ui().openList();
    m_OpenList = open ? open->list() : nullptr;
    world.GetRootObjects(m_Roots);
    const Vec2 size(width / m_Scale, kReferenceHeight);
    for (GameObject* root : m_Roots)
        Walk(*root, Vec2(0, 0), size, 1, true, gpu);
    // An open drop-down list goes over everything, so what follows its control cannot hide it.
    if (m_OpenList) {
        GameObject& list = *m_OpenList;
        const GameObject* parent =
            list.transform().parent() ? &list.transform().parent()->gameObject() : nullptr;
        const Canvas* canvas = parent ? CanvasOf(*parent) : nullptr;
        Vec2 min, max;
        // The main walk keeps no rectangles, so the parent's is asked for again here. Without a
        // canvas above or a rectangle for the parent, the list is not drawn.
        if (canvas && RectOf(*parent, Vec2(width, height), min, max)) {
            m_Canvas = const_cast<Canvas*>(canvas); // counted with its own canvas
            const GroupState groups = GroupStateOf(*parent);
            Vec2 canvasMin, canvasMax;
            CanvasRect(*canvas, Vec2(width, height), canvasMin, canvasMax);
            // This walk starts below the canvas, so the scale Walk would take from the canvas is
            // set here.
            m_Scale = height / canvasMax.y;
            // Walk turns back at the object m_OpenList points to, so it must be null before the
            // list itself is walked.
            m_OpenList = nullptr;
            Walk(list, min, max, groups.alpha, groups.blocksPointer, gpu);
        }
    }
    // Draws the quads queued since the last text.
    Flush(gpu);
    TextReport& report = world.ui().textReport();
    report.texts = m_Texts;
    report.missingGlyphs = m_MissingGlyphs;
    if (const font::Typesetter* fonts = gpu.typesetter()) {
        const font::GlyphAtlas& atlas = fonts->atlas();
        report.atlasPages = atlas.pages();
        report.atlasPageSize = atlas.pageSize();
        report.atlasMaxPages = atlas.maxPages();
        report.atlasGlyphs = atlas.glyphs();
    }
}

void UiPass::ChooseFont(World& world, render::Gpu& gpu) {
    UiSystem& ui = world.ui();
    // Fonts are chosen again only for another GPU, world or language version. m_FontLanguage
    // starts at -1 and versions count up from 0, so the first call gets past this check.
    if (m_FontGpu == gpu.serial() && m_FontWorld == &world && m_FontLanguage == ui.textLanguageVersion())
        return;
    m_FontGpu = gpu.serial();
    m_FontWorld = &world;
    m_FontLanguage = ui.textLanguageVersion();
    m_Font = gpu.FontFor(ui.textLanguage());
    if (const font::Typesetter* fonts = gpu.typesetter())
        fonts->Describe(m_Font, ui.textReport().fonts);
    else
        ui.textReport().fonts = font::FontReport{};
}

void UiPass::Flush(render::Gpu& gpu) {
    // Quads go out in the order they were pushed, later ones over earlier ones. Clearing keeps the
    // vector's capacity for the next batch.
    if (m_Quads.empty()) return;
    gpu.DrawQuads(m_Quads.data(), m_Quads.size());
    m_Quads.clear();
}

// A window wider than any layout is made for shows the canvas in a band: black beside it, so a
// view's backdrop is not cut off at the band's edges.
void UiPass::Bars(float left, float right) {
    render::Quad2D q;
    q.color = Vec4(0, 0, 0, 1);
    q.texture = -1;
    // A canvas from pixel 160 to 1440 in a window 1600 wide gets bars from 0 to 160 and from 1440
    // to 1600, both of full height.
    q.min = Vec2(0, 0);
    q.max = Vec2(left, float(m_Height));
    m_Quads.push_back(q);
    q.min = Vec2(right, 0);
    q.max = Vec2(float(m_Width), float(m_Height));
    m_Quads.push_back(q);
}

void UiPass::Walk(GameObject& go, Vec2 min, Vec2 max, float alpha, bool blocks, render::Gpu& gpu) {
    // An inactive object ends the walk for its whole subtree, before any member has been changed.
    if (!go.activeInHierarchy() || &go == m_OpenList) return;
    // Put back at the end, so a nested canvas does not collect the missing glyphs of siblings that
    // follow it.
    Canvas* const outerCanvas = m_Canvas;
    if (auto* canvas = go.GetComponent<Canvas>()) {
        // A canvas starts a fresh rectangle of its own reference height.
        CanvasRect(*canvas, Vec2(m_Width, m_Height), min, max);
        m_Scale = m_Height / max.y;
        canvas->missingGlyphs = 0;
        m_Canvas = canvas;
        // Queued before the canvas's own widgets, so those are drawn over the bars.
        if (min.x > 0) Bars(min.x * m_Scale, max.x * m_Scale);
    }
    // The same two variables carry the parent's rectangle in and the object's own out. An object
    // without a RectTransform keeps its parent's rectangle and hands it on to its children.
    if (const auto* rect = go.GetComponent<RectTransform>()) rect->Place(min, max, min, max);
    if (const auto* group = go.GetComponent<CanvasGroup>()) {
        // Groups multiply: 0.5 inside 0.5 draws at 0.25. For pointers, one group that lets them
        // through is enough for everything below it.
        alpha *= std::clamp(group->alpha, 0.f, 1.f);
        blocks &= group->blocksPointer;
    }
    // Canvas units (y up) to window pixels (y down).
    const Vec2 pmin(min.x * m_Scale, m_Height - max.y * m_Scale),
        pmax(max.x * m_Scale, m_Height - min.y * m_Scale);
    if (auto* image = go.GetComponent<Image>(); image && image->isActiveAndEnabled()) {
        // The texture index belongs to one GPU, so a new serial loads it again just as a new name
        // does. Both are noted before loading, so a sprite that fails to load is not tried again
        // every frame.
        if (image->sprite != image->spriteLoaded || image->spriteGpu != gpu.serial()) {
            image->spriteLoaded = image->sprite;
            image->spriteGpu = gpu.serial();
            image->spriteTexture =
                image->sprite.empty() ? -1
                                      : render::LoadContentTexture(
                                            *m_World, gpu, *m_Content / "Sprites" / (image->sprite + ".png"));
        }
        const float fill = std::clamp(image->fillAmount, 0.f, 1.f);
        render::Quad2D q;
        q.min = pmin;
        q.max = Vec2(pmin.x + (pmax.x - pmin.x) * fill, pmax.y);
        // v runs from 1 to 0 because the quad's y points down. u stops at the fill, so a
        // part-filled image is cut off, not squeezed: 0.25 of a 200 pixel width shows the left 50
        // pixels with u from 0 to 0.25.
        q.uvMin = Vec2(0, 1);
        q.uvMax = Vec2(fill, 0);
        const Color c = image->drawnColor();
        q.color = Vec4(c.r, c.g, c.b, c.a * alpha);
        q.texture = image->spriteTexture;
        // The whole rectangle takes presses, drawn or not: a clear image is an invisible button.
        if (blocks && image->raycastTarget) m_Hits.push_back({pmin, pmax, go.GetId()});
        if (q.color.w > 0 && fill > 0) {
            m_Quads.push_back(q);
            ++m_Drawn;
        }
    }
    if (auto* text = go.GetComponent<Text>(); text && text->isActiveAndEnabled()) {
        const Color c = text->drawnColor();
        const float a = c.a * alpha;
        // A text that is merely transparent goes through neither branch and keeps the counts and
        // box of the pass that last drew it; drawnPass tells how old they are.
        if (text->text.empty()) {
            text->missingGlyphs = 0;
        } else if (a > 0) {
            // The images queued so far lie under this text, so they must reach the GPU first.
            Flush(gpu);
            Vec2 drawnMin, drawnMax;
            text->missingGlyphs =
                DrawLines(text->text, text->fontSize * m_Scale, std::clamp(text->align, 0.f, 1.f), pmin, pmax,
                          Vec4(c.r, c.g, c.b, a), text->backdrop, gpu, drawnMin, drawnMax);
            ++m_Texts;
            ++m_Drawn;
            text->drawnMin = drawnMin;
            text->drawnMax = drawnMax;
            text->drawnPass = m_Passes;
            m_MissingGlyphs += text->missingGlyphs;
            if (m_Canvas) m_Canvas->missingGlyphs += text->missingGlyphs;
        }
    }
    const float scale = m_Scale;
    for (Transform* child : go.transform().children())
        Walk(child->gameObject(), min, max, alpha, blocks, gpu);
    m_Scale = scale;
    m_Canvas = outerCanvas;
}

// The lines of a text as one block in the middle of its rectangle, each line placed across it by
// the alignment; drawnMin and drawnMax get the box the lines fill.
int UiPass::DrawLines(std::string_view text, float px, float align, Vec2 pmin, Vec2 pmax, const Vec4& color,
                      const Color& backdrop, render::Gpu& gpu, Vec2& drawnMin, Vec2& drawnMax) {
    int missing = 0;
    // A text wider or taller than its rectangle (a longer language, a narrower window) is made
    // smaller until it fits, never cut off or spilled past the edge; at most to half its size.
    const size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    float widest = 0;
    for (std::string_view rest = text;;) {
        const size_t end = rest.find('\n');
        widest = std::max(widest, gpu.MeasureText(m_Font, rest.substr(0, end), px));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    const float roomX = pmax.x - pmin.x, roomY = pmax.y - pmin.y;
    float fit = 1;
    if (widest > roomX && widest > 0) fit = roomX / widest;
    // Checked with the width's shrink already applied, so the height's ratio replaces it only when
    // smaller. Size 20 on two lines is 48 high: 300 wide in a room of 200 gives 0.67 and a height
    // of 32, and a room 24 high then brings it to 0.5.
    if (px * kLineSpacing * static_cast<float>(lines) * fit > roomY && roomY > 0)
        fit = roomY / (px * kLineSpacing * static_cast<float>(lines));
    const float scale = std::max(fit, 0.5f);
    px *= scale;
    const float lineHeight = px * kLineSpacing;
    // The top of the block: two lines of 24 in a rectangle from 100 to 200 start at 126.
    float y = (pmin.y + pmax.y - lineHeight * static_cast<float>(lines)) * 0.5f;
    if (backdrop.a > 0) {
        const float w = widest * scale, x = pmin.x + (roomX - w) * align, pad = px * 0.3f;
        render::Quad2D q;
        q.min = Vec2(x - pad, y - pad * 0.5f);
        q.max = Vec2(x + w + pad, y + lineHeight * static_cast<float>(lines) + pad * 0.5f);
        // Fades along with the text, whose alpha already includes the groups above.
        q.color = Vec4(backdrop.r, backdrop.g, backdrop.b, backdrop.a * color.w);
        q.texture = -1;
        m_Quads.push_back(q);
        // The lines below are drawn at once, so the backdrop cannot wait in the queue.
        Flush(gpu);
    }
    drawnMin = Vec2((pmin.x + pmax.x) * 0.5f, y);
    drawnMax = Vec2(drawnMin.x, y + lineHeight * static_cast<float>(lines));
    while (true) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) {
            // Widths scale with the size, so a single line's measure above serves again.
            const float w = lines == 1 ? widest * scale : gpu.MeasureText(m_Font, line, px);
            const float x = pmin.x + (roomX - w) * align;
            drawnMin.x = std::min(drawnMin.x, x);
            drawnMax.x = std::max(drawnMax.x, x + w);
            missing += gpu.DrawText(m_Font, line, Vec2(x, y), px, color);
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
        // An empty line draws nothing but still takes its height.
        y += lineHeight;
    }
    return missing;
}

std::string UiPass::HitTest(Vec2 p) const {
    // Later hits were drawn over earlier ones, so the search runs backwards. Edges count as
    // inside, and an object destroyed since the frame is passed over for the one beneath it.
    for (auto it = m_Hits.rbegin(); it != m_Hits.rend(); ++it)
        if (p.x >= it->min.x && p.x <= it->max.x && p.y >= it->min.y && p.y <= it->max.y)
            if (auto* go = dynamic_cast<GameObject*>(Object::Resolve(it->object))) return go->GetPath();
    return {};
}

} // namespace engine::ui
