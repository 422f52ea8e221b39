#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/ChangePlaces.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneChanges.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRoles.h"

namespace Engine {

struct UiSystem::Unit {
    Canvas* canvas = nullptr;
    DrawPass pass = DrawPass::Overlay;
    int32_t layer = 0;
    int32_t order = 0;
    std::vector<int> key;  // scene index, then sibling indices from the root down
    const ICanvasCamera* camera = nullptr;
};

namespace {

// How an entry is drawn again: taking its rect's new corners, appending its commands anew, or
// that after working out the alpha of the canvas groups over it again.
constexpr uint8_t kFollow = 1;
constexpr uint8_t kEmit = 2;
constexpr uint8_t kRegroup = 3;

bool HasCanvasGroup(const GameObject* go) {
    for (std::size_t i = 1; i < go->ComponentCount(); ++i)
        if (UiRolesOf(go->ComponentAt(i)) & kRoleCanvasGroup) return true;
    return false;
}

// The alpha of the canvas groups over the graphic's object, worked out as Visit does it: from
// the groups above the canvas its drawing starts at, then down the objects to it, in the same
// order (a float product depends on it).
float GroupAlphaOver(Transform* t, const Canvas* unitCanvas) {
    Transform* start = unitCanvas->GetTransform();
    float alpha = 1.0f;
    if (Transform* parent = start->Parent()) alpha = CanvasGroup::Combined(parent->GetGameObject()).alpha;
    std::vector<Transform*> path;
    for (Transform* at = t; at; at = at->Parent()) {
        path.push_back(at);
        if (at == start) break;
    }
    for (std::size_t p = path.size(); p-- > 0;) {
        const GameObject* go = path[p]->GetGameObject();
        for (std::size_t i = 1; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (!c->Enabled() || !(UiRolesOf(c) & kRoleCanvasGroup)) continue;
            auto* group = static_cast<const CanvasGroup*>(c);
            if (group->IgnoreParentGroups()) alpha = 1.0f;
            alpha *= group->Alpha();
        }
    }
    return alpha;
}

template <class T>
void Prune(std::vector<Handle<T>>& list) {
    std::erase_if(list, [](const Handle<T>& h) { return !h; });
}

std::vector<int> HierarchyKey(const Transform* t, int sceneIndex) {
    std::vector<int> key;
    for (; t; t = t->Parent()) key.push_back(t->GetSiblingIndex());
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

int SceneIndexOf(const GameObject* go) {
    Runtime* rt = Runtime::Current();
    if (!rt) return 0;
    auto scenes = rt->LoadedScenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == go->GetScene()) return static_cast<int>(i);
    return static_cast<int>(scenes.size());
}

bool AncestorCanvasesEnabled(const Canvas* canvas) {
    for (const Transform* t = canvas->GetTransform()->Parent(); t; t = t->Parent())
        for (auto* c : t->GetGameObject()->GetComponents<Canvas>())
            if (!c->Enabled()) return false;
    return true;
}

}  // namespace

UiSystem::UiSystem() {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    m_list = &rt->GetService<DrawListService>().List();
    rt->GetService<EventSystem>();
    m_layoutHook = rt->AddFrameHook(FrameStage::Layout, [this] { UpdateLayout(); });
    m_drawHook = rt->AddFrameHook(FrameStage::Draw, [this] { DeferDraw(); });
}

UiSystem::~UiSystem() {
    // The draw list's service was made before this one, so it is still there.
    if (m_list) m_list->Cancel(this);
    if (Runtime* rt = Runtime::Current()) {
        rt->RemoveFrameHook(m_layoutHook);
        rt->RemoveFrameHook(m_drawHook);
    }
}

void UiSystem::DeferDraw() {
    RefreshSelectables();
    m_list->Defer(this, [this](DrawList& list) { EmitCommands(list); });
}

void UiSystem::RefreshSelectables() {
    Prune(m_selectables);
    std::vector<Handle<Selectable>> selectables = m_selectables;
    for (const auto& s : selectables)
        if (s) s->RefreshVisual();
}

void UiSystem::MarkRecoloured(Transform* where, bool below) {
    // Headless nothing reads the drawing, so the list is capped rather than left to grow.
    constexpr std::size_t kMaxRecoloured = 1024;
    if (m_recolouredAll || !where) return;
    if (!m_recoloured.empty() && m_recoloured.back().first.Get() == where && m_recoloured.back().second == below) return;
    if (m_recoloured.size() >= kMaxRecoloured) {
        m_recolouredAll = true;
        m_recoloured.clear();
        return;
    }
    m_recoloured.emplace_back(where, below);
}

UiSystem* UiSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetService<UiSystem>() : nullptr;
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
    SceneChanges::Mark();
    Prune(m_canvases);
    for (const auto& h : m_canvases)
        if (h.Get() == canvas) return;
    m_canvases.emplace_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
    SceneChanges::Mark();
    std::erase_if(m_canvases, [canvas](const Handle<Canvas>& h) { return !h || h.Get() == canvas; });
}

void UiSystem::RegisterSelectable(Selectable* selectable) {
    Prune(m_selectables);
    m_selectables.emplace_back(selectable);
}

void UiSystem::UnregisterSelectable(Selectable* selectable) {
    std::erase_if(m_selectables, [selectable](const Handle<Selectable>& h) { return !h || h.Get() == selectable; });
}

void UiSystem::SetDefaultCanvasScaling(const CanvasScaling& scaling) {
    m_defaultScaling = scaling;
    Invalidate();
    SceneChanges::Mark();
}

void UiSystem::UpdateLayout() {
    // Nothing counted since the last layout: the root rects and every layout stand.
    if (m_layoutSettled && SceneChanges::Count() == m_layoutCount) return;
    Prune(m_canvases);
    // A copy (a root rect's change may add or drop canvases), in the storage of the last one.
    thread_local std::vector<Handle<Canvas>> spare;
    std::vector<Handle<Canvas>> canvases;
    canvases.swap(spare);
    canvases.assign(m_canvases.begin(), m_canvases.end());
    struct GiveBack {
        std::vector<Handle<Canvas>>& list;
        ~GiveBack() {
            list.clear();
            spare.swap(list);
        }
    } giveBack{canvases};
    // The root rects first: a change they make is a place like any other.
    for (const auto& h : canvases) {
        Canvas* canvas = h.Get();
        if (canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) canvas->UpdateRootRect();
    }
    const uint64_t count = SceneChanges::Count();
    const uint64_t placed = ChangePlaces::Placed();
    // Every change counted since the last layout had a place, or everything is laid out.
    bool everything = !m_layoutSettled || count - m_layoutCount != placed - m_layoutPlaced;
    m_places.clear();
    everything = !ChangePlaces::TakePlaces(ChangePlaces::Taker::Layout, m_places, m_placesTaken) || everything;
    // Changes the layout itself makes (the rects it sets) are places for the next frame, which
    // then finds them settled; a change without a place made now lays out everything again.
    m_layoutCount = count;
    m_layoutPlaced = placed;
    m_layoutSettled = true;
    if (everything) {
        ++m_layoutPasses;
        for (const auto& h : canvases) {
            Canvas* canvas = h.Get();
            if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
            if (RectTransform* rect = canvas->GetRectTransform()) LayoutRebuilder::Rebuild(rect);
        }
        return;
    }
    // The subtrees to lay out: the layout root of each place inside an enabled root canvas,
    // leaving out those inside another one.
    m_roots.clear();
    // Where each of m_roots was changed from.
    std::vector<LayoutRebuilder::Change> changedAt;
    // Moves come in runs under one parent (the texts and bars over the cars): whether it places
    // its children is asked once a run; nothing changes the components while the places are read.
    Transform* askedParent = nullptr;
    bool askedPlaces = false;
    for (const ChangePlaces::Place& place : m_places) {
        Transform* from = place.where;
        bool within = true;
        if (place.kinds == ChangePlaces::kMoved) {
            // A move changes no size, so no layout below the rect reads it; only a layout group
            // of its parent does (and puts it back in its place).
            Transform* parent = from->Parent();
            if (!parent) continue;
            if (parent != askedParent) {
                askedParent = parent;
                askedPlaces = LayoutRebuilder::PlacesChildren(parent);
            }
            if (!askedPlaces) continue;
            from = parent;
            within = false;
        }
        Transform* root = LayoutRebuilder::LayoutRootOf(from);
        if (!InLaidOutCanvas(root)) continue;
        m_roots.push_back(root);
        changedAt.push_back({from, within});
    }
    if (m_roots.empty()) return;
    ++m_layoutPasses;
    std::vector<Transform*> roots = m_roots;
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    for (Transform* root : roots) {
        Transform* outer = root;
        for (Transform* other : roots)
            if (other != root && root->IsChildOf(other)) outer = nullptr;
        if (!outer) continue;
        // Each subtree is laid out from the changes inside it (those of the subtrees it holds
        // too); the rest of it keeps its layout.
        std::vector<LayoutRebuilder::Change> changed;
        for (std::size_t i = 0; i < m_roots.size(); ++i)
            if (m_roots[i] == root || m_roots[i]->IsChildOf(root)) changed.push_back(changedAt[i]);
        LayoutRebuilder::Rebuild(root, changed);
    }
}

bool UiSystem::InLaidOutCanvas(Transform* t) const {
    // The topmost canvas above t (t included) must be one of the enabled root canvases; an
    // inactive object on the way takes no part in any layout.
    const Canvas* top = nullptr;
    for (Transform* at = t; at; at = at->Parent()) {
        GameObject* go = at->GetGameObject();
        if (!go->ActiveInHierarchy()) return false;
        RectTransform* rect = AsRectTransform(at);
        if (!rect) continue;
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            UiComponentInfo info = rect->UiComponents().At(go, i);
            if ((info.roles & kRoleCanvas) && info.component->Enabled()) top = static_cast<const Canvas*>(info.component);
        }
    }
    if (!top || !top->IsActiveAndEnabled() || !top->IsRootCanvas()) return false;
    for (const auto& h : m_canvases)
        if (h.Get() == top) return true;
    return false;
}

void UiSystem::EnsureEntries() {
    const uint64_t now = SceneChanges::Count();
    const uint64_t inPlace = ChangePlaces::InPlace();
    // Changes that keep the drawing order (moves, sizes, what a graphic shows) leave it standing.
    const bool standing = m_entriesValid && now - m_entriesCount == inPlace - m_entriesInPlace;
    m_entriesCount = now;
    m_entriesInPlace = inPlace;
    if (standing) return;
    m_entries.clear();
    m_masks.clear();
    Collect(m_entries, m_masks);
    m_entriesAlphaAt = CanvasGroup::AlphaChanges();
    ++m_collects;
    m_entriesValid = true;
    // Each rect with entries learns where they lie.
    m_entriesStamp = ++s_collectStamps;
    m_slotsExact = true;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        const RectTransform* rect = e.kind == Entry::Kind::Graphic    ? e.graphic->GetRectTransform()
                                    : e.kind == Entry::Kind::PushClip ? e.clip
                                                                      : nullptr;
        if (!rect) continue;
        RectTransform::DrawSlot& slot = rect->DrawOrderSlot();
        const auto index = static_cast<uint32_t>(i);
        if (slot.stamp != m_entriesStamp) {
            slot.stamp = m_entriesStamp;
            slot.first = index;
            slot.count = 1;
        } else if (slot.first + slot.count == index) {
            ++slot.count;
        } else {
            m_slotsExact = false;
        }
    }
}

void UiSystem::CollectUnits(std::vector<Unit>& units) {
    Prune(m_canvases);
    for (const auto& h : m_canvases) {
        Canvas* canvas = h.Get();
        if (!canvas->IsActiveAndEnabled() || !canvas->GetRectTransform()) continue;
        bool root = canvas->IsRootCanvas();
        if (!root && !canvas->OverrideSorting()) continue;
        if (!root && !AncestorCanvasesEnabled(canvas)) continue;
        Unit unit;
        unit.canvas = canvas;
        unit.pass = canvas->IsOverlay() ? DrawPass::Overlay : DrawPass::World;
        unit.layer = canvas->SortingLayerId();
        unit.order = canvas->SortingOrder();
        unit.key = HierarchyKey(canvas->GetTransform(), SceneIndexOf(canvas->GetGameObject()));
        unit.camera = canvas->EventCamera();
        units.push_back(std::move(unit));
    }
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.key < b.key;
    });
}

void UiSystem::Collect(std::vector<Entry>& entries, std::vector<MaskNode>& masks) {
    std::vector<Unit> units;
    CollectUnits(units);
    m_raycasterOf = nullptr;
    m_drawsFromWorld = false;
    for (const Unit& unit : units) {
        m_drawsFromWorld = m_drawsFromWorld || unit.pass != DrawPass::Overlay || unit.camera;
        GroupState groups;
        if (Transform* parent = unit.canvas->GetTransform()->Parent()) {
            CanvasGroup::State s = CanvasGroup::Combined(parent->GetGameObject());
            groups.alpha = s.alpha;
            groups.blocksRaycasts = s.blocksRaycasts;
        }
        Visit(unit.canvas->GetTransform(), unit, groups, unit.canvas, -1, true, entries, masks);
    }
}

void UiSystem::Visit(Transform* t, const Unit& unit, GroupState groups, Canvas* canvas, int32_t maskNode, bool isRoot,
                     std::vector<Entry>& entries, std::vector<MaskNode>& masks) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    RectTransform* rect = AsRectTransform(t);
    auto rolesAt = [go, rect](std::size_t i) {
        return rect ? rect->UiComponents().At(go, i).roles : UiRolesOf(go->ComponentAt(i));
    };
    Mask* mask = nullptr;
    uint32_t rolesHere = 0;
    for (std::size_t i = 1; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        uint32_t roles = rolesAt(i);
        rolesHere |= roles;
        if (roles & kRoleCanvas) {
            auto* nested = static_cast<Canvas*>(c);
            if (!isRoot && (!nested->Enabled() || nested->OverrideSorting())) return;
            canvas = nested;
        }
    }
    if (rolesHere & (kRoleCanvasGroup | kRoleMask)) {
        for (std::size_t i = 1; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (!c->Enabled()) continue;
            uint32_t roles = rolesAt(i);
            if (roles & kRoleCanvasGroup) {
                auto* group = static_cast<CanvasGroup*>(c);
                if (group->IgnoreParentGroups()) groups = GroupState{};
                groups.alpha *= group->Alpha();
                groups.blocksRaycasts = groups.blocksRaycasts && group->BlocksRaycasts();
            } else if ((roles & kRoleMask) && !mask) {
                mask = static_cast<Mask*>(c);
            }
        }
    }
    bool hittable = false, ignoreReversed = true;
    if (rolesHere & kRoleGraphic) {
        if (m_raycasterOf != canvas) {
            auto* raycaster = canvas->GetComponent<GraphicRaycaster>();
            m_raycasterOf = canvas;
            m_hittable = raycaster && raycaster->Enabled();
            m_ignoreReversed = !raycaster || raycaster->IgnoreReversedGraphics();
        }
        hittable = m_hittable;
        ignoreReversed = m_ignoreReversed;
    }
    for (std::size_t i = 1; (rolesHere & kRoleGraphic) && i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!(rolesAt(i) & kRoleGraphic)) continue;
        auto* graphic = static_cast<Graphic*>(c);
        if (!graphic->Enabled() || !rect) continue;
        Entry e;
        e.graphic = graphic;
        e.state.groupAlpha = groups.alpha;
        e.state.sortingOrder = unit.order;
        e.state.pass = unit.pass;
        e.visible = !(mask && !mask->ShowMaskGraphic());
        e.blocksRaycasts = groups.blocksRaycasts;
        e.hittable = hittable;
        e.ignoreReversed = ignoreReversed;
        e.camera = unit.camera;
        e.maskNode = maskNode;
        e.unitCanvas = unit.canvas;
        entries.push_back(e);
    }
    const std::size_t pushAt = entries.size();
    if (mask && rect) {
        masks.push_back({rect, maskNode});
        maskNode = static_cast<int32_t>(masks.size() - 1);
        Entry push;
        push.kind = Entry::Kind::PushClip;
        push.clip = rect;
        push.state.pass = unit.pass;
        push.state.sortingOrder = unit.order;
        push.camera = unit.camera;
        push.maskNode = maskNode;
        entries.push_back(push);
    }
    for (std::size_t i = 0; i < t->ChildCount(); ++i)
        Visit(t->GetChild(i), unit, groups, canvas, maskNode, false, entries, masks);
    if (mask && rect) {
        Entry pop;
        pop.kind = Entry::Kind::PopClip;
        pop.clip = rect;
        pop.state.pass = unit.pass;
        pop.state.sortingOrder = unit.order;
        entries[pushAt].popClip = static_cast<int32_t>(entries.size());
        entries.push_back(pop);
    }
}

void UiSystem::EmitEntry(const Entry& e, DrawList& out) const {
    if (e.kind == Entry::Kind::Graphic) {
        if (!e.visible) return;
        float alpha = e.graphic->GetColor().a * e.graphic->RendererColor().a * e.state.groupAlpha;
        if (alpha <= 0.0f) return;
        e.graphic->AddDrawCommands(out, e.state);
        return;
    }
    DrawCommand cmd;
    cmd.kind = e.kind == Entry::Kind::PushClip ? DrawKind::PushClip : DrawKind::PopClip;
    cmd.pass = e.state.pass;
    cmd.sortingOrder = e.state.sortingOrder;
    cmd.corners = e.clip->GetWorldCorners();
    cmd.sourceId = e.clip->GetGameObject()->InstanceId();
    cmd.sourceName = e.clip->GetGameObject()->Name();
    out.Add(std::move(cmd));
}

void UiSystem::EmitAll() {
    DrawList fresh;
    m_firstCommand.resize(m_entries.size() + 1);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_firstCommand[i] = static_cast<uint32_t>(fresh.Size());
        EmitEntry(m_entries[i], fresh);
    }
    m_firstCommand[m_entries.size()] = static_cast<uint32_t>(fresh.Size());
    // The entries come by pass, so their commands do; one that drew into another pass is moved
    // by the sort, and the ranges no longer tell whose a command is.
    if (!fresh.AddedInDrawingOrder()) m_slotsExact = false;
    std::vector<DrawCommand> commands = fresh.TakeCommands();
    if (m_drawn && m_drawn.use_count() == 1)
        *m_drawn = std::move(commands);
    else
        m_drawn = std::make_shared<std::vector<DrawCommand>>(std::move(commands));
}

void UiSystem::MarkEntry(uint32_t i, uint8_t how) {
    if (!m_dirty[i]) m_dirtyList.push_back(i);
    m_dirty[i] = std::max(m_dirty[i], how);
}

void UiSystem::MarkEntries(Transform* t, uint8_t how, bool below) {
    if (!t->GetGameObject()->ActiveInHierarchy()) return;  // nothing below it is drawn
    if (const RectTransform* rect = AsRectTransform(t)) {
        const RectTransform::DrawSlot& slot = rect->DrawOrderSlot();
        if (slot.stamp == m_entriesStamp) {
            for (uint32_t i = slot.first; i < slot.first + slot.count; ++i) {
                MarkEntry(i, how);
                // The end of a mask's clip carries the mask rect's corners and name too.
                if (m_entries[i].popClip >= 0) MarkEntry(static_cast<uint32_t>(m_entries[i].popClip), how);
            }
        }
    }
    if (!below) return;
    for (std::size_t i = 0; i < t->ChildCount(); ++i) MarkEntries(t->GetChild(i), how, true);
}

bool UiSystem::RedrawPlaces(bool worldMoved) {
    // Past as many places as entries, drawing everything again costs no more.
    if (m_drawPlaces.size() > m_entries.size() || m_firstCommand.size() != m_entries.size() + 1) return false;
    m_dirty.assign(m_entries.size(), 0);
    m_dirtyList.clear();
    for (const ChangePlaces::Place& place : m_drawPlaces) {
        // A move or a new size changes the corners of everything below the rect; what the
        // object's own components show changes their commands.
        if (place.kinds & (ChangePlaces::kMoved | ChangePlaces::kResized)) MarkEntries(place.where, kFollow, true);
        // A canvas group's alpha colours everything below it.
        if (place.kinds & ChangePlaces::kContent) {
            const bool group = HasCanvasGroup(place.where->GetGameObject());
            MarkEntries(place.where, group ? kRegroup : kEmit, group);
        }
    }
    for (const auto& [h, below] : m_recoloured)
        if (Transform* t = h.Get()) MarkEntries(t, below ? kRegroup : kEmit, below);
    // A canvas in the world moves with the world objects above it.
    if (worldMoved) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            if (e.state.pass != DrawPass::Overlay || e.camera) MarkEntry(static_cast<uint32_t>(i), kFollow);
        }
    }
    if (m_dirtyList.empty()) return true;
    // A list still holding last frame's commands keeps them as they were.
    if (m_drawn.use_count() > 1) m_drawn = std::make_shared<std::vector<DrawCommand>>(*m_drawn);
    std::vector<DrawCommand>& commands = *m_drawn;
    std::vector<std::pair<uint32_t, std::vector<DrawCommand>>> regrown;
    DrawList again;
    for (uint32_t i : m_dirtyList) {
        const Entry& e = m_entries[i];
        const uint32_t first = m_firstCommand[i];
        const uint32_t count = m_firstCommand[i + 1] - first;
        if (m_dirty[i] == kFollow) {
            if (count == 0) continue;
            if (e.kind != Entry::Kind::Graphic) {
                commands[first].corners = e.clip->GetWorldCorners();
                continue;
            }
            if (e.graphic->FollowRect(&commands[first], count)) continue;
        }
        if (m_dirty[i] == kRegroup && e.kind == Entry::Kind::Graphic)
            m_entries[i].state.groupAlpha = GroupAlphaOver(e.graphic->GetTransform(), e.unitCanvas);
        again.Clear();
        EmitEntry(e, again);
        std::vector<DrawCommand> emitted = again.TakeCommands();
        for (const DrawCommand& c : emitted)
            if (c.pass != e.state.pass) return false;
        if (emitted.size() == count) {
            std::move(emitted.begin(), emitted.end(), commands.begin() + first);
            continue;
        }
        regrown.emplace_back(i, std::move(emitted));
    }
    if (regrown.empty()) return true;
    // Some entry now draws more or fewer commands: lay the list out anew, moving the kept ones.
    std::sort(regrown.begin(), regrown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DrawCommand> relaid;
    relaid.reserve(commands.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const uint32_t first = m_firstCommand[i];
        const uint32_t count = m_firstCommand[i + 1] - first;
        m_firstCommand[i] = static_cast<uint32_t>(relaid.size());
        if (next < regrown.size() && regrown[next].first == i) {
            for (DrawCommand& c : regrown[next].second) relaid.push_back(std::move(c));
            ++next;
        } else {
            for (uint32_t k = 0; k < count; ++k) relaid.push_back(std::move(commands[first + k]));
        }
    }
    m_firstCommand[m_entries.size()] = static_cast<uint32_t>(relaid.size());
    commands = std::move(relaid);
    return true;
}

void UiSystem::EmitDraw(DrawList& list) {
    RefreshSelectables();
    EmitCommands(list);
}

void UiSystem::EmitCommands(DrawList& list) {
    const uint64_t now = SceneChanges::Count();
    const uint64_t inPlace = ChangePlaces::InPlace();
    const uint64_t moved = ChangePlaces::Moved();
    // A canvas in the world moves with the world objects above it; an overlay does not.
    const bool worldMoved = m_drawsFromWorld && moved != m_drawnMoved;
    const bool recoloured = m_recolouredAll || !m_recoloured.empty();
    if (m_drawnValid && now == m_drawnCount && !worldMoved && !recoloured) {
        list.Append(std::shared_ptr<const std::vector<DrawCommand>>(m_drawn));
        return;
    }
    // Since the last frame only changes that keep the drawing order, every one of them at a
    // place taken here: the last frame's commands are brought up to date at those places.
    const bool inPlaceOnly = m_drawnValid && now - m_drawnCount == inPlace - m_drawnInPlace;
    m_drawPlaces.clear();
    const bool placesWhole = ChangePlaces::TakePlaces(ChangePlaces::Taker::Drawing, m_drawPlaces, m_drawPlacesTaken);
    EnsureEntries();
    const bool redrawn = inPlaceOnly && placesWhole && !m_recolouredAll && m_slotsExact &&
                         m_entriesStamp == m_drawnStamp && RedrawPlaces(worldMoved);
    m_recoloured.clear();
    m_recolouredAll = false;
    if (redrawn) {
        m_entriesAlphaAt = CanvasGroup::AlphaChanges();
    } else {
        // A group faded since the collect, and no redraw brought the entries' alphas up to date.
        if (m_entriesAlphaAt != CanvasGroup::AlphaChanges()) {
            m_entriesValid = false;
            EnsureEntries();
        }
        EmitAll();
    }
    list.Append(std::shared_ptr<const std::vector<DrawCommand>>(m_drawn));
    m_drawnValid = true;
    m_drawnCount = now;
    m_drawnInPlace = inPlace;
    m_drawnMoved = moved;
    m_drawnStamp = m_entriesStamp;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 screen) {
    EnsureEntries();
    const std::vector<Entry>& entries = m_entries;
    const std::vector<MaskNode>& masks = m_masks;
    std::vector<RaycastResult> hits;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const Entry& e = entries[i];
        if (e.kind != Entry::Kind::Graphic || !e.hittable || !e.blocksRaycasts) continue;
        Graphic* g = e.graphic;
        if (!g->RaycastTarget()) continue;
        RectTransform* rect = g->GetRectTransform();
        if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, e.camera)) continue;
        if (e.ignoreReversed) {
            Vector3 view = e.camera ? e.camera->ScreenPointToRay(screen).Direction() : Vector3(0.0f, 0.0f, 1.0f);
            if (Vector3::Dot(rect->Forward(), view) <= 0.0f) continue;
        }
        bool inside = true;
        for (int32_t m = e.maskNode; m >= 0 && inside; m = masks[static_cast<std::size_t>(m)].parent)
            inside = RectTransformUtility::RectangleContainsScreenPoint(*masks[static_cast<std::size_t>(m)].rect, screen,
                                                                        e.camera);
        if (!inside || !g->IsRaycastLocationValid(screen, e.camera)) continue;
        RaycastResult hit;
        hit.gameObject = g->GetGameObject();
        hit.graphic = g;
        hit.screenPosition = screen;
        hit.depth = static_cast<int32_t>(i);
        hits.push_back(hit);
    }
    return hits;
}

}  // namespace Engine
