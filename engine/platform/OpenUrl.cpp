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

void Platform::OpenUrl(std::string_view url) {
    std::string text(url);
    if (auto& handler = Handler()) {
        handler(text);
        return;
    }
    Log::Info("Open URL: " + text);
}

Platform::OpenUrlHandler Platform::SetOpenUrlHandler(OpenUrlHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

}  // namespace Engine
