#include "support/BackendCalls.h"

#include <chrono>

namespace qp::test {

using Method = http::Request::Method;

nlohmann::json BackendCalls::Call(Method method, const std::string& path,
                                  const std::vector<std::pair<std::string, std::string>>& form, const std::string& token) {
  http::Request request;
  request.method = method;
  request.url = base_ + path;
  for (const auto& [name, value] : form) request.form.push_back({name, value, {}, {}, false});
  if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
  nlohmann::json answer;
  bool done = false;
  client_.Start(std::move(request), [&](http::Result result) {
    done = true;
    answer = nlohmann::json::parse(result.body, nullptr, false);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    client_.Wait(50);
    client_.Pump();
  }
  return answer.is_discarded() ? nlohmann::json() : answer;
}

BackendCalls::Account BackendCalls::SignUp(const std::string& email, const std::string& password,
                                           const std::string& name, int coins) {
  const auto made =
      Call(Method::Post, "user/signup", {{"name", name}, {"email", email}, {"password", password}, {"device_id", name}});
  Account account;
  if (made.is_object() && made["result"].is_array() && !made["result"].empty()) {
    account.id = made["result"][0].value("id", "");
    account.sessionId = made["result"][0]["user_session"].value("session_id", "");
    account.token = made.value("token", "");
  }
  Spend(account, Coins(account) - coins);
  return account;
}

void BackendCalls::Spend(const Account& account, int coins) {
  if (coins <= 0) return;
  Call(Method::Post, "coins", {{"user_id", account.id}, {"txn_type", "C"}, {"coins", std::to_string(-coins)}},
       account.token);
}

int BackendCalls::Coins(const Account& account) {
  const auto stats = Call(Method::Get, "user/stats", {}, account.token);
  if (!stats.is_object() || !stats["result"].is_array() || stats["result"].empty()) return -1;
  const auto& profile = stats["result"][0]["user_profile"];
  return profile.is_object() ? std::stoi(profile.value("coins", "-1")) : -1;
}

}  // namespace qp::test
