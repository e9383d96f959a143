#pragma once
// The local store's purchase sheet: the product, its price and the test card to pay with, "BUY" and
// "CANCEL", then "Processing payment", and "Payment successful" or "Payment declined". Lives on a
// canvas of its own above the game, kept across scene changes.
//
// Object paths (under StoreCanvas/PurchaseSheet/Card/): Product/Title, Product/Price,
// Methods/ApproveButton, Methods/DeclineButton, BuyButton, CancelButton, Status, StatusDetail, OkButton.

#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace qp {

class LocalInAppStore;

class PurchaseSheet : public MonoBehaviour {
 public:
  static constexpr float kProcessingSeconds = 1.2f;
  static constexpr float kSuccessSeconds = 0.8f;

  LocalInAppStore* store = nullptr;
  Ref<GameObject> sheet;
  Ref<Text> title, price, status, statusDetail;
  Ref<GameObject> approveMarker, declineMarker;
  Ref<Button> buyButton, cancelButton, okButton;
  Ref<GameObject> methods;

  PurchaseSheet();
  void Open(const std::string& productId, const std::string& productTitle, const std::string& productPrice,
            const std::string& accountId);
  bool IsOpen() const { return sheet && sheet->activeSelf(); }

  // The controls.
  void ChooseCard(bool approves);
  void Buy();
  void Cancel();
  void Ok();

  // Makes the sheet on a kept canvas of the current engine.
  static PurchaseSheet* Build(LocalInAppStore& store);

 private:
  void ShowButtons(bool buying);
  void ShowStatus(const std::string& heading, const std::string& detail, Color color);
  void Settle();

  std::string productId_, accountId_;
  bool approves_ = true;
  bool busy_ = false;
};

}  // namespace qp
