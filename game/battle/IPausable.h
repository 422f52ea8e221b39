#pragma once

// A component that takes part in the match's pauses. A soft pause (isComplete false) and a
// complete one may come; each implementation says which it acts on.
class IPausable {
public:
    virtual ~IPausable() = default;
    // True when this call paused the component.
    virtual bool Pause(bool isComplete) = 0;
    virtual void Unpause() = 0;
    virtual bool IsPaused() const = 0;
};
