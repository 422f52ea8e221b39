#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

namespace Engine {

class Animator;

// Steps every enabled, active Animator once per frame in the animators stage, each on the clock
// its update mode chooses. Animators join when they are enabled and leave when disabled; one
// enabled during the stage first steps in the next frame.
class AnimatorSystem : public RuntimeService {
public:
    AnimatorSystem();
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    // The current runtime's system when it exists; never creates one (safe during teardown).
    static AnimatorSystem* Find();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    std::size_t Count() const;
    Runtime* Owner() const { return m_runtime; }
    // One step of every registered animator; the frame hook calls it.
    void StepAll();

private:
    Runtime* m_runtime = nullptr;
    int m_hook = 0;
    bool m_stepping = false;
    std::vector<Handle<Animator>> m_animators;
};

}  // namespace Engine
