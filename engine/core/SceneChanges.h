#pragma once
#include <cstdint>

namespace Engine {

// Counts the changes of the scenes that anything laid out or drawn from them may read: an
// object made, renamed or freed; a component attached, enabled or disabled; an object
// activated or deactivated; a transform moved, rotated, scaled, re-parented or re-ordered; a
// scene loaded or unloaded; and, marked by their setters, the interface's settings that its
// rects and hierarchy do not show (texts, sprites, colours, layout group, layout element and
// fitter settings, canvas, group and mask settings, the screen). Passes that rebuild what they read (the interface's layout and
// drawing order) keep their results while the count stands still. A change counted that
// altered nothing only costs those passes a frame's work; one not counted would leave a stale
// frame, so the count errs on the side of counting. Main thread only.
class SceneChanges {
public:
    static uint64_t Count() { return s_count; }
    static void Mark() { ++s_count; }

private:
    static inline uint64_t s_count = 1;
};

}  // namespace Engine
