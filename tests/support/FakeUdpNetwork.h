#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/UdpSocket.h"

namespace TestSupport {

// Stands in for the device's network while it lives: sockets opened through
// Engine::UdpNetwork follow a script per host name, and every call is counted. The opener
// found at construction is put back at destruction.
//
// A scripted host resolves (after `resolvePolls` pending polls) to its address, or fails with
// `resolveError`; a request sent to an address is handed to that host's `answer`, whose
// datagrams arrive after `afterPolls` pending receive polls each. Names without a script fail
// to resolve.
class FakeUdpNetwork {
public:
    struct Datagram {
        std::vector<uint8_t> bytes;
        // The sender; the host's own address when absent.
        std::optional<Engine::UdpAddress> from;
        int afterPolls = 0;
    };
    struct Host {
        std::optional<Engine::UdpAddress> address;
        std::string resolveError = "Name or service not known";
        int resolvePolls = 0;
        std::string sendError;
        // The datagrams that answer one request; none leaves the client waiting.
        std::function<std::vector<Datagram>(const std::vector<uint8_t>& request)> answer;
    };
    // What the fake saw, in order.
    struct Sent {
        Engine::UdpAddress to;
        std::vector<uint8_t> bytes;
    };

    FakeUdpNetwork() {
        m_previous = Engine::UdpNetwork::SetOpener([this](std::string& error) -> std::unique_ptr<Engine::IUdpSocket> {
            ++calls;
            if (!openError.empty()) {
                error = openError;
                return nullptr;
            }
            ++opened;
            return std::make_unique<Socket>(*this);
        });
    }
    ~FakeUdpNetwork() { Engine::UdpNetwork::SetOpener(std::move(m_previous)); }
    FakeUdpNetwork(const FakeUdpNetwork&) = delete;
    FakeUdpNetwork& operator=(const FakeUdpNetwork&) = delete;

    void SetHost(const std::string& name, Host host) { m_hosts[name] = std::move(host); }

    // Set to make every open fail with this text.
    std::string openError;
    int opened = 0;
    int closed = 0;
    // Every call made to the network: opens and socket calls.
    int calls = 0;
    std::vector<std::string> resolved;
    std::vector<Sent> sent;

    int OpenSockets() const { return opened - closed; }

private:
    class Socket final : public Engine::IUdpSocket {
    public:
        explicit Socket(FakeUdpNetwork& network) : m_network(network) {}
        ~Socket() override { ++m_network.closed; }

        Engine::UdpStatus BeginResolve(const std::string& host, uint16_t port, std::string&) override {
            ++m_network.calls;
            m_network.resolved.push_back(host);
            m_name = host;
            m_port = port;
            m_resolvePolls = 0;
            return Engine::UdpStatus::Pending;
        }
        Engine::UdpStatus PollResolve(Engine::UdpAddress& address, std::string& error) override {
            ++m_network.calls;
            const auto found = m_network.m_hosts.find(m_name);
            if (found == m_network.m_hosts.end()) {
                error = "Name or service not known";
                return Engine::UdpStatus::Failed;
            }
            if (m_resolvePolls++ < found->second.resolvePolls) return Engine::UdpStatus::Pending;
            if (!found->second.address) {
                error = found->second.resolveError;
                return Engine::UdpStatus::Failed;
            }
            address = Engine::UdpAddress{found->second.address->ipv4, m_port};
            return Engine::UdpStatus::Done;
        }
        Engine::UdpStatus SendTo(const Engine::UdpAddress& to, std::span<const uint8_t> datagram,
                                 std::string& error) override {
            ++m_network.calls;
            std::vector<uint8_t> bytes(datagram.begin(), datagram.end());
            m_network.sent.push_back({to, bytes});
            for (auto& [name, host] : m_network.m_hosts) {
                if (!host.address || host.address->ipv4 != to.ipv4) continue;
                if (!host.sendError.empty()) {
                    error = host.sendError;
                    return Engine::UdpStatus::Failed;
                }
                if (!host.answer) break;
                for (Datagram& reply : host.answer(bytes)) {
                    if (!reply.from) reply.from = to;
                    m_inbox.push_back(std::move(reply));
                }
                break;
            }
            return Engine::UdpStatus::Done;
        }
        Engine::UdpStatus ReceiveFrom(std::vector<uint8_t>& datagram, Engine::UdpAddress& from, std::string&) override {
            ++m_network.calls;
            if (m_inbox.empty()) return Engine::UdpStatus::Pending;
            if (m_inbox.front().afterPolls-- > 0) return Engine::UdpStatus::Pending;
            datagram = std::move(m_inbox.front().bytes);
            from = *m_inbox.front().from;
            m_inbox.erase(m_inbox.begin());
            return Engine::UdpStatus::Done;
        }

    private:
        FakeUdpNetwork& m_network;
        std::string m_name;
        uint16_t m_port = 0;
        int m_resolvePolls = 0;
        std::vector<Datagram> m_inbox;
    };

    Engine::UdpNetwork::Opener m_previous;
    std::map<std::string, Host> m_hosts;
};

}  // namespace TestSupport
