#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/UdpSocket.h"

namespace Desktop {

// A non-blocking IPv4 UDP socket over POSIX sockets. Name resolution runs on a thread of its
// own that the socket never waits for: closing the socket (or starting another resolution)
// only drops its interest in the answer, and a slow resolver finishes on its own.
class PosixUdpSocket final : public Engine::IUdpSocket {
public:
    // Looks `host` up; on success fills the IPv4 address (host byte order), else the error
    // text. Runs off the main thread and may block there.
    using Resolver = std::function<bool(const std::string& host, uint32_t& ipv4, std::string& error)>;

    // The system's resolver (getaddrinfo, IPv4 only).
    static bool ResolveWithSystem(const std::string& host, uint32_t& ipv4, std::string& error);
    // An open socket, or null with `error` set; the opener the engine's UdpNetwork takes.
    static std::unique_ptr<Engine::IUdpSocket> Open(std::string& error);
    // As Open, with a resolver of the caller's (tests slow it down).
    static std::unique_ptr<PosixUdpSocket> OpenWith(Resolver resolver, std::string& error);

    ~PosixUdpSocket() override;
    PosixUdpSocket(const PosixUdpSocket&) = delete;
    PosixUdpSocket& operator=(const PosixUdpSocket&) = delete;

    Engine::UdpStatus BeginResolve(const std::string& host, uint16_t port, std::string& error) override;
    Engine::UdpStatus PollResolve(Engine::UdpAddress& address, std::string& error) override;
    Engine::UdpStatus SendTo(const Engine::UdpAddress& to, std::span<const uint8_t> datagram, std::string& error) override;
    Engine::UdpStatus ReceiveFrom(std::vector<uint8_t>& datagram, Engine::UdpAddress& from, std::string& error) override;

private:
    struct Lookup;
    PosixUdpSocket(int fd, Resolver resolver);

    int m_fd = -1;
    Resolver m_resolver;
    std::shared_ptr<Lookup> m_lookup;
};

}  // namespace Desktop
