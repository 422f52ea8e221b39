#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A named call that a clip makes at a point of its timeline. The receivers decide by
// functionName what to do; the arguments are all carried, whichever the receiver reads.
struct AnimationEvent {
    // Seconds into the clip.
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    // The object argument: set directly by code, or resolved from objectName when a controller
    // asset is loaded (AnimationClip::SetObjectResolver); empty when there is none.
    std::any objectReferenceParameter;
    // The asset path the object argument was given by in a controller asset; empty otherwise.
    std::string objectName;

    // Filled in when the event is delivered: the state that played the clip and its layer.
    std::string_view stateName;
    int layer = 0;
};

// Implemented by components that take the animation events of the Animator on their object.
// Every enabled component of that object that implements it receives every event, in
// component order.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

// A timeline of known length that fires events. Clips are shared, immutable once built, by
// every state and animator that plays them.
class AnimationClip {
public:
    using ObjectResolver = std::function<std::any(const std::string& objectName)>;

    AnimationClip() = default;
    // Throws std::invalid_argument when length is not a finite number above 0.
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& Name() const { return m_name; }
    float Length() const { return m_length; }
    bool IsLooping() const { return m_loop; }
    // Sorted by time; events at the same time keep the order they were added in.
    const std::vector<AnimationEvent>& Events() const { return m_events; }

    // Adds an event; throws std::invalid_argument when its time lies outside [0, Length()].
    AnimationClip& AddEvent(AnimationEvent event);
    // Shorthand for an event with a string argument.
    AnimationClip& AddEvent(float time, std::string functionName, std::string stringParameter = {});

    // Calls visit for every event whose place on the playhead lies in (from, to], or in
    // [from, to] when includeFrom is set (the first step of a state, so that events at its
    // start fire). The playhead counts seconds from the state's entry: a looping clip repeats
    // every Length() seconds and fires its events once per pass, a clip that does not loop fires
    // only within its length. Events come in playhead order. Passes are capped at MaxLoopsPerStep
    // per call so that a huge step over a short clip cannot stall the frame. visit returns false
    // to stop early.
    static constexpr int MaxLoopsPerStep = 1000;
    void ForEachEventBetween(double from, double to, bool includeFrom,
                             const std::function<bool(const AnimationEvent&)>& visit) const;

    // Resolves the object arguments of events in controller assets. Process-wide; set it before
    // loading controllers. Without one, objectReferenceParameter stays empty.
    static void SetObjectResolver(ObjectResolver resolver);
    static const ObjectResolver& GetObjectResolver();

private:
    std::string m_name;
    float m_length = 1.0f;
    bool m_loop = false;
    std::vector<AnimationEvent> m_events;
};

}  // namespace Engine
