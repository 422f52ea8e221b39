#include "platform/desktop/CurlHttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cctype>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"

namespace Desktop {

// The libcurl calls the client makes, found in the library when the first request is posted:
// a run that posts nothing never loads libcurl and the many libraries it pulls in.
struct CurlHttpClient::Api {
    decltype(&curl_global_init) global_init;
    decltype(&curl_version_info) version_info;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
};

namespace {

// Finds `name` in the library; the first name it lacks is kept in `missing`.
template <class F>
void Bind(void* library, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function && missing.empty()) missing = name;
}

// The calls of `library`, loaded and initialised once per process and kept to its end (libcurl's
// global state outlives any client); null with `error` saying why when it cannot be loaded.
// Main thread.
const CurlHttpClient::Api* LoadApi(const std::string& library, std::string& error) {
    struct Loaded {
        std::unique_ptr<CurlHttpClient::Api> api;
        std::string error;
    };
    static std::map<std::string, Loaded> loaded;
    auto [it, first] = loaded.try_emplace(library);
    if (first) {
        Loaded& entry = it->second;
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            entry.error = "the network library " + library + " could not be loaded (" + (why ? why : "unknown error") + ")";
        } else {
            auto api = std::make_unique<CurlHttpClient::Api>();
            std::string missing;
            Bind(handle, "curl_global_init", api->global_init, missing);
            Bind(handle, "curl_version_info", api->version_info, missing);
            Bind(handle, "curl_easy_init", api->easy_init, missing);
            Bind(handle, "curl_easy_setopt", api->easy_setopt, missing);
            Bind(handle, "curl_easy_getinfo", api->easy_getinfo, missing);
            Bind(handle, "curl_easy_cleanup", api->easy_cleanup, missing);
            Bind(handle, "curl_easy_strerror", api->easy_strerror, missing);
            Bind(handle, "curl_slist_append", api->slist_append, missing);
            Bind(handle, "curl_slist_free_all", api->slist_free_all, missing);
            Bind(handle, "curl_multi_init", api->multi_init, missing);
            Bind(handle, "curl_multi_add_handle", api->multi_add_handle, missing);
            Bind(handle, "curl_multi_remove_handle", api->multi_remove_handle, missing);
            Bind(handle, "curl_multi_perform", api->multi_perform, missing);
            Bind(handle, "curl_multi_info_read", api->multi_info_read, missing);
            Bind(handle, "curl_multi_cleanup", api->multi_cleanup, missing);
            if (!missing.empty()) {
                entry.error = "the network library " + library + " lacks " + missing;
            } else if (api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
                entry.error = "the network library " + library + " could not start";
            } else {
                const curl_version_info_data* version = api->version_info(CURLVERSION_NOW);
                if (version && !(version->features & CURL_VERSION_ASYNCHDNS))
                    Engine::Log::Warning("This libcurl resolves host names synchronously; a slow name server can stall a frame");
                entry.api = std::move(api);
            }
            if (!entry.api) dlclose(handle);
        }
        if (!entry.api) Engine::Log::Warning("No HTTP requests: " + entry.error);
    }
    error = it->second.error;
    return it->second.api.get();
}

// What the socket opener needs of a transfer: its handle, and where it says why it refused.
struct AddressGate {
    const CurlHttpClient::Api* curl = nullptr;
    CURL* easy = nullptr;
    // Why a connection was not made; empty while none was refused.
    std::string refused;
};

// True for an http:// address, the scheme without regard to case.
bool IsPlainHttp(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// True for an address of this machine: 127.0.0.0/8, ::1, or 127.0.0.0/8 mapped into IPv6.
bool IsLoopbackAddress(const curl_sockaddr& address) {
    if (address.family == AF_INET && address.addrlen >= sizeof(sockaddr_in)) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address.addr);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address.family == AF_INET6 && address.addrlen >= sizeof(sockaddr_in6)) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(&address.addr)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&a)) return true;
        return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
    }
    return false;
}

// libcurl's socket opener. Every connection, the first and each redirect's, is for an address
// the game talks to: a redirect to plain http elsewhere is refused before anything is sent,
// and a plain-http connection goes only to an address of this machine, whatever the name
// resolved to or a proxy in between would be.
curl_socket_t OpenAllowedSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto* gate = static_cast<AddressGate*>(user);
    char* url = nullptr;
    long redirects = 0;
    gate->curl->easy_getinfo(gate->easy, CURLINFO_EFFECTIVE_URL, &url);
    gate->curl->easy_getinfo(gate->easy, CURLINFO_REDIRECT_COUNT, &redirects);
    std::string reason;
    if (purpose == CURLSOCKTYPE_IPCXN && (!url || !Engine::Http::IsUrlAllowed(url, reason))) {
        gate->refused = std::string(redirects > 0 ? "The redirect to " : "The address ") + (url ? url : "?") +
                        " is refused: " + (url ? reason : "it is not known");
        return CURL_SOCKET_BAD;
    }
    if (purpose == CURLSOCKTYPE_IPCXN && IsPlainHttp(url) && !IsLoopbackAddress(*address)) {
        gate->refused = std::string(redirects > 0 ? "The redirect to " : "The address ") + url +
                        " is refused: its connection would leave this machine, and plain http is accepted only "
                        "for a loopback address";
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

}  // namespace

struct CurlHttpClient::Transfer {
    std::shared_ptr<Engine::HttpRequest> request;
    AddressGate gate;
    std::string postBody;
    std::string received;
    bool tooLarge = false;
    std::array<char, CURL_ERROR_SIZE> errorText{};
    curl_slist* headers = nullptr;

    explicit Transfer(const Api* curl) { gate.curl = curl; }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (headers) gate.curl->slist_free_all(headers);
    }
};

std::size_t CurlHttpClient::Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->received.size() + bytes > kMaxResponseBytes) {
        transfer->tooLarge = true;
        return 0;  // stops the transfer
    }
    transfer->received.append(data, bytes);
    return bytes;
}

CurlHttpClient::CurlHttpClient(std::string library) : m_library(std::move(library)) {}

CurlHttpClient::~CurlHttpClient() {
    if (!m_curl) return;
    for (auto& [easy, transfer] : m_transfers) {
        m_curl->multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(easy));
        m_curl->easy_cleanup(static_cast<CURL*>(easy));
    }
    m_transfers.clear();
    if (m_multi) m_curl->multi_cleanup(static_cast<CURLM*>(m_multi));
}

bool CurlHttpClient::Start(std::string& error) {
    if (!m_curl) m_curl = LoadApi(m_library, error);
    if (!m_curl) return false;
    if (!m_multi) m_multi = m_curl->multi_init();
    if (!m_multi) error = "libcurl could not start the request";
    return m_multi != nullptr;
}

std::shared_ptr<Engine::HttpRequest> CurlHttpClient::PostForm(const std::string& url, const Engine::HttpForm& form,
                                                              float timeoutSeconds,
                                                              Engine::HttpRequest::Completion completion) {
    auto request = std::make_shared<Engine::HttpRequest>(url, std::move(completion));
    std::string error;
    CURL* easy = Start(error) ? m_curl->easy_init() : nullptr;
    if (!easy) {
        if (error.empty()) error = "libcurl could not start the request";
        // Still completes later, never inside this call.
        Engine::MainThreadQueue::Post([request, error] { request->Finish(Engine::HttpError::Network, 0, {}, error); });
        return request;
    }
    const Api& curl = *m_curl;
    auto transfer = std::make_unique<Transfer>(m_curl);
    transfer->request = request;
    transfer->postBody = form.Encode();
    transfer->gate.easy = easy;
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (IsPlainHttp(url)) {
        // Plain http goes to this machine directly: never to a proxy the environment names,
        // which would carry the form off the machine.
        curl.easy_setopt(easy, CURLOPT_NOPROXY, "*");
        curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    } else {
        // An https transfer may pass a proxy, so it never turns into plain http.
        curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->postBody.size()));
    curl.easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
    // The form goes with the request at once, without waiting for a "100 Continue".
    transfer->headers = curl.slist_append(nullptr, "Expect:");
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText.data());
    curl.easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenAllowedSocket);
    curl.easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &transfer->gate);
    if (timeoutSeconds > 0.0f)
        curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0f + 0.5f));
    curl.multi_add_handle(static_cast<CURLM*>(m_multi), easy);
    m_transfers.emplace(easy, std::move(transfer));
    return request;
}

void CurlHttpClient::Poll() {
    if (m_transfers.empty()) return;
    const Api& curl = *m_curl;
    CURLM* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    curl.multi_perform(multi, &running);
    struct Finished {
        std::unique_ptr<Transfer> transfer;
        CURLcode code;
        long status;
    };
    std::vector<Finished> finished;
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        long status = 0;
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        auto it = m_transfers.find(easy);
        const CURLcode code = message->data.result;
        curl.multi_remove_handle(multi, easy);
        curl.easy_cleanup(easy);
        if (it == m_transfers.end()) continue;
        finished.push_back({std::move(it->second), code, status});
        m_transfers.erase(it);
    }
    // Completions may post new requests; they run once the multi handle is left alone.
    for (Finished& f : finished) {
        Transfer& t = *f.transfer;
        const std::string detail = t.errorText[0] ? std::string(t.errorText.data()) : curl.easy_strerror(f.code);
        if (!t.gate.refused.empty()) {
            t.request->Finish(Engine::HttpError::Network, 0, {}, t.gate.refused);
        } else if (t.tooLarge) {
            t.request->Finish(Engine::HttpError::TooLarge, f.status, {},
                              "The answer is larger than " + std::to_string(kMaxResponseBytes) + " bytes");
        } else if (f.code == CURLE_OPERATION_TIMEDOUT) {
            t.request->Finish(Engine::HttpError::Timeout, 0, {}, "Timed out: " + detail);
        } else if (f.code != CURLE_OK) {
            t.request->Finish(Engine::HttpError::Network, 0, {}, detail);
        } else if (f.status < 200 || f.status > 299) {
            t.request->Finish(Engine::HttpError::Status, f.status, std::move(t.received),
                              "HTTP status " + std::to_string(f.status));
        } else {
            t.request->Finish(Engine::HttpError::None, f.status, std::move(t.received), "");
        }
    }
}

}  // namespace Desktop
