// Streams a long clip through the desktop's mixer the way SDL's audio thread does, one block
// every 23 ms, with the clip's file dropped from the page cache before each block, while a
// second thread calls the voice's setters every 0.5 ms as the game does during fades and slow
// motion. Prints the longest setter call, the longest Mix, and the blocks in which the stream
// played silence because its reader was behind.
//   SoundStreamRun [seconds]   (default 8)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "platform/desktop/SoundMixer.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kBlock = 1024;
constexpr int kClipSeconds = 120;

void Put(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A stereo 16-bit WAV of a slow sweep, written and synced so that dropping it from the cache
// sends the next read to the disk.
void WriteClip(const std::filesystem::path& path) {
    const uint32_t frames = kRate * kClipSeconds;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    Put(out, 36 + frames * 4, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 2, 2);
    Put(out, kRate, 4);
    Put(out, kRate * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, frames * 4, 4);
    std::vector<char> block(static_cast<std::size_t>(kRate) * 4);
    for (uint32_t second = 0; second < kClipSeconds; ++second) {
        for (int i = 0; i < kRate; ++i) {
            const auto s = static_cast<uint16_t>(static_cast<int16_t>(((i * (second + 3)) % 20000) - 10000));
            for (int c = 0; c < 2; ++c) {
                block[static_cast<std::size_t>(i) * 4 + c * 2] = static_cast<char>(s & 0xFF);
                block[static_cast<std::size_t>(i) * 4 + c * 2 + 1] = static_cast<char>(s >> 8);
            }
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    out.close();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void Evict(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const std::filesystem::path dir = std::filesystem::current_path() / "sound-stream-run";
    std::filesystem::create_directories(dir);
    const std::filesystem::path clip = dir / "long.wav";
    WriteClip(clip);

    Desktop::SoundMixer mixer(kRate);
    std::string error;
    auto reader = Engine::SoundFiles::Open(clip, error);
    if (!reader) {
        std::fprintf(stderr, "SoundStreamRun: %s\n", error.c_str());
        return 1;
    }
    const auto voice = mixer.Play(std::move(reader), 0.8f, 1.0f, true, 0.0f);

    std::atomic<bool> done{false};
    Clock::duration longestSetter{};
    long setterCalls = 0, slowSetters = 0;
    std::thread setters([&] {
        auto next = Clock::now();
        for (long i = 0; !done.load(); ++i) {
            const auto start = Clock::now();
            if (i % 2 == 0)
                mixer.SetVolume(voice, 0.6f + 0.2f * static_cast<float>(i % 7) / 7.0f);
            else
                mixer.SetPitch(voice, 0.9f + 0.1f * static_cast<float>(i % 5) / 5.0f);
            const auto took = Clock::now() - start;
            longestSetter = std::max(longestSetter, took);
            slowSetters += took > std::chrono::microseconds(100);
            ++setterCalls;
            next += std::chrono::microseconds(500);
            std::this_thread::sleep_until(next);
        }
    });

    std::vector<float> out(2 * kBlock);
    const auto period = std::chrono::nanoseconds(1'000'000'000LL * kBlock / kRate);
    const int blocks = seconds * kRate / kBlock;
    Clock::duration longestMix{}, totalMix{};
    auto next = Clock::now();
    for (int b = 0; b < blocks; ++b) {
        Evict(clip);
        const auto start = Clock::now();
        mixer.Mix(out.data(), kBlock);
        const auto took = Clock::now() - start;
        longestMix = std::max(longestMix, took);
        totalMix += took;
        next += period;
        std::this_thread::sleep_until(next);
    }
    done = true;
    setters.join();
    std::filesystem::remove_all(dir);

    std::printf("blocks mixed: %d of %d frames (%d s)\n", blocks, kBlock, seconds);
    std::printf("Mix: longest %.3f ms, mean %.3f ms\n", Ms(longestMix), Ms(totalMix) / blocks);
    std::printf("setters: %ld calls, longest %.3f ms, %ld over 0.1 ms\n", setterCalls, Ms(longestSetter), slowSetters);
    std::printf("blocks the stream was behind: %lld\n", static_cast<long long>(mixer.LateBlocks()));
    return 0;
}
