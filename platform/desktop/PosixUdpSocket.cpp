/*
 * Carries UDP datagrams over one non-blocking IPv4 descriptor and looks host names up on a
 * detached thread. BeginResolve starts a lookup and stores a shared Lookup, PollResolve reads it
 * once its flag is set, and the address that comes out is what SendTo takes. Nothing here waits: a
 * call that cannot finish now returns Pending and the caller tries again later. Addresses and
 * ports are held in host byte order and converted only where they cross into the socket calls.
 */
#include "platform/desktop/PosixUdpSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace Desktop {

// What a resolution thread hands back. The thread holds its own reference, so the socket may
// go away while it runs; `done` is set last, after the answer is written.
struct PosixUdpSocket::Lookup {
    std::string host;
    uint16_t port = 0;
    uint32_t ipv4 = 0;
    bool ok = false;
    std::string error;
    std::atomic<bool> done{false};
};

namespace {

// The code comes in as an argument because building the string may itself change errno.
std::string ErrnoText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

// EINTR counts as "try again" too, so an interrupted call becomes Pending for the caller to repeat
// instead of a loop here.
bool WouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK || code == EINTR; }

}  // namespace

bool PosixUdpSocket::ResolveWithSystem(const std::string& host, uint32_t& ipv4, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Fixing the socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (code != 0) {
        // EAI_SYSTEM says only that the real cause is in errno; the other codes have their own
        // text.
        error = code == EAI_SYSTEM ? ErrnoText("getaddrinfo", errno) : std::string(::gai_strerror(code));
        return false;
    }
    bool ok = false;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
        ipv4 = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        ok = true;
        break;
    }
    ::freeaddrinfo(found);
    if (!ok) error = "no IPv4 address";
    return ok;
}

std::unique_ptr<Engine::IUdpSocket> PosixUdpSocket::Open(std::string& error) {
    return OpenWith(&PosixUdpSocket::ResolveWithSystem, error);
}

std::unique_ptr<PosixUdpSocket> PosixUdpSocket::OpenWith(Resolver resolver, std::string& error) {
    // Both flags are set as the socket is made, so there is no moment in which it could block or
    // leak into a child process.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        error = ErrnoText("socket", errno);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<PosixUdpSocket>(new PosixUdpSocket(fd, std::move(resolver)));
}

PosixUdpSocket::PosixUdpSocket(int fd, Resolver resolver) : m_fd(fd), m_resolver(std::move(resolver)) {}

PosixUdpSocket::~PosixUdpSocket() {
    if (m_fd >= 0) ::close(m_fd);
}

Engine::UdpStatus PosixUdpSocket::BeginResolve(const std::string& host, uint16_t port, std::string& error) {
    // Each call gets a fresh Lookup. A thread from an earlier call still writes to its own one, so
    // a late answer cannot mix with this one.
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    lookup->port = port;
    // A dotted address needs no lookup.
    in_addr literal{};
    if (::inet_pton(AF_INET, host.c_str(), &literal) == 1) {
        lookup->ipv4 = ntohl(literal.s_addr);
        lookup->ok = true;
        // The answer is ready already, but Pending is still returned, so callers have a single
        // path: the next PollResolve gives Done.
        lookup->done = true;
        m_lookup = std::move(lookup);
        return Engine::UdpStatus::Pending;
    }
    try {
        // Captures the lookup and a copy of the resolver, not `this`, which may be gone before the
        // resolver returns. An empty resolver counts as a failed lookup.
        std::thread([lookup, resolver = m_resolver] {
            std::string failure;
            uint32_t ipv4 = 0;
            const bool ok = resolver && resolver(lookup->host, ipv4, failure);
            lookup->ipv4 = ipv4;
            lookup->ok = ok;
            lookup->error = ok ? std::string() : (failure.empty() ? "the name was not found" : failure);
            // The release store pairs with the acquire load in PollResolve: whoever sees true also
            // sees the fields written above.
            lookup->done.store(true, std::memory_order_release);
        }).detach();
    } catch (const std::system_error& e) {
        error = std::string("the resolver could not start: ") + e.what();
        // Drops any earlier lookup, so that a later poll does not return the address of another
        // host.
        m_lookup.reset();
        return Engine::UdpStatus::Failed;
    }
    m_lookup = std::move(lookup);
    return Engine::UdpStatus::Pending;
}

Engine::UdpStatus PosixUdpSocket::PollResolve(Engine::UdpAddress& address, std::string& error) {
    if (!m_lookup) {
        error = "no resolution was begun";
        return Engine::UdpStatus::Failed;
    }
    // No other field may be read before this flag is true, as the thread may still be writing
    // them.
    if (!m_lookup->done.load(std::memory_order_acquire)) return Engine::UdpStatus::Pending;
    if (!m_lookup->ok) {
        error = m_lookup->error;
        return Engine::UdpStatus::Failed;
    }
    // The lookup is kept, so polling again gives the same address until the next BeginResolve.
    address = Engine::UdpAddress{m_lookup->ipv4, m_lookup->port};
    return Engine::UdpStatus::Done;
}

Engine::UdpStatus PosixUdpSocket::SendTo(const Engine::UdpAddress& to, std::span<const uint8_t> datagram,
                                         std::string& error) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(to.port);
    target.sin_addr.s_addr = htonl(to.ipv4);
    // MSG_NOSIGNAL has a failure come back as an error code, not as a SIGPIPE.
    const ssize_t sent = ::sendto(m_fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (sent < 0) {
        const int code = errno;
        if (WouldBlock(code)) return Engine::UdpStatus::Pending;
        error = ErrnoText("sendto", code);
        return Engine::UdpStatus::Failed;
    }
    if (static_cast<std::size_t>(sent) != datagram.size()) {
        error = "sendto: the datagram was cut short";
        return Engine::UdpStatus::Failed;
    }
    return Engine::UdpStatus::Done;
}

Engine::UdpStatus PosixUdpSocket::ReceiveFrom(std::vector<uint8_t>& datagram, Engine::UdpAddress& from,
                                              std::string& error) {
    // Larger than any reply this game expects, so that an oversized datagram shows its size.
    uint8_t buffer[2048];
    sockaddr_in source{};
    socklen_t sourceLength = sizeof source;
    const ssize_t received = ::recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC,
                                        reinterpret_cast<sockaddr*>(&source), &sourceLength);
    // Zero is not an error or an end: UDP allows empty datagrams, which return Done with an empty
    // vector.
    if (received < 0) {
        const int code = errno;
        if (WouldBlock(code)) return Engine::UdpStatus::Pending;
        error = ErrnoText("recvfrom", code);
        return Engine::UdpStatus::Failed;
    }
    // With MSG_TRUNC the result is the datagram's real length; a longer one keeps its size
    // (the rest as zeros), so that a length check still sees it.
    datagram.assign(buffer, buffer + std::min<std::size_t>(static_cast<std::size_t>(received), sizeof buffer));
    // A datagram of 3000 bytes copies 2048 and grows to 3000, the last 952 being zeros.
    if (static_cast<std::size_t>(received) > sizeof buffer) datagram.resize(static_cast<std::size_t>(received));
    from = Engine::UdpAddress{source.sin_family == AF_INET ? ntohl(source.sin_addr.s_addr) : 0u,
                              source.sin_family == AF_INET ? ntohs(source.sin_port) : uint16_t{0}};
    return Engine::UdpStatus::Done;
}

}  // namespace Desktop
