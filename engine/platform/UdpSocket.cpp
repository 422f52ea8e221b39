/*
 * Holds the one installed factory for datagram sockets and creates sockets through it, and formats
 * addresses as text.
 */
#include "engine/platform/UdpSocket.h"

#include <utility>

namespace Engine {
namespace {
UdpNetwork::Opener& InstalledOpener() {
    static UdpNetwork::Opener opener;
    return opener;
}
}  // namespace

std::string UdpAddress::ToText() const {
    // The highest byte is printed first; it needs no mask, since the shift leaves just eight bits.
    return std::to_string(ipv4 >> 24) + "." + std::to_string((ipv4 >> 16) & 0xFF) + "." +
           std::to_string((ipv4 >> 8) & 0xFF) + "." + std::to_string(ipv4 & 0xFF) + ":" + std::to_string(port);
}

bool UdpNetwork::Available() { return static_cast<bool>(InstalledOpener()); }

std::unique_ptr<IUdpSocket> UdpNetwork::Open(std::string& error) {
    if (!InstalledOpener()) {
        error = "this device has no network";
        return nullptr;
    }
    std::unique_ptr<IUdpSocket> socket = InstalledOpener()(error);
    // Fills in a reason when the opener gave none, so a null result comes with an error text.
    if (!socket && error.empty()) error = "the socket could not be opened";
    return socket;
}

UdpNetwork::Opener UdpNetwork::SetOpener(Opener opener) { return std::exchange(InstalledOpener(), std::move(opener)); }

}  // namespace Engine
