#pragma once
// The in-app purchase service of the platform's app store: the game registers its products, the store
// answers once with the products it sells (or why it cannot), and a purchase started by the game is
// carried out on the store's own screen, which ends in a completed purchase with the store's signed
// receipt or in a failure with its reason. Every answer arrives later, on the main thread.

#include <functional>
#include <string>
#include <vector>

namespace qp {

class InAppStore {
 public:
  enum class ProductType { Consumable };
  enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
  enum class PurchaseFailureReason { PurchasingUnavailable, ProductUnavailable, UserCancelled, PaymentDeclined, Unknown };

  struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
  };
  struct Product {
    std::string id;
    std::string storeSpecificId;  // the store's own name of the product
    std::string title;
    std::string localizedPriceString;
    bool availableToPurchase = false;
  };
  struct Listener {
    std::function<void()> onInitialized;
    std::function<void(InitializationFailureReason)> onInitializeFailed;
    // A completed purchase: the product and the store's receipt, which the backend checks.
    std::function<void(const Product&, const std::string& receipt)> processPurchase;
    std::function<void(const Product&, PurchaseFailureReason)> onPurchaseFailed;
  };

  virtual ~InAppStore() = default;
  virtual void Initialize(std::vector<ProductDefinition> products, Listener listener) = 0;
  // The product of that id among those the store answered with; null when there is none.
  virtual const Product* WithID(const std::string& productId) const = 0;
  // `accountId` names the buyer in the receipt (the backend credits only that account).
  virtual void InitiatePurchase(const std::string& productId, const std::string& accountId) = 0;
};

const char* ToString(InAppStore::InitializationFailureReason reason);
const char* ToString(InAppStore::PurchaseFailureReason reason);

}  // namespace qp
