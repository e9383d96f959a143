#include "platform/store/LocalInAppStore.h"

#include <array>
#include <charconv>
#include <utility>

#include "engine/Engine.h"
#include "platform/store/PurchaseSheet.h"
#include "shell/Digits.h"

namespace qp {

namespace {

// The test listing: what each coin pack costs in this store.
constexpr std::array<std::pair<const char*, const char*>, 14> kTestPrices = {{
    {"coinpack100", "$0.99"},
    {"coinpack500", "$1.99"},
    {"coinpack1000", "$2.99"},
    {"coinpack5000", "$4.99"},
    {"coinpack15000", "$9.99"},
    {"coinpack25000", "$14.99"},
    {"coinpack50000", "$19.99"},
    {"coinpack150000", "$49.99"},
    {"coinpack350000", "$99.99"},
    {"coinpack500000", "$129.99"},
    {"coinpack750000", "$179.99"},
    {"coinpack3500000", "$499.99"},
    {"coinpack8000000", "$999.99"},
    {"coinpack15000000", "$1,499.99"},
}};

// "coinpack15000" -> "15,000 Coins".
std::string TitleOf(const std::string& productId) {
  const std::size_t at = productId.find_first_of("0123456789");
  long long coins = 0;
  if (at == std::string::npos ||
      std::from_chars(productId.data() + at, productId.data() + productId.size(), coins).ptr != productId.data() + productId.size()) {
    return productId;
  }
  return shell::GroupedDigits(coins) + " Coins";
}

}  // namespace

const char* ToString(InAppStore::InitializationFailureReason reason) {
  switch (reason) {
    case InAppStore::InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InAppStore::InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InAppStore::InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

const char* ToString(InAppStore::PurchaseFailureReason reason) {
  switch (reason) {
    case InAppStore::PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InAppStore::PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case InAppStore::PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case InAppStore::PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case InAppStore::PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

LocalInAppStore::LocalInAppStore(const std::string& signingKey)
    : key_(ServiceKey::FromSetting(signingKey, kDevelopmentKeyName)) {}

LocalInAppStore::~LocalInAppStore() {
  if (sheet_) sheet_->store = nullptr;
}

std::string LocalInAppStore::TestPrice(const std::string& productId) {
  for (const auto& [id, price] : kTestPrices) {
    if (productId == id) return price;
  }
  return {};
}

PurchaseSheet* LocalInAppStore::Sheet() {
  if (!sheet_) sheet_ = PurchaseSheet::Build(*this);
  return sheet_.get();
}

void LocalInAppStore::Initialize(std::vector<ProductDefinition> products, Listener listener) {
  listener_ = std::move(listener);
  products_.clear();
  for (const ProductDefinition& definition : products) {
    const std::string price = TestPrice(definition.id);
    products_.push_back({definition.id, "desktop." + definition.id, TitleOf(definition.id), price, !price.empty()});
  }
  PurchaseSheet* sheet = Sheet();
  if (!sheet) return;
  // The store answers later, as a store reached over the network does.
  sheet->Invoke(key_ ? "Initialized" : "InitializeFailed", 0.1);
}

const InAppStore::Product* LocalInAppStore::WithID(const std::string& productId) const {
  if (!initialized_) return nullptr;
  for (const Product& product : products_) {
    if (product.id == productId) return &product;
  }
  return nullptr;
}

void LocalInAppStore::InitiatePurchase(const std::string& productId, const std::string& accountId) {
  const Product* product = WithID(productId);
  PurchaseSheet* sheet = Sheet();
  if (!product || !product->availableToPurchase || !sheet) {
    Fail(productId, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  if (sheet->IsOpen()) return;  // one purchase at a time, as the store's own screen allows
  sheet->Open(product->id, product->title, product->localizedPriceString, accountId);
}

std::string LocalInAppStore::SignReceipt(const std::string& orderId, const std::string& productId,
                                         const std::string& accountId, long long unixSeconds) const {
  if (!key_) return {};
  const std::string seconds = std::to_string(unixSeconds);
  const std::string signature = key_->SignHex("receipt:" + orderId + ":" + productId + ":" + accountId + ":" + seconds);
  return orderId + "." + productId + "." + accountId + "." + seconds + "." + signature;
}

void LocalInAppStore::Complete(const std::string& productId, const std::string& accountId) {
  const Product* product = WithID(productId);
  if (!product) return;
  const std::string receipt = SignReceipt(ServiceKey::RandomId(), productId, accountId, now());
  if (listener_.processPurchase) listener_.processPurchase(*product, receipt);
}

void LocalInAppStore::Fail(const std::string& productId, PurchaseFailureReason reason) {
  const Product* product = WithID(productId);
  const Product unknown{productId, productId, productId, "", false};
  if (listener_.onPurchaseFailed) listener_.onPurchaseFailed(product ? *product : unknown, reason);
}

}  // namespace qp
