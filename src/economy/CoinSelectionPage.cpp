#include "economy/CoinSelectionPage.h"

#include "economy/PurchaseManager.h"
#include "engine/Engine.h"
#include "shell/ShellCalls.h"

namespace qp {

void CoinSelectionPage::ShowMenu() {
  shell::ClickSound();
  RefreshPrices();
  if (animController) animController->SetTrigger(showTrigger);
}

void CoinSelectionPage::CloseMenu() {
  shell::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

void CoinSelectionPage::LateUpdate() {
  // The store answers once, a moment after the menu starts: the prices follow as soon as it has.
  if (!priced_) RefreshPrices();
}

void CoinSelectionPage::RefreshPrices() {
  const PurchaseManager* purchases = PurchaseManager::reference;
  priced_ = purchases && purchases->IsInitialized();
  for (std::size_t i = 0; i < kPacks.size(); ++i) {
    const InAppStore::Product* product =
        purchases && purchases->IsInitialized() ? purchases->m_StoreController->WithID(kPacks[i]) : nullptr;
    // Until the store has answered, a pack shows no price (and its button does nothing).
    if (priceTexts[i]) priceTexts[i]->text = product ? product->localizedPriceString : "\u2014";
  }
}

void CoinSelectionPage::BuyCoins5000() {
  if (PurchaseManager::reference) PurchaseManager::reference->BuyCoinPack5000();
}
void CoinSelectionPage::BuyCoins25000() {
  if (PurchaseManager::reference) PurchaseManager::reference->BuyCoinPack25000();
}
void CoinSelectionPage::BuyCoins50000() {
  if (PurchaseManager::reference) PurchaseManager::reference->BuyCoinPack50000();
}
void CoinSelectionPage::BuyCoins150000() {
  if (PurchaseManager::reference) PurchaseManager::reference->BuyCoinPack150000();
}
void CoinSelectionPage::BuyCoins350000() {
  if (PurchaseManager::reference) PurchaseManager::reference->BuyCoinPack350000();
}
void CoinSelectionPage::BuyCoins500000() {
  if (PurchaseManager::reference) PurchaseManager::reference->BuyCoinPack500000();
}

}  // namespace qp
