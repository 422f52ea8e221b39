/*
 * Times Runtime::Step with and without a MetaTimeManager in the scene, so the gap between the two
 * results is what that component adds to a frame. Setup prepares the host list and swaps the
 * socket opener for one that hands out FailingSocket, Frame steps the runtime, and Setup's
 * destructor restores the opener and deletes the folder.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/UdpSocket.h"
#include "framework/utils/Singleton.h"
#include "game/progression/MetaTimeManager.h"

// One frame of the trusted clock while every time server fails, next to a frame of an engine
// without it: half the hosts have no name, the other half never answer, so the clock spends
// its frames polling lookups and replies, opening sockets and logging its warnings.
namespace TrustedClockBench {

class FailingSocket final : public Engine::IUdpSocket {
public:
    Engine::UdpStatus BeginResolve(const std::string& host, uint16_t port, std::string&) override {
        // Matches at position 0 only, so "silent1.test" gives true and "none1.test" false.
        // PollResolve reads the flag later, so one socket can serve one lookup at a time.
        m_silent = host.rfind("silent", 0) == 0;
        m_port = port;
        return Engine::UdpStatus::Pending;
    }
    Engine::UdpStatus PollResolve(Engine::UdpAddress& address, std::string& error) override {
        if (!m_silent) {
            error = "Name or service not known";
            return Engine::UdpStatus::Failed;
        }
        address = Engine::UdpAddress{0x0A00'0001u, m_port};
        return Engine::UdpStatus::Done;
    }
    Engine::UdpStatus SendTo(const Engine::UdpAddress&, std::span<const uint8_t>, std::string&) override {
        return Engine::UdpStatus::Done;
    }
    Engine::UdpStatus ReceiveFrom(std::vector<uint8_t>&, Engine::UdpAddress&, std::string&) override {
        return Engine::UdpStatus::Pending;
    }

private:
    bool m_silent = false;
    uint16_t m_port = 0;
};

// The runtime member is declared first, so it is already alive when the constructor body creates a
// game object, and it is destroyed last.
struct Setup {
    Setup(bool withClock) {
        Engine::Log::SetConsoleEnabled(false);
        VL::Utils::Singleton<>::ResetForTests();
        folder = std::filesystem::temp_directory_path() / ("trusted-clock-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Resources" / "Network");
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the assets path points at it.
        std::ofstream(folder / "Resources" / "Network" / "TimeServers.json")
            << R"({"hosts": ["none1.test", "silent1.test", "none2.test", "silent2.test"]})";
        Engine::DataFolder::SetAssetsPath(folder);
        previous = Engine::UdpNetwork::SetOpener(
            [](std::string&) -> std::unique_ptr<Engine::IUdpSocket> { return std::make_unique<FailingSocket>(); });
        // Comes last so that the host list and the socket opener are in place before the component
        // exists.
        if (withClock) Engine::GameObject::Create("Meta")->AddComponent<MetaTimeManager>();
    }
    ~Setup() {
        // Quits while the fake opener and the folder still exist; the runtime member itself is
        // destroyed only after this body has removed both.
        runtime.Quit();
        Engine::UdpNetwork::SetOpener(std::move(previous));
        Engine::DataFolder::SetAssetsPath({});
        VL::Utils::Singleton<>::ResetForTests();
        std::filesystem::remove_all(folder);
    }
    Engine::Runtime runtime;
    std::filesystem::path folder;
    Engine::UdpNetwork::Opener previous;
};

// One Setup spans the whole loop, so building it is not timed and the component's state carries
// over from frame to frame.
void Frame(benchmark::State& state, bool withClock) {
    Setup setup(withClock);
    for (auto _ : state) setup.runtime.Step(1.0f / 60.0f);
    state.counters["frames"] = static_cast<double>(state.iterations());
}

void BM_FrameWithFailingClock(benchmark::State& state) { Frame(state, true); }
void BM_FrameWithoutClock(benchmark::State& state) { Frame(state, false); }

BENCHMARK(BM_FrameWithFailingClock);
BENCHMARK(BM_FrameWithoutClock);

}  // namespace TrustedClockBench
