#pragma once
#include <chrono>
#include <string>

namespace Desktop {

// What a window costs over a stretch of frames, for the window-cost measurements: frames run
// and drawn, the wall and CPU time they took (CPU of the whole process, the GL driver's threads
// included) and the process's peak resident memory. Counting starts at Begin.
class FrameStats {
public:
    void Begin();
    bool Begun() const { return m_begun; }
    void Frame(bool drawn) {
        if (!m_begun) return;
        ++m_frames;
        if (drawn) ++m_drawn;
    }
    // One line: "frame stats: frames=N drawn=N wall=S cpu=S rss_kb=N".
    std::string Report() const;

private:
    bool m_begun = false;
    long m_frames = 0;
    long m_drawn = 0;
    std::chrono::steady_clock::time_point m_wallStart;
    double m_cpuStart = 0.0;
};

// Opens a window of that size and for `seconds` only clears it and swaps, paced at 60 frames a
// second like the game: the floor the game's own window costs are measured against. Prints the
// FrameStats line of those frames; returns the exit status (1 when no window opened).
int RunBareWindow(int width, int height, double seconds);

}  // namespace Desktop
