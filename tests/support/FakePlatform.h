#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/OpenUrl.h"

namespace TestSupport {

// Stands in for the device's services while it lives: every URL the code asks to open is
// recorded instead of opened. The handler found at construction is put back at destruction.
class FakePlatform {
public:
    FakePlatform() {
        m_previous = Engine::Platform::SetOpenUrlHandler(
            [this](const std::string& url, const std::shared_ptr<Engine::OpenUrlRequest>& request) {
                m_openedUrls.push_back(url);
                request->Report(m_opens);
            });
    }
    ~FakePlatform() { Engine::Platform::SetOpenUrlHandler(std::move(m_previous)); }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // The URLs asked for, in order.
    const std::vector<std::string>& OpenedUrls() const { return m_openedUrls; }
    // From now on every request is reported as failed (no program took it), or as opened.
    void SetOpens(bool opens) { m_opens = opens; }

private:
    Engine::Platform::OpenUrlHandler m_previous;
    std::vector<std::string> m_openedUrls;
    bool m_opens = true;
};

}  // namespace TestSupport
