#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// The text fields of an HTML form, in the order they were added; posted as
// application/x-www-form-urlencoded.
class HttpForm {
public:
    void AddField(std::string name, std::string value) { m_fields.emplace_back(std::move(name), std::move(value)); }
    // Integers are sent as decimal text.
    void AddField(std::string name, int64_t value) { AddField(std::move(name), std::to_string(value)); }
    void AddField(std::string name, int value) { AddField(std::move(name), static_cast<int64_t>(value)); }
    void AddField(std::string name, const char* value) { AddField(std::move(name), std::string(value)); }

    const std::vector<std::pair<std::string, std::string>>& Fields() const { return m_fields; }
    // name=value pairs joined by "&"; in names and values letters, digits and "-._~" stay,
    // a space becomes "+" and every other byte (UTF-8 included) becomes %XX (upper case).
    std::string Encode() const;

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

// Why a request failed.
enum class HttpError {
    None,
    // No answer: the name did not resolve, the connection was refused or broke, TLS failed
    // (certificates are always verified), the URL was refused (only http and https are used).
    Network,
    // No complete answer within the request's time-out.
    Timeout,
    // The server answered with a status outside 200..299.
    Status,
    // The answer was larger than the client accepts (IHttpClient::kMaxResponseBytes).
    TooLarge,
    // The client dropped the request (it was shut down).
    Cancelled,
};

// One request and, once IsDone(), its outcome. Shared between the caller, who may poll it
// (a routine can wait until IsDone()), and the client that carries it.
class HttpRequest {
public:
    using Completion = std::function<void(const HttpRequest&)>;

    HttpRequest(std::string url, Completion completion) : m_url(std::move(url)), m_completion(std::move(completion)) {}

    const std::string& Url() const { return m_url; }
    bool IsDone() const { return m_done; }
    // True when done with any failure: no answer, a time-out or a status outside 200..299.
    bool IsError() const { return m_failure != HttpError::None; }
    HttpError Failure() const { return m_failure; }
    // The answer's status code; 0 when there was no answer.
    long ResponseCode() const { return m_responseCode; }
    // A sentence saying what failed; "" for a success.
    const std::string& Error() const { return m_error; }
    // The answer's body (also for an error status).
    const std::string& Text() const { return m_text; }

    // Called once, on the main thread, by the client that carries the request: records the
    // outcome and runs the completion. An exception from the completion is logged as an error
    // ("Exception in the completion of an HTTP request to <url>: ..."). Later calls do nothing.
    void Finish(HttpError failure, long responseCode, std::string text, std::string error);

private:
    std::string m_url;
    Completion m_completion;
    bool m_done = false;
    HttpError m_failure = HttpError::None;
    long m_responseCode = 0;
    std::string m_text;
    std::string m_error;
};

// Carries HTTP requests without ever blocking the frame: PostForm returns at once and the
// outcome arrives later, on the main thread during a frame, never inside PostForm. The desktop
// backend implements it over libcurl (platform/desktop/CurlHttpClient.h); tests install
// tests/support/FakeHttpClient.h.
class IHttpClient {
public:
    static constexpr std::size_t kMaxResponseBytes = 1024 * 1024;

    virtual ~IHttpClient() = default;
    // Posts form to url (http or https). timeoutSeconds bounds the whole exchange; 0 or less
    // means none. completion (may be empty) runs once with the finished request, unless the
    // client is destroyed first.
    virtual std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm& form, float timeoutSeconds,
                                                  HttpRequest::Completion completion) = 0;
};

// The game's HTTP client. Without an installed client every request fails (HttpError::Network,
// "No HTTP client") at the next drain of the MainThreadQueue. Main thread.
class Http {
public:
    // The addresses the game talks to, the first one and every redirect alike: https, or plain
    // http to a loopback host (127.x.x.x, localhost, [::1]) without user information. False
    // with `reason` set otherwise.
    static bool IsUrlAllowed(const std::string& url, std::string& reason);

    static std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm& form, float timeoutSeconds = 0.0f,
                                                 HttpRequest::Completion completion = {});
    // Installs client and returns the one it replaces; null returns to none.
    static std::shared_ptr<IHttpClient> SetClient(std::shared_ptr<IHttpClient> client);
};

}  // namespace Engine
