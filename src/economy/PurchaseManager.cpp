#include "economy/PurchaseManager.h"

#include <charconv>

#include "backend/Database.h"
#include "economy/CoinChange.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "shell/ShellCalls.h"

namespace qp {

InstanceField<PurchaseManager> PurchaseManager::reference;

long long PurchaseManager::CoinsOf(std::string_view productId) {
  static constexpr std::string_view kPrefix = "coinpack";
  long long coins = 0;
  if (productId.substr(0, kPrefix.size()) != kPrefix) return 0;
  std::from_chars(productId.data() + kPrefix.size(), productId.data() + productId.size(), coins);
  return coins;
}

void PurchaseManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void PurchaseManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void PurchaseManager::Start() {
  if (!m_StoreController) InitializePurchasing();
}

InAppStore* PurchaseManager::Store() const { return engine().services().Get<InAppStore>(); }

void PurchaseManager::InitializePurchasing() {
  if (IsInitialized() || initializing_) return;
  InAppStore* store = Store();
  if (!store) {
    Debug::Log("OnInitializeFailed InitializationFailureReason:" + std::string(ToString(InAppStore::InitializationFailureReason::PurchasingUnavailable)));
    return;
  }
  std::vector<InAppStore::ProductDefinition> products;
  for (const char* id : kProducts) products.push_back({id, InAppStore::ProductType::Consumable});
  Ref<PurchaseManager> self(this);
  InAppStore::Listener listener;
  listener.onInitialized = [self, store] {
    if (self) self->OnInitialized(*store);
  };
  listener.onInitializeFailed = [self](InAppStore::InitializationFailureReason reason) {
    if (self) self->OnInitializeFailed(reason);
  };
  listener.processPurchase = [self](const InAppStore::Product& product, const std::string& receipt) {
    if (self) self->ProcessPurchase(product, receipt);
  };
  listener.onPurchaseFailed = [self](const InAppStore::Product& product, InAppStore::PurchaseFailureReason reason) {
    if (self) self->OnPurchaseFailed(product, reason);
  };
  initializing_ = true;
  store->Initialize(std::move(products), std::move(listener));
}

void PurchaseManager::OnInitialized(InAppStore& controller) {
  initializing_ = false;
  Debug::Log("OnInitialized: PASS");
  m_StoreController = &controller;
}

void PurchaseManager::OnInitializeFailed(InAppStore::InitializationFailureReason error) {
  initializing_ = false;
  Debug::Log("OnInitializeFailed InitializationFailureReason:" + std::string(ToString(error)));
}

void PurchaseManager::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    Debug::Log("BuyProductID FAIL. Not initialized.");
    return;
  }
  const InAppStore::Product* product = m_StoreController->WithID(productId);
  if (!product || !product->availableToPurchase) {
    Debug::Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  Debug::Log("Purchasing product asychronously: '" + product->id + "'");
  m_StoreController->InitiatePurchase(product->id, Database::Ensure().GetString(Database::Key::USER_ID));
}

void PurchaseManager::ProcessPurchase(const InAppStore::Product& product, const std::string& receipt) {
  bool known = false;
  for (const char* id : kProducts) known = known || product.id == id;  // exact, ordinal comparison
  if (!known) {
    Debug::Log("ProcessPurchase: FAIL. Unrecognized product: '" + product.id + "'");
    return;
  }
  Debug::Log("ProcessPurchase: PASS. Product: '" + product.id + "'");
  const std::string coins = std::to_string(CoinsOf(product.id));
  shell::Alert("Pack of " + coins + " coins succesfully purchased !");
  economy::UpdateUserCoins(coins, api::CreditProof{api::kReceiptField, receipt});
}

void PurchaseManager::OnPurchaseFailed(const InAppStore::Product& product, InAppStore::PurchaseFailureReason failureReason) {
  Debug::Log("OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId + "', PurchaseFailureReason: " +
             ToString(failureReason));
}

}  // namespace qp
