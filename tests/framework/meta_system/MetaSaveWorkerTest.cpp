#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/meta_system/Gzip.h"
#include "framework/meta_system/MetaSaveFile.h"
#include "framework/meta_system/MetaSaveWorker.h"
#include "support/TempDir.h"

namespace SaveTests {
namespace {

using ::testing::ElementsAre;
using VL::MetaSystem::Gzip;
using VL::MetaSystem::MetaSaveFile;
using VL::MetaSystem::MetaSaveWorker;

// A write function that records what it writes, holds each write until the test lets it go
// (when holding), fails the documents named "fail", and counts the writes running at once.
class ScriptedDisk {
public:
    bool Write(std::string_view document, std::string& error) {
        std::unique_lock lock(m_mutex);
        ++m_running;
        m_mostAtOnce = std::max(m_mostAtOnce, m_running);
        m_started.push_back(std::string(document));
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_holding || m_released > 0; });
        if (m_holding) --m_released;
        --m_running;
        if (document == "fail") {
            error = "the disk is full";
            return false;
        }
        m_written.push_back(std::string(document));
        return true;
    }

    MetaSaveWorker::WriteFunction Function() {
        return [this](std::string_view document, std::string& error) { return Write(document, error); };
    }

    void Hold() {
        std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    // Lets one held write go on.
    void ReleaseOne() {
        std::lock_guard lock(m_mutex);
        ++m_released;
        m_changed.notify_all();
    }
    void ReleaseAll() {
        std::lock_guard lock(m_mutex);
        m_holding = false;
        m_changed.notify_all();
    }
    // Waits until `count` writes have started.
    void AwaitStarted(std::size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_started.size() >= count; });
    }
    std::vector<std::string> Written() {
        std::lock_guard lock(m_mutex);
        return m_written;
    }
    int MostAtOnce() {
        std::lock_guard lock(m_mutex);
        return m_mostAtOnce;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    int m_released = 0;
    int m_running = 0;
    int m_mostAtOnce = 0;
    std::vector<std::string> m_started;
    std::vector<std::string> m_written;
};

TEST(MetaSaveWorkerTest, WritesOneAtATimeAndOnlyTheNewestOfThoseWaiting) {
    ScriptedDisk disk;
    MetaSaveWorker worker(disk.Function());
    EXPECT_FALSE(worker.Busy());
    EXPECT_EQ(worker.TakeOutcome(), std::nullopt);

    disk.Hold();
    worker.Submit("first");
    disk.AwaitStarted(1);
    worker.Submit("second");
    worker.Submit("third");
    worker.Submit("fourth");
    EXPECT_TRUE(worker.Busy());
    disk.ReleaseAll();
    worker.Wait();
    EXPECT_FALSE(worker.Busy());
    EXPECT_THAT(disk.Written(), ElementsAre("first", "fourth"));
    EXPECT_EQ(disk.MostAtOnce(), 1);
    const auto outcome = worker.TakeOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(worker.TakeOutcome(), std::nullopt);  // taken once
}

TEST(MetaSaveWorkerTest, AFailureComesBackSayingWhetherANewerWriteIsComing) {
    ScriptedDisk disk;
    MetaSaveWorker worker(disk.Function());
    worker.Submit("fail");
    worker.Wait();
    auto outcome = worker.TakeOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, "the disk is full");
    EXPECT_FALSE(outcome->newerComing);

    // A failure behind which a newer document waits needs no retry of its own.
    disk.Hold();
    worker.Submit("fail");
    disk.AwaitStarted(2);
    worker.Submit("newer");
    disk.ReleaseOne();
    disk.AwaitStarted(3);
    outcome = worker.TakeOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_TRUE(outcome->newerComing);
    disk.ReleaseAll();
    worker.Wait();
    EXPECT_TRUE(worker.TakeOutcome()->ok);

    // A write function that throws is a failed write, and the worker goes on.
    MetaSaveWorker throwing([](std::string_view, std::string&) -> bool { throw std::runtime_error("no room"); });
    throwing.Submit("any");
    throwing.Wait();
    outcome = throwing.TakeOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, "no room");
}

TEST(MetaSaveWorkerTest, EndingWaitsForTheWriteInFlightAndTheOneWaiting) {
    ScriptedDisk disk;
    std::thread releaser;
    {
        MetaSaveWorker worker(disk.Function());
        disk.Hold();
        worker.Submit("in flight");
        disk.AwaitStarted(1);
        worker.Submit("waiting");
        // Let the writes go only once the worker is being destroyed below.
        releaser = std::thread([&disk] { disk.ReleaseAll(); });
    }
    releaser.join();
    EXPECT_THAT(disk.Written(), ElementsAre("in flight", "waiting"));
}

// Text that packs badly, so that its gzip member spans many pieces of the compressor.
std::string NoisyDocument(unsigned seed, std::size_t bytes) {
    std::mt19937 random(seed);
    std::string text = "<meta>";
    while (text.size() < bytes) text += static_cast<char>('a' + random() % 26);
    return text + "</meta>";
}

// A process killed while the worker writes (before the first byte, half way, after the last
// byte but before the file is synced and renamed) leaves the old file whole.
TEST(MetaSaveWorkerTest, AProcessKilledWhileTheWorkerWritesLeavesTheOldFileWhole) {
    TestSupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "meta.save";
    const std::string before = NoisyDocument(1, 300'000);
    const std::string after = NoisyDocument(2, 300'000);
    ASSERT_TRUE(MetaSaveFile::Write(path, before));
    const std::size_t packed = Gzip::Compress(after, MetaSaveFile::CompressionLevel).size();
    ASSERT_GT(packed, 3 * 64 * 1024u);
    for (const std::size_t killAfter : {std::size_t{0}, packed / 2, packed}) {
        const auto killed = [&] {
            std::size_t written = 0;
            MetaSaveWorker worker([&](std::string_view document, std::string& error) {
                return MetaSaveFile::Write(path, document, &error, [&](const Engine::ByteSink& sink) -> Engine::ByteSink {
                    return [&, sink](std::string_view bytes) {
                        if (written + bytes.size() >= killAfter) {
                            sink(bytes.substr(0, killAfter - written));
                            ::_exit(9);
                        }
                        written += bytes.size();
                        return sink(bytes);
                    };
                });
            });
            worker.Submit(after);
            worker.Wait();
            ::_exit(0);
        };
        EXPECT_EXIT(killed(), ::testing::ExitedWithCode(9), "") << killAfter;
        const MetaSaveFile::ReadResult file = MetaSaveFile::Read(path);
        EXPECT_EQ(file.status, MetaSaveFile::Status::Ok) << killAfter;
        EXPECT_EQ(file.document, before) << killAfter;
    }
    // Not killed: the new file, whole.
    MetaSaveWorker worker([&](std::string_view document, std::string& error) {
        return MetaSaveFile::Write(path, document, &error);
    });
    worker.Submit(after);
    worker.Wait();
    EXPECT_TRUE(worker.TakeOutcome()->ok);
    EXPECT_EQ(MetaSaveFile::Read(path).document, after);
}

}  // namespace
}  // namespace SaveTests
