#include "lobby/ProfileMenuController.h"

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "lobby/MenuPage.h"
#include "shell/GLog.h"
#include "shell/TabSlider.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;

void ProfileMenuController::Start() {
  segments = widgets::TabSegments(numTabs);
  if (!tabButtons.empty() && tabButtons[0]) tabButtons[0]->SetActive(false);
  CloseEditNumberWindow();
  ShowStoredNumber();
}

void ProfileMenuController::ShowStoredNumber() {
  if (!numberDisplayText) return;
  const std::string number = Database::Ensure().GetString(Database::Key::MOBILE_NUMBER);
  numberDisplayText->text = number.empty() ? kNoNumber : number;
}

void ProfileMenuController::ShowMenu() {
  lobby::ClickSound();
  if (MenuPage::reference) MenuPage::reference->SetInfoDetails();
  ShowStoredNumber();
  if (animController) animController->SetTrigger(showTrigger);
}

void ProfileMenuController::CloseMenu() {
  lobby::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

void ProfileMenuController::ControlTab() {
  if (!tabScroller) return;
  const int selected = widgets::SelectedTab(segments, tabScroller->value());
  if (tabText && static_cast<std::size_t>(selected) < tabNames.size()) {
    tabText->text = tabNames[static_cast<std::size_t>(selected)];
  }
  for (std::size_t i = 0; i < infoPanels.size(); ++i) {
    if (infoPanels[i]) infoPanels[i]->SetActive(static_cast<int>(i) == selected);
  }
  widgets::ShowAllButtonsBut(tabButtons, selected);
}

void ProfileMenuController::TabButtonPress(int index) {
  widgets::ShowAllButtonsBut(tabButtons, index);
  if (tabScroller) tabScroller->set_value(widgets::TabButtonValue(segments, index));
}

void ProfileMenuController::OpenEditNumberWindow() {
  if (numberInput) numberInput->set_text("");
  if (editNumberWindow) editNumberWindow->SetActive(true);
}

void ProfileMenuController::CloseEditNumberWindow() {
  if (editNumberWindow) editNumberWindow->SetActive(false);
}

void ProfileMenuController::SubmitNumberEdit() {
  const std::string typed = numberInput ? numberInput->text() : std::string();
  // The length is counted in decoded characters, not bytes. Without an input field the text is
  // empty and ends in the alert.
  if (DecodeUtf8(typed).size() == static_cast<std::size_t>(kNumberLength)) {
    UpdatePhoneAPICall();
  } else {
    lobby::Alert("Please enter a valid number");
  }
}

void ProfileMenuController::UpdatePhoneAPICall() {
  lobby::ShowLoading();
  // The answer may arrive after the panel is gone, so `self` is tested before the window and text
  // are touched. The number is stored in either case.
  Ref<ProfileMenuController> self(this);
  // Shared by a failed request and by an answer that refuses the number, so both take down the
  // loading display, alert the player and close the request.
  auto fail = [](Web& web, const Response& response) {
    lobby::HideLoading();
    GLog::Log("Failed -> Mobile Number Update" + response.GetText());
    lobby::Alert("Couldn't update mobile number");
    web.Close();
  };
  api::UpdatePhone(numberInput ? numberInput->text() : std::string())
      ->SetOnSuccessDelegate([self, fail](Web& web, const Response& response) {
        GLog::Log("Success -> Mobile Number Update" + response.GetText());
        // An answer that refuses the number stores nothing: the window stays open for another try.
        if (!api::StorePhone(Answer::Parse(response.GetText()))) {
          fail(web, response);
          return;
        }
        const std::string stored = Database::Ensure().GetString(Database::Key::MOBILE_NUMBER);
        Debug::Log("Updated Mobile Number -> " + stored);
        lobby::HideLoading();
        if (self) {
          self->CloseEditNumberWindow();
          self->ShowStoredNumber();
        }
        web.Close();
      })
      .SetOnFailureDelegate(fail)
      .Connect(false);
}

}  // namespace qp
