#pragma once
// The reference server's backend over HTTP, as tests use it around the game: to set accounts up before
// the game logs in with them, and to read what the server holds afterwards. Each call waits (at most
// 10 s of real time) for its answer.
//
//   BackendCalls backend(server->apiBase());
//   auto red = backend.SignUp("red@chat.test", "red-talks-1", "Red", 120);
//   backend.Coins(red);   // 120

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http/HttpClient.h"

namespace qp::test {

class BackendCalls {
 public:
  struct Account {
    std::string id, token, sessionId;
  };

  explicit BackendCalls(std::string apiBase) : base_(std::move(apiBase)) {}

  // The answer of a call (null when none came or it is no JSON); `path` is relative to the API's base.
  nlohmann::json Call(http::Request::Method method, const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& form, const std::string& token = "");
  // A new e-mail account whose balance is brought down to `coins` (from the server's starting coins).
  Account SignUp(const std::string& email, const std::string& password, const std::string& name, int coins);
  // The balance the server holds; -1 when it does not answer.
  int Coins(const Account& account);
  // Spends coins from the account, as the game's coin change does.
  void Spend(const Account& account, int coins);

 private:
  std::string base_;
  http::HttpClient client_;
};

}  // namespace qp::test
