#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/utils/IInputCancelHandler.h"
#include "framework/utils/Singleton.h"

namespace VL::Utils {

// The one place that handles the device's back key (the "Cancel" button). It keeps the
// registered back handlers and, in every frame in which the key goes down, offers the press
// to them, highest priority first and, among equal priorities, the one registered last
// first, until one takes it.
class InputManager : public Singleton<InputManager> {
public:
    // Registers `handler` behind every handler of equal priority and in front of the first of
    // a strictly higher one. The same handler may be registered more than once. Reaches the
    // manager through EarlyInstance, so it works before the manager is initialised or exists.
    // Ignored while the application quits. A handler must be an engine object (a component):
    // any other is refused with an error, since its lifetime could not be followed.
    static void AddCancelHandler(IInputCancelHandler* handler);
    // Removes the first registration of `handler`; nothing when it is not registered.
    // Ignored while the application quits.
    static void RemCancelHandler(IInputCancelHandler* handler);
    // The handler's own priority when it is an IInputCancelPriorityHandler, else 0.
    static int32_t GetPriority(IInputCancelHandler* handler);

    // Offers one press to the handlers; true when one took it. The handlers asked are those
    // registered when the press began, each asked only while it is still registered and
    // alive, so a handler that registers or removes others during its OnCancel cannot make the
    // walk skip, repeat or overrun. A registered handler that was destroyed is skipped.
    bool InvokeCancelHandler();

    // The number of registrations, destroyed handlers included until the next registration.
    std::size_t CancelHandlerCount() const { return m_CancelHandlers.size(); }

    void Update() override;

private:
    struct Registration {
        Engine::Handle<IInputCancelHandler> handler;
        // Tells two registrations of one handler apart while a press is offered.
        uint64_t serial = 0;
    };

    bool IsRegistered(uint64_t serial) const;

    std::vector<Registration> m_CancelHandlers;
    uint64_t m_nextSerial = 1;
};

}  // namespace VL::Utils
