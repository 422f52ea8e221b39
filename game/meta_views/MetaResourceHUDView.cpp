/*
 * Keeps a header counter in step with its currency while reward flights are on their way to it.
 * The view registers itself with MetaFlightManager, accepts links to the very resource it shows,
 * and launches their flights through m_Flights. RefreshCount takes the pending amount off the
 * resource's count, and runs both on a change and from the callback given to each flight.
 * m_CountLast remembers the number last shown, which decides whether the counter punches and in
 * which direction.
 */
#include "game/meta_views/MetaResourceHUDView.h"

#include <string>

#include "engine/math/Vector3.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaFlightManager.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaViewTexts.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;

void MetaResourceHUDView::OnInitialize() {
    // A second call would hook the button and register the target twice.
    if (m_initialized) return;
    m_initialized = true;
    if (Engine::Button* button = m_InteractButton.Get()) button->OnClick().Add(this, &MetaResourceHUDView::OnClick);
    MetaFlightManager::AddTarget(this);
}

void MetaResourceHUDView::OnFinalize() {
    MetaFlightManager::RemTarget(this);
    // Flights still under way would land on a counter that is gone: forget them.
    m_Flights.Clear();
}

void MetaResourceHUDView::OnDestroy() {
    OnFinalize();
    MetaResourceView::OnDestroy();
}

bool MetaResourceHUDView::SupportsFlight(const VL::MetaSystem::MetaLink& link) {
    const MetaResource* resource = GetObject();
    return m_FlightTemplate && m_FlightTarget && resource && link.GetMetaObject() == resource;
}

Engine::Sequence MetaResourceHUDView::CreateFlight(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source) {
    // The callback may run after the view is gone, so it holds a handle and looks the view up
    // again instead of capturing this.
    const Engine::Handle<MetaResourceHUDView> self(this);
    return m_Flights.Launch(m_FlightTemplate.Get(), GetTransform(), link, source, m_FlightTarget.Get(), [self] {
        if (MetaResourceHUDView* view = self.Get()) view->RefreshCount(true);
    });
}

void MetaResourceHUDView::RefreshCount(bool animate) {
    const MetaResource* resource = GetObject();
    if (!resource) return;
    // With a count of 120 and 20 still pending this gives 100; once nothing is pending it gives
    // 120, and an animated refresh then punches for the gain.
    const int32_t shown = resource->count() - m_Flights.Pending();
    if (m_CountText) {
        std::string text = VL::Utils::NumberFormat::Count(shown);
        if (HasProperty(LimitProperty)) text += "/" + VL::Utils::NumberFormat::Count(GetProperty<int32_t>(LimitProperty));
        Helpers::SetText(m_CountText, text);
    }
    Engine::Transform* change = m_ChangeAnimTransform.Get();
    if (animate && shown != m_CountLast && change) {
        // Finishes a punch still running on this transform, so the next one does not start from a
        // half-scaled counter.
        Engine::Tween::CompleteTarget(change);
        // Going from 100 to 90 gives -1, so a scale of 0.5 becomes a punch of -0.5 on x and y.
        const float sign = shown > m_CountLast ? 1.0f : -1.0f;
        Engine::TransformTweens::PunchScale(change, Engine::Vector3(m_ChangeAnimScale, m_ChangeAnimScale, 0.0f) * sign,
                                            m_ChangeAnimTime, 10, 0.0f)
            .SetUpdate(true);
    }
    m_CountLast = shown;
}

void MetaResourceHUDView::OnObjectChanged() {
    const MetaResource* resource = GetObject();
    if (!resource) return;
    Helpers::SetText(m_NameText, MetaViewTexts::Display(resource->displayName));
    Helpers::SetImage(m_IconImage, MetaResourceBasicView::IconOf(*resource));
    m_CountLast = resource->count() - m_Flights.Pending();
    // Not animated: a difference from the previously bound currency's number is neither a gain nor
    // a spend.
    RefreshCount(false);
}

void MetaResourceHUDView::OnChanged() { RefreshCount(true); }

void MetaResourceHUDView::OnClick() {
    MetaResource* resource = GetObject();
    if (resource && s_OpenShop) s_OpenShop(*resource);
}
