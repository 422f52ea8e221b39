/*
 * Binds the views on one scene object to a link and tells them when the bound object changes.
 * SetLink does the binding: it asks the views, moves the change listener to the new object and
 * marks the context dirty. Later changes of the object only raise the same mark, and LateUpdate
 * turns it into view calls, so many changes before it cost one round. Losing the object is
 * reported to the views at once instead.
 */
#include "framework/meta_system/MetaContext.h"

#include "engine/core/GameObject.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaView.h"

namespace VL::MetaSystem {

// The link, the collected views and the listener are not copied, so a copy starts unbound and
// collects the views of its own scene object.
MetaContext::MetaContext(const MetaContext& other)
    : Engine::Component(other), m_MasterView(other.m_MasterView), m_InitialObject(other.m_InitialObject) {}

bool MetaContext::SetObject(MetaObject* value) {
    if (m_Link && m_Link->GetMetaObject() == value && m_Link->Count() == 0) return true;
    // A null value still makes a link, one without an object. GetObject then gives null instead of
    // falling back to m_InitialObject.
    return SetLink(std::make_shared<const MetaLink>(value));
}

bool MetaContext::SetLink(MetaLinkRef value) {
    if (value == m_Link) return true;
    // Views are asked before anything is touched, so a refusal leaves the old link and listener in
    // place.
    if (value && !AcceptsObject(value->GetMetaObject())) return false;
    StopListening();
    m_Link = std::move(value);
    if (MetaObject* current = GetObject()) {
        StartListening(*current);
        m_LateUpdateDirty = LateUpdateDirty::ObjectChanged;
    } else {
        for (MetaView* view : Views()) view->CallOnObjectReset();
        m_LateUpdateDirty = LateUpdateDirty::None;
    }
    return true;
}

MetaObject* MetaContext::GetObject() const { return m_Link ? m_Link->GetMetaObject() : m_InitialObject.Get(); }

bool MetaContext::AcceptsObject(MetaObject* value) const {
    for (MetaView* view : GetGameObject()->GetComponents<MetaView>())
        if (!view->AcceptsObject(value)) return false;
    return true;
}

MetaValue MetaContext::GetPropertyValue(std::string_view metaProperty) const {
    if (!m_Link) return {};
    // A pair stored in the link hides the object's property of that name.
    if (const MetaValue* pair = m_Link->Find(metaProperty)) return *pair;
    if (const MetaObject* object = m_Link->GetMetaObject()) return object->GetPropertyValue(metaProperty);
    return {};
}

std::optional<std::string> MetaContext::ResolveKey(std::string_view key) const {
    const MetaValue value = GetPropertyValue(key);
    if (value.IsEmpty()) return std::nullopt;
    return value.ToText();
}

std::vector<MetaView*> MetaContext::Views() {
    if (!m_viewsCollected) {
        // Set before the initialise calls, so a view that gets back here from CallOnInitialize
        // does not start a second collection. The loop runs over a copy for the same reason.
        m_viewsCollected = true;
        for (MetaView* view : GetGameObject()->GetComponents<MetaView>()) m_Views.emplace_back(view);
        for (const Engine::Handle<MetaView>& view : std::vector<Engine::Handle<MetaView>>(m_Views))
            if (MetaView* present = view.Get()) present->CallOnInitialize();
    }
    std::vector<MetaView*> present;
    present.reserve(m_Views.size());
    for (const Engine::Handle<MetaView>& view : m_Views)
        if (MetaView* v = view.Get()) present.push_back(v);
    return present;
}

void MetaContext::Start() { StartRoutine(InitializeRoutine()); }

Engine::Routine MetaContext::InitializeRoutine() {
    co_await Meta::WaitUntilInitialized();
    Views();
    // A link set while waiting for the hub wins over the initial object.
    if (!m_Link) {
        if (MetaObject* initial = m_InitialObject.Get()) SetObject(initial);
    }
}

void MetaContext::LateUpdate() {
    if (m_LateUpdateDirty == LateUpdateDirty::ObjectChanged)
        for (MetaView* view : Views()) view->CallOnObjectChanged();
    // The mark is read again here: if a view unbinds the context in the loop above, it is None and
    // this round is skipped.
    if (m_LateUpdateDirty >= LateUpdateDirty::Changed)
        for (MetaView* view : Views()) view->CallOnChanged();
    m_LateUpdateDirty = LateUpdateDirty::None;
}

void MetaContext::OnDestroy() {
    if (m_Link) SetObject(nullptr);
    // The unbinding above may have been refused by a view, and a context whose link was
    // removed listens to m_InitialObject without having a link: the listener goes either way.
    StopListening();
    // Without this test, Views() would collect and initialise the views only to finalise them.
    if (m_viewsCollected)
        for (MetaView* view : Views()) view->CallOnFinalize();
}

void MetaContext::OnMetaObjectChanged(MetaObject&, const std::string&) {
    // ObjectChanged must not be lowered to Changed, or the views would miss CallOnObjectChanged.
    if (m_LateUpdateDirty == LateUpdateDirty::None) m_LateUpdateDirty = LateUpdateDirty::Changed;
}

void MetaContext::StartListening(MetaObject& metaObject) {
    Meta::AddObjectListener(metaObject, MetaAction(this, &MetaContext::OnMetaObjectChanged));
    // Remembered separately because m_Link may already point elsewhere when the listener has to be
    // removed.
    m_listening = &metaObject;
}

void MetaContext::StopListening() {
    MetaObject* listened = m_listening.Get();
    m_listening = nullptr;
    // Without a registered hub there is no listener left to remove, and asking for the hub
    // would create a new one.
    if (listened && Meta::Instantiated())
        Meta::RemObjectListener(*listened, MetaAction(this, &MetaContext::OnMetaObjectChanged));
}

}  // namespace VL::MetaSystem
