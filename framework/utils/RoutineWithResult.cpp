/*
 * Publishes each yielded value into shared storage, which is created before the start because the
 * first step may already yield.
 */
#include "framework/utils/RoutineWithResult.h"

#include <exception>
#include <utility>

namespace VL::Utils {

RoutineWithResult::RoutineWithResult(Engine::Component* owner, Engine::Routine target)
    : m_result(std::make_shared<std::any>()) {
    // Held weakly, so a running routine doesn't keep the result alive.
    std::weak_ptr<std::any> result = m_result;
    m_routine = owner->StartRoutine(std::move(target), [result](const std::any& value) {
        if (auto kept = result.lock()) *kept = value;
        return value.type() != typeid(std::exception_ptr);
    });
}

}  // namespace VL::Utils
