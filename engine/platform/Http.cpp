#include "engine/platform/Http.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"

namespace Engine {
namespace {

bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void AppendEncoded(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (KeptAsIs(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
}

std::shared_ptr<IHttpClient>& Installed() {
    static std::shared_ptr<IHttpClient> client;
    return client;
}

}  // namespace

std::string HttpForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : m_fields) {
        if (!out.empty()) out.push_back('&');
        AppendEncoded(out, name);
        out.push_back('=');
        AppendEncoded(out, value);
    }
    return out;
}

void HttpRequest::Finish(HttpError failure, long responseCode, std::string text, std::string error) {
    if (m_done) return;
    m_done = true;
    m_failure = failure;
    m_responseCode = responseCode;
    m_text = std::move(text);
    m_error = std::move(error);
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (!completion) return;
    try {
        completion(*this);
    } catch (const std::exception& e) {
        Log::Error("Exception in the completion of an HTTP request to " + m_url + ": " + e.what());
    } catch (...) {
        Log::Error("Exception in the completion of an HTTP request to " + m_url + ": unknown exception");
    }
}

std::shared_ptr<HttpRequest> Http::PostForm(const std::string& url, const HttpForm& form, float timeoutSeconds,
                                            HttpRequest::Completion completion) {
    if (const auto& client = Installed()) return client->PostForm(url, form, timeoutSeconds, std::move(completion));
    auto request = std::make_shared<HttpRequest>(url, std::move(completion));
    MainThreadQueue::Post([request] { request->Finish(HttpError::Network, 0, {}, "No HTTP client"); });
    return request;
}

std::shared_ptr<IHttpClient> Http::SetClient(std::shared_ptr<IHttpClient> client) {
    return std::exchange(Installed(), std::move(client));
}

}  // namespace Engine
