#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaLink.h"

// The object that carries one reward from where it was won to its counter. It sits on the
// flight template beside a MetaContext and the views that draw the reward; its fragments (child
// decorations) burst out to random offsets and gather back while the flight moves. Times are in
// seconds, the burst range in interface units.
class MetaFlight : public Engine::Component {
public:
    MetaFlight() = default;
    MetaFlight(const MetaFlight&) = default;

    float m_MoveTime = 0.6f;
    float m_MoveDelayTime = 0.1f;
    std::vector<Engine::Handle<Engine::RectTransform>> m_Fragments;
    float m_FragmentSpawnRange = 200.0f;
    float m_FragmentSpawnTime = 0.2f;
    float m_FragmentTargetScale = 0.5f;

    // Binds `link` to the flight's own context, places the flight at `source` and builds its
    // sequence: every present fragment (in list order, two Rand draws each) bursts out and
    // gathers from 0, while the flight moves to `target` after m_MoveDelayTime. With the
    // defaults the flight lasts 0.7 s. Absent source or target: the flight stays where it is.
    Engine::Sequence Setup(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source,
                           Engine::RectTransform* target);
};

// The flights under way to one target and the amount they still carry, so that the target can
// show its value without it until each lands. Every flight ends exactly once: when its sequence
// passes its landing point, or when the sequence is killed before that (its whole timeline
// cut short): either way its amount is released, its object destroyed and the landing action
// run. Clear() forgets every flight at once (the target going away): nothing of them calls back.
// A copy (a view instantiated from a template) starts without flights.
class MetaFlightQueue {
public:
    MetaFlightQueue() : m_state(std::make_shared<State>()) {}
    MetaFlightQueue(const MetaFlightQueue&) : MetaFlightQueue() {}
    MetaFlightQueue& operator=(const MetaFlightQueue&) = delete;

    // Instantiates `flightTemplate`'s object under `parent`, sets it up from `source` to
    // `target`, counts the link's int pair "count" as pending (0 without one) and returns the
    // sequence, whose end runs `onLanded`. Empty without a template.
    Engine::Sequence Launch(const MetaFlight* flightTemplate, Engine::Transform* parent,
                            const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source,
                            Engine::RectTransform* target, std::function<void()> onLanded);
    int32_t Pending() const { return m_state->pending; }
    int32_t InFlight() const { return static_cast<int32_t>(m_state->flights.size()); }
    // Forgets every flight under way: their objects are destroyed, nothing is pending and no
    // landing action runs.
    void Clear();

private:
    struct Flight {
        uint64_t id;
        int32_t amount;
        Engine::Handle<Engine::GameObject> object;
    };
    struct State {
        int32_t pending = 0;
        uint64_t nextId = 1;
        std::vector<Flight> flights;
    };
    // Ends flight `id` once; false when it has already ended or was forgotten.
    static bool Land(const std::shared_ptr<State>& state, uint64_t id);

    std::shared_ptr<State> m_state;
};
