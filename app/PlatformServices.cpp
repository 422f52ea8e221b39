/*
 * Owns the desktop backends and plugs them into the engine's global service slots for as long as
 * the object lives. The constructor fills the slots, adds the frame hook and then publishes the
 * object through Current(); the destructor withdraws the object first, then the hook, then the
 * slots.
 */
#include "app/PlatformServices.h"

#include "engine/platform/Device.h"
#include "engine/platform/Http.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/UdpSocket.h"

#if AL_HAS_DESKTOP
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopUrlOpener.h"
#include "platform/desktop/PosixUdpSocket.h"
#endif

namespace App {
namespace {
// A plain pointer that owns nothing; the constructor and destructor keep it in step with the
// object's life.
PlatformServices* s_current = nullptr;
}  // namespace

struct PlatformServices::Parts {
#if AL_HAS_DESKTOP
    std::shared_ptr<Desktop::CurlHttpClient> http = std::make_shared<Desktop::CurlHttpClient>();
    std::shared_ptr<Desktop::DesktopDevice> device = std::make_shared<Desktop::DesktopDevice>(AL_APP_VERSION);
#endif
    // Zero stands for no hook, as in a build without the desktop backend, and the destructor then
    // removes nothing.
    int pollHook = 0;
};

PlatformServices::PlatformServices(Engine::Runtime& runtime) : m_runtime(runtime), m_parts(std::make_unique<Parts>()) {
#if AL_HAS_DESKTOP
    Engine::Device::SetDevice(m_parts->device);
    Engine::Http::SetClient(m_parts->http);
    Desktop::DesktopUrlOpener().Install();
    Engine::UdpNetwork::SetOpener(&Desktop::PosixUdpSocket::Open);
    // The hook captures its own shared pointer, so the client stays alive while the hook can still
    // run.
    m_parts->pollHook = runtime.AddFrameHook(Engine::FrameStage::Input, [http = m_parts->http] { http->Poll(); });
#endif
    s_current = this;
}

PlatformServices::~PlatformServices() {
    s_current = nullptr;
    if (m_parts->pollHook) m_runtime.RemoveFrameHook(m_parts->pollHook);
#if AL_HAS_DESKTOP
    Engine::Platform::SetOpenUrlHandler({});
    Engine::UdpNetwork::SetOpener({});
    Engine::Http::SetClient(nullptr);
    Engine::Device::SetDevice(nullptr);
#endif
}

PlatformServices* PlatformServices::Current() { return s_current; }

void PlatformServices::WindowOpened([[maybe_unused]] const std::string& rendererName) {
#if AL_HAS_DESKTOP
    m_parts->device->SetGraphicsDeviceName(rendererName);
    m_parts->device->ApplyScreenSleep();
#endif
}

}  // namespace App
