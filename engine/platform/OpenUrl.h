#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

// What became of one request to open a URL. The device reports it once, at any time after the
// request and from any thread (the desktop learns it when the opening program exits); the
// caller reads it on its own thread, e.g. once a frame.
class OpenUrlRequest {
public:
    enum class Outcome { Pending, Opened, Failed };

    Outcome Result() const { return m_outcome.load(std::memory_order_acquire); }
    // The first report counts; later ones are ignored.
    void Report(bool opened) {
        Outcome pending = Outcome::Pending;
        m_outcome.compare_exchange_strong(pending, opened ? Outcome::Opened : Outcome::Failed, std::memory_order_acq_rel);
    }

private:
    std::atomic<Outcome> m_outcome{Outcome::Pending};
};

// Services of the device the game runs on. The desktop backend installs its handlers at
// start-up; tests install fakes (tests/support/FakePlatform.h). Main thread only.
class Platform {
public:
    // Opens the URL and reports on the request whether a program took it.
    using OpenUrlHandler = std::function<void(const std::string& url, const std::shared_ptr<OpenUrlRequest>& request)>;

    // Asks the device to open `url` with the program registered for its scheme (a browser, the
    // mail program for "mailto:"). Without a handler the request is only logged as info and
    // reported as failed, as nothing opened it.
    static std::shared_ptr<OpenUrlRequest> OpenUrl(std::string_view url);

    // Installs the handler behind OpenUrl and returns the one it replaces, so that a fake can
    // put the previous one back. An empty handler returns to logging only.
    static OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler);
};

}  // namespace Engine
