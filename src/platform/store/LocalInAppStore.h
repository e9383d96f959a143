#pragma once
// The app store on a desktop, where there is none: a store of ours with a test listing of the coin
// packs and our own purchase sheet, which slides up over the game. The player confirms with one of two
// test cards (one always approves, one always declines) or cancels; an approved payment completes the
// purchase with a receipt signed by the store's key (setting "storeSigningKey"; the development key
// when empty), which the backend checks before it credits anything:
//
//   receipt = "<order id>.<product id>.<buyer's user id>.<unix seconds>.<Ed25519 signature, hex>"
//             signed text "receipt:<order id>:<product id>:<user id>:<unix seconds>"
//
// A key that is no key makes the store unavailable: initialising fails (AppNotKnown).

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "platform/signing/ServiceKey.h"
#include "platform/store/InAppStore.h"

namespace qp {

class PurchaseSheet;

class LocalInAppStore : public InAppStore {
 public:
  static constexpr const char* kDevelopmentKeyName = "quillop-local-development-store-key";

  explicit LocalInAppStore(const std::string& signingKey = "");
  ~LocalInAppStore() override;

  void Initialize(std::vector<ProductDefinition> products, Listener listener) override;
  const Product* WithID(const std::string& productId) const override;
  void InitiatePurchase(const std::string& productId, const std::string& accountId) override;

  // The store's price of a product in its test listing ("$4.99"); empty for one it does not sell.
  static std::string TestPrice(const std::string& productId);
  std::string SignReceipt(const std::string& orderId, const std::string& productId, const std::string& accountId,
                          long long unixSeconds) const;

  std::function<long long()> now = [] { return static_cast<long long>(std::time(nullptr)); };

 private:
  friend class PurchaseSheet;
  PurchaseSheet* Sheet();
  // The sheet's answers.
  void Complete(const std::string& productId, const std::string& accountId);
  void Fail(const std::string& productId, PurchaseFailureReason reason);

  std::optional<ServiceKey> key_;
  std::vector<Product> products_;
  Listener listener_;
  bool initialized_ = false;
  Ref<PurchaseSheet> sheet_;
};

}  // namespace qp
