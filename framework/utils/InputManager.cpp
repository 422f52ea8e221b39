/*
 * Keeps back-key registrations sorted by ascending priority and walks them from the end, so the
 * highest priority, and the latest among equals, is asked first. Adding and removing reach the
 * list through the early instance, while Update turns a key press into one walk.
 */
#include "framework/utils/InputManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace VL::Utils {

int32_t InputManager::GetPriority(IInputCancelHandler* handler) {
    if (auto* withPriority = dynamic_cast<IInputCancelPriorityHandler*>(handler)) return withPriority->GetCancelPriority();
    return 0;
}

void InputManager::AddCancelHandler(IInputCancelHandler* handler) {
    if (IsApplicationQuiting() || !handler) return;
    Engine::Handle<IInputCancelHandler> handle(handler);
    if (!handle) {
        Engine::Log::Error("InputManager: a back handler must be an engine object; " + Engine::TypeNameOf(*handler) +
                           " was not registered");
        return;
    }
    InputManager* manager = EarlyInstance();
    auto& list = manager->m_CancelHandlers;
    // A destroyed handler has no priority left to order by; its registration goes here.
    std::erase_if(list, [](const Registration& r) { return !r.handler; });
    const int32_t priority = GetPriority(handler);
    // Inserting before the first strictly higher priority keeps the order: into 0, 0, 5 a new 0
    // lands at index 2. Priorities are read anew here but the list is not sorted again, so a
    // handler's priority must stay constant while it is registered.
    auto higher = std::find_if(list.begin(), list.end(),
                               [&](const Registration& r) { return GetPriority(r.handler.Get()) > priority; });
    list.insert(higher, Registration{handle, manager->m_nextSerial++});
}

void InputManager::RemCancelHandler(IInputCancelHandler* handler) {
    if (IsApplicationQuiting() || !handler) return;
    Engine::Handle<IInputCancelHandler> handle(handler);
    if (!handle) return;
    auto& list = EarlyInstance()->m_CancelHandlers;
    // The search starts at the front, so of two equal-priority registrations of one handler the
    // older one goes.
    auto found = std::find_if(list.begin(), list.end(), [&](const Registration& r) {
        return r.handler.Slot() == handle.Slot() && r.handler.Generation() == handle.Generation();
    });
    if (found != list.end()) list.erase(found);
}

bool InputManager::IsRegistered(uint64_t serial) const {
    return std::any_of(m_CancelHandlers.begin(), m_CancelHandlers.end(),
                       [serial](const Registration& r) { return r.serial == serial; });
}

bool InputManager::InvokeCancelHandler() {
    // The walk uses a copy because OnCancel may add or remove registrations, which would
    // invalidate iterators into the live list.
    const std::vector<Registration> offered = m_CancelHandlers;
    for (auto it = offered.rbegin(); it != offered.rend(); ++it) {
        // A handler removed and added again during the walk has a new serial, so its old entry is
        // skipped.
        if (!IsRegistered(it->serial)) continue;
        IInputCancelHandler* handler = it->handler.Get();
        if (!handler) continue;
        if (handler->OnCancel()) return true;
    }
    return false;
}

void InputManager::Update() {
    if (Engine::Input::GetButtonDown("Cancel")) InvokeCancelHandler();
}

}  // namespace VL::Utils
