#include "engine/core/QuitSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

class QuitCounter : public Engine::Component {
public:
    void OnApplicationQuit() override { ++quits; }
    static inline int quits = 0;
};

class QuitSignalsTest : public TestSupport::EngineTest {
protected:
    void TearDown() override {
        Engine::QuitSignals::ResetForTests();
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
        EngineTest::TearDown();
    }
};

// A termination request becomes an ordinary quit: the loop sees it as the game's own request,
// and the quit that follows tells every component.
TEST_F(QuitSignalsTest, EachQuitSignalAsksTheLoopToEnd) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        Engine::QuitSignals::ResetForTests();
        Engine::QuitSignals::Install();
        EXPECT_FALSE(runtime.QuitRequested());
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(Engine::QuitSignals::Received(), signal);
        EXPECT_TRUE(runtime.QuitRequested());
    }
    QuitCounter::quits = 0;
    Engine::GameObject::Create("Listener")->AddComponent<QuitCounter>();
    Step();
    runtime.Quit();
    EXPECT_EQ(QuitCounter::quits, 1);
}

// A quit that hangs can still be interrupted: the second signal takes its default action.
TEST_F(QuitSignalsTest, ASecondSignalEndsTheProcessAtOnce) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Engine::QuitSignals::Install();
        std::raise(SIGINT);
        if (Engine::QuitSignals::Received() != SIGINT) ::_exit(3);
        std::raise(SIGINT);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
