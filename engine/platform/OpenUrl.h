#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// Services of the device the game runs on. The desktop backend installs its handlers at
// start-up; tests install fakes (tests/support/FakePlatform.h). Main thread only.
class Platform {
public:
    using OpenUrlHandler = std::function<void(const std::string& url)>;

    // Asks the device to open `url` with the program registered for its scheme (a browser, the
    // mail program for "mailto:"). Without a handler the request is only logged as info.
    // Reports nothing back: the device decides what happens.
    static void OpenUrl(std::string_view url);

    // Installs the handler behind OpenUrl and returns the one it replaces, so that a fake can
    // put the previous one back. An empty handler returns to logging only.
    static OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler);
};

}  // namespace Engine
