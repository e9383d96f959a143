// The Socket.IO client against the official server (socket.io 4 from npm), one server per test,
// configured for the scenario, on a free loopback port. The client's deadlines run on a clock of the
// test's: a heartbeat missed, an attempt timed out or a reconnection delay is stepped by moving it,
// while the polling waits only for the bytes to cross.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "NodeServer.h"
#include "platform/socketio/Client.h"
#include "support/ManualSocketClock.h"

namespace qp::socketio {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Everything a client hands its handlers and its logger, in order.
struct Recorder {
  int connects = 0;
  std::vector<int> reconnects;
  std::vector<std::string> disconnects;
  std::vector<std::pair<std::string, std::string>> events;
  std::vector<std::string> log;

  // The handlers hold a pointer to this recorder, so it must stay where it is while the client can
  // still call them. Each event handler also keeps its own copy of the name, because the text it
  // receives does not say which event it belongs to. Events outside eventNames are not recorded.
  void Attach(Client& client, const std::vector<std::string>& eventNames) {
    client.OnConnect([this] { ++connects; });
    client.OnReconnect([this](int attempt) { reconnects.push_back(attempt); });
    client.OnDisconnect([this](const std::string& reason) { disconnects.push_back(reason); });
    client.SetLogger([this](const std::string& line) { log.push_back(line); });
    for (const auto& name : eventNames) {
      client.On(name, [this, name](const std::string& text) { events.emplace_back(name, text); });
    }
  }

  // Filters by name and keeps the order of arrival. The order between different events can only be
  // read from `events` itself.
  std::vector<std::string> Texts(const std::string& name) const {
    std::vector<std::string> texts;
    for (const auto& [event, text] : events) {
      if (event == name) texts.push_back(text);
    }
    return texts;
  }

  bool Logged(const std::string& fragment) const {
    for (const auto& line : log) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  std::string AllLog() const {
    std::string all;
    for (const auto& line : log) all += line + "\n";
    return all;
  }
};

const std::vector<std::string> kEvents{"echo", "burst", "info", "binary", "after-binary"};

class SocketIoInterop : public ::testing::Test {
 protected:
  void StartServer(const json& options = json::object()) {
    std::string error;
    // A second call in the same test replaces the server, and the old NodeProcess is destroyed
    // only after the new one has started. A test that wants the same port again must therefore
    // kill the old process first.
    server_ = interop::SocketIoServer::Start(options.dump(), error);
    ASSERT_TRUE(server_.process) << error;
  }

  // A client of the running server with short reconnection delays, its handlers recording into `record_`.
  void MakeClient(std::function<void(ClientOptions&)> adjust = {}, const char* scheme = "http") {
    ClientOptions options;
    options.url = server_.Url(scheme);
    options.reconnectionDelayMs = 100;
    options.connectTimeoutMs = 3000;
    if (adjust) adjust(options);
    client_ = std::make_unique<Client>(options, EngineFactory{}, clock_.Function());
    record_.Attach(*client_, kEvents);
  }

  // Moves the client's clock, then polls until `done` holds.
  bool After(std::chrono::milliseconds span, const std::function<bool()>& done) {
    clock_.Advance(span);
    return PollUntil(done);
  }

  // Polls the client as a game loop would until `done` holds or `limit` passes.
  bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      client_->Poll();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    // One more poll and check after the deadline, so that something that arrived during the last
    // sleep still counts.
    client_->Poll();
    return done();
  }

  void PollFor(std::chrono::milliseconds span) {
    // A condition that never holds keeps the client polled for the whole span, which a plain sleep
    // would not do.
    PollUntil([] { return false; }, span);
  }

  void ConnectAndWait(bool wantWebSocket) {
    client_->Connect();
    ASSERT_TRUE(PollUntil([&] { return client_->IsConnected(); })) << record_.AllLog();
    // Without wantWebSocket the wait ends as soon as the client is connected, whatever transport
    // it uses at that moment.
    if (wantWebSocket) {
      ASSERT_TRUE(PollUntil([&] { return client_->TransportName() == "websocket"; })) << record_.AllLog();
    }
  }

  // Asks the server what it sees of this connection.
  json Info() {
    // A test may ask more than once, so the wait is for one reply more than there were: with two
    // already recorded, only the third ends it.
    const std::size_t before = record_.Texts("info").size();
    EXPECT_TRUE(client_->Emit("info", "{}"));
    EXPECT_TRUE(PollUntil([&] { return record_.Texts("info").size() > before; })) << record_.AllLog();
    const auto texts = record_.Texts("info");
    // Without a new reply the result is an empty object, so an older answer is not taken for the
    // current one.
    return texts.size() > before ? json::parse(texts.back()) : json::object();
  }

  interop::SocketIoServer server_;
  test::ManualSocketClock clock_;
  std::unique_ptr<Client> client_;
  Recorder record_;
};

TEST_F(SocketIoInterop, OpensWithLongPollingThenUpgradesToWebSocket) {
  StartServer();
  MakeClient();
  ConnectAndWait(/*wantWebSocket=*/true);
  // By now the transport is already WebSocket, so only the log can still show that the session
  // began with polling.
  EXPECT_TRUE(record_.Logged("over polling")) << record_.AllLog();
  EXPECT_EQ(Info()["transport"], "websocket");
  EXPECT_EQ(record_.connects, 1);
  EXPECT_TRUE(record_.reconnects.empty());
}

TEST_F(SocketIoInterop, OpensStraightOverWebSocketWhenAskedTo) {
  StartServer();
  MakeClient([](ClientOptions& options) { options.transports = {"websocket"}; });
  ConnectAndWait(/*wantWebSocket=*/false);
  // Read without waiting for an upgrade, so a session that began with polling would be likely to
  // show here.
  EXPECT_EQ(client_->TransportName(), "websocket");
  EXPECT_EQ(Info()["transport"], "websocket");
}

struct RefusalCase {
  const char* name;
  json serverOptions;
  const char* expectedLog;  // what the client says about the upgrade, or "" when it never tries
  // GoogleTest finds this function through the type and prints the case's name instead of its raw
  // contents.
  friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class WebSocketRefused : public SocketIoInterop, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WebSocketRefused, PollingCarriesOn) {
  StartServer(GetParam().serverOptions);
  MakeClient();
  ConnectAndWait(/*wantWebSocket=*/false);
  // Leaves time for an upgrade to be tried and to fail, so that the checks below do not merely
  // catch the moment before it.
  PollFor(300ms);
  EXPECT_EQ(client_->TransportName(), "polling");
  EXPECT_EQ(Info()["transport"], "polling");
  ASSERT_TRUE(client_->Emit("echo", R"({"still":"here"})"));
  EXPECT_TRUE(PollUntil([&] { return !record_.Texts("echo").empty(); }));
  if (*GetParam().expectedLog != '\0') {
    EXPECT_TRUE(record_.Logged(GetParam().expectedLog)) << record_.AllLog();
  }
  // A refused upgrade must not cost the session: the polling connection stays up throughout.
  EXPECT_TRUE(record_.disconnects.empty()) << record_.AllLog();
}

// In these braces a pair that begins with a string becomes an object member and a list of one
// becomes an array, so the first case sends {"transports":["polling"]}. The names become part of
// the test names, where GoogleTest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Interop, WebSocketRefused,
    ::testing::Values(RefusalCase{"ServerOffersNoUpgrade", {{"transports", {"polling"}}}, ""},
                      RefusalCase{"UpgradeRequestRejected", {{"refuseUpgrade", true}}, "websocket failed"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Runs a scenario over each transport: long-polling only, and polling upgraded to WebSocket.
class OverEachTransport : public SocketIoInterop, public ::testing::WithParamInterface<const char*> {
 protected:
  // The "websocket" parameter leaves the client's default transports alone, so those runs begin
  // with polling and upgrade. Only the "polling" parameter restricts the list.
  bool WebSocket() const { return std::string(GetParam()) == "websocket"; }
  void UseTransport(ClientOptions& options) const {
    if (!WebSocket()) options.transports = {"polling"};
  }
};

INSTANTIATE_TEST_SUITE_P(Interop, OverEachTransport, ::testing::Values("polling", "websocket"),
                         [](const auto& instance) { return std::string(instance.param); });

TEST_P(OverEachTransport, AnswersTheServersHeartbeat) {
  StartServer();
  MakeClient([this](ClientOptions& options) { UseTransport(options); });
  ConnectAndWait(WebSocket());
  // The server's pings, sent at once rather than an interval apart: each is answered with a pong.
  ASSERT_TRUE(client_->Emit("ping", R"({"count":3})"));
  json info;
  ASSERT_TRUE(PollUntil([&] {
    info = Info();
    return info.value("pongs", 0) >= 3;
  })) << info.dump();
  EXPECT_EQ(info.value("pongs", 0), 3) << info.dump();
  EXPECT_TRUE(record_.disconnects.empty()) << record_.AllLog();
  EXPECT_EQ(record_.connects, 1);
}

TEST_P(OverEachTransport, DeliversABurstOfTwoHundredEventsInOrder) {
  StartServer();
  MakeClient([this](ClientOptions& options) { UseTransport(options); });
  ConnectAndWait(WebSocket());
  ASSERT_TRUE(client_->Emit("burst", R"({"count":200})"));
  ASSERT_TRUE(PollUntil([&] { return record_.Texts("burst").size() >= 200; })) << record_.AllLog();
  // Polls a little longer after the 200th event, so that a duplicate would show up as a size of
  // 201 in the check below.
  PollFor(50ms);
  const auto texts = record_.Texts("burst");
  ASSERT_EQ(texts.size(), 200u);
  // The texts are compared whole, from {"seq":0} to {"seq":199}, so a lost, repeated or swapped
  // event fails at its place. The size is asserted first, which keeps the index in range.
  for (int seq = 0; seq < 200; ++seq) EXPECT_EQ(texts[static_cast<std::size_t>(seq)], R"({"seq":)" + std::to_string(seq) + "}");
}

TEST_P(OverEachTransport, SendsPayloadsUpToTheServersMaxPayload) {
  constexpr std::size_t kLimit = 2000;
  StartServer({{"maxHttpBufferSize", kLimit}});
  MakeClient([this](ClientOptions& options) { UseTransport(options); });
  ConnectAndWait(WebSocket());

  // The whole Engine.IO packet 42["echo",{"s":"..."}] is what the server measures.
  const auto argumentOfPacketSize = [](std::size_t size) {
    // The frame around the filler is 19 bytes, so a packet of 2000 bytes carries 1981 times "x". A
    // size below 19 would wrap around in the subtraction.
    const std::size_t overhead = std::string(R"(42["echo",{"s":""}])").size();
    return R"({"s":")" + std::string(size - overhead, 'x') + R"("})";
  };
  const std::string largest = argumentOfPacketSize(kLimit);
  ASSERT_TRUE(client_->Emit("echo", largest));
  ASSERT_TRUE(PollUntil([&] { return record_.Texts("echo").size() == 1; })) << record_.AllLog();
  EXPECT_EQ(record_.Texts("echo")[0], largest);

  // One byte over the limit is refused by Emit itself and nothing is sent, which is why the total
  // further down is seven echoes: the first one and the six that follow.
  EXPECT_FALSE(client_->Emit("echo", argumentOfPacketSize(kLimit + 1)));
  EXPECT_TRUE(record_.Logged("more than the server accepts")) << record_.AllLog();

  // Packets that fit one by one but not together must travel in several requests.
  const std::string twoThirds = argumentOfPacketSize(kLimit * 2 / 3);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(client_->Emit("echo", twoThirds));
  ASSERT_TRUE(PollUntil([&] { return record_.Texts("echo").size() == 7; })) << record_.AllLog();
  EXPECT_TRUE(record_.disconnects.empty()) << record_.AllLog();
}

TEST_P(OverEachTransport, ToleratesBinaryEvents) {
  StartServer();
  MakeClient([this](ClientOptions& options) { UseTransport(options); });
  ConnectAndWait(WebSocket());
  ASSERT_TRUE(client_->Emit("binary", "{}"));
  ASSERT_TRUE(PollUntil([&] { return !record_.Texts("after-binary").empty(); })) << record_.AllLog();
  ASSERT_EQ(record_.Texts("binary").size(), 1u);
  // Only the "note" member is compared, so the test does not depend on how the binary part appears
  // in the text.
  EXPECT_EQ(json::parse(record_.Texts("binary")[0])["note"], "attached");
  EXPECT_EQ(record_.Texts("after-binary")[0], R"({"ok":true})");
  // The binary event is handed out before the one the server sent after it.
  EXPECT_EQ(record_.events[record_.events.size() - 2].first, "binary");
}

TEST_P(OverEachTransport, DisconnectSaysGoodbyeToTheServer) {
  StartServer();
  MakeClient([this](ClientOptions& options) { UseTransport(options); });
  ConnectAndWait(WebSocket());
  client_->Disconnect();
  // Emit is refused straight after Disconnect, before the next Poll.
  EXPECT_FALSE(client_->Emit("echo", "{}"));
  client_->Poll();
  // Comparing the whole list also checks that the disconnect is reported exactly once.
  EXPECT_EQ(record_.disconnects, std::vector<std::string>{"io client disconnect"});
  EXPECT_FALSE(client_->IsConnected());

  // Connect again and ask why the server saw the first connection go.
  PollFor(200ms);
  ConnectAndWait(WebSocket());
  EXPECT_EQ(Info()["lastDisconnect"], "client namespace disconnect");
  // A connection opened by calling Connect again does not count as a reconnection.
  EXPECT_TRUE(record_.reconnects.empty());
}

// Both sides are compared as text and not as parsed JSON, so the order of members and the way
// characters are written matter.
struct EchoCase {
  const char* name;
  std::string sent;      // the JSON argument we emit
  std::string received;  // what the echo hands our handler
  friend void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.name; }
};

class EchoRoundTrip : public SocketIoInterop, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(EchoRoundTrip, ComesBackAsSent) {
  StartServer();
  MakeClient();
  ConnectAndWait(/*wantWebSocket=*/false);
  ASSERT_TRUE(client_->Emit("echo", GetParam().sent));
  ASSERT_TRUE(PollUntil([&] { return !record_.Texts("echo").empty(); })) << record_.AllLog();
  EXPECT_EQ(record_.Texts("echo")[0], GetParam().received);
}

INSTANTIATE_TEST_SUITE_P(
    Interop, EchoRoundTrip,
    ::testing::Values(
        EchoCase{"MembersKeepTheirOrder",
                 R"({"session_id":"s1","token":"t2","table_type":"4","user_id":"12","color_code":"R","entry_fee":"100"})",
                 R"({"session_id":"s1","token":"t2","table_type":"4","user_id":"12","color_code":"R","entry_fee":"100"})"},
        EchoCase{"NonAsciiText", R"({"message":"Grüße, 你好 🎲 — \"quoted\" \\ back","from_name":"Zoë"})",
                 R"({"message":"Grüße, 你好 🎲 — \"quoted\" \\ back","from_name":"Zoë"})"},
        EchoCase{"EscapedNonAsciiComesBackAsText", R"({"m":"\u00e9\ud83c\udfb2"})", R"({"m":"é🎲"})"},
        EchoCase{"StringArgumentIsTheRawString", R"("héllo \"there\"")", R"(héllo "there")"},
        EchoCase{"NestedArrays", R"({"players":[{"player_id":"7","coins_won":"90"},{"player_id":"3"}]})",
                 R"({"players":[{"player_id":"7","coins_won":"90"},{"player_id":"3"}]})"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(SocketIoInterop, ReconnectsAfterTheServerIsKilledAndRestarted) {
  StartServer();
  const int port = server_.port;
  MakeClient();
  ConnectAndWait(/*wantWebSocket=*/true);

  server_.process->Kill();
  ASSERT_TRUE(PollUntil([&] { return !record_.disconnects.empty(); })) << record_.AllLog();
  EXPECT_TRUE(record_.disconnects[0] == "transport close" || record_.disconnects[0] == "transport error")
      << record_.disconnects[0];
  EXPECT_FALSE(client_->Emit("echo", "{}"));
  EXPECT_TRUE(record_.Logged("Emit -> not connected, \"echo\" dropped")) << record_.AllLog();
  // Two attempts against the closed port, one reconnection delay apart.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const std::string failed = "connect error";
    const auto before = std::count_if(record_.log.begin(), record_.log.end(),
                                      [&](const std::string& l) { return l.find(failed) != std::string::npos; });
    ASSERT_TRUE(After(100ms, [&] {
      return std::count_if(record_.log.begin(), record_.log.end(),
                           [&](const std::string& l) { return l.find(failed) != std::string::npos; }) > before;
    })) << record_.AllLog();
  }

  StartServer({{"port", port}});
  ASSERT_TRUE(After(100ms, [&] { return record_.connects == 2; })) << record_.AllLog();
  EXPECT_EQ(record_.reconnects, std::vector<int>{3}) << "the attempts against the closed port count too";
  EXPECT_TRUE(record_.Logged("reconnected on attempt 3")) << record_.AllLog();
  ASSERT_TRUE(client_->Emit("echo", R"({"after":"restart"})"));
  EXPECT_TRUE(PollUntil([&] { return !record_.Texts("echo").empty(); })) << record_.AllLog();
}

TEST_F(SocketIoInterop, NoticesAHungServerByItsMissingPingsAndReconnects) {
  // The server's own pings are far apart in real time, so none lands while the test steps the clock.
  StartServer({{"pingInterval", 10000}, {"pingTimeout", 5000}});
  MakeClient([](ClientOptions& options) { options.connectTimeoutMs = 400; });
  ConnectAndWait(/*wantWebSocket=*/true);

  server_.process->Freeze();
  clock_.Advance(14999ms);
  client_->Poll();
  EXPECT_TRUE(record_.disconnects.empty()) << "a ping may still come";
  ASSERT_TRUE(After(1ms, [&] { return !record_.disconnects.empty(); })) << record_.AllLog();
  EXPECT_EQ(record_.disconnects[0], "ping timeout");

  // The next attempt reaches the hung server, which never answers it.
  clock_.Advance(100ms);
  client_->Poll();
  ASSERT_TRUE(After(400ms, [&] { return record_.Logged("timed out after 400 ms"); })) << record_.AllLog();
  server_.process->Thaw();
  ASSERT_TRUE(After(100ms, [&] { return record_.connects == 2; })) << record_.AllLog();
  EXPECT_EQ(record_.reconnects, std::vector<int>{2});
}

TEST_F(SocketIoInterop, ServerSideDisconnectIsNotRetried) {
  StartServer();
  MakeClient();
  ConnectAndWait(/*wantWebSocket=*/true);
  ASSERT_TRUE(client_->Emit("kick", "{}"));
  ASSERT_TRUE(PollUntil([&] { return !record_.disconnects.empty(); })) << record_.AllLog();
  EXPECT_EQ(record_.disconnects[0], "io server disconnect");
  clock_.Advance(std::chrono::hours(1));
  PollFor(50ms);
  EXPECT_EQ(record_.connects, 1) << "reconnected although the server ended the session";
  EXPECT_FALSE(client_->IsConnected());

  client_->Connect();
  EXPECT_TRUE(PollUntil([&] { return record_.connects == 2; })) << record_.AllLog();
}

TEST_F(SocketIoInterop, CarriesOnWhenTheServerClosesAnIdlePollingConnection) {
  // The POST connection sits idle between sends; the server closes it after 100 ms here (Node adds
  // about a second; 5 s by default), and the next send must go out on a new connection rather than
  // fail the session.
  StartServer({{"keepAliveTimeout", 100}, {"transports", {"polling"}}});
  MakeClient();
  ConnectAndWait(/*wantWebSocket=*/false);
  for (int round = 1; round <= 2; ++round) {
    // Longer than the 100 ms limit and Node's extra second together, so the idle connection is
    // closed before the next send. The second round shows that the replacement connection can be
    // lost and replaced in the same way.
    PollFor(1500ms);
    ASSERT_TRUE(client_->Emit("echo", R"({"round":)" + std::to_string(round) + "}"));
    ASSERT_TRUE(PollUntil([&] { return record_.Texts("echo").size() == static_cast<std::size_t>(round); }))
        << record_.AllLog();
  }
  EXPECT_TRUE(record_.disconnects.empty()) << record_.AllLog();
}

TEST_F(SocketIoInterop, SendsTheServersCookiesBack) {
  StartServer({{"cookie", true}});
  MakeClient();
  // Waits for the upgrade before asking, so that the server has seen both the polling requests and
  // the upgrade request.
  ConnectAndWait(/*wantWebSocket=*/true);
  const json info = Info();
  for (const char* key : {"pollCookie", "upgradeCookie"}) {
    const std::string cookies = info[key];
    // Each report must hold both cookies. Searching for the parts leaves their order and other
    // attributes open.
    EXPECT_NE(cookies.find("io="), std::string::npos) << key << ": " << cookies;
    EXPECT_NE(cookies.find("lb=node-7"), std::string::npos) << key << ": " << cookies;
  }
}

TEST_F(SocketIoInterop, RefusesABadConnectionSetUpWithoutTrying) {
  StartServer();
  MakeClient([](ClientOptions& options) { options.transports = {"carrier-pigeon"}; });
  // Calls Connect directly, because ConnectAndWait would fail on a client that is not meant to
  // connect.
  client_->Connect();
  PollFor(100ms);
  EXPECT_EQ(record_.connects, 0);
  EXPECT_TRUE(record_.Logged("unknown transport")) << record_.AllLog();
}

// --- TLS -----------------------------------------------------------------------------------------

class TlsInterop : public SocketIoInterop {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("quillop-tls-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(directory_);
  }
  // GoogleTest calls this before the fixture's members are destroyed, so the server process is
  // still running when its key and certificate files go.
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // A self-signed certificate for `subjectAltName`, made fresh for the test.
  void MakeCertificate(const std::string& subjectAltName) {
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=quillop-test"
                                " -addext subjectAltName=" + subjectAltName +
                                " -keyout " + (directory_ / "key.pem").string() +
                                " -out " + (directory_ / "cert.pem").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Passes paths and not contents, so MakeCertificate has to run before the server starts.
  json TlsOptions() const {
    return {{"tls", {{"key", (directory_ / "key.pem").string()}, {"cert", (directory_ / "cert.pem").string()}}}};
  }
  // A self-signed certificate is its own issuer, so the file the server presents also serves as
  // the client's CA file.
  std::string CaFile() const { return (directory_ / "cert.pem").string(); }

  std::filesystem::path directory_;
};

TEST_F(TlsInterop, ConnectsAndUpgradesWhenTheCertificateIsTrusted) {
  MakeCertificate("IP:127.0.0.1");
  StartServer(TlsOptions());
  MakeClient([this](ClientOptions& options) { options.caFile = CaFile(); }, "https");
  ConnectAndWait(/*wantWebSocket=*/true);
  ASSERT_TRUE(client_->Emit("echo", R"({"over":"tls"})"));
  EXPECT_TRUE(PollUntil([&] { return !record_.Texts("echo").empty(); }));
}

struct UntrustedCase {
  const char* name;
  const char* subjectAltName;
  bool trustTheCertificate;
  friend void PrintTo(const UntrustedCase& c, std::ostream* out) { *out << c.name; }
};

class TlsRefused : public TlsInterop, public ::testing::WithParamInterface<UntrustedCase> {};

TEST_P(TlsRefused, NeverConnects) {
  MakeCertificate(GetParam().subjectAltName);
  StartServer(TlsOptions());
  MakeClient(
      [this](ClientOptions& options) {
        // Without this the client has only its default authorities, which did not issue a
        // certificate made a moment ago.
        if (GetParam().trustTheCertificate) options.caFile = CaFile();
      },
      "https");
  client_->Connect();
  // The failed attempt is awaited first, since zero connections would also be true before anything
  // was tried.
  ASSERT_TRUE(PollUntil([&] { return record_.Logged("connect error"); })) << record_.AllLog();
  EXPECT_EQ(record_.connects, 0);
  EXPECT_TRUE(record_.Logged("certificate verify failed")) << record_.AllLog();
}

// Each case breaks one condition and keeps the other: the first has the right address but an
// issuer the client was not given, the second a known issuer but another host name. A client that
// skipped either check would connect in one of them.
INSTANTIATE_TEST_SUITE_P(Interop, TlsRefused,
                         ::testing::Values(UntrustedCase{"UnknownIssuer", "IP:127.0.0.1", false},
                                           UntrustedCase{"OtherHostName", "DNS:game.example.invalid", true}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace qp::socketio
