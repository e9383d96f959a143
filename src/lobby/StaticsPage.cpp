/*
 * Copies the player's stored values into the panel's texts, experience bar and picture. Enabling
 * the page requests statistics and schedules the fill by name, so the name registered in the
 * constructor must match the one OnEnable invokes.
 */
#include "lobby/StaticsPage.h"

#include "backend/Database.h"
#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "lobby/MenuPage.h"

namespace qp {

using Key = Database::Key;

StaticsPage::StaticsPage() { RegisterInvokable("SetInfoDetails", [this] { SetInfoDetails(); }); }

void StaticsPage::OnEnable() {
  if (MenuPage::reference) MenuPage::reference->GetUserStats();
  Invoke("SetInfoDetails", kFillDelay);
}

// Reads only the local store, so it shows whatever is there at that moment. A text or bar that is
// not set is skipped.
void StaticsPage::SetInfoDetails() {
  Database& db = Database::Ensure();
  Console& console = engine().console();
  for (Key key : {Key::USER_NAME, Key::COIN, Key::XP_LEVEL, Key::XP_VALUE, Key::MOBILE_WIN, Key::MOBILE_LOSS,
                  Key::MULTIPLAYER_WIN, Key::MULTIPLAYER_LOSS}) {
    console.Log(std::string(Database::Name(key)) + " : " + db.GetString(key));
  }
  auto show = [&](const Ref<Text>& text, Key key) {
    if (text) text->text = db.GetString(key);
  };
  show(userName, Key::USER_NAME);
  show(coinValue, Key::COIN);
  show(xpLevel, Key::XP_LEVEL);
  show(mobileWinTxt, Key::MOBILE_WIN);
  show(mobileLossTxt, Key::MOBILE_LOSS);
  show(multiplayerWinTxt, Key::MULTIPLAYER_WIN);
  show(multiplayerLossTxt, Key::MULTIPLAYER_LOSS);
  // The bar needs a fill amount, so the stored text is converted first.
  if (xpValue) xpValue->fillAmount = lobby::ExperienceFill(db.GetString(Key::XP_VALUE));
  LoadImage(db.GetString(Key::USER_IMAGE));
}

void StaticsPage::LoadImage(const std::string& url) { lobby::LoadPicture(profilepic, url); }

}  // namespace qp
