// Time of the e-mail check against the length of a hostile input: "x@" and n labels "aaaa." ending in a
// digit, so that the domain's ([a-zA-Z]+[\w-]+\.)+ can split every label three ways before it fails. The
// game's check (RE2) beside the same pattern on the standard library's backtracking engine, which is
// run only on short inputs because its time triples with every label.
//
//   validate_bench

#include <benchmark/benchmark.h>

#include <regex>
#include <string>

#include "backend/Validate.h"

namespace {

std::string Hostile(int labels) {
  std::string text = "x@";
  for (int i = 0; i < labels; ++i) text += "aaaa.";
  return text + "1";
}

void Re2Check(benchmark::State& state) {
  const std::string input = Hostile(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qp::Validate::ValidateEmail(input));
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(input.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(Re2Check)->RangeMultiplier(8)->Range(4, 4096)->Complexity(benchmark::oN);

void BacktrackingCheck(benchmark::State& state) {
  static const std::regex pattern(
      R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)",
      std::regex::ECMAScript | std::regex::icase);
  const std::string input = Hostile(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(std::regex_match(input, pattern));
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(input.size()));
}
BENCHMARK(BacktrackingCheck)->DenseRange(4, 12, 4);

}  // namespace

BENCHMARK_MAIN();
