/*
 * Builds the animation that carries a reward to its target and keeps count of what is still on the
 * way. Launch clones the template, has Setup build the sequence, records the flight in a shared
 * State and hooks one end callback to both the finish and the kill of the sequence. Land removes
 * the record, and finding that record is what lets a flight end only once.
 */
#include "game/meta_views/MetaFlight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/utils/Rand.h"

using Engine::Ease;
using Engine::TransformTweens;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The link's int pair "count"; 0 without one.
int32_t CountOf(const VL::MetaSystem::MetaLink& link) {
    const VL::MetaSystem::MetaValue* value = link.Find("count");
    const int32_t* count = value ? value->Int32() : nullptr;
    return count ? *count : 0;
}

}  // namespace

Engine::Sequence MetaFlight::Setup(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source,
                                   Engine::RectTransform* target) {
    if (auto* context = GetGameObject()->GetComponent<VL::MetaSystem::MetaContext>()) context->SetLink(link);
    Engine::Transform* transform = GetTransform();
    if (source) transform->SetPosition(source->Position());
    Engine::Sequence sequence = Engine::Tween::Sequence();
    for (const auto& handle : m_Fragments) {
        Engine::RectTransform* fragment = handle.Get();
        if (!fragment) continue;
        // Drawn in separate statements because C++ leaves the order of evaluating call arguments
        // open, which could swap x and y for the same random sequence.
        const float x = VL::Utils::Rand::uniformSymetric();
        const float y = VL::Utils::Rand::uniformSymetric();
        const Vector2 burst = Vector2(x, y) * m_FragmentSpawnRange;
        // Only x and y are animated; the fragment's own depth scale is carried through each step.
        const float z = fragment->LocalScale().z;
        fragment->SetLocalScale(Vector3(0.0f, 0.0f, z));
        Engine::Sequence part = Engine::Tween::Sequence();
        part.Append(Engine::UiTweens::AnchorPos(fragment, burst, m_FragmentSpawnTime).SetEase(Ease::OutBack));
        part.Join(TransformTweens::Scale(fragment, Vector3(1.0f, 1.0f, z), m_FragmentSpawnTime).SetEase(Ease::OutBack));
        // Makes burst plus gather last as long as the delayed move: with the defaults 0.6 + 0.1 -
        // 0.2 = 0.5 s after a 0.2 s burst, 0.7 s in all. The spawn time must stay below the move
        // time plus its delay, or this turns negative.
        const float gather = m_MoveTime + m_MoveDelayTime - m_FragmentSpawnTime;
        part.Append(Engine::UiTweens::AnchorPos(fragment, Vector2(0.0f, 0.0f), gather).SetEase(Ease::InQuad));
        part.Join(TransformTweens::Scale(fragment, Vector3(m_FragmentTargetScale, m_FragmentTargetScale, z), gather)
                      .SetEase(Ease::InQuad));
        sequence.Join(part);
    }
    if (target) {
        sequence.Join(TransformTweens::Move(transform, target->Position(), m_MoveTime)
                          .SetEase(Ease::InCubic)
                          .SetUpdate(true)
                          .SetDelay(m_MoveDelayTime));
    }
    sequence.SetUpdate(true);
    return sequence;
}

Engine::Sequence MetaFlightQueue::Launch(const MetaFlight* flightTemplate, Engine::Transform* parent,
                                         const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source,
                                         Engine::RectTransform* target, std::function<void()> onLanded) {
    // Both early returns come before the flight is recorded, so nothing is left pending and
    // onLanded does not run.
    if (!flightTemplate) return {};
    auto* flight = Engine::GameObject::Instantiate(flightTemplate, parent);
    if (!flight) return {};
    Engine::Sequence sequence = flight->Setup(link, source, target);
    const int32_t amount = CountOf(link);
    // A running id, not an index, because erasing a landed flight shifts the positions of the
    // later ones.
    const uint64_t id = m_state->nextId++;
    m_state->flights.push_back({id, amount, Engine::Handle<Engine::GameObject>(flight->GetGameObject())});
    m_state->pending += amount;
    // The callback may outlive the queue; holding the state weakly makes it do nothing then.
    std::weak_ptr<State> weak = m_state;
    auto end = [weak, id, onLanded] {
        const std::shared_ptr<State> state = weak.lock();
        // Both hooks may fire for one flight. Land returns true only to the first, so onLanded
        // runs once.
        if (state && Land(state, id) && onLanded) onLanded();
    };
    sequence.AppendCallback(end);
    sequence.OnKill(end);
    return sequence;
}

bool MetaFlightQueue::Land(const std::shared_ptr<State>& state, uint64_t id) {
    const auto it = std::find_if(state->flights.begin(), state->flights.end(), [id](const Flight& f) { return f.id == id; });
    if (it == state->flights.end()) return false;
    // With flights of 10 and 20 pending is 30, and landing the first leaves 20. The amount is
    // released even if the object is already gone.
    state->pending -= it->amount;
    if (Engine::GameObject* object = it->object.Get()) Engine::Object::Destroy(object);
    state->flights.erase(it);
    return true;
}

void MetaFlightQueue::Clear() {
    // The records are taken out before any object is destroyed, so an end callback set off by the
    // destruction finds no flight to land.
    std::vector<Flight> flights = std::move(m_state->flights);
    m_state->flights.clear();
    m_state->pending = 0;
    for (const Flight& flight : flights)
        if (Engine::GameObject* object = flight.object.Get()) Engine::Object::Destroy(object);
}
