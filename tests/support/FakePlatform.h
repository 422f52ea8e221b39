#pragma once
#include <string>
#include <vector>

#include "engine/platform/OpenUrl.h"

namespace TestSupport {

// Stands in for the device's services while it lives: every URL the code asks to open is
// recorded instead of opened. The handler found at construction is put back at destruction.
class FakePlatform {
public:
    FakePlatform() {
        m_previous = Engine::Platform::SetOpenUrlHandler([this](const std::string& url) { m_openedUrls.push_back(url); });
    }
    ~FakePlatform() { Engine::Platform::SetOpenUrlHandler(std::move(m_previous)); }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // The URLs asked for, in order.
    const std::vector<std::string>& OpenedUrls() const { return m_openedUrls; }

private:
    Engine::Platform::OpenUrlHandler m_previous;
    std::vector<std::string> m_openedUrls;
};

}  // namespace TestSupport
