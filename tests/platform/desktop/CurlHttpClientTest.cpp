/*
 * Drives the libcurl client against HTTP servers on the loopback address and checks what arrives
 * there and what the request object reports. Posting returns an unfinished request; the tests then
 * poll the client until the request is done, and the completion callback runs on the way. Server
 * answers, holds and redirects are set before the post they are meant for, and the server's count
 * of requests shows whether anything was sent at all. The last tests cover a library that cannot
 * be loaded and a client polled from the runtime's frame loop.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LocalHttpServer.h"
#include "engine/core/Runtime.h"
#include "engine/platform/MainThreadQueue.h"
#include "platform/desktop/CurlHttpClient.h"
#include "support/LogCapture.h"

using namespace Engine;
using Desktop::CurlHttpClient;
using DesktopTest::LocalHttpServer;

namespace {

// Polls like the frame loop does, a few milliseconds apart, until the request is done; the
// bound only keeps a broken client from hanging the suite.
int PollUntilDone(CurlHttpClient& client, const HttpRequest& request, int maxPolls = 2000) {
    // The sleeps alone add up to about ten seconds at the default bound (2000 polls of 5 ms).
    // Running out of polls is not reported here, so callers check IsDone or the response
    // themselves.
    int polls = 0;
    while (!request.IsDone() && polls < maxPolls) {
        client.Poll();
        ++polls;
        if (!request.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return polls;
}

// The fields cover the encoding cases: plain hex, text with spaces and parentheses, a number, and
// an empty value that must still be sent as a key.
HttpForm HeartbeatLikeForm() {
    HttpForm form;
    form.AddField("native_id", "00112233445566778899aabbccddeeff");
    form.AddField("os_version", "Linux 6.1 (Test)");
    form.AddField("memory", 8192);
    form.AddField("installer", "");
    return form;
}

TEST(CurlHttpClientTest, PostsTheFormAndCompletesOnlyInAPoll) {
    LocalHttpServer server;
    server.Answer(200, "thanks");
    CurlHttpClient client;
    int calls = 0;
    // The callback captures a local by reference, which holds because the client is polled and
    // destroyed within this test.
    auto request = client.PostForm(server.Url(), HeartbeatLikeForm(), 10.0f, [&](const HttpRequest&) { ++calls; });
    EXPECT_FALSE(request->IsDone()) << "never inside the call";
    EXPECT_EQ(calls, 0);
    // The transfer moves forward in these polls, on this thread, so the counter the callback
    // changes needs no lock.
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(request->IsError()) << request->Error();
    EXPECT_EQ(request->Failure(), HttpError::None);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "thanks");
    EXPECT_EQ(request->Error(), "");
    // A finished request must also leave the client's pending list, or the list would grow with
    // every post.
    EXPECT_EQ(client.PendingCount(), 0u);

    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].head.starts_with("POST /sync HTTP/1.1\r\n")) << received[0].head;
    EXPECT_NE(received[0].head.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    // Fields keep the order in which they were added. In "Linux 6.1 (Test)" the spaces become plus
    // signs and the parentheses %28 and %29, while the empty installer ends the body as
    // "installer=".
    EXPECT_EQ(received[0].body,
              "native_id=00112233445566778899aabbccddeeff&os_version=Linux+6.1+%28Test%29&memory=8192&installer=");
}

TEST(CurlHttpClientTest, LargeFormGoesOutWithoutWaitingForAContinue) {
    LocalHttpServer server;
    CurlHttpClient client;
    HttpForm form;
    // libcurl can announce a larger POST body with "Expect: 100-continue" and then pause for the
    // server's go-ahead. A body of 4004 bytes, "gpu=" and 4000 letters, is there to bring that out
    // if the header is not suppressed.
    form.AddField("gpu", std::string(4000, 'g'));
    auto request = client.PostForm(server.Url(), form, 10.0f, {});
    PollUntilDone(client, *request);
    EXPECT_EQ(request->ResponseCode(), 200);
    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].head.find("Expect:"), std::string::npos) << received[0].head;
    EXPECT_EQ(received[0].body, "gpu=" + std::string(4000, 'g'));
}

TEST(CurlHttpClientTest, ErrorStatusesAreErrorsWithTheirCodeAndBody) {
    // Any 2xx code counts as success, hence 204 and 299 beside the usual 200, while 400 and above
    // are errors.
    const std::vector<std::pair<int, bool>> cases = {{204, false}, {299, false}, {400, true}, {404, true},
                                                     {500, true},  {503, true}};
    LocalHttpServer server;
    CurlHttpClient client;
    for (auto [status, isError] : cases) {
        // A 204 answer has no body by definition, so it gets an empty text.
        server.Answer(status, status == 204 ? "" : "body " + std::to_string(status));
        auto request = client.PostForm(server.Url(), HeartbeatLikeForm(), 10.0f, {});
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->IsDone()) << status;
        EXPECT_EQ(request->ResponseCode(), status);
        EXPECT_EQ(request->IsError(), isError) << status;
        EXPECT_EQ(request->Failure(), isError ? HttpError::Status : HttpError::None) << status;
        // An error status still delivers the server's body in Text, while Error holds a sentence
        // built from the code, such as "HTTP status 404".
        if (isError) {
            EXPECT_EQ(request->Error(), "HTTP status " + std::to_string(status));
            EXPECT_EQ(request->Text(), "body " + std::to_string(status));
        }
    }
}

TEST(CurlHttpClientTest, PollsReturnWhileTheServerThinksAndTheAnswerComesLater) {
    LocalHttpServer server;
    // Holding the answer keeps the request open for as long as the test wants; the 30-second limit
    // below is long enough not to end it first.
    server.Hold();
    CurlHttpClient client;
    auto request = client.PostForm(server.Url(), HeartbeatLikeForm(), 30.0f, {});
    int polls = 0;
    // The request needs polls to go out, so the loop watches the server's count and not IsDone,
    // which cannot turn true while the answer is held.
    while (server.RequestCount() == 0 && polls < 2000) {
        client.Poll();
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.RequestCount(), 1u) << "the request went out";
    // Release is called on this same thread further down, so a Poll that waited for the answer
    // would stall here until the time limit.
    for (int i = 0; i < 10; ++i) client.Poll();
    EXPECT_FALSE(request->IsDone()) << "the frames go on while the server holds its answer";
    server.Release();
    PollUntilDone(client, *request);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->ResponseCode(), 200);
}

TEST(CurlHttpClientTest, ServerThatNeverAnswersTimesOut) {
    LocalHttpServer server;
    server.Hold();
    CurlHttpClient client;
    // The limit is given in seconds: 0.3 is long enough for the first poll to find the request
    // still open and short enough to expire well within the polling bound.
    auto request = client.PostForm(server.Url(), HeartbeatLikeForm(), 0.3f, {});
    client.Poll();
    EXPECT_FALSE(request->IsDone());
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Failure(), HttpError::Timeout);
    EXPECT_TRUE(request->IsError());
    // Zero stands for no HTTP answer at all, which tells a timeout apart from an error status sent
    // by the server.
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_TRUE(request->Error().starts_with("Timed out: ")) << request->Error();
}

TEST(CurlHttpClientTest, RefusedConnectionAndRefusedUrlsFailWithoutAnAnswer) {
    // A bound socket that does not listen refuses every connection to its port.
    const int closedPort = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero in the cleared address, so bind picks a free one and getsockname reads
    // back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(closedPort, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(closedPort, reinterpret_cast<sockaddr*>(&address), &length);
    // The port comes back in network byte order and has to be converted before it is printed into
    // the URL.
    const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/sync";

    LocalHttpServer plain;
    // Dropping the first four characters, "http", and putting "https" in front keeps the host,
    // port and path, so a TLS handshake meets a server that speaks plain HTTP.
    const std::string tlsToAPlainServer = "https" + plain.Url().substr(4);
    CurlHttpClient client;
    // The five URLs fail for different reasons (no listener, no TLS, two schemes that are not
    // HTTP, no valid URL) but must look alike to the caller: a later completion, a Network
    // failure, code 0 and some error text.
    for (const std::string& url : {refused, tlsToAPlainServer, std::string("file:///etc/passwd"),
                                   std::string("ftp://127.0.0.1/x"), std::string("not a url")}) {
        bool completed = false;
        auto request = client.PostForm(url, HeartbeatLikeForm(), 10.0f, [&](const HttpRequest&) { completed = true; });
        EXPECT_FALSE(request->IsDone()) << url;
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->IsDone()) << url;
        EXPECT_TRUE(completed) << url;
        EXPECT_EQ(request->Failure(), HttpError::Network) << url;
        EXPECT_EQ(request->ResponseCode(), 0) << url;
        EXPECT_FALSE(request->Error().empty()) << url;
    }
    EXPECT_EQ(plain.RequestCount(), 0u) << "no plain-text form went to the https address";
    // The socket stays bound until all URLs are tried, so that no other program can take the port
    // and start answering on it.
    close(closedPort);
}

TEST(CurlHttpClientTest, ARedirectKeepsTheFirstAddressesRuleAndPlainHttpGoesOnlyToLoopback) {
    LocalHttpServer server;
    CurlHttpClient client;
    const std::string port = std::to_string(std::stoi(server.Url().substr(17)));
    // To loopback, by name: followed, and the form goes along (307 keeps the method and body).
    server.Redirect("/sync", 307, "http://localhost:" + port + "/moved");
    auto followed = client.PostForm(server.Url(), HeartbeatLikeForm(), 10.0f, {});
    PollUntilDone(client, *followed);
    ASSERT_TRUE(followed->IsDone());
    EXPECT_EQ(followed->ResponseCode(), 200) << followed->Error();
    auto received = server.Requests();
    // One post makes two entries here: the first address, then the redirect's target.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[1].head.starts_with("POST /moved HTTP/1.1\r\n")) << received[1].head;
    EXPECT_EQ(received[1].body, received[0].body);

    // To plain http elsewhere (an address kept for documentation, never routed): refused
    // before anything goes there, whatever the redirect's status.
    for (int status : {301, 302, 303, 307, 308}) {
        // This replaces the redirect of /sync set earlier, so one server serves all five statuses.
        server.Redirect("/sync", status, "http://192.0.2.1:8080/collect");
        auto refused = client.PostForm(server.Url(), HeartbeatLikeForm(), 10.0f, {});
        PollUntilDone(client, *refused);
        ASSERT_TRUE(refused->IsDone()) << status;
        EXPECT_EQ(refused->Failure(), HttpError::Network) << status;
        // The redirect's own status is not passed on as the response code; a caller sees 0, as for
        // any request without a final answer.
        EXPECT_EQ(refused->ResponseCode(), 0) << status;
        EXPECT_EQ(refused->Error(), "The redirect to http://192.0.2.1:8080/collect is refused: plain http is accepted "
                                    "only for a loopback address")
            << status;
    }
    // The followed redirect made two requests and the five refused ones made one each: 2 + 5 = 7.
    EXPECT_EQ(server.RequestCount(), 7u) << "only the first address of each was asked";
}

// Sets the proxy variables of the environment for one test and puts them back after it.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& proxy) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The old value is copied into a string before setenv runs, because the pointer from
            // getenv may no longer be valid once the variable changes. An unset variable is saved
            // as nullopt.
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::setenv(name, proxy.c_str(), 1);
        }
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
    }
    ~ProxyEnvironment() {
        // A variable that was unset is removed again and not left as an empty string, which is a
        // different state for programs that read it.
        for (const auto& [name, value] : m_saved) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }

private:
    // The plain-http name appears in lower case only, the one form libcurl reads for that scheme.
    static constexpr const char* kNames[] = {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"};
    // The names point to string literals, so keeping the bare pointers is enough; the values are
    // owned copies.
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// A proxy the environment names never sees a plain-http form: plain http goes to this machine
// directly, whatever the proxy is.
TEST(CurlHttpClientTest, PlainHttpGoesToLoopbackDirectlyAndNeverThroughAProxy) {
    LocalHttpServer proxy;
    proxy.Answer(200, "proxied");
    LocalHttpServer server;
    server.Answer(200, "direct");
    const std::string port = std::to_string(std::stoi(server.Url().substr(17)));
    CurlHttpClient client;
    // The first proxy works and would answer "proxied"; the second address leads nowhere, so going
    // through it would fail. Both mistakes would therefore show in the checks below.
    for (const std::string& proxyUrl : {proxy.Url(""), std::string("http://192.0.2.1:8080")}) {
        // Living inside the loop body, this restores the variables before the next proxy is set,
        // and also when a failed ASSERT leaves the test early.
        const ProxyEnvironment environment(proxyUrl);
        for (const std::string& url : {server.Url(), "http://localhost:" + port + "/sync"}) {
            auto request = client.PostForm(url, HeartbeatLikeForm(), 10.0f, {});
            PollUntilDone(client, *request);
            ASSERT_TRUE(request->IsDone()) << proxyUrl << " " << url;
            EXPECT_EQ(request->ResponseCode(), 200) << proxyUrl << " " << url << ": " << request->Error();
            EXPECT_EQ(request->Text(), "direct") << proxyUrl << " " << url;
        }
    }
    EXPECT_EQ(proxy.RequestCount(), 0u);
    // Two proxy settings times two spellings of the loopback host make four direct requests.
    EXPECT_EQ(server.RequestCount(), 4u);
}

// The refusal reaches the caller the same way as a network failure: the post returns an open
// request, and a later poll finishes it with the reason.
TEST(CurlHttpClientTest, AnAddressTheRuleRefusesIsNotAsked) {
    CurlHttpClient client;
    auto request = client.PostForm("http://192.0.2.1:8080/sync", HeartbeatLikeForm(), 10.0f, {});
    EXPECT_FALSE(request->IsDone()) << "never inside the call";
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Failure(), HttpError::Network);
    EXPECT_EQ(request->Error(),
              "The address http://192.0.2.1:8080/sync is refused: plain http is accepted only for a loopback address");
}

TEST(CurlHttpClientTest, AnswerLargerThanTheLimitIsRefused) {
    LocalHttpServer server;
    // One byte over the limit is the smallest answer that must be refused.
    server.Answer(200, std::string(IHttpClient::kMaxResponseBytes + 1, 'x'));
    CurlHttpClient client;
    auto request = client.PostForm(server.Url(), HeartbeatLikeForm(), 10.0f, {});
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Failure(), HttpError::TooLarge);
    // The part received before the limit was passed is not handed out, so a caller cannot mistake
    // a cut-off text for a full answer.
    EXPECT_TRUE(request->Text().empty());
}

TEST(CurlHttpClientTest, CompletionMayPostTheNextRequestAndDestroyingDropsPendingOnes) {
    LocalHttpServer server;
    CurlHttpClient client;
    std::shared_ptr<HttpRequest> next;
    // The callback posts again on the client that is just running Poll, so the client must allow
    // its list of requests to change while it completes one.
    auto first = client.PostForm(server.Url(), HeartbeatLikeForm(), 10.0f, [&](const HttpRequest&) {
        next = client.PostForm(server.Url("/again"), HeartbeatLikeForm(), 10.0f, {});
    });
    PollUntilDone(client, *first);
    ASSERT_TRUE(next);
    PollUntilDone(client, *next);
    EXPECT_EQ(next->ResponseCode(), 200);
    EXPECT_EQ(server.RequestCount(), 2u);

    server.Hold();
    bool called = false;
    // Declared outside the block so that the request object outlives its client and can still be
    // examined.
    std::shared_ptr<HttpRequest> dropped;
    {
        CurlHttpClient shortLived;
        dropped = shortLived.PostForm(server.Url(), HeartbeatLikeForm(), 10.0f, [&](const HttpRequest&) { called = true; });
        // One poll gets the transfer under way, so the destructor meets a started request and not
        // merely a queued one.
        shortLived.Poll();
    }
    EXPECT_FALSE(called);
    // A dropped request stays unfinished for good: code that waits for IsDone must not outlive the
    // client without a bound of its own.
    EXPECT_FALSE(dropped->IsDone());
    server.Release();
}

// libcurl is loaded when the first request is posted. Without it the game goes on: each request
// fails later (never inside the call) with a sentence naming the library, and one warning says so.
TEST(CurlHttpClientTest, WithoutItsLibraryEveryRequestFailsLaterNamingIt) {
    TestSupport::LogCapture log;
    // Entries left in this shared queue by earlier tests would otherwise run in the Drain below.
    MainThreadQueue::Clear();
    CurlHttpClient client("libcurl-not-installed.so.4");
    std::vector<std::shared_ptr<HttpRequest>> requests;
    int completions = 0;
    for (int i = 0; i < 2; ++i)
        requests.push_back(client.PostForm("https://127.0.0.1/sync", HeartbeatLikeForm(), 10.0f,
                                           [&](const HttpRequest&) { ++completions; }));
    EXPECT_FALSE(requests[0]->IsDone()) << "never inside the call";
    // No transfer exists without the library, so nothing counts as pending even though both
    // requests are still open.
    EXPECT_EQ(client.PendingCount(), 0u);
    client.Poll();
    MainThreadQueue::Drain();
    EXPECT_EQ(completions, 2);
    for (const auto& request : requests) {
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Failure(), HttpError::Network);
        // The text in the parentheses is the reason the library failed to load; it differs between
        // systems and is left unchecked.
        EXPECT_TRUE(request->Error().starts_with("the network library libcurl-not-installed.so.4 could not be loaded ("))
            << request->Error();
    }
    ASSERT_EQ(log.Warnings().size(), 1u) << "one warning, however many requests";
    EXPECT_TRUE(log.Warnings()[0].starts_with("No HTTP requests: the network library libcurl-not-installed.so.4"))
        << log.Warnings()[0];
}

TEST(CurlHttpClientTest, InTheFrameLoopTheInstalledClientCompletesDuringAFrame) {
    TestSupport::LogCapture log;
    Runtime runtime;
    LocalHttpServer server;
    auto client = std::make_shared<CurlHttpClient>();
    // The installed client is global state, so the previous one is kept and put back at the end
    // for the tests that follow.
    const auto previous = Http::SetClient(client);
    // The hook captures the shared pointer by value, which keeps the client alive as long as the
    // runtime can call it.
    runtime.AddFrameHook(FrameStage::Input, [client] { client->Poll(); });
    auto request = Http::PostForm(server.Url(), HeartbeatLikeForm(), 10.0f);
    // Nothing polls the client directly here; the steps of the runtime alone must bring the
    // request to its end.
    for (int frame = 0; frame < 2000 && !request->IsDone(); ++frame) {
        runtime.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->ResponseCode(), 200);
    Http::SetClient(previous);
}

}  // namespace
