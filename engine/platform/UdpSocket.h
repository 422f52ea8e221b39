#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// An IPv4 address and port, both in host byte order.
struct UdpAddress {
    uint32_t ipv4 = 0;
    uint16_t port = 0;

    // "a.b.c.d:port".
    std::string ToText() const;
    friend bool operator==(const UdpAddress&, const UdpAddress&) = default;
};

// The state of a step of a non-blocking socket: still under way, finished, or failed (with a
// description of the cause in the error text).
enum class UdpStatus { Pending, Done, Failed };

// A non-blocking IPv4 datagram socket. No call waits for the network: work that takes time
// (name resolution, a datagram yet to arrive) reports Pending and is asked again later, once
// per frame. Main thread only. Destroying the socket closes it at once, also in the middle of
// a resolution, without waiting for anything.
class IUdpSocket {
public:
    virtual ~IUdpSocket() = default;

    // Starts resolving `host` (a name or a dotted address) to an IPv4 address off the main
    // thread; the port is the one the address will carry. Failed when it cannot start.
    virtual UdpStatus BeginResolve(const std::string& host, uint16_t port, std::string& error) = 0;
    // Done, with `address` set, once the resolution begun last has found an address.
    virtual UdpStatus PollResolve(UdpAddress& address, std::string& error) = 0;
    // Sends one datagram; Pending when the socket cannot take it now (ask again).
    virtual UdpStatus SendTo(const UdpAddress& to, std::span<const uint8_t> datagram, std::string& error) = 0;
    // Done with one received datagram, whole, and the address it came from; Pending when none
    // has arrived.
    virtual UdpStatus ReceiveFrom(std::vector<uint8_t>& datagram, UdpAddress& from, std::string& error) = 0;
};

// Where sockets come from. The desktop backend installs its opener at start-up; tests install
// a scripted fake (tests/support/FakeUdpNetwork.h). Without an opener the device has no
// network: Available is false and Open fails.
class UdpNetwork {
public:
    using Opener = std::function<std::unique_ptr<IUdpSocket>(std::string& error)>;

    static bool Available();
    // A new socket, or null with `error` set.
    static std::unique_ptr<IUdpSocket> Open(std::string& error);
    // Installs the opener and returns the one it replaces, so that a fake can put it back.
    static Opener SetOpener(Opener opener);
};

}  // namespace Engine
