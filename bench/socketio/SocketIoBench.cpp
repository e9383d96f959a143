// Emit-to-echo over WebSocket against the official Socket.IO server on loopback: our client and the
// official Node client, in alternating trials against the same server process. Prints, per client,
// the median over the trials of the round-trip p50 and p99 and of the burst throughput, and the ratios.
//
//   socketio_bench [--trials N] [--rounds N] [--burst N]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NodeServer.h"
#include "platform/socketio/Client.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures two clients with the same load and reduces each run to these three figures. The main
// function starts one server and, in each trial, runs the C++ client in this process and then the
// Node client as a child process that reports its figures as a line of JSON. Both get the same
// round and burst counts, so their figures can be compared field by field. A run that fails ends
// the program with status 1 before any table is printed.
struct Figures {
  double p50Us = 0;
  double p99Us = 0;
  double eventsPerSecond = 0;
};

constexpr int kWarmUp = 200;

// The number is sent as a JSON string like the other fields: for 7 the text ends in "seq":"7"}.
std::string Argument(int seq) {
  return R"({"turn_id":"2","dice_value":"6","user_id":"12","game_id":"g-1","seq":")" + std::to_string(seq) + "\"}";
}

// Nearest-rank percentile on a sorted copy, so the caller's order is kept. With 2000 samples and p
// = 0.99 the rank is 1980, which is index 1979. The list must not be empty; rank 0, from p = 0, is
// read as the smallest value.
double Percentile(std::vector<double> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[rank == 0 ? 0 : rank - 1];
}

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// Polls without pause, as a headless game loop would, until `done` or ten seconds pass.
template <class Done>
bool PollUntil(qp::socketio::Client& client, Done done) {
  // The condition is tested before the deadline, so one that already holds succeeds without a
  // poll. The limit is only checked between polls.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    client.Poll();
  }
  return true;
}

bool MeasureOurs(const std::string& url, int rounds, int burst, Figures& out) {
  qp::socketio::ClientOptions options;
  options.url = url;
  // A lost connection then shows up as a failed run instead of a reconnect hidden in the timings.
  options.reconnection = false;
  qp::socketio::Client client(options);
  long echoes = 0;
  client.On("echo", [&](const std::string&) { ++echoes; });
  client.Connect();
  // Socket.IO can begin on HTTP long-polling and upgrade later, so nothing is sent until the
  // transport is WebSocket; otherwise the samples could mix the two.
  if (!PollUntil(client, [&] { return client.TransportName() == "websocket"; })) return false;

  // Keeps one event in flight: the count is taken before the emit, and the next call starts only
  // after it has grown.
  const auto roundTrip = [&](int seq) {
    const long before = echoes;
    client.Emit("echo", Argument(seq));
    return PollUntil(client, [&] { return echoes > before; });
  };
  // These round trips are not recorded, so start-up costs stay out of the samples.
  for (int i = 0; i < kWarmUp; ++i) {
    if (!roundTrip(i)) return false;
  }
  std::vector<double> samples;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    if (!roundTrip(i)) return false;
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }

  const long before = echoes;
  const auto start = Clock::now();
  for (int i = 0; i < burst; ++i) client.Emit("echo", Argument(i));
  // Waits for all echoes of the burst, counted from the value before it. The time includes the
  // emits themselves, so 20,000 events in 0.5 s give 40,000 events/s.
  if (!PollUntil(client, [&] { return echoes >= before + burst; })) return false;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  out = {Percentile(samples, 0.5), Percentile(samples, 0.99), burst / seconds};
  client.Disconnect();
  client.Poll();
  return true;
}

bool MeasureNode(const std::string& url, int rounds, int burst, Figures& out) {
  std::string error;
  auto node = qp::interop::NodeProcess::Start(std::string(QUILLOP_SOURCE_DIR) + "/bench/socketio/node-client.js",
                                              {url, std::to_string(rounds), std::to_string(burst)}, error);
  std::string line;
  // The script prints its line only when it has a result, so this wait has to cover its whole run,
  // warm-up and burst included.
  if (!node || !node->ReadLine(line, std::chrono::seconds(60))) {
    std::fprintf(stderr, "socketio_bench: the Node client gave no result %s\n", error.c_str());
    return false;
  }
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // fails the next test.
  const auto result = nlohmann::json::parse(line, nullptr, false);
  if (!result.is_object()) return false;
  out = {result.value("p50", 0.0), result.value("p99", 0.0), result.value("eventsPerSecond", 0.0)};
  return true;
}

// The first match wins, and a flag at the very end without a value is ignored. Text that is not a
// number becomes 0 and is raised to 1, which keeps the sample and trial lists from being empty.
int Flag(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return std::max(1, std::atoi(argv[i + 1]));
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = Flag(argc, argv, "--trials", 5);
  const int rounds = Flag(argc, argv, "--rounds", 2000);
  const int burst = Flag(argc, argv, "--burst", 20000);

  std::string error;
  auto server = qp::interop::SocketIoServer::Start("{}", error);
  if (!server.process) {
    std::fprintf(stderr, "socketio_bench: %s\n", error.c_str());
    return 1;
  }
  const std::string url = server.Url();

  std::vector<Figures> ours;
  std::vector<Figures> node;
  for (int trial = 0; trial < trials; ++trial) {
    Figures figures;
    if (!MeasureOurs(url, rounds, burst, figures)) {
      std::fprintf(stderr, "socketio_bench: our client did not finish trial %d\n", trial + 1);
      return 1;
    }
    ours.push_back(figures);
    if (!MeasureNode(url, rounds, burst, figures)) return 1;
    node.push_back(figures);
  }

  const auto medians = [](const std::vector<Figures>& all) {
    std::vector<double> p50;
    std::vector<double> p99;
    std::vector<double> rate;
    for (const auto& f : all) {
      p50.push_back(f.p50Us);
      p99.push_back(f.p99Us);
      rate.push_back(f.eventsPerSecond);
    }
    // Each median is taken on its own, so one row may combine figures from different trials.
    return Figures{Median(p50), Median(p99), Median(rate)};
  };
  const Figures a = medians(ours);
  const Figures b = medians(node);

  std::printf("Socket.IO emit-to-echo over WebSocket, official server on 127.0.0.1\n");
  std::printf("%d alternating trials; each: %d round trips one at a time, then a burst of %d events\n", trials,
              rounds, burst);
  std::printf("medians over the trials:\n\n");
  std::printf("%-22s %12s %12s %14s\n", "client", "p50 (us)", "p99 (us)", "events/s");
  std::printf("%-22s %12.1f %12.1f %14.0f\n", "quillop (C++)", a.p50Us, a.p99Us, a.eventsPerSecond);
  std::printf("%-22s %12.1f %12.1f %14.0f\n", "socket.io-client (Node)", b.p50Us, b.p99Us, b.eventsPerSecond);
  // Below 1 favours the C++ client in the two latency columns, above 1 in the throughput column:
  // 40 us against 80 us prints 0.50.
  std::printf("%-22s %12.2f %12.2f %14.2f\n", "ratio C++ / Node", a.p50Us / b.p50Us, a.p99Us / b.p99Us,
              a.eventsPerSecond / b.eventsPerSecond);
  return 0;
}
