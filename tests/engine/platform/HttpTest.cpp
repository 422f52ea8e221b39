/*
 * Checks the HTTP layer without a network: which URLs may be used, how form fields are encoded,
 * and when a request completes. The URL and form tests are plain calls. Tests that post a request
 * need the engine fixture, because results are delivered when a frame is stepped, either by a fake
 * client whose answers the test queues or as a failure when there is no client.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Http.h"
#include "support/EngineTest.h"
#include "support/FakeHttpClient.h"

using namespace Engine;

namespace {

class HttpTest : public TestSupport::EngineTest {};

TEST(HttpUrlTest, HttpsAnywhereAndPlainHttpOnlyOnLoopback) {
    // The host is judged whole, not by how it starts: a loopback name followed by more labels is
    // another host, and text before an @ is user info, which leaves example.org as the host. Other
    // addresses in the 127 block count as loopback, but need four parts in range. Scheme and
    // localhost match in either case.
    const std::pair<const char*, bool> cases[] = {
        {"https://telemetry.example.org/sync", true},
        {"HTTPS://telemetry.example.org/sync", true},
        {"http://127.0.0.1:8080/sync", true},
        {"http://127.1.2.3/sync", true},
        {"http://localhost/sync", true},
        {"http://LOCALHOST:99", true},
        {"http://[::1]:8080/sync", true},
        {"http://example.org/sync", false},
        {"http://127.0.0.1.example.org/sync", false},
        {"http://127.0.0.1@example.org/sync", false},
        {"http://localhost.example.org/", false},
        {"http://1270.0.0.1/", false},
        {"http://127.0.0/", false},
        {"https://", false},
        {"example.org/sync", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& [url, allowed] : cases) {
        std::string reason;
        EXPECT_EQ(Http::IsUrlAllowed(url, reason), allowed) << url;
        // A reason is given exactly when the URL is refused. The string is new for each case, so
        // no text carries over.
        EXPECT_EQ(reason.empty(), allowed) << url;
    }
}

TEST(HttpFormTest, FieldsAreEncodedInTheirOrder) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> fields;
        std::string encoded;
    };
    // A space becomes +, so a real + has to be written %2B to stay distinct. Other text is escaped
    // byte by byte in UTF-8: ü is two bytes and gives %C3%BC. A field with an empty value keeps
    // its name and the equals sign.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"native_id", "abc"}, {"valid", "1"}}, "native_id=abc&valid=1"},
        {{{"os_version", "Linux 6.1 (Debian)"}}, "os_version=Linux+6.1+%28Debian%29"},
        {{{"a&b", "c=d"}, {"e", "f+g/h?"}}, "a%26b=c%3Dd&e=f%2Bg%2Fh%3F"},
        {{{"cpu", "Grüße~-._"}}, "cpu=Gr%C3%BC%C3%9Fe~-._"},
        {{{"installer", ""}}, "installer="},
    };
    for (const Case& c : cases) {
        HttpForm form;
        for (const auto& [name, value] : c.fields) form.AddField(name, value);
        EXPECT_EQ(form.Encode(), c.encoded);
    }
    HttpForm numbers;
    numbers.AddField("memory", 16384);
    numbers.AddField("width", int64_t{-1});
    EXPECT_EQ(numbers.Encode(), "memory=16384&width=-1");
}

TEST_F(HttpTest, RequestFinishesOnceAndAThrowingCompletionIsLogged) {
    int calls = 0;
    HttpRequest request("https://example.invalid/sync", [&](const HttpRequest& r) {
        ++calls;
        EXPECT_TRUE(r.IsDone());
        // Finish has to catch this, or the exception would leave the call and end the test.
        throw std::runtime_error("handler broke");
    });
    EXPECT_FALSE(request.IsDone());
    request.Finish(HttpError::Status, 503, "busy", "HTTP status 503");
    // The first result stands: this second call neither runs the completion again nor replaces the
    // 503 and its text.
    request.Finish(HttpError::None, 200, "ok", "");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(request.IsError());
    EXPECT_EQ(request.Failure(), HttpError::Status);
    EXPECT_EQ(request.ResponseCode(), 503);
    EXPECT_EQ(request.Text(), "busy");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "Exception in the completion of an HTTP request to https://example.invalid/sync: handler broke"});
}

TEST_F(HttpTest, WithoutAClientARequestFailsAtTheNextFrame) {
    const auto previous = Http::SetClient(nullptr);
    bool called = false;
    HttpForm form;
    form.AddField("k", "v");
    // Reporting the failure inside PostForm would run the completion before the caller holds the
    // request, so it waits for the frame.
    auto request = Http::PostForm("https://example.invalid/sync", form, 5.0f, [&](const HttpRequest&) { called = true; });
    EXPECT_FALSE(called) << "never inside the call";
    EXPECT_FALSE(request->IsDone());
    Step();
    EXPECT_TRUE(called);
    EXPECT_EQ(request->Failure(), HttpError::Network);
    EXPECT_EQ(request->Error(), "No HTTP client");
    Http::SetClient(previous);
}

TEST_F(HttpTest, FakeClientRecordsRequestsAndAnswersAtTheNextFrame) {
    TestSupport::FakeHttpClient http;
    HttpForm form;
    form.AddField("ver", "1.0");
    std::vector<long> codes;
    auto first = Http::PostForm("https://t.invalid/sync", form, 10.0f, [&](const HttpRequest& r) { codes.push_back(r.ResponseCode()); });
    // Timeout and completion may both be left out; the outcome is then read from the returned
    // request.
    auto second = Http::PostForm("https://t.invalid/sync", form);
    ASSERT_EQ(http.Requests().size(), 2u);
    EXPECT_EQ(http.Requests()[0].fields, (std::vector<std::pair<std::string, std::string>>{{"ver", "1.0"}}));
    EXPECT_FLOAT_EQ(http.Requests()[0].timeoutSeconds, 10.0f);
    // Respond and Fail only set the answers. Both requests stay pending until the step delivers
    // them.
    http.Respond(0, 500);
    http.Fail(1, HttpError::Timeout, "Timed out");
    EXPECT_EQ(http.PendingCount(), 2u);
    Step();
    EXPECT_EQ(codes, std::vector<long>{500});
    EXPECT_TRUE(first->IsError());
    // An answer with status 500 did arrive, but still counts as an error, of a different kind from
    // a timeout.
    EXPECT_EQ(first->Failure(), HttpError::Status);
    EXPECT_EQ(second->Failure(), HttpError::Timeout);
    EXPECT_EQ(http.PendingCount(), 0u);
}

}  // namespace
