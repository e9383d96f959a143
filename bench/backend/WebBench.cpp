// Requests per second and the time per request of the game's request layer against the reference
// server on loopback, with 1, 4 and 16 requests in flight, beside the same call made by the curl command
// line (one process per request, as a shell script would). Three clients, in alternating trials against
// one server process:
//   Web          a Web request per call, inside a running engine (one frame per pass of the loop, the
//                loop waiting on the network between frames as an idle game would)
//   HttpClient   the transport alone, without the engine, the scene object and the routine
//   curl (CLI)   `curl -s -o /dev/null -H @file URL`, that many processes at once
// The call is GET_USER_STATS with a guest's session, a small JSON answer read from the database.
//
//   web_bench [--trials N] [--requests N]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "backend/Answer.h"
#include "backend/BackendServices.h"
#include "backend/Configuration.h"
#include "backend/Web.h"
#include "engine/Engine.h"
#include "platform/device/Device.h"
#include "platform/http/HttpClient.h"
#include "support/ReferenceServer.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using qp::GWebUtility::Response;
using qp::GWebUtility::Web;

struct Figures {
  double requestsPerSecond = 0;
  double medianMs = 0;
  int failures = 0;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

Figures Summarise(Clock::time_point start, const std::vector<double>& latencies, int failures) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {static_cast<double>(latencies.size()) / seconds, Median(latencies), failures};
}

// Keeps `inFlight` requests going until `total` have been answered; `start(done)` starts one and calls
// `done(ok)` when it is answered; `turn()` moves everything on once and `wait()` waits a little for
// the network.
template <class Start, class Turn, class Wait>
Figures Drive(int inFlight, int total, Start start, Turn turn, Wait wait) {
  std::vector<double> latencies;
  int started = 0, failures = 0, running = 0;
  const auto begin = Clock::now();
  std::function<void()> launch = [&] {
    ++started;
    ++running;
    const auto at = Clock::now();
    start([&, at](bool ok) {
      --running;
      latencies.push_back(Ms(Clock::now() - at));
      if (!ok) ++failures;
    });
  };
  while (static_cast<int>(latencies.size()) < total) {
    while (running < inFlight && started < total) launch();
    turn();
    // What finished is replaced before waiting, so the wait never idles with a slot free.
    while (running < inFlight && started < total) launch();
    if (running > 0) wait();
  }
  return Summarise(begin, latencies, failures);
}

Figures MeasureWeb(qp::Engine& engine, const std::string& url, const std::string& authorization, int inFlight, int total) {
  qp::http::HttpClient& client = qp::backend::HttpClientOf(engine);
  return Drive(
      inFlight, total,
      [&](std::function<void(bool)> done) {
        Web::Create()
            ->SetUrl(url, Web::RequestType::GET, Web::ResponseType::TEXT)
            .AddHeader("Authorization", authorization)
            .SetOnSuccessDelegate([done](Web& web, const Response&) {
              done(true);
              web.Close();
            })
            .SetOnFailureDelegate([done](Web& web, const Response&) {
              done(false);
              web.Close();
            })
            .Connect(false);
      },
      [&] { engine.Tick(0.001); }, [&] { client.Wait(1); });
}

Figures MeasureClient(qp::http::HttpClient& client, const std::string& url, const std::string& authorization, int inFlight,
                      int total) {
  return Drive(
      inFlight, total,
      [&](std::function<void(bool)> done) {
        qp::http::Request request;
        request.url = url;
        request.headers = {{"Authorization", authorization}};
        client.Start(std::move(request), [done](qp::http::Result r) { done(r.ok()); });
      },
      [&] { client.Pump(); }, [&] { client.Wait(1); });
}

Figures MeasureCurl(const std::string& url, const std::string& headerFile, int inFlight, int total) {
  std::map<pid_t, std::function<void(bool)>> children;
  return Drive(
      inFlight, total,
      [&](std::function<void(bool)> done) {
        std::string header = "@" + headerFile;
        std::vector<std::string> args = {"curl", "-s", "-S", "--fail", "-o", "/dev/null", "-H", header, url};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ) != 0) {
          done(false);
        } else {
          children[pid] = std::move(done);
        }
        posix_spawn_file_actions_destroy(&actions);
      },
      [&] {
        // Only our curl processes are reaped (the server is a child too).
        for (auto it = children.begin(); it != children.end(); ++it) {
          int status = 0;
          if (::waitpid(it->first, &status, WNOHANG) != it->first) continue;
          auto done = std::move(it->second);
          children.erase(it);
          done(WIFEXITED(status) && WEXITSTATUS(status) == 0);
          return;
        }
      },
      [] { ::usleep(100); });
}

// A guest's bearer token, from the server's guest login.
std::string GuestToken(const std::string& url) {
  qp::http::HttpClient client;
  qp::http::Request request;
  request.method = qp::http::Request::Method::Post;
  request.url = url;
  request.form = {{"device_id", "bench", {}, {}, false}, {"device_type", "A", {}, {}, false},
                  {"device_token", "1234", {}, {}, false}};
  std::string token;
  bool done = false;
  client.Start(std::move(request), [&](qp::http::Result r) {
    token = qp::Answer::Parse(r.body).Text({"token"});
    done = true;
  });
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!done && Clock::now() < deadline) {
    client.Pump();
    client.Wait(10);
  }
  return token;
}

}  // namespace

int main(int argc, char** argv) {
  int trials = 5, requests = 400;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--trials") == 0) trials = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--requests") == 0) requests = std::max(10, std::atoi(argv[i + 1]));
  }

  std::string error;
  auto server = qp::test::ReferenceServer::Start({}, &error);
  if (!server) {
    std::fprintf(stderr, "web_bench: %s\n", error.c_str());
    return 1;
  }
  auto config = qp::Configuration::Read(qp::Configuration::ResourceFile(QUILLOP_RESOURCE_DIR), &error);
  if (!config) {
    std::fprintf(stderr, "web_bench: %s\n", error.c_str());
    return 1;
  }
  auto path = [&](const char* key) { return server->apiBase() + (*config)["API"][key].get<std::string>(); };
  const std::string token = GuestToken(path("GUEST_LOGIN"));
  if (token.empty()) {
    std::fprintf(stderr, "web_bench: the guest login gave no token\n%s", server->Output().c_str());
    return 1;
  }
  const std::string url = path("GET_USER_STATS"), authorization = "Bearer " + token;

  // The header for curl in a file only this user can read, so the token is not on a command line.
  qp::test::TempDir dir("quillop-bench");
  const std::string headerFile = (dir.path() / "authorization").string();
  {
    const int fd = ::open(headerFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string line = "Authorization: " + authorization + "\n";
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    ::close(fd);
  }

  qp::EngineOptions options;
  options.dataDir = dir.path() / "data";
  options.consoleToStderr = false;
  qp::Engine engine(std::move(options));
  engine.services().Provide<qp::Device>(std::make_shared<qp::LocalDevice>());
  qp::backend::InstallHttpClient(engine, {});
  qp::http::HttpClient bare;

  const int levels[] = {1, 4, 16};
  const char* names[] = {"Web", "HttpClient", "curl (CLI)"};
  std::map<int, std::vector<std::vector<Figures>>> runs;  // in flight -> client -> trials
  int failures = 0;
  for (int level : levels) runs[level].resize(3);
  for (int level : levels) {
    // Warm-up: connections, caches, the server's JIT.
    MeasureWeb(engine, url, authorization, level, requests / 4);
    MeasureClient(bare, url, authorization, level, requests / 4);
    for (int trial = 0; trial < trials; ++trial) {
      for (int k = 0; k < 3; ++k) {
        const int which = (k + trial) % 3;  // each client goes first in turn
        Figures f = which == 0   ? MeasureWeb(engine, url, authorization, level, requests)
                    : which == 1 ? MeasureClient(bare, url, authorization, level, requests)
                                 : MeasureCurl(url, headerFile, level, requests / 4);
        failures += f.failures;
        runs[level][static_cast<std::size_t>(which)].push_back(f);
      }
    }
  }

  std::printf("GET_USER_STATS against the reference server on 127.0.0.1 (%s)\n", server->url().c_str());
  std::printf("%d alternating trials of %d requests (curl: %d); medians over the trials\n\n", trials, requests,
              requests / 4);
  std::printf("%-10s %-12s %12s %14s %16s\n", "in flight", "client", "requests/s", "ms / request", "vs curl (req/s)");
  for (int level : levels) {
    std::vector<std::pair<double, double>> medians;
    for (int which = 0; which < 3; ++which) {
      std::vector<double> rates, times;
      for (const Figures& f : runs[level][static_cast<std::size_t>(which)]) {
        rates.push_back(f.requestsPerSecond);
        times.push_back(f.medianMs);
      }
      medians.emplace_back(Median(rates), Median(times));
    }
    const double curlRate = medians[2].first;
    for (int which = 0; which < 3; ++which) {
      std::printf("%-10d %-12s %12.0f %14.3f %15.1fx\n", level, names[which], medians[static_cast<std::size_t>(which)].first,
                  medians[static_cast<std::size_t>(which)].second, medians[static_cast<std::size_t>(which)].first / curlRate);
    }
    std::printf("%-10s %-12s %12s %14.3f\n", "", "Web's own", "", medians[0].second - medians[1].second);
  }
  if (failures > 0) std::printf("\n%d requests failed\n", failures);
  return failures > 0 ? 1 : 0;
}
