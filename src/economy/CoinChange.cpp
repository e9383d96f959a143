#include "economy/CoinChange.h"

#include <charconv>

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/Database.h"
#include "engine/Debug.h"
#include "shell/GLog.h"
#include "shell/ShellCalls.h"

namespace qp::economy {

using GWebUtility::Response;
using GWebUtility::Web;

void UpdateUserCoins(const std::string& coinAmount, const std::optional<api::CreditProof>& proof,
                     std::function<void(bool)> done) {
  long long change = 0;
  const auto [end, error] = std::from_chars(coinAmount.data(), coinAmount.data() + coinAmount.size(), change);
  if (error != std::errc() || end != coinAmount.data() + coinAmount.size()) {
    Debug::LogError("economy -> UpdateUserCoins -> Not a coin amount (coinAmount = " + coinAmount + ")");
    if (done) done(false);
    return;
  }
  shell::ShowLoading();
  api::UpdateUserCoins(change, proof)
      ->SetOnSuccessDelegate([done](Web& web, const Response& response) {
        GLog::Log("The user stats Success................" + response.GetText());
        const bool stored = api::StoreCoinChange(Answer::Parse(response.GetText()));
        GLog::Log("The Coin............" + Database::Ensure().GetString(Database::Key::COIN));
        shell::HideLoading();
        web.Close();
        if (done) done(stored);
      })
      .SetOnFailureDelegate([done](Web& web, const Response& response) {
        api::ReportFailure(response, false);
        web.Close();
        if (done) done(false);
      })
      .Connect(false);
}

}  // namespace qp::economy
