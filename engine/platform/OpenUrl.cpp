/*
 * Passes a URL to one process-wide handler and returns a request that caller and handler share, so
 * a late report still has a live object to write to.
 */
#include "engine/platform/OpenUrl.h"

#include <utility>

#include "engine/core/Log.h"

namespace Engine {
namespace {
Platform::OpenUrlHandler& Handler() {
    static Platform::OpenUrlHandler handler;
    return handler;
}
}  // namespace

std::shared_ptr<OpenUrlRequest> Platform::OpenUrl(std::string_view url) {
    auto request = std::make_shared<OpenUrlRequest>();
    std::string text(url);
    if (auto& handler = Handler()) {
        handler(text, request);
        return request;
    }
    Log::Info("Open URL: " + text);
    // Settled before it is returned, so that no caller polls a Pending that never ends.
    request->Report(false);
    return request;
}

Platform::OpenUrlHandler Platform::SetOpenUrlHandler(OpenUrlHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

}  // namespace Engine
