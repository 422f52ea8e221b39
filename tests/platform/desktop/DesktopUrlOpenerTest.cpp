/*
 * Checks which URLs are handed to xdg-open, in what form, and how the outcome gets back to the
 * caller. The first tests pass the opener a spawn function of their own and start no process. The
 * later ones put a small script named xdg-open at the front of PATH, install the opener as the
 * platform's handler and wait for the child process. PATH and the handler are global to the
 * process, so these tests reset both.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/platform/OpenUrl.h"
#include "platform/desktop/DesktopUrlOpener.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using Desktop::DesktopUrlOpener;

namespace {

TEST(DesktopUrlOpenerTest, OnlyWebAndMailUrlsGoToXdgOpenAsOneArgument) {
    struct Case {
        std::string url;
        bool opened;
    };
    // Shell characters are no reason to refuse a URL, since it travels as one argument. The scheme
    // is matched in any letter case and as a whole, so "httpsx" fails; a line break is refused
    // even after a valid scheme, and "-h" could be read as an option.
    const std::vector<Case> cases = {
        {"https://example.com/terms", true},
        {"http://example.com/a b;c&&$(rm -rf ~)'\"`", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:support@example.com?subject=Hi%20there&body=%0A", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},
        {"example.com", false},
        {"", false},
        {"https://example.com/\nsecond line", false},
        {"httpsx://example.com", false},
    };
    for (const Case& c : cases) {
        TestSupport::LogCapture log;
        std::vector<std::vector<std::string>> spawned;
        // Records the arguments in place of starting a process, and reports success so that Open's
        // result depends on the URL check alone.
        DesktopUrlOpener opener([&](const std::vector<std::string>& argv, const DesktopUrlOpener::ExitHandler&) {
            spawned.push_back(argv);
            return true;
        });
        EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
        if (c.opened) {
            EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}})) << c.url;
            EXPECT_TRUE(log.Entries().empty()) << c.url;
        } else {
            EXPECT_TRUE(spawned.empty()) << c.url;
            ASSERT_EQ(log.Warnings().size(), 1u) << c.url;
            EXPECT_TRUE(log.Warnings()[0].starts_with("Refused to open a URL that is not http, https or mailto"))
                << log.Warnings()[0];
        }
    }
}

TEST(DesktopUrlOpenerTest, FailureToStartXdgOpenIsAWarning) {
    TestSupport::LogCapture log;
    // Returning false plays a process that could not be started. The request must then be settled
    // at once, because no exit will ever be reported for it.
    DesktopUrlOpener opener([](const std::vector<std::string>&, const DesktopUrlOpener::ExitHandler&) { return false; });
    auto request = std::make_shared<Engine::OpenUrlRequest>();
    EXPECT_FALSE(opener.Open("https://example.com", request));
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Could not start xdg-open to open a URL"});
    EXPECT_EQ(request->Result(), Engine::OpenUrlRequest::Outcome::Failed);
}

// xdg-open exits with a failure when no program takes the URL (no mail program, say): the
// request learns it, and it learns a success too.
TEST(DesktopUrlOpenerTest, TheRequestLearnsWhetherXdgOpenOpenedTheUrl) {
    TestSupport::TempDir folder;
    const auto script = folder.Path() / "xdg-open";
    {
        std::ofstream file(script);
        // The script exits with 3 for mailto addresses and with 0 for others, so one file gives
        // both outcomes.
        file << "#!/bin/sh\ncase \"$1\" in mailto:*) exit 3;; esac\nexit 0\n";
    }
    chmod(script.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front of the old value, so this script is found before an installed
    // xdg-open, while the shell's other tools stay reachable.
    setenv("PATH", (folder.Path().string() + ":" + oldPath).c_str(), 1);
    // Waits up to about ten seconds. A request that never settles comes back as Pending and fails
    // the comparison instead of hanging the test.
    const auto wait = [](const std::shared_ptr<Engine::OpenUrlRequest>& request) {
        for (int i = 0; i < 2000 && request->Result() == Engine::OpenUrlRequest::Outcome::Pending; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return request->Result();
    };
    // The opener is a temporary that is gone after this statement, so the installed handler must
    // not depend on it.
    DesktopUrlOpener().Install();
    const auto mail = Engine::Platform::OpenUrl("mailto:help@example.com?subject=Hi");
    const auto page = Engine::Platform::OpenUrl("https://example.com/terms");
    // Removing the handler while both children may still be running must not stop their requests
    // from learning the result.
    Engine::Platform::SetOpenUrlHandler({});
    EXPECT_EQ(wait(mail), Engine::OpenUrlRequest::Outcome::Failed);
    EXPECT_EQ(wait(page), Engine::OpenUrlRequest::Outcome::Opened);
    setenv("PATH", oldPath.c_str(), 1);
}

// A stand-in xdg-open on PATH that writes how many arguments it got and the first one.
TEST(DesktopUrlOpenerTest, InstalledHandlerStartsXdgOpenWithoutAShell) {
    TestSupport::TempDir folder;
    const auto script = folder.Path() / "xdg-open";
    const auto out = folder.Path() / "args.txt";
    {
        std::ofstream file(script);
        // The script writes to a temporary name and then renames it, so the loop below, which
        // looks for the final name, cannot read a half-written file.
        file << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
             << ".tmp\" \"" << out.string() << "\"\n";
    }
    chmod(script.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.Path().string() + ":" + oldPath).c_str(), 1);

    // Given to a shell, this text would split at the semicolon and create the file "pwned"; passed
    // as one argument it stays plain text.
    const std::string url = "https://example.com/a b;touch " + (folder.Path() / "pwned").string() + "&$(id)";
    DesktopUrlOpener().Install();
    Engine::Platform::OpenUrl(url);
    Engine::Platform::SetOpenUrlHandler({});
    // The child runs on its own, so its output file is awaited, for about five seconds at most,
    // before PATH is put back.
    for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    setenv("PATH", oldPath.c_str(), 1);

    // The first line is the argument count, 1, and the second the URL unchanged. The script prints
    // no newline at the end, so none is expected.
    EXPECT_EQ(Engine::ReadFile(out, 4096).value_or("<not run>"), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "pwned"));
}

}  // namespace
