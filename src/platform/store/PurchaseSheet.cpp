#include "platform/store/PurchaseSheet.h"

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "platform/store/LocalInAppStore.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

constexpr int kStoreSortingOrder = 800;
constexpr float kWidth = 1080, kHeight = 1000, kInset = 70;

using widgets::Label;
using widgets::Panel;
using widgets::TextButton;

// A test card to pay with: the whole row is the button; the dot shows the chosen one.
Button* CardRow(Transform* parent, const std::string& name, const std::string& caption, const std::string& note, float y,
                Ref<GameObject>& marker) {
  Button* row = widgets::PanelButton(parent, name, {0, y, kWidth - 2 * kInset, 130}, Color::white(), 24);
  row->GetComponent<Image>()->outline = 3;
  row->GetComponent<Image>()->outlineColor = theme::kDivider;
  widgets::Ring(row->transform(), "Ring", {30, 35, 60, 60}, theme::kTextMuted, 5);
  GameObject* dot = Panel(row->transform(), "Dot", {45, 50, 30, 30}, theme::kSecondary, 15);
  dot->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  dot->GetComponent<Image>()->raycastTarget = false;
  marker = dot;
  Label(row->transform(), "Caption", caption, {120, 62, 700, 56}, theme::kBodySize, theme::kText, TextAnchor::MiddleLeft,
        true)->raycastTarget = false;
  Label(row->transform(), "Note", note, {120, 14, 700, 46}, theme::kSmallSize - 4, theme::kTextMuted,
        TextAnchor::MiddleLeft)->raycastTarget = false;
  return row;
}

}  // namespace

PurchaseSheet::PurchaseSheet() {
  RegisterInvokable("Initialized", [this] {
    if (!store) return;
    store->initialized_ = true;
    if (store->listener_.onInitialized) store->listener_.onInitialized();
  });
  RegisterInvokable("InitializeFailed", [this] {
    if (store && store->listener_.onInitializeFailed) {
      store->listener_.onInitializeFailed(InAppStore::InitializationFailureReason::AppNotKnown);
    }
  });
  RegisterInvokable("Processed", [this] {
    if (!approves_) {
      ShowStatus("Payment declined", "Your test card was declined. No money was taken.", theme::kDanger);
      if (okButton) okButton->gameObject()->SetActive(true);
      return;
    }
    ShowStatus("\u2714 Payment successful", "Your coins are on their way.", theme::kGreenDark);
    Invoke("Succeeded", kSuccessSeconds);
  });
  RegisterInvokable("Succeeded", [this] {
    Settle();
    if (store) store->Complete(productId_, accountId_);
  });
}

PurchaseSheet* PurchaseSheet::Build(LocalInAppStore& owner) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  GameObject* canvas = widgets::Canvas("StoreCanvas", kStoreSortingOrder);
  engine->DontDestroyOnLoad(canvas);
  auto* self = canvas->AddComponent<PurchaseSheet>();
  self->store = &owner;

  GameObject* shade = widgets::FullPanel(canvas->transform(), "PurchaseSheet", theme::kShade);
  self->sheet = shade;
  GameObject* card = Panel(shade->transform(), "Card", {0, 0, kWidth, kHeight}, theme::kPanel, 48);
  card->rectTransform()->Place({0.5f, 0}, {0, -40}, {kWidth, kHeight + 40}, {0.5f, 0});
  Transform* c = card->transform();
  const float content = kWidth - 2 * kInset;

  // The store's own header, so the player sees who takes the payment.
  Panel(c, "Handle", {kWidth / 2 - 60, kHeight - 10, 120, 12}, theme::kDivider, 6);
  Label(c, "Store", "\u25A3  Desktop Store", {kInset, kHeight - 110, 600, 70}, theme::kBodySize, theme::kText,
        TextAnchor::MiddleLeft, true);
  GameObject* badge = Panel(c, "TestBadge", {kWidth - kInset - 250, kHeight - 100, 250, 56}, theme::kPrimary, 28);
  Label(badge->transform(), "Text", "TEST MODE", {0, 0, 250, 56}, theme::kSmallSize - 6, theme::kPrimaryText,
        TextAnchor::MiddleCenter, true);
  Panel(c, "Divider", {kInset, kHeight - 140, content, 3}, theme::kDivider, 1);

  GameObject* product = GameObject::CreateUI("Product", c);
  product->rectTransform()->Place({0, 0}, {kInset, kHeight - 330}, {content, 170}, {0, 0});
  widgets::Coin(product->transform(), {0, 25, 120, 120});
  self->title = Label(product->transform(), "Title", "", {150, 80, 560, 70}, theme::kHeadingSize, theme::kText,
                      TextAnchor::MiddleLeft, true);
  Label(product->transform(), "Seller", "Quillop \u00B7 coin pack", {150, 25, 560, 50}, theme::kSmallSize,
        theme::kTextMuted, TextAnchor::MiddleLeft);
  self->price = Label(product->transform(), "Price", "", {content - 260, 50, 260, 70}, theme::kHeadingSize, theme::kText,
                      TextAnchor::MiddleRight, true);

  GameObject* methods = GameObject::CreateUI("Methods", c);
  methods->rectTransform()->Place({0, 0}, {kInset, kHeight - 700}, {content, 340}, {0, 0});
  self->methods = methods;
  widgets::Caption(methods->transform(), "Caption", "PAY WITH", {0, 290, content, 50});
  Ref<PurchaseSheet> ref(self);
  CardRow(methods->transform(), "ApproveButton", "Test card \u2022\u2022\u2022\u2022 4242", "Always approves", 145,
          self->approveMarker)
      ->onClick.AddListener([ref] { if (ref) ref->ChooseCard(true); });
  CardRow(methods->transform(), "DeclineButton", "Test card \u2022\u2022\u2022\u2022 0002", "Always declines", 0,
          self->declineMarker)
      ->onClick.AddListener([ref] { if (ref) ref->ChooseCard(false); });

  self->status = Label(c, "Status", "", {kInset, kHeight - 480, content, 90}, theme::kHeadingSize, theme::kText,
                       TextAnchor::MiddleCenter, true);
  self->statusDetail = Label(c, "StatusDetail", "", {kInset, kHeight - 580, content, 80}, theme::kBodySize - 4,
                             theme::kTextMuted, TextAnchor::MiddleCenter);
  const float half = (content - 40) / 2;
  self->cancelButton = TextButton(c, "CancelButton", "CANCEL", {kInset, 130, half, theme::kButtonHeight},
                                  theme::kPanelDark, theme::kTextOnDark);
  self->cancelButton->onClick.AddListener([ref] { if (ref) ref->Cancel(); });
  self->buyButton = TextButton(c, "BuyButton", "BUY", {kInset + half + 40, 130, half, theme::kButtonHeight});
  self->buyButton->onClick.AddListener([ref] { if (ref) ref->Buy(); });
  self->okButton = TextButton(c, "OkButton", "OK", {kInset, 130, content, theme::kButtonHeight}, theme::kPanelDark,
                              theme::kTextOnDark);
  self->okButton->onClick.AddListener([ref] { if (ref) ref->Ok(); });
  Label(c, "FinePrint", "Test purchase: no money is taken.", {kInset, 40, content, 60}, theme::kSmallSize - 4,
        theme::kTextMuted);
  shade->SetActive(false);
  return self;
}

void PurchaseSheet::Open(const std::string& productId, const std::string& productTitle, const std::string& productPrice,
                         const std::string& accountId) {
  productId_ = productId;
  accountId_ = accountId;
  busy_ = false;
  if (title) title->text = productTitle;
  if (price) price->text = productPrice;
  ShowStatus("", "", theme::kText);
  ChooseCard(true);
  ShowButtons(true);
  if (sheet) sheet->SetActive(true);
}

void PurchaseSheet::ShowButtons(bool buying) {
  if (methods) methods->SetActive(buying);
  if (buyButton) buyButton->gameObject()->SetActive(buying);
  if (cancelButton) cancelButton->gameObject()->SetActive(buying);
  if (okButton) okButton->gameObject()->SetActive(false);
}

void PurchaseSheet::ChooseCard(bool approves) {
  approves_ = approves;
  if (approveMarker) approveMarker->SetActive(approves);
  if (declineMarker) declineMarker->SetActive(!approves);
}

void PurchaseSheet::Buy() {
  if (busy_) return;
  busy_ = true;
  ShowButtons(false);
  ShowStatus("Processing payment\u2026", "Please wait.", theme::kText);
  Invoke("Processed", kProcessingSeconds);
}

void PurchaseSheet::ShowStatus(const std::string& heading, const std::string& detail, Color color) {
  if (status) {
    status->text = heading;
    status->color = color;
  }
  if (statusDetail) statusDetail->text = detail;
}

void PurchaseSheet::Cancel() {
  if (busy_) return;
  Settle();
  if (store) store->Fail(productId_, InAppStore::PurchaseFailureReason::UserCancelled);
}

void PurchaseSheet::Ok() {
  Settle();
  if (store) store->Fail(productId_, InAppStore::PurchaseFailureReason::PaymentDeclined);
}

void PurchaseSheet::Settle() {
  busy_ = false;
  if (sheet) sheet->SetActive(false);
}

}  // namespace qp
