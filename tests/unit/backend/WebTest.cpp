// The request layer against a loopback server of the test's own: what goes on the wire, what comes back
// to which callback, the time-outs, TLS, the picture cache and the web image.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "BackendFixture.h"
#include "LoopbackServer.h"
#include "backend/Web.h"
#include "backend/WebCacheManager.h"
#include "backend/WebImage.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"

// Declared by hand, so the signature has to match the linked function exactly: with C linkage the
// linker does not check the parameter types.
extern "C" int stbi_write_jpg_to_func(void (*func)(void*, void*, int), void* context, int w, int h, int comp,
                                      const void* data, int quality);

namespace qp::test {
namespace {

using GWebUtility::Response;
using GWebUtility::Web;
using GWebUtility::WebCacheManager;
using GWebUtility::WebImage;
using Fields = std::vector<std::pair<std::string, std::string>>;

// `prefix`, then `digits` decimal digits, then `suffix`.
bool Shaped(const std::string& text, const std::string& prefix, std::size_t digits, const std::string& suffix) {
  // The exact length is checked first, so that prefix and suffix cannot overlap and the iterator
  // range below is valid.
  if (text.size() != prefix.size() + digits + suffix.size() || text.rfind(prefix, 0) != 0) return false;
  if (text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                     text.end() - static_cast<std::ptrdiff_t>(suffix.size()), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr Web::RequestType GET = Web::RequestType::GET;
constexpr Web::RequestType POST = Web::RequestType::POST;
constexpr Web::ResponseType TEXT = Web::ResponseType::TEXT;
constexpr Web::ResponseType IMAGE = Web::ResponseType::IMAGE;

// What a request's callbacks saw.
struct Outcome {
  int successes = 0;
  int failures = 0;
  Response last;
  // Kept because an answer from the cache arrives with a different URL from the one that was asked
  // for.
  std::string urlAtCallback;
  // True from the first callback on. The counters are what reveals a second one.
  bool done() const { return successes + failures > 0; }
};

// Prepares a request but does not connect it, so the caller can still add fields, headers or
// options. The callbacks write to `out` by reference, so it must outlive the request, and both of
// them close the request themselves.
Web* Request(Outcome& out, const std::string& url, Web::RequestType type = GET, Web::ResponseType answer = TEXT) {
  Web* web = Web::Create();
  web->SetUrl(url, type, answer)
      .SetOnSuccessDelegate([&out](Web& w, const Response& r) {
        ++out.successes;
        out.last = r;
        out.urlAtCallback = w.url();
        w.Close();
      })
      .SetOnFailureDelegate([&out](Web& w, const Response& r) {
        ++out.failures;
        out.last = r;
        w.Close();
      });
  return web;
}

Reply Ok(const HttpExchange&) { return Reply::Text(R"({"status":"1"})"); }

std::string Png(int width, int height, Color color) {
  Texture2D texture(width, height);
  texture.Fill(color);
  const auto bytes = texture.EncodeToPNG();
  return std::string(bytes.begin(), bytes.end());
}

std::string Jpeg(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3), 200);
  std::string out;
  // The encoder hands over its output in chunks, so the callback appends to the string passed as
  // context.
  stbi_write_jpg_to_func([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<std::size_t>(size)); },
                         &out, width, height, 3, rgb.data(), 90);
  return out;
}

Reply Picture(std::string bytes, const char* type) {
  Reply reply = Reply::Text(std::move(bytes));
  // Replaces the header list and does not add to it, because Reply::Text has already put in a text
  // content type.
  reply.headers = {{"Content-Type", type}};
  return reply;
}

std::size_t Count(const MemorySink& log, const std::string& fragment) {
  std::size_t n = 0;
  // Counts lines, so a line holding the fragment twice counts once.
  for (const auto& line : log.lines()) n += line.find(fragment) != std::string::npos;
  return n;
}

class WebTest : public BackendFixture {};

TEST_F(WebTest, WithoutNetworkTheFailureComesBeforeConnectReturnsAndNothingIsSent) {
  LoopbackServer server(Ok);
  device->networkReachable = false;
  Outcome out;
  Web* web = Web::Create();
  const std::string name = web->gameObject()->name();
  EXPECT_EQ(name, "Web_" + std::to_string(web->gameObject()->GetInstanceID()));
  // Built without the Request helper, whose callbacks close the request: this one has to stay open
  // to be examined after Connect.
  web->SetUrl(server.Url("/login"), POST, TEXT)
      .AddField("email", "a@b.co")
      .SetOnFailureDelegate([&](Web&, const Response& r) {
        ++out.failures;
        out.last = r;
      })
      .Connect(false);
  // No frame has run and nothing was waited for, so the callback must have been called from
  // Connect itself.
  EXPECT_EQ(out.failures, 1) << "the failure arrives inside Connect";
  EXPECT_EQ(out.last.GetText(), "check the connectivity");
  EXPECT_EQ(out.last.GetError(), "ERROR : NO ACTIVE CONNECTION");
  EXPECT_FALSE(web->hasTransport());

  // Nothing was made to release: Close only removes the request's object.
  web->Close();
  // Close leaves the object in place until the next frame, so the lookup by name has to come after
  // one.
  t.Frame();
  EXPECT_EQ(t->Find(name), nullptr);
  // Gives a request sent by mistake the time to reach the server before its list is checked.
  Settle();
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(out.failures, 1);
}

// Statuses 200 and 201 go to the success callback, and 400 and above to the failure callback. In
// both the body is delivered, and on a failure the error text is the status line, such as
// "HTTP/1.1 404 Not Found".
TEST_F(WebTest, AnErrorStatusGoesToTheFailureCallbackWithTheServersBody) {
  struct Case {
    int status;
    const char* reason;
    bool succeeds;
  } cases[] = {{200, "OK", true},         {201, "Created", true}, {400, "Bad Request", false},
               {401, "Unauthorized", false}, {404, "Not Found", false}, {500, "Internal Server Error", false}};
  const std::string body = R"({"status":"0","message":"refused"})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    LoopbackServer server([&](const HttpExchange&) { return Reply::Text(body, c.status, c.reason); });
    Outcome out;
    Request(out, server.Url("/call"))->Connect(false);
    ASSERT_TRUE(Until([&] { return out.done(); }));
    EXPECT_EQ(out.successes, c.succeeds ? 1 : 0);
    EXPECT_EQ(out.failures, c.succeeds ? 0 : 1);
    EXPECT_EQ(out.last.GetText(), body);
    EXPECT_EQ(out.last.GetError(), c.succeeds ? "" : "HTTP/1.1 " + std::to_string(c.status) + " " + c.reason);
  }
}

// The first AddHeader creates the transport request from the fields collected so far. That is why
// "late" is missing from the body, while "X-Second", a header, still arrives.
TEST_F(WebTest, APostSendsTheFieldsAddedBeforeTheFirstHeaderAndNoneAfter) {
  LoopbackServer server(Ok);
  const std::string longText(5000, 'x');  // big enough that a client would ask "Expect: 100-continue"
  Outcome out;
  Request(out, server.Url("/form"), POST)
      ->AddField("email", "a b+c@x.io")
      .AddField("empty", "")
      .AddField("bio", longText)
      .AddHeader("Authorization", "Bearer t0k")
      .AddField("late", "not sent")
      .AddHeader("X-Second", "2")
      .Connect(false);
  ASSERT_TRUE(Until([&] { return out.done(); }));
  ASSERT_EQ(server.requests().size(), 1u);
  const HttpExchange got = server.requests()[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.target, "/form");
  // Compared as an ordered list, so the order counts as well as the values. The email holds both a
  // space and a plus sign, which a form encodes differently and which must not be swapped on the
  // way.
  EXPECT_EQ(got.FormFields(), (Fields{{"email", "a b+c@x.io"}, {"empty", ""}, {"bio", longText}}));
  EXPECT_EQ(got.Header("Authorization"), "Bearer t0k");
  EXPECT_EQ(got.Header("X-Second"), "2");
  EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(got.Header("Content-Length"), std::to_string(got.body.size()));
  EXPECT_FALSE(got.HasHeader("Transfer-Encoding"));
  EXPECT_FALSE(got.HasHeader("Expect"));
}

TEST_F(WebTest, AFieldOnAGetIsDroppedWithALogLineAndTheGetStillCompletes) {
  LoopbackServer server(Ok);
  Outcome out;
  Request(out, server.Url("/stats"), GET)
      ->AddField("a", "1")
      .AddBinaryData("file", {1, 2, 3}, "f.bin")
      .AddHeader("Authorization", "Bearer t")
      .Connect(false);
  // One line comes from AddField and one from AddBinaryData. They are logged by those calls
  // themselves, so they can be counted before the answer arrives.
  EXPECT_EQ(Count(t.log(), "Error :Change request type to Post"), 2u);
  ASSERT_TRUE(Until([&] { return out.done(); }));
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.last.GetText(), R"({"status":"1"})");
  const HttpExchange got = server.requests().at(0);
  EXPECT_EQ(got.method, "GET");
  EXPECT_TRUE(got.body.empty());
  EXPECT_EQ(got.Header("Authorization"), "Bearer t");
}

TEST_F(WebTest, AFilePartSendsTheFormAsMultipartInOrder) {
  LoopbackServer server(Ok);
  // The zero and the 255 show that the part is carried by length as raw bytes; handling it as a C
  // string would cut it off after "RIFF".
  const std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 0, 1, 2, 255};
  Outcome out;
  Request(out, server.Url("/audio"), POST)
      ->AddField("session_id", "s-1")
      .AddBinaryData("sound_content", wav, "myAudio.wav", "audio/wav")
      .Connect(false);
  ASSERT_TRUE(Until([&] { return out.done(); }));
  const HttpExchange got = server.requests().at(0);
  // The boundary differs from request to request, so only the start of the header is compared.
  EXPECT_EQ(got.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u) << got.Header("Content-Type");
  EXPECT_EQ(got.Header("Content-Length"), std::to_string(got.body.size()));
  EXPECT_FALSE(got.HasHeader("Transfer-Encoding"));
  const std::size_t field = got.body.find("name=\"session_id\"");
  const std::size_t file = got.body.find("name=\"sound_content\"; filename=\"myAudio.wav\"");
  ASSERT_NE(field, std::string::npos);
  ASSERT_NE(file, std::string::npos);
  EXPECT_LT(field, file);
  EXPECT_NE(got.body.find("Content-Type: audio/wav"), std::string::npos);
  EXPECT_NE(got.body.find(std::string(wav.begin(), wav.end())), std::string::npos);
}

// AddPostData replaces the form: the field added before it is not in the body, and the method
// becomes PUT although the request was set up as POST.
TEST_F(WebTest, ARawBodyGoesAsAPut) {
  LoopbackServer server(Ok);
  Outcome out;
  Request(out, server.Url("/raw"), POST)->AddField("ignored", "1").AddPostData("plain body").Connect(false);
  ASSERT_TRUE(Until([&] { return out.done(); }));
  const HttpExchange got = server.requests().at(0);
  EXPECT_EQ(got.method, "PUT");
  EXPECT_EQ(got.body, "plain body");
}

TEST_F(WebTest, AnImageAnswerDeliversTheDownloadedTextureNotThePlaceholder) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* type;
    // Both sizes differ from the 1 by 1 placeholder, so the dimensions also tell which texture was
    // delivered.
    int width, height;
  } cases[] = {{"png", Png(3, 2, Color{1, 0, 0, 1}), "image/png", 3, 2}, {"jpeg", Jpeg(4, 5), "image/jpeg", 4, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server([&](const HttpExchange&) { return Picture(c.bytes, c.type); });
    auto placeholder = std::make_shared<Texture2D>(1, 1);
    Outcome out;
    Request(out, server.Url("/picture"), GET, IMAGE)->SetReferenceImage(placeholder).Connect(false);
    ASSERT_TRUE(Until([&] { return out.done(); }));
    ASSERT_EQ(out.successes, 1) << out.last.GetError();
    ASSERT_TRUE(out.last.GetImage());
    // Compares the pointers: the answer must be a new texture and not the placeholder filled in.
    EXPECT_NE(out.last.GetImage(), placeholder);
    EXPECT_EQ(out.last.GetImage()->width(), c.width);
    EXPECT_EQ(out.last.GetImage()->height(), c.height);
  }
}

// A 200 status is not enough for an image request: a body that does not decode goes to the failure
// callback. The text is still delivered, so the caller can see what the server said.
TEST_F(WebTest, AnImageAnswerThatIsNoPictureIsAFailure) {
  LoopbackServer server([](const HttpExchange&) { return Reply::Text("<html>not here</html>"); });
  Outcome out;
  Request(out, server.Url("/picture"), GET, IMAGE)->Connect(false);
  ASSERT_TRUE(Until([&] { return out.done(); }));
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.last.GetText(), "<html>not here</html>");
  EXPECT_EQ(out.last.GetError(), "the answer is not a PNG or JPEG picture");
}

TEST_F(WebTest, CallbacksRunOnceEachOnTheMainThreadInTheOrderTheTransfersFinish) {
  LoopbackServer server([](const HttpExchange& e) {
    Reply reply = Reply::Text(e.target);
    // The requests start as slow, fast, middle with delays of 600, 0 and 300 ms, so finishing in
    // order of delay gives fast, middle, slow.
    reply.delayMs = e.target == "/slow" ? 600 : e.target == "/middle" ? 300 : 0;
    return reply;
  });
  // Filled without a lock, which holds because the callbacks run on the main thread, as the test
  // itself checks.
  std::vector<std::string> order;
  int calls = 0;
  const auto main = std::this_thread::get_id();
  for (const char* path : {"/slow", "/fast", "/middle"}) {
    Web::Create()
        ->SetUrl(server.Url(path), GET, TEXT)
        .SetOnSuccessDelegate([&](Web& web, const Response& r) {
          ++calls;
          EXPECT_EQ(std::this_thread::get_id(), main);
          order.push_back(r.GetText());
          web.Close();
        })
        .SetOnFailureDelegate([&](Web& web, const Response&) {
          ++calls;
          web.Close();
        })
        .Connect(false);
  }
  ASSERT_TRUE(Until([&] { return calls >= 3; }));
  // Keeps running after the third callback, so that a repeated one would be counted.
  Settle(std::chrono::milliseconds(300));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(order, (std::vector<std::string>{"/fast", "/middle", "/slow"}));
}

TEST_F(WebTest, CloseIsSafeInEveryStateAndAClosedRequestIsNeverCalledBack) {
  LoopbackServer server([](const HttpExchange&) {
    Reply reply = Reply::Text("late");
    // Leaves time to close a request after the server has it and before it answers.
    reply.delayMs = 300;
    return reply;
  });
  http::HttpClient& client = backend::HttpClientOf(t.engine());

  // Never connected, with and without a transport request made by AddHeader.
  Web* idle = Web::Create();
  const std::string idleName = idle->gameObject()->name();
  idle->SetUrl(server.Url("/"), POST, TEXT).Close();
  Web* prepared = Web::Create();
  const std::string preparedName = prepared->gameObject()->name();
  prepared->SetUrl(server.Url("/"), POST, TEXT).AddHeader("X", "1");
  EXPECT_TRUE(prepared->hasTransport());
  prepared->Close();
  // The object still exists until the next frame, so a second Close on the same pointer is allowed
  // and must do nothing more.
  prepared->Close();
  t.Frame();
  EXPECT_EQ(t->Find(idleName), nullptr);
  EXPECT_EQ(t->Find(preparedName), nullptr);

  // In flight: the transfer is dropped at once.
  Outcome inFlight;
  Web* sending = Request(inFlight, server.Url("/a"));
  sending->Connect(false);
  // The server records a request before it waits out the delay, so a recorded request with no
  // answer yet is known to be in flight.
  ASSERT_TRUE(Until([&] { return !server.requests().empty(); }));
  sending->Close();
  // Checked without running a frame in between: Close itself must drop the transfer.
  EXPECT_EQ(client.pending(), 0u);

  // Its object destroyed by a scene change.
  Outcome dropped;
  Request(dropped, server.Url("/b"))->Connect(false);
  t->sceneManager().Register({1, "Other", [](Engine&) {}, {}});
  t->sceneManager().LoadScene(1);
  // The scene change destroys the request's object in this frame, and the transfer has to go with
  // it although nobody called Close.
  t.Frame();
  EXPECT_EQ(client.pending(), 0u);

  // Closed in its callback and again by the automatic close.
  Outcome twice;
  // With true, Connect also closes the request after the callback, and the callback from the
  // helper has then closed it already.
  Request(twice, server.Url("/c"))->Connect(true);
  ASSERT_TRUE(Until([&] { return twice.done(); }));

  // Longer than the server's 300 ms delay, so that late answers to the two dropped requests would
  // have arrived by now.
  Settle(std::chrono::milliseconds(500));
  EXPECT_FALSE(inFlight.done());
  EXPECT_FALSE(dropped.done());
  EXPECT_EQ(twice.successes, 1);
}

TEST_F(WebTest, AStalledAnswerFailsAfterTheStallTimeButASlowSteadyOneArrives) {
  http::ClientOptions options = Options();
  // The limit is on time without progress and not on the whole transfer, which is what the three
  // requests tell apart.
  options.stallTimeoutMs = 1000;
  Install(options);
  LoopbackServer server([](const HttpExchange& e) {
    Reply reply;
    if (e.target == "/steady") {
      // Five pieces 400 ms apart take about 2000 ms, twice the stall limit, but no single gap
      // comes near 1000 ms.
      for (int i = 0; i < 5; ++i) reply.pieces.emplace_back(400, "piece" + std::to_string(i) + ";");
    } else if (e.target == "/stalled") {
      reply.pieces.emplace_back(0, "first half");
      // The announced length includes this piece, so the client waits for it. Stopping the server
      // cuts the minute short, so the test does not have to sit it out.
      reply.pieces.emplace_back(60000, "never");
      reply.stallAfterHeaders = true;
    } else {
      reply.silent = true;
    }
    return reply;
  });
  Outcome steady, stalled, silent;
  const auto start = std::chrono::steady_clock::now();
  Request(steady, server.Url("/steady"))->Connect(false);
  Request(stalled, server.Url("/stalled"))->Connect(false);
  Request(silent, server.Url("/silent"))->Connect(false);
  ASSERT_TRUE(Until([&] { return steady.done() && stalled.done() && silent.done(); }, std::chrono::seconds(15)));
  const auto elapsed = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(steady.successes, 1) << steady.last.GetError();
  EXPECT_EQ(steady.last.GetText(), "piece0;piece1;piece2;piece3;piece4;");
  for (const Outcome* o : {&stalled, &silent}) {
    EXPECT_EQ(o->failures, 1);
    EXPECT_NE(o->last.GetError().find("Timed out"), std::string::npos) << o->last.GetError();
  }
  // Far below the 60 seconds of the held-back piece, so the failures must come from the stall
  // limit.
  EXPECT_LT(elapsed, std::chrono::seconds(8));
}

TEST_F(WebTest, AConnectionThatNeverOpensFailsAfterTheConnectTime) {
  http::ClientOptions options = Options();
  options.connectTimeoutMs = 700;
  // Set far beyond the test's own limits, so that the connect time-out is what ends the request.
  options.stallTimeoutMs = 60000;
  Install(options);
  // A server that never speaks TLS: the handshake never completes.
  LoopbackServer server(Ok);
  Outcome out;
  const auto start = std::chrono::steady_clock::now();
  // Written out by hand, because Url gives "http" for a server without an identity. The server
  // takes the client's handshake bytes for an unfinished request and goes on reading.
  Request(out, "https://127.0.0.1:" + std::to_string(server.port()) + "/")->Connect(false);
  ASSERT_TRUE(Until([&] { return out.done(); }, std::chrono::seconds(10)));
  EXPECT_EQ(out.failures, 1);
  EXPECT_NE(out.last.GetError().find("Timed out"), std::string::npos) << out.last.GetError();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(WebTest, HttpsAcceptsOnlyACertificateItTrusts) {
  // Declared before the server so that it is destroyed after it, and it must live to the end
  // because its destructor deletes the certificate file used below.
  TlsIdentity identity;
  LoopbackServer server(Ok, &identity);
  Outcome untrusted;
  Request(untrusted, server.Url("/"))->Connect(false);
  ASSERT_TRUE(Until([&] { return untrusted.done(); }));
  EXPECT_EQ(untrusted.failures, 1);
  EXPECT_NE(untrusted.last.GetError().find("certificate"), std::string::npos) << untrusted.last.GetError();

  http::ClientOptions options = Options();
  // The second attempt goes to the same server with the same certificate, so this setting alone
  // turns the failure into a success.
  options.caFile = identity.certificateFile();
  Install(options);
  Outcome trusted;
  Request(trusted, server.Url("/"))->Connect(false);
  ASSERT_TRUE(Until([&] { return trusted.done(); }));
  EXPECT_EQ(trusted.successes, 1) << trusted.last.GetError();
}

TEST_F(WebTest, AHeaderThatWouldBreakTheRequestIsNeverSent) {
  LoopbackServer server(Ok);
  Outcome out;
  // The line break would end the header early and start a second one. The request fails as a
  // whole, and its error text must not repeat the value, since that may be a credential.
  Request(out, server.Url("/"), POST)->AddHeader("Authorization", "Bearer secret\r\nX-Injected: 1").Connect(false);
  ASSERT_TRUE(Until([&] { return out.done(); }));
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.last.GetError().find("secret"), std::string::npos) << out.last.GetError();
  // Gives a request that was sent after all the time to be recorded.
  Settle();
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebTest, AnAnswerOverTheSizeLimitIsAFailure) {
  http::ClientOptions options = Options();
  // The answer below has 5000 bytes, five times the limit, and the error has to name the limit
  // that was passed.
  options.maxBodyBytes = 1000;
  Install(options);
  LoopbackServer server([](const HttpExchange&) { return Reply::Text(std::string(5000, 'a')); });
  Outcome out;
  Request(out, server.Url("/"))->Connect(false);
  ASSERT_TRUE(Until([&] { return out.done(); }));
  EXPECT_EQ(out.failures, 1);
  EXPECT_NE(out.last.GetError().find("larger than 1000 bytes"), std::string::npos) << out.last.GetError();
}

TEST_F(WebTest, RedirectsAreFollowedOverHttpOnlyAndLocalFilesAreNotFetched) {
  LoopbackServer server([](const HttpExchange& e) {
    // Starts as a redirect without a target. The two branches below add the target, and for
    // another path the whole reply is replaced by an ordinary page with status 200.
    Reply reply = Reply::Text("moved", 302, "Found");
    if (e.target == "/to-page") reply.headers.emplace_back("Location", "/page");
    else if (e.target == "/to-file") reply.headers.emplace_back("Location", "file:///etc/hostname");
    else reply = Reply::Text("the page");
    return reply;
  });
  Outcome page, file, direct;
  Request(page, server.Url("/to-page"))->Connect(false);
  // This starts as a permitted http request, so the scheme has to be checked again for the
  // redirect's target. The direct request below covers the first check.
  Request(file, server.Url("/to-file"))->Connect(false);
  Request(direct, "file:///etc/hostname")->Connect(false);
  ASSERT_TRUE(Until([&] { return page.done() && file.done() && direct.done(); }));
  EXPECT_EQ(page.successes, 1);
  EXPECT_EQ(page.last.GetText(), "the page");
  EXPECT_EQ(file.failures, 1);
  EXPECT_EQ(direct.failures, 1);
}

TEST_F(WebTest, TheDebugSwitchLogsTheUrlAndTheTransportError) {
  LoopbackServer server([](const HttpExchange&) { return Reply::Text("gone", 410, "Gone"); });
  // The switch is static and shared by all requests. The destructor turns it off even when a
  // failed ASSERT leaves the test early, so later tests do not inherit it.
  struct DebugOn {
    DebugOn() { Web::debug = true; }
    ~DebugOn() { Web::debug = false; }
  } debugOn;
  Outcome out;
  Request(out, server.Url("/debug"))->Connect(false);
  ASSERT_TRUE(Until([&] { return out.done(); }));
  EXPECT_TRUE(t.log().Contains("URL :" + server.Url("/debug")));
  EXPECT_TRUE(t.log().Contains("Web Error :HTTP/1.1 410 Gone"));
}

TEST_F(WebTest, TheCacheServesASecondDownloadFromTheStoredPictureAndKeepsItsIndexOnlyAfterANormalQuit) {
  int served = 0;
  std::mutex mutex;
  LoopbackServer server([&](const HttpExchange&) {
    // The handler runs on a worker thread of the server, and two connections could be in it at
    // once.
    std::lock_guard lock(mutex);
    ++served;
    return Picture(Png(3, 2, Color{0, 0, 1, 1}), "image/png");
  });
  const std::string url = server.Url("/avatar.png");
  auto download = [&] {
    Outcome out;
    // SetCache comes before Connect, and the same call is used for each download, so the
    // differences below come from the state of the cache.
    Request(out, url, GET, IMAGE)->SetCache().Connect(false);
    EXPECT_TRUE(Until([&] { return out.done(); }));
    return out;
  };
  const auto index = t.dataDir() / "data" / WebCacheManager::CACHE_FILE_NAME;

  Outcome first = download();
  ASSERT_EQ(first.successes, 1) << first.last.GetError();
  EXPECT_EQ(first.urlAtCallback, url);
  ASSERT_TRUE(WebCacheManager::Instance()->IsUrlExist(url));
  const std::string stored = WebCacheManager::Instance()->cacheNode["cache"][url]["path"].get<std::string>();
  // The picture is stored under a name of 21 digits and not under its own, so "avatar.png" does
  // not appear on disk.
  EXPECT_TRUE(Shaped(std::filesystem::path(stored).filename().string(), "", 21, ".png")) << stored;
  EXPECT_EQ(std::filesystem::path(stored).parent_path(), t.dataDir() / "data");
  EXPECT_FALSE(std::filesystem::exists(index)) << "the index is written when the game quits";

  Outcome second = download();
  ASSERT_EQ(second.successes, 1) << second.last.GetError();
  // The callback sees a file URL in place of the server's, which shows that the picture came from
  // disk. The count of served requests below confirms it.
  EXPECT_EQ(second.urlAtCallback, "file://" + stored);
  EXPECT_EQ(second.last.GetImage()->width(), 3);
  // Reading from the cache must not add an entry for the file URL.
  EXPECT_EQ(WebCacheManager::Instance()->cacheNode["cache"].size(), 1u);
  EXPECT_EQ(served, 1);

  // This restart is the normal quit that writes the index, and the download after it can find the
  // picture only through that file.
  t.Restart();
  Install();
  EXPECT_TRUE(std::filesystem::exists(index));
  Outcome afterRestart = download();
  EXPECT_EQ(afterRestart.urlAtCallback, "file://" + stored);
  EXPECT_EQ(served, 1);
}

TEST_F(WebTest, AWebImageShowsItsDefaultUntilThePictureArrivesAndAfterAFailure) {
  LoopbackServer server([](const HttpExchange& e) {
    if (e.target == "/missing.png") return Reply::Text("no", 404, "Not Found");
    return Picture(Png(3, 2, Color{0, 1, 0, 1}), "image/png");
  });
  GameObject* avatar = GameObject::CreateUI("Avatar");
  auto* image = avatar->AddComponent<Image>();
  auto* web = avatar->AddComponent<WebImage>();
  // The default is 2 pixels wide and the served picture 3, so the width checked below tells them
  // apart.
  web->defaultImage = Sprite::Create(std::make_shared<Texture2D>(2, 2));
  EXPECT_TRUE(web->GetImageData().empty());

  web->SetURL(server.Url("/avatar.png"));
  // Checked before a frame runs: SetURL puts the default up at once and the picture replaces it
  // later.
  EXPECT_EQ(image->sprite, web->defaultImage);
  EXPECT_EQ(web->URL(), server.Url("/avatar.png"));
  ASSERT_TRUE(Until([&] { return image->sprite != web->defaultImage; }));
  EXPECT_EQ(image->sprite->texture->width(), 3);
  EXPECT_TRUE(t.log().Contains("Map downloaded "));
  Texture2D decoded;
  // The image data is the encoded picture and not raw pixels, so it can be loaded into a texture
  // again.
  EXPECT_TRUE(decoded.LoadImage(web->GetImageData()));
  EXPECT_EQ(decoded.height(), 2);

  web->SetURL(server.Url("/missing.png"));
  // The sprite is back to the default at once and stays there when the download fails, so there is
  // no change to wait for and a fixed time is used.
  Settle(std::chrono::milliseconds(300));
  EXPECT_EQ(image->sprite, web->defaultImage);
  web->Clear();
  EXPECT_EQ(image->sprite, web->defaultImage);
}

}  // namespace
}  // namespace qp::test
