#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/Http.h"

namespace Desktop {

// The desktop HTTP client, over libcurl's multi interface. PostForm only queues the transfer;
// Poll, called once per frame on the main thread (the program adds it to the input stage),
// moves every transfer on as far as it can go without waiting and completes the finished ones,
// so that no frame ever waits for the network (name resolution runs on libcurl's own resolver
// thread). Only the addresses Engine::Http::IsUrlAllowed accepts are used (https, or http to a
// loopback host), the first one and every redirect (at most 5) alike: a redirect elsewhere
// fails the request before anything is sent there. HTTPS always verifies the server's
// certificate and host name against the system's certificate store; answers over
// IHttpClient::kMaxResponseBytes are refused. Destroying the client drops its pending requests
// without completing them. libcurl itself is loaded when the first request is posted, so a run
// that posts none never loads it; when it cannot be loaded (or is older than the one the game
// was built with) every request fails (HttpError::Network) with a sentence naming the library,
// and one warning says so. Main thread only.
class CurlHttpClient final : public Engine::IHttpClient {
public:
    // The libcurl the game was built for.
    static constexpr const char* kLibrary = "libcurl.so.4";
    struct Api;

    // Over the library of that name (the dynamic loader's search applies).
    explicit CurlHttpClient(std::string library = kLibrary);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<Engine::HttpRequest> PostForm(const std::string& url, const Engine::HttpForm& form,
                                                  float timeoutSeconds,
                                                  Engine::HttpRequest::Completion completion) override;

    // Moves the transfers on without waiting; completions run inside this call.
    void Poll();
    // Requests not yet completed.
    std::size_t PendingCount() const { return m_transfers.size(); }

private:
    struct Transfer;
    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user);
    // Loads libcurl and makes the multi handle, the first time; false with `error` set when
    // either cannot be had.
    bool Start(std::string& error);
    std::string m_library;
    const Api* m_curl = nullptr;
    void* m_multi = nullptr;
    std::unordered_map<void*, std::unique_ptr<Transfer>> m_transfers;
};

}  // namespace Desktop
