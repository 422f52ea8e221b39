#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_views/IMetaFlightTarget.h"
#include "game/meta_views/MetaFlight.h"
#include "game/meta_views/MetaTypedViews.h"

// A currency counter of the header bar. It receives the flights of its currency's rewards and
// shows the count without what is still in flight, so a reward steps onto the counter as its
// flight lands; every change of the shown count punches the counter (growing for a gain,
// shrinking for a spend). The keys counter shows "count/limit". A tap leads to the shop.
class MetaResourceHUDView : public MetaResourceView, public IMetaFlightTarget {
public:
    static constexpr const char* LimitProperty = "limit";

    MetaResourceHUDView() = default;
    MetaResourceHUDView(const MetaResourceHUDView&) = default;

    // Opens the shop on the products of a currency (the shop screen installs it); without one a
    // tap on a counter does nothing.
    static inline std::function<void(MetaResource&)> s_OpenShop;

    Engine::Handle<Engine::Button> m_InteractButton;
    Engine::Handle<Engine::Image> m_IconImage;
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_CountText;
    Engine::Handle<Engine::Transform> m_ChangeAnimTransform;
    float m_ChangeAnimScale = 0.5f;
    float m_ChangeAnimTime = 0.3f;
    Engine::Handle<MetaFlight> m_FlightTemplate;
    Engine::Handle<Engine::RectTransform> m_FlightTarget;

    bool SupportsFlight(const VL::MetaSystem::MetaLink& link) override;
    Engine::Sequence CreateFlight(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source) override;

    int32_t CountLast() const { return m_CountLast; }
    int32_t CountPending() const { return m_Flights.Pending(); }
    // Shows the count without what is in flight; with animate, a changed count punches.
    void RefreshCount(bool animate);

    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnFinalize() override;
    void OnObjectChanged() override;
    void OnChanged() override;

private:
    void OnClick();

    int32_t m_CountLast = 0;
    MetaFlightQueue m_Flights;
    bool m_initialized = false;
};
