#pragma once
#include <functional>
#include <utility>

#include "engine/core/Handle.h"

// A listener for a button (or any event source) that may outlive the view that added it: it
// holds the view by handle and calls `call` on it (a member function, or a callable taking the
// view) only while the view stands; a click after the view has gone does nothing.
template <class View, class Call>
std::function<void()> HeldListener(View* view, Call call) {
    return [self = Engine::Handle<View>(view), call = std::move(call)] {
        if (View* standing = self.Get()) std::invoke(call, *standing);
    };
}
