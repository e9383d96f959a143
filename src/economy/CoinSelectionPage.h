#pragma once
// The coin store of the main menu: six coin packs, each with the price the app store lists for it,
// whose buttons start the purchase through the purchase manager. Slides in and out on "Show" and
// "Close"; until the store has answered, the packs show no price.

#include <array>
#include <string>

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class CoinSelectionPage : public MonoBehaviour {
 public:
  // The packs of the page, in the order of its buttons.
  static constexpr std::array<const char*, 6> kPacks = {"coinpack5000",   "coinpack25000",  "coinpack50000",
                                                        "coinpack150000", "coinpack350000", "coinpack500000"};

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Animator> animController;
  std::array<Ref<Text>, kPacks.size()> priceTexts;

  void ShowMenu();
  void CloseMenu();
  void RefreshPrices();

  void BuyCoins5000();
  void BuyCoins25000();
  void BuyCoins50000();
  void BuyCoins150000();
  void BuyCoins350000();
  void BuyCoins500000();

 protected:
  void LateUpdate() override;

 private:
  bool priced_ = false;
};

}  // namespace qp
