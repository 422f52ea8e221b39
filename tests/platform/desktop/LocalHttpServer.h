#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace DesktopTest {

// A small HTTP server on 127.0.0.1 for the client's tests, run on its own thread. Each
// connection's request is read whole and recorded; then the server answers with the status
// and body set (or a redirect for the path set with Redirect), or, while holding, keeps the connection open without a word until Release()
// (or its end). A TLS handshake gets a plain-text refusal and is not recorded.
class LocalHttpServer {
public:
    struct Received {
        std::string head;  // request line and headers
        std::string body;
    };

    LocalHttpServer() {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 8);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        Release();
        m_thread.join();
        close(m_listener);
    }

    std::string Url(const std::string& path = "/sync") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    void Answer(int status, std::string body) {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
        m_location.clear();
    }
    // Answers requests whose path starts with `path` with `status` and a Location header
    // pointing at `location`; other paths get the answer set with Answer.
    void Redirect(std::string path, int status, std::string location) {
        std::lock_guard lock(m_mutex);
        m_redirectPath = std::move(path);
        m_redirectStatus = status;
        m_location = std::move(location);
    }
    void Hold() {
        std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    void Release() {
        {
            std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_released.notify_all();
    }
    std::vector<Received> Requests() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    std::size_t RequestCount() const {
        std::lock_guard lock(m_mutex);
        return m_received.size();
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0) continue;
            Handle(connection);
            close(connection);
        }
    }

    void Handle(int connection) {
        std::string data;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        std::size_t wanted = 0;
        while (!m_stop) {
            pollfd readable{connection, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0) continue;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            data.append(buffer, static_cast<std::size_t>(got));
            if (data[0] == 0x16) {
                // A TLS handshake: answer in plain text, as a plain HTTP server does.
                const char reply[] = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n";
                send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
                return;
            }
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                const std::size_t at = data.find("Content-Length: ");
                wanted = at < headEnd ? std::strtoul(data.c_str() + at + 16, nullptr, 10) : 0;
            }
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        }
        if (headEnd == std::string::npos) return;
        int status;
        std::string body;
        std::string extraHeaders;
        {
            std::unique_lock lock(m_mutex);
            m_received.push_back({data.substr(0, headEnd), data.substr(headEnd + 4, wanted)});
            m_released.wait(lock, [this] { return !m_holding || m_stop; });
            if (m_stop) return;
            status = m_status;
            body = m_body;
            const std::size_t pathStart = data.find(' ') + 1;
            if (!m_location.empty() && data.compare(pathStart, m_redirectPath.size(), m_redirectPath) == 0) {
                status = m_redirectStatus;
                body.clear();
                extraHeaders = "Location: " + m_location + "\r\n";
            }
        }
        const std::string response = "HTTP/1.1 " + std::to_string(status) + " Test\r\n" + extraHeaders +
                                     "Content-Length: " + std::to_string(body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + body;
        std::size_t sent = 0;
        while (sent < response.size()) {
            const ssize_t n = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_holding{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    int m_status = 200;
    std::string m_body = "ok";
    std::string m_redirectPath;
    int m_redirectStatus = 0;
    std::string m_location;
    std::vector<Received> m_received;
};

}  // namespace DesktopTest
