/*
 * Measures what drawing costs the process and runs a baseline window to compare with. Begin stores
 * the starting wall and CPU times, frames are counted as they are shown, and Report gives the
 * differences as one line. RunBareWindow uses this on a window that only clears and presents.
 */
#include "platform/desktop/FrameStats.h"

#include <sys/resource.h>

#include <cstdio>
#include <thread>

#include <epoxy/gl.h>

#include "platform/desktop/SdlWindow.h"

namespace Desktop {
namespace {

// Adds user and system time of all threads, so with several busy threads it can grow faster than
// the wall clock.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The peak covers the whole life of the process, not just the time since Begin; Linux gives it in
// kilobytes.
long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

void FrameStats::Begin() {
    m_begun = true;
    m_frames = m_drawn = 0;
    m_wallStart = std::chrono::steady_clock::now();
    m_cpuStart = ProcessCpuSeconds();
}

// Before Begin there are no start times to subtract, so both times are reported as 0.
std::string FrameStats::Report() const {
    const double wall = m_begun ? std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count() : 0.0;
    const double cpu = m_begun ? ProcessCpuSeconds() - m_cpuStart : 0.0;
    char line[160];
    std::snprintf(line, sizeof line, "frame stats: frames=%ld drawn=%ld wall=%.3f cpu=%.3f rss_kb=%ld", m_frames, m_drawn,
                  wall, cpu, PeakResidentKb());
    return line;
}

int RunBareWindow(int width, int height, double seconds) {
    std::string error;
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.keepFrames = false;  // the floor clears and swaps
    auto window = SdlWindow::Open(options, error);
    if (!window) {
        std::fprintf(stderr, "bare window: %s\n", error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::duration<double>(1.0 / 60.0);
    FrameStats stats;
    stats.Begin();
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const auto start = Clock::now();
        glViewport(0, 0, window->Width(), window->Height());
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->Present();
        stats.Frame(true);
        const auto elapsed = Clock::now() - start;
        // Sleeps off the rest of the 1/60 second: after 4 ms of work, about 12.7 ms. A slower
        // frame does not sleep.
        if (elapsed < frameTime) std::this_thread::sleep_for(frameTime - elapsed);
    }
    std::printf("%s\n", stats.Report().c_str());
    return 0;
}

}  // namespace Desktop
