#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Http.h"
#include "engine/platform/MainThreadQueue.h"

namespace TestSupport {

// Stands in for the HTTP client while it lives: every request is recorded and stays pending
// until the test answers it; the answer arrives like a real one, at the next drain of the
// main-thread queue (the next frame). The client found at construction is put back at
// destruction.
class FakeHttpClient {
public:
    struct Sent {
        std::string url;
        std::vector<std::pair<std::string, std::string>> fields;
        float timeoutSeconds = 0.0f;
        std::shared_ptr<Engine::HttpRequest> request;
    };

    FakeHttpClient() : m_client(std::make_shared<Impl>()) { m_previous = Engine::Http::SetClient(m_client); }
    ~FakeHttpClient() { Engine::Http::SetClient(std::move(m_previous)); }
    FakeHttpClient(const FakeHttpClient&) = delete;
    FakeHttpClient& operator=(const FakeHttpClient&) = delete;

    // Every request posted since construction, in order.
    const std::vector<Sent>& Requests() const { return m_client->sent; }
    std::size_t PendingCount() const {
        std::size_t n = 0;
        for (const Sent& s : m_client->sent) n += s.request->IsDone() ? 0 : 1;
        return n;
    }

    // Answers request `index` with a status and body; a status outside 200..299 is an error.
    void Respond(std::size_t index, long status, std::string body = "") {
        auto request = m_client->sent.at(index).request;
        const bool ok = status >= 200 && status <= 299;
        Engine::MainThreadQueue::Post([request, status, ok, body = std::move(body)] {
            request->Finish(ok ? Engine::HttpError::None : Engine::HttpError::Status, status, body,
                            ok ? "" : "HTTP status " + std::to_string(status));
        });
    }
    // Fails request `index` without an answer.
    void Fail(std::size_t index, Engine::HttpError failure = Engine::HttpError::Network,
              std::string error = "Could not connect") {
        auto request = m_client->sent.at(index).request;
        Engine::MainThreadQueue::Post(
            [request, failure, error = std::move(error)] { request->Finish(failure, 0, {}, error); });
    }

private:
    struct Impl final : Engine::IHttpClient {
        std::vector<Sent> sent;
        std::shared_ptr<Engine::HttpRequest> PostForm(const std::string& url, const Engine::HttpForm& form,
                                                      float timeoutSeconds,
                                                      Engine::HttpRequest::Completion completion) override {
            auto request = std::make_shared<Engine::HttpRequest>(url, std::move(completion));
            sent.push_back({url, form.Fields(), timeoutSeconds, request});
            return request;
        }
    };
    std::shared_ptr<Impl> m_client;
    std::shared_ptr<Engine::IHttpClient> m_previous;
};

}  // namespace TestSupport
