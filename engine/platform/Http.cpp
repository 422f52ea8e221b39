/*
 * Encodes forms, decides which addresses may be used and hands posts to the installed client.
 * Without a client, PostForm makes a request of its own and queues its failure on the
 * MainThreadQueue. Either way the outcome is meant to reach the caller through
 * HttpRequest::Finish, which records it before it runs the completion.
 */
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
        // A plain char may be signed, and a negative value would index outside kHex. As unsigned
        // bytes, UTF-8 "é" (C3 A9) becomes %C3%A9.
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

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Expects the host in lower case and without a port, with an IPv6 address still in its brackets,
// as IsUrlAllowed prepares it.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 written as four decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    // "127." is the first part; the second begins here.
    int parts = 2;
    int digits = 0;
    for (std::size_t i = 4; i < host.size(); ++i) {
        const char c = host[i];
        if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = 0;
        } else if (IsDigit(c) && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 4 && digits > 0;
}

std::shared_ptr<IHttpClient>& Installed() {
    static std::shared_ptr<IHttpClient> client;
    return client;
}

}  // namespace

std::string HttpForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : m_fields) {
        // Even a field with an empty name and value leaves "=" in out, so out is empty only before
        // the first field.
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
    // Moved to a local, so whatever the completion captured is let go when Finish returns, even if
    // the caller keeps the request.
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
    // Posted instead of finished here, so the completion never runs inside PostForm. The lambda's
    // copy keeps the request alive if the caller drops its own.
    MainThreadQueue::Post([request] { request->Finish(HttpError::Network, 0, {}, "No HTTP client"); });
    return request;
}

bool Http::IsUrlAllowed(const std::string& url, std::string& reason) {
    const std::size_t schemeEnd = url.find("://");
    const std::string scheme = schemeEnd == std::string::npos ? "" : Lower(url.substr(0, schemeEnd));
    if (scheme == "https") {
        if (url.size() > schemeEnd + 3) return true;
        reason = "the address has no host";
        return false;
    }
    if (scheme != "http") {
        reason = "only https addresses are used";
        return false;
    }
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", hostStart);
    const std::string authority =
        Lower(url.substr(hostStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - hostStart));
    std::string host = authority;
    // With user information the host stands after the "@": cutting "localhost:80@other" at its
    // colon would give "localhost", so such an address is refused.
    if (authority.find('@') == std::string::npos) {
        // An IPv6 address has colons of its own, so it is cut after the "]". Without a closing
        // bracket the host becomes empty and is refused.
        if (!host.empty() && host.front() == '[') {
            const std::size_t close = host.find(']');
            host = close == std::string::npos ? "" : host.substr(0, close + 1);
        } else if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
            host = host.substr(0, colon);
        }
        if (IsLoopbackHost(host)) return true;
    }
    reason = "plain http is accepted only for a loopback address";
    return false;
}

std::shared_ptr<IHttpClient> Http::SetClient(std::shared_ptr<IHttpClient> client) {
    return std::exchange(Installed(), std::move(client));
}

}  // namespace Engine
