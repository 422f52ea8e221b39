/*
 * Shows battle notifications as pooled texts over cars and finds each a place on screen. ShowText
 * reuses the car's live text of that kind or takes one from the pool, and its end callback clears
 * the map entry again. A frame hook runs the layout: LayOutBars settles the health bars first,
 * since PlaceTexts then treats bars and car pictures as obstacles and measures each text's
 * nearness from them. Those rects stay in m_carRects and m_carReach, so a text shown after the
 * layout can be placed alone against them. Screen rects are in pixels and are converted to the
 * container's space before texts are compared with them.
 */
#include "game/battle_ui/NotificationManager.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldFrame.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/CameraManager.h"
#include "game/battle/CarContainer.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/LaneManager.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/CombatText.h"
#include "game/battle_ui/HudWaits.h"
#include "game/battle_ui/StatBar.h"

// Copies the references and templates but none of the running state. The copy starts with empty
// text maps and m_layoutHook at 0; sharing the hook's number would let the copy's OnFinalize
// remove the hook of the original.
NotificationManager::NotificationManager(const NotificationManager& other)
    : VL::Utils::SceneSingleton<NotificationManager>(other),
      m_notificationContainer(other.m_notificationContainer),
      m_bottomBar(other.m_bottomBar),
      m_topBar(other.m_topBar),
      m_keptClear(other.m_keptClear),
      m_physicalTemplate(other.m_physicalTemplate),
      m_physicalCritTemplate(other.m_physicalCritTemplate),
      m_specialTemplate(other.m_specialTemplate),
      m_specialCritTemplate(other.m_specialCritTemplate),
      m_healTemplate(other.m_healTemplate),
      m_physicalMissTemplate(other.m_physicalMissTemplate),
      m_specialMissTemplate(other.m_specialMissTemplate),
      m_stunTemplate(other.m_stunTemplate),
      m_charmTemplate(other.m_charmTemplate),
      m_immuneTemplate(other.m_immuneTemplate) {}

// Holds initialisation back until the game settings are ready, and passes at once in a scene
// without a GameSettingsManager.
Engine::Routine NotificationManager::OnInitialize() { co_await WaitForManager<GameSettingsManager>(); }

// Publishes this manager as the combat-text service and hooks the layout into the frame. Both are
// undone in OnFinalize, so a new registration here needs its counterpart there.
void NotificationManager::OnAfterInitialize() {
    BattleServices::SetCombatTexts(this);
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
        // The hook holds a handle instead of this, so a call that comes after the manager is gone
        // does nothing.
        Engine::Handle<NotificationManager> self(this);
        m_layoutHook = runtime->AddFrameHook(Engine::FrameStage::Layout, [self] {
            if (NotificationManager* manager = self.Get()) manager->LayOutTexts();
        });
    }
}

void NotificationManager::OnFinalize() {
    // Another manager may have registered itself since; its registration must stay.
    if (BattleServices::CombatTexts() == this) BattleServices::SetCombatTexts(nullptr);
    // 0 stands for no hook, which is the case when there was no runtime at initialisation.
    if (m_layoutHook != 0)
        if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RemoveFrameHook(m_layoutHook);
    m_layoutHook = 0;
}

namespace {

// The shift that brings the rect inside [low, high] on one axis (none when it fits, the low
// edge kept when it is too large).
float IntoRange(float min, float max, float low, float high) {
    // A rect over the high edge moves back by the excess, but not so far that its low edge leaves
    // the range. In 0 to 100, a rect from 90 to 110 gets max(-10, -90) = -10, and one from -10 to
    // 120 gets max(-20, 10) = 10, which puts its low edge on 0.
    if (max > high) return std::max(high - max, low - min);
    if (min < low) return low - min;
    return 0.0f;
}

Engine::Rect Moved(const Engine::Rect& r, Engine::Vector2 by) { return {r.x + by.x, r.y + by.y, r.width, r.height}; }

// A rect of the screen (the canvases' world space) in the area's own space.
Engine::Rect Local(const Engine::RectTransform& area, const Engine::Rect& screen) {
    const Engine::Vector3 a = area.InverseTransformPoint({screen.x, screen.y, 0.0f});
    const Engine::Vector3 b = area.InverseTransformPoint({screen.XMax(), screen.YMax(), 0.0f});
    // The corners can swap sides in the area's space, for instance under a negative scale, so the
    // smaller and larger values are picked anew to keep the size positive.
    return Engine::Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// The gaps between two rects along each axis, 0 where they meet.
float GapX(const Engine::Rect& a, const Engine::Rect& b) { return std::max({a.x - b.XMax(), b.x - a.XMax(), 0.0f}); }
// Spans 0 to 10 and 34 to 40 give 34 - 10 = 24, which still counts as near under kNearReach;
// overlapping spans give two negative differences and so 0.
float GapY(const Engine::Rect& a, const Engine::Rect& b) { return std::max({a.y - b.YMax(), b.y - a.YMax(), 0.0f}); }

// The places tried around a text's place, nearest first, as columns and rows of steps, for
// texts of one size. A battle's texts come in a few sizes (their kinds times the sizes they try),
// so the orders of the sizes asked are kept, up to a bound (main thread only).
using Try = std::array<int8_t, 2>;
// The reference returned points into the static map and holds until a later call clears it, so a
// caller must finish its walk over the tries before asking for another size.
const std::vector<Try>& TriesFor(float stepX, float stepY) {
    constexpr std::size_t kKept = 1024;
    static std::unordered_map<uint64_t, std::vector<Try>> kept;
    // The key joins the exact bits of both steps, so two sizes share an order just when their
    // steps are bitwise equal.
    const uint64_t key = uint64_t{std::bit_cast<uint32_t>(stepX)} << 32 | std::bit_cast<uint32_t>(stepY);
    if (const auto known = kept.find(key); known != kept.end()) return known->second;
    // Dropping the whole map at the bound costs some sorting again but keeps memory limited while
    // text sizes vary.
    if (kept.size() >= kKept) kept.clear();
    std::vector<Try> tries;
    // Nine columns by twenty-one rows, 189 places in all.
    tries.reserve((2 * NotificationManager::kSideTries + 1) * (2 * NotificationManager::kRowTries + 1));
    for (int column = -NotificationManager::kSideTries; column <= NotificationManager::kSideTries; ++column)
        for (int row = -NotificationManager::kRowTries; row <= NotificationManager::kRowTries; ++row)
            tries.push_back({static_cast<int8_t>(column), static_cast<int8_t>(row)});
    // Sorts by squared distance, then upper before lower, then left before right. With steps of 50
    // across and 20 up, the order starts at the centre, then rows +1, -1, +2 and -2 (distance 40),
    // then columns -1 and +1 (distance 50). PlaceTexts stops its search early on the strength of
    // this order.
    std::stable_sort(tries.begin(), tries.end(), [stepX, stepY](Try a, Try b) {
        const Engine::Vector2 p{stepX * a[0], stepY * a[1]}, q{stepX * b[0], stepY * b[1]};
        const float dp = p.x * p.x + p.y * p.y, dq = q.x * q.x + q.y * q.y;
        if (dp != dq) return dp < dq;
        if (p.y != q.y) return p.y > q.y;
        return p.x < q.x;
    });
    return kept.emplace(key, std::move(tries)).first->second;
}

}  // namespace

// Caches the renderers per body and compares the transform's subtree version to tell when to
// gather again. The reference lies inside m_bodies, which a call for another body may grow or
// compact, so use it before the next call.
const std::vector<Engine::Handle<const Engine::MeshRenderer>>& NotificationManager::MeshesUnder(const Engine::GameObject& body) {
    const uint64_t version = body.GetTransform()->SubtreeVersion();
    auto known = std::find_if(m_bodies.begin(), m_bodies.end(), [&body](const BodyMeshes& b) { return b.body.Get() == &body; });
    if (known == m_bodies.end()) {
        // Entries of destroyed bodies are dropped when a new body comes in, which keeps the list
        // from growing over a long battle.
        std::erase_if(m_bodies, [](const BodyMeshes& b) { return !b.body; });
        // The stored version is deliberately one off the current one, so the check below sees a
        // difference and fills the new entry.
        known = m_bodies.insert(m_bodies.end(), BodyMeshes{Engine::Handle<const Engine::GameObject>(&body), version + 1, {}});
    }
    if (known->version != version) {
        // Inactive ones too: they are skipped while drawn off, and switching them on or off
        // does not change what lies under the body.
        known->meshes.clear();
        for (const Engine::MeshRenderer* r : body.GetComponentsInChildren<Engine::MeshRenderer>(true)) known->meshes.emplace_back(r);
        known->version = version;
    }
    return known->meshes;
}

// Joins the screen boxes of the renderers that are drawn now. The result is empty when none
// qualifies, and the car then has no picture to avoid or to stay near.
std::optional<Engine::Rect> NotificationManager::BodyOnScreen(const Engine::ScreenProjection& screen, const Car& car) {
    const CarContainer* container = car.Container();
    const Engine::GameObject* body = container ? container->GetGameObject() : car.GetGameObject();
    std::optional<Engine::Rect> out;
    for (const Engine::Handle<const Engine::MeshRenderer>& held : MeshesUnder(*body)) {
        const Engine::MeshRenderer* r = held.Get();
        if (!r) continue;
        const Engine::Material* material = r->SharedMaterial();
        // Materials queued after the last opaque queue are left out, as their see-through effects
        // would inflate the box; a renderer without a material still counts.
        if (!r->IsActiveAndEnabled() || (material && material->RenderQueue() > Engine::WorldFrame::kLastOpaqueQueue)) continue;
        const Engine::Rect shown = screen.BoxOnScreen(r->GetBounds());
        out = out ? Engine::Rect::Union(*out, shown) : shown;
    }
    return out;
}

// Works in two passes: each bar is first placed, sized and lowered on its own, then overlapping
// pairs are parted. The list returned is m_cars itself, holding raw pointers, so it is meant for
// use within the same layout.
const std::vector<NotificationManager::CarOnScreen>& NotificationManager::LayOutBars(const Engine::Camera* camera,
                                                                                     std::optional<float> ceiling) {
    std::vector<CarOnScreen>& cars = m_cars;
    cars.clear();
    IMatchDirector* director = BattleServices::Director();
    if (!director) return cars;
    std::optional<Engine::ScreenProjection> screen;
    if (camera) screen = camera->GetScreenProjection();
    for (const std::vector<Car*>* team : {&director->AllyCars(), &director->EnemyCars()})
        for (Car* car : *team) {
            // A dead or inactive car is not listed, so it neither blocks texts nor gives its own
            // texts a box to stay near.
            if (!car || !car->IsAlive() || !car->GetGameObject()->ActiveInHierarchy()) continue;
            CarOnScreen seen{car, screen ? BodyOnScreen(*screen, *car) : std::nullopt, nullptr, std::nullopt};
            auto* hud = Engine::CachedCast<CarHUD>(car->HUD());
            auto* bar = hud ? Engine::CachedCast<SliderStatBar>(hud->HealthBar()) : nullptr;
            const CarContainer* container = car->Container();
            const Engine::Transform* model = container ? container->Model() : nullptr;
            if (bar && bar->IsVisible() && bar->GetGameObject()->ActiveInHierarchy() && model) seen.bar = bar;
            // Without a usable bar or a camera nothing can be moved. The car is still listed, with
            // its bar's rect as it stands, so that texts keep clear of it.
            if (!seen.bar || !screen) {
                if (seen.bar) seen.barRect = seen.bar->ScreenRect();
                cars.push_back(seen);
                continue;
            }
            // The car's HUD placed the bar before the camera moved this frame.
            const Engine::Vector3 at = model->Position();
            bar->SetPosition(at, *screen);
            // Screen pixels per canvas unit: widths and gaps are set in units, while rects and
            // positions here are in pixels.
            const float units = bar->Canvas() ? bar->Canvas()->ScaleFactor() : 1.0f;
            if (LaneManager::Initialized()) {
                // Two cars side by side in a lane stand half its width apart.
                const Engine::Vector3 half(LaneManager::Instance()->LaneWidth() * 0.25f, 0.0f, 0.0f);
                // Projecting two points a quarter lane to each side of the model gives half a
                // lane's width at this car's own depth, so bars of distant cars get less room.
                const float apart = std::abs(screen->WorldToScreenPoint(at + half).x - screen->WorldToScreenPoint(at - half).x);
                // With 180 pixels between the points and a scale of 1.5, the bar gets 180 / 1.5 -
                // 4 = 116 units.
                bar->FitWidth(apart / units - kBarGap);
            }
            seen.barRect = bar->ScreenRect();
            // The bar is lowered just while the whole picture is below the ceiling. For a car
            // reaching above it, the bar would otherwise be pulled down away from its place.
            if (seen.barRect && ceiling && seen.body && seen.body->YMax() <= *ceiling) {
                // With y growing upwards, a ceiling of 1000 and a scale of 1.5 set the limit at
                // 1000 - 6 = 994, so a bar whose top is at 1010 goes down by 16 pixels.
                const float over = seen.barRect->YMax() - (*ceiling - kBarGap * units);
                if (over > 0.0f) {
                    bar->GetTransform()->SetPosition(bar->GetTransform()->Position() - Engine::Vector3(0.0f, over, 0.0f));
                    // Rects are copies, so they are read again after each move; the pair pass and
                    // the texts rely on the new one.
                    seen.barRect = bar->ScreenRect();
                }
            }
            cars.push_back(seen);
        }
    // Bars that still meet (cars passing each other) narrow to the room between their middles.
    for (std::size_t i = 0; i < cars.size(); ++i)
        for (std::size_t j = i + 1; j < cars.size() && cars[i].bar; ++j) {
            if (!cars[j].bar) continue;
            const std::optional<Engine::Rect> a = cars[i].barRect, b = cars[j].barRect;
            if (!a || !b || !a->Overlaps(*b)) continue;
            const float units = cars[i].bar->Canvas() ? cars[i].bar->Canvas()->ScaleFactor() : 1.0f;
            // Middles 90 pixels apart at a scale of 1.5 leave 60 - 4 = 56 units for each bar, so
            // two centred bars of that width stand one gap apart.
            const float room = std::abs(a->Center().x - b->Center().x) / units - kBarGap;
            for (CarOnScreen* seen : {&cars[i], &cars[j]}) {
                seen->bar->FitWidth(room);
                seen->barRect = seen->bar->ScreenRect();
            }
            // Cars closer than the narrowest bars: the bars stand apart, each moved half the way.
            const std::optional<Engine::Rect> c = cars[i].barRect, d = cars[j].barRect;
            if (!c || !d || !c->Overlaps(*d)) continue;
            // Each bar takes half of the overlap plus the gap. An overlap of 20 pixels at a scale
            // of 1.5 gives (20 + 6) / 2 = 13 pixels each way.
            const float half = (std::min(c->XMax(), d->XMax()) - std::max(c->x, d->x) + kBarGap * units) * 0.5f;
            // Equal middles count as i on the left, so the two bars still move in opposite
            // directions.
            const bool iLeft = c->Center().x <= d->Center().x;
            for (auto [seen, by] : {std::pair{&cars[i], iLeft ? -half : half}, std::pair{&cars[j], iLeft ? half : -half}}) {
                Engine::Transform* t = seen->bar->GetTransform();
                t->SetPosition(t->Position() + Engine::Vector3(by, 0.0f, 0.0f));
                seen->barRect = seen->bar->ScreenRect();
            }
        }
    return cars;
}

// Adds nothing while the canvas is missing, disabled or faded out through its group, so texts may
// then use that space.
void NotificationManager::AddKeptClearRects(const Engine::RectTransform& area, std::vector<Engine::Rect>& out) const {
    const Engine::GameObject* bubble = m_keptClear.Get();
    const Engine::Canvas* canvas = bubble ? bubble->GetComponent<Engine::Canvas>() : nullptr;
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    if (const auto* group = bubble->GetComponent<Engine::CanvasGroup>(); group && group->Alpha() <= 0.0f) return;
    for (const Engine::Graphic* graphic : bubble->GetComponentsInChildren<Engine::Graphic>()) {
        const auto* rect = Engine::CachedCast<const Engine::RectTransform>(graphic->GetTransform());
        // Fully transparent graphics cover nothing visible and so do not push texts away.
        if (!rect || !graphic->IsActiveAndEnabled() || graphic->GetColor().a <= 0.0f) continue;
        out.push_back(Local(area, rect->GetWorldRect()));
    }
}

void NotificationManager::LayOutTexts() { PlaceTexts(true, nullptr); }

// Goes through the container's children in order, and each text placed becomes an obstacle for
// those after it. For each it tries the last place first, then searches size by size. Does nothing
// unless the container has a RectTransform.
void NotificationManager::PlaceTexts(bool placeBars, const CombatText* only) {
    const Engine::Transform* container = m_notificationContainer ? m_notificationContainer->GetTransform() : nullptr;
    const auto* area = container ? Engine::CachedCast<const Engine::RectTransform>(container) : nullptr;
    if (!area) return;
    const Engine::Rect canvas = area->GetRect();
    const float left = canvas.x, right = canvas.XMax();
    const Engine::RectTransform* lowBar = m_bottomBar.Get();
    const Engine::RectTransform* highBar = m_topBar.Get();
    const bool low = lowBar && lowBar->GetGameObject()->ActiveInHierarchy();
    const bool high = highBar && highBar->GetGameObject()->ActiveInHierarchy();
    // The bars' edges in the container's space (they may move or scale with the interface).
    const float bottom = low ? Local(*area, lowBar->GetWorldRect()).YMax() : canvas.y;
    // Without an active bar the canvas edge is the limit.
    const float top = high ? Local(*area, highBar->GetWorldRect()).y : canvas.YMax();
    if (placeBars) {
        const Engine::Camera* camera = CameraManager::Initialized() ? CameraManager::Instance()->MainCamera() : nullptr;
        // The ceiling goes in as a screen coordinate, because LayOutBars works in pixels, unlike
        // top above.
        const std::vector<CarOnScreen>& cars =
            LayOutBars(camera, high ? std::optional<float>(highBar->GetWorldRect().y) : std::nullopt);
        // The cars' pictures and bars, in the container's space; and for each car the box around
        // its picture and bar, which its texts keep near.
        m_carRects.clear();
        m_carReach.clear();
        for (const CarOnScreen& seen : cars) {
            const std::optional<Engine::Rect> body = seen.body ? std::optional<Engine::Rect>(Local(*area, *seen.body)) : std::nullopt;
            std::optional<Engine::Rect> around = body;
            if (seen.barRect) {
                const Engine::Rect local = Local(*area, *seen.barRect);
                m_carRects.push_back(local);
                around = around ? Engine::Rect::Union(*around, local) : local;
            }
            // Picture and bar are separate obstacles, so a text may sit between them, while the
            // box around both serves for nearness alone.
            if (body) m_carRects.push_back(*body);
            if (around) m_carReach.emplace_back(seen.car, *around);
        }
        // The entries hold raw car and bar pointers, which must not outlive this layout; what
        // later calls need is kept as rects and handles.
        m_cars.clear();
    }

    // What no text may cover: the cars' pictures, their bars and what the kept-clear canvas shows.
    std::vector<Engine::Rect>& obstacles = m_obstacles;
    obstacles.clear();
    AddKeptClearRects(*area, obstacles);
    // The car rects may come from an earlier placing, but the kept-clear rects are read afresh on
    // each call.
    obstacles.insert(obstacles.end(), m_carRects.begin(), m_carRects.end());
    const auto& reach = m_carReach;

    std::vector<Engine::Rect>& placed = m_placed;
    placed.clear();
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        const Engine::GameObject* child = container->GetChild(i)->GetGameObject();
        auto* text = child->ActiveSelf() ? child->GetComponent<CombatText>() : nullptr;
        if (!text || !text->IsInitialized()) continue;
        // The extent without shift or scaling is the text's place over its car; an empty one has
        // nothing to lay out.
        const std::optional<Engine::Rect> natural = text->ExtentAt({0.0f, 0.0f}, 1.0f);
        if (!natural || natural->width <= 0.0f || natural->height <= 0.0f) continue;
        if (only && text != only) {
            // The others keep the places this frame's layout gave them.
            if (const std::optional<Engine::Rect> shown = text->ShownRect()) placed.push_back(*shown);
            continue;
        }
        const Car* owner = text->Owner();
        const auto mine = std::find_if(reach.begin(), reach.end(), [owner](const auto& r) { return owner && r.first.Get() == owner; });
        // Stays empty for a text without an owner or whose car was not seen, and such a text may
        // then go anywhere in the free band.
        const std::optional<Engine::Rect> own = mine == reach.end() ? std::nullopt : std::optional<Engine::Rect>(mine->second);
        // The shift that brings a rect at the given shift inside the free part of the canvas.
        auto inside = [&](const Engine::Rect& home, Engine::Vector2 shift) {
            const Engine::Rect r = Moved(home, shift);
            return shift + Engine::Vector2{IntoRange(r.x, r.XMax(), left, right), IntoRange(r.y, r.YMax(), bottom, top)};
        };
        auto clear = [&](const Engine::Rect& r) {
            // Nearness is tested on each axis by itself, which lets the search below rule out
            // whole columns and rows.
            if (own && (GapX(r, *own) > kNearReach || GapY(r, *own) > kNearReach)) return false;
            if (r.y < bottom || r.YMax() > top || r.x < left || r.XMax() > right) return false;
            // The margin applies between texts; against cars, bars and the bubble, not overlapping
            // is enough.
            const Engine::Rect padded{r.x - kTextGap, r.y - kTextGap, r.width + 2.0f * kTextGap, r.height + 2.0f * kTextGap};
            return std::none_of(placed.begin(), placed.end(), [&](const Engine::Rect& o) { return padded.Overlaps(o); }) &&
                   std::none_of(obstacles.begin(), obstacles.end(), [&](const Engine::Rect& o) { return r.Overlaps(o); });
        };
        auto homeAt = [&](float scale) { return scale == 1.0f ? *natural : text->ExtentAt({0.0f, 0.0f}, scale).value_or(*natural); };
        float scale = text->LayoutScale();
        Engine::Rect home = homeAt(scale);
        // The last shift is fitted into the band again, since the car, the bars or the canvas may
        // have moved since.
        Engine::Vector2 chosen = inside(home, text->LayoutShift());
        // Keeping a clear place stops texts from jumping about between frames. It also keeps the
        // size: a text shrunk to 0.8 stays so until its place is lost. A held text has no shown
        // place to keep and goes straight to the search.
        bool found = !text->IsHeld() && clear(Moved(home, chosen));
        for (std::size_t s = 0; s < kTextScales.size() && !found; ++s) {
            scale = kTextScales[s];
            home = homeAt(scale);
            // Places around the one over the car in half a text's height and half its width,
            // nearest first (up before down, then left before right, at equal distance).
            const float stepY = (home.height + kTextGap) * 0.5f, stepX = (home.width + kTextGap) * 0.5f;
            // Steps start from the fitted place and each result is fitted again. If the text's top
            // is 20 over the limit, the base is -20; with steps of 20, row +1 ends at -20 once
            // more and row -1 at -40.
            const Engine::Vector2 base = inside(home, {0.0f, 0.0f});
            auto shiftFor = [&](Try t) { return inside(home, base + Engine::Vector2{stepX * t[0], stepY * t[1]}); };
            // The canvas is kept to on each axis apart, so a place's column alone tells whether
            // it lies within the car's reach across, and its row whether it does up and down:
            // most places are passed over untried. And as the tries come nearest first, none
            // lies beyond the farthest near column and row.
            std::array<bool, 2 * kSideTries + 1> columnNear;
            std::array<bool, 2 * kRowTries + 1> rowNear;
            // Without a box to stay near, each column and row counts as near and the far limits
            // stay at the full range.
            columnNear.fill(!own);
            rowNear.fill(!own);
            float farX = stepX * kSideTries, farY = stepY * kRowTries;
            if (own) {
                // -1 marks that no near column or row has been found yet.
                farX = farY = -1.0f;
                for (int c = -kSideTries; c <= kSideTries; ++c)
                    if ((columnNear[c + kSideTries] = GapX(Moved(home, shiftFor({static_cast<int8_t>(c), 0})), *own) <= kNearReach))
                        farX = std::max(farX, std::abs(stepX * static_cast<float>(c)));
                for (int r = -kRowTries; r <= kRowTries; ++r)
                    if ((rowNear[r + kRowTries] = GapY(Moved(home, shiftFor({0, static_cast<int8_t>(r)})), *own) <= kNearReach))
                        farY = std::max(farY, std::abs(stepY * static_cast<float>(r)));
                // No place of this size can be near the car, so the next smaller size is tried.
                if (farX < 0.0f || farY < 0.0f) continue;
            }
            // With steps of 50 and 20, near columns up to 1 and near rows up to 3 give 2500 + 3600
            // = 6100. Row 4 in the middle column is at 6400 and ends the walk.
            const float farthest = farX * farX + farY * farY;
            for (const Try t : TriesFor(stepX, stepY)) {
                const Engine::Vector2 step{stepX * t[0], stepY * t[1]};
                if (step.x * step.x + step.y * step.y > farthest) break;
                if (!columnNear[t[0] + kSideTries] || !rowNear[t[1] + kRowTries]) continue;
                // The tries run nearest first, so the first clear place is also the nearest for
                // this size.
                if (const Engine::Vector2 shift = shiftFor(t); clear(Moved(home, shift))) {
                    chosen = shift;
                    found = true;
                    break;
                }
            }
        }
        text->SetHeld(!found);
        // A held text is not added to the placed ones, so it takes no room from later texts, and
        // its old scale and shift stay untouched.
        if (!found) continue;
        text->SetLayoutScale(scale);
        if (chosen.x != text->LayoutShift().x || chosen.y != text->LayoutShift().y) text->SetLayoutShift(chosen);
        placed.push_back(Moved(home, chosen));
    }
}

// Finds or creates the car's text in the given map, feeds it the value and places it if it is new.
// The map also stands for the kind of text, so it must belong with the template passed.
void NotificationManager::ShowText(Car* car, const std::any& value, TextMap* map,
                                   const Engine::Handle<CombatText>& textTemplate) {
    if (!car) {
        Engine::Log::Warning("No car!", GetGameObject());
        return;
    }
    if (!map) {
        Engine::Log::Warning("No container!", GetGameObject());
        return;
    }
    CombatText* text = LiveText(car, *map);
    const bool fresh = !text;
    if (!text) {
        // An entry may remain whose text is gone; it is cleared before a new text is taken.
        map->erase(car);
        CombatText* source = textTemplate.Get();
        text = source ? source->GetPooledInstance<CombatText>() : nullptr;
        if (!text) return;
        Engine::Transform* parent = m_notificationContainer ? m_notificationContainer->GetTransform() : GetTransform();
        if (text->GetGameObject()->ActiveInHierarchy() && CombatText::HudHidden()) text->ReturnToPool();
        // Asked again after the possible return to the pool, so a text sent back there counts as
        // not live and gets neither an entry nor a row.
        const bool live = text->GetGameObject()->ActiveInHierarchy();
        // Entered before Initialize, so the entry is there whenever the end callback comes to
        // remove it.
        if (live) (*map)[car] = text;
        if (live) text->SetStackRow(FreeRow(car, parent, text));
        Engine::Handle<NotificationManager> self(this);
        // The callback checks the handle before it touches the map, since the kinds' maps are
        // members and go with the manager. The car serves merely as a key there.
        text->Initialize(car, value, parent, [self, car, map] {
            if (NotificationManager* manager = self.Get()) manager->RemoveFromContainer(car, map);
        });
        if (!live) return;
    }
    // Compares the exact type, so a class derived from DamageCombatText would not add up. A new
    // text and a live one both pass here: hits of 30 and then 20 make two AddValue calls on one
    // text.
    if (typeid(*text) == typeid(DamageCombatText)) text->AddValue(value);
    // A text shown after this frame's layout (by a late routine) is placed at once, so that it
    // never shows on another for a frame; the cars and bars stand where that layout put them.
    if (fresh) PlaceTexts(m_carRects.empty(), text);
}

bool NotificationManager::RemoveFromContainer(Car* car, TextMap* map) {
    if (!car || !map) return false;
    return map->erase(car) > 0;
}

// Null covers both a car without an entry and an entry whose text no longer exists.
CombatText* NotificationManager::LiveText(Car* car, const TextMap& map) const {
    auto it = map.find(car);
    return it == map.end() ? nullptr : it->second.Get();
}

// Looks at the container's children instead of the maps, because a fading text may have left its
// map while still holding its row on screen. Texts of different kinds over one car share the rows.
int NotificationManager::FreeRow(const Car* car, const Engine::Transform* container, const CombatText* except) const {
    std::vector<int> taken;
    if (container)
        for (std::size_t i = 0; i < container->ChildCount(); ++i) {
            const Engine::GameObject* child = container->GetChild(i)->GetGameObject();
            const auto* shown = child->ActiveSelf() ? child->GetComponent<CombatText>() : nullptr;
            if (shown && shown != except && shown->IsInitialized() && shown->Owner() == car)
                taken.push_back(shown->StackRow());
        }
    int row = 0;
    while (std::find(taken.begin(), taken.end(), row) != taken.end()) ++row;
    // With rows 0 and 2 taken the result is 1; with none taken, or without a container, it is 0.
    return row;
}
