#pragma once
// Coin packs bought in the app store. When it starts, the manager registers the fourteen packs as
// consumables with the store; a buy operation starts the store's purchase of that pack (its own screen
// takes over); a completed purchase shows "Pack of N coins succesfully purchased !" and sends the coin
// change for the pack's coins with the store's receipt, which the backend checks before it credits
// the pack, once. One instance (PurchaseManager::reference), kept across scene changes.

#include <array>
#include <string>
#include <string_view>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "platform/store/InAppStore.h"

namespace qp {

class PurchaseManager : public MonoBehaviour {
 public:
  static InstanceField<PurchaseManager> reference;

  static constexpr std::array<const char*, 14> kProducts = {
      "coinpack100",    "coinpack500",    "coinpack1000",    "coinpack5000",    "coinpack15000",
      "coinpack25000",  "coinpack50000",  "coinpack150000",  "coinpack350000",  "coinpack500000",
      "coinpack750000", "coinpack3500000", "coinpack8000000", "coinpack15000000"};
  static constexpr const char* product_coin_100 = kProducts[0];
  static constexpr const char* product_coin_500 = kProducts[1];
  static constexpr const char* product_coin_1000 = kProducts[2];
  static constexpr const char* product_coin_5000 = kProducts[3];
  static constexpr const char* product_coin_15000 = kProducts[4];
  static constexpr const char* product_coin_25000 = kProducts[5];
  static constexpr const char* product_coin_50000 = kProducts[6];
  static constexpr const char* product_coin_150000 = kProducts[7];
  static constexpr const char* product_coin_350000 = kProducts[8];
  static constexpr const char* product_coin_500000 = kProducts[9];
  static constexpr const char* product_coin_750000 = kProducts[10];
  static constexpr const char* product_coin_3500000 = kProducts[11];
  static constexpr const char* product_coin_8000000 = kProducts[12];
  static constexpr const char* product_coin_15000000 = kProducts[13];

  // The store, once it has answered that it sells the packs.
  InAppStore* m_StoreController = nullptr;

  void InitializePurchasing();
  bool IsInitialized() const { return m_StoreController != nullptr; }

  void BuyCoinPack100() { BuyProductID(product_coin_100); }
  void BuyCoinPack500() { BuyProductID(product_coin_500); }
  void BuyCoinPack1000() { BuyProductID(product_coin_1000); }
  void BuyCoinPack5000() { BuyProductID(product_coin_5000); }
  void BuyCoinPack15000() { BuyProductID(product_coin_15000); }
  void BuyCoinPack25000() { BuyProductID(product_coin_25000); }
  void BuyCoinPack50000() { BuyProductID(product_coin_50000); }
  void BuyCoinPack150000() { BuyProductID(product_coin_150000); }
  void BuyCoinPack350000() { BuyProductID(product_coin_350000); }
  void BuyCoinPack500000() { BuyProductID(product_coin_500000); }
  void BuyCoinPack750000() { BuyProductID(product_coin_750000); }
  void BuyCoinPack3500000() { BuyProductID(product_coin_3500000); }
  void BuyCoinPack8000000() { BuyProductID(product_coin_8000000); }
  void BuyCoinPack15000000() { BuyProductID(product_coin_15000000); }
  void BuyProductID(const std::string& productId);
  // The coins of a pack, which its id names ("coinpack5000": 5000); 0 for any other id.
  static long long CoinsOf(std::string_view productId);

  // The store's answers.
  void OnInitialized(InAppStore& controller);
  void OnInitializeFailed(InAppStore::InitializationFailureReason error);
  void ProcessPurchase(const InAppStore::Product& product, const std::string& receipt);
  void OnPurchaseFailed(const InAppStore::Product& product, InAppStore::PurchaseFailureReason failureReason);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  InAppStore* Store() const;
  bool initializing_ = false;
};

}  // namespace qp
