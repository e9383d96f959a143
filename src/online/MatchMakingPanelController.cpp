#include "online/MatchMakingPanelController.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "backend/Web.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "online/ServerEvent.h"
#include "online/SocketManager.h"
#include "shell/GLog.h"
#include "shell/ShellCalls.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;

InstanceField<MatchMakingPanelController> MatchMakingPanelController::Instance;

namespace {

// "pending_time" as seconds; nothing for a text that is not a finite number.
std::optional<float> Seconds(const std::string& text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

template <class T>
void SetActive(const Ref<T>& object, bool active) {
  if (object) object->gameObject()->SetActive(active);
}

}  // namespace

void MatchMakingPanelController::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  if (SocketManager::Instance) {
    // Not owned: the slot is emptied again when the panel goes.
    SocketManager::Instance->targets.matchMaking = std::shared_ptr<MatchMakingTarget>(std::shared_ptr<void>(), this);
  }
}

void MatchMakingPanelController::OnDestroy() {
  if (SocketManager::Instance && SocketManager::Instance->targets.matchMaking.get() == this) {
    SocketManager::Instance->targets.matchMaking.reset();
  }
  ReleaseSingleInstance(Instance, this);
}

void MatchMakingPanelController::ShowMenu() {
  if (!animController) animController = GetComponent<Animator>();
  if (animController) {
    animController->ResetTrigger(closeTrigger);
    animController->SetTrigger(showTrigger);
  }
  if (closeButton) closeButton->SetActive(true);
}

void MatchMakingPanelController::CloseMatchMakingPanel() {
  if (!animController) animController = GetComponent<Animator>();
  if (!animController) return;
  animController->ResetTrigger(showTrigger);
  animController->ResetTrigger(closeTrigger);
  animController->SetTrigger(closeTrigger);
}

void MatchMakingPanelController::CloseMenu() {
  // The server gave up on the table: the player is no longer seated anywhere.
  StopTimer();
  CloseMatchMakingPanel();
  shell::Alert(kTableClosed);
}

void MatchMakingPanelController::HideCloseButton() {
  if (closeButton) closeButton->SetActive(false);
}

void MatchMakingPanelController::WaitForGameStart() {
  if (gameStartText) {
    gameStartText->text = kGameStarting;
    gameStartText->gameObject()->SetActive(true);
  }
  SetActive(timerText, false);
  StopTimer();
}

void MatchMakingPanelController::LeaveRoom() {
  // Whatever ended the wait, the countdown must not send a second leave later.
  StopTimer();
  if (SocketManager::Instance) SocketManager::Instance->LeaveRoomRequest();
  CloseMatchMakingPanel();
}

void MatchMakingPanelController::LeaveRoomButton() {
  shell::ClickSound();
  LeaveRoom();
}

void MatchMakingPanelController::InitialSetUp() {
  auto reset = [this](const std::vector<Ref<Text>>& names, const std::vector<Ref<Text>>& levels,
                      const std::vector<Ref<Image>>& pictures, const std::vector<Ref<GameObject>>& groups) {
    for (const auto& group : groups) {
      if (group) group->SetActive(true);
    }
    for (const auto& name : names) {
      if (name) name->text = kSearching;
    }
    for (const auto& level : levels) {
      if (level) level->text = "0";
    }
    for (const auto& picture : pictures) {
      if (picture) picture->sprite = defaultImage;
    }
  };
  reset(twoPlayerNameTxt, twoPlayerXpLevelTxt, twoPlayerProfilePicImage, twoPlayerProfilePicGroup);
  reset(fourPlayerNameTxt, fourPlayerXpLevelTxt, fourPlayerProfilePicImage, fourPlayerProfilePicGroup);
  SetActive(gameStartText, false);
  if (twoPlayerPanel) twoPlayerPanel->SetActive(false);
  if (fourPlayerPanel) fourPlayerPanel->SetActive(false);
  awaitedPictures_.clear();
}

void MatchMakingPanelController::UpdateMenuPanel(const std::string& data) {
  const auto event = online::ServerEvent::Parse(data);
  if (!event) {
    engine().console().Log("MatchMakingPanelController -> UpdateMenuPanel -> not a JSON object, table not drawn");
    return;
  }
  InitialSetUp();
  twoPlayerShown_ = event->Text("max_player") == "2";
  if (twoPlayerPanel) twoPlayerPanel->SetActive(twoPlayerShown_);
  if (fourPlayerPanel) fourPlayerPanel->SetActive(!twoPlayerShown_);
  const auto& names = twoPlayerShown_ ? twoPlayerNameTxt : fourPlayerNameTxt;
  const auto& levels = twoPlayerShown_ ? twoPlayerXpLevelTxt : fourPlayerXpLevelTxt;
  const auto& groups = twoPlayerShown_ ? twoPlayerProfilePicGroup : fourPlayerProfilePicGroup;
  const auto& players = event->Array("players");
  awaitedPictures_.assign(names.size(), std::string());
  for (std::size_t i = 0; i < players.size() && i < names.size(); ++i) {
    if (names[i]) names[i]->text = online::MemberText(players[i], "first_name");
    if (i < levels.size() && levels[i]) levels[i]->text = online::MemberText(players[i], "xp_level");
    if (i < groups.size() && groups[i]) groups[i]->SetActive(false);
    LoadImage(i, online::MemberText(players[i], "user_image"));
  }
  if (entryFeeTxt) entryFeeTxt->text = "Entry Amount : " + event->Text("entry_fee");
  const std::string pending = event->Text("pending_time");
  if (const auto seconds = Seconds(pending)) {
    StartTimer(*seconds);
  } else {
    engine().console().Log("MatchMakingPanelController -> UpdateMenuPanel -> not a time (pending_time = " + pending + ")");
  }
}

void MatchMakingPanelController::StartTimer(float totalTime) {
  engine().console().Log("The total time..............." + std::to_string(totalTime));
  timeLeft = totalTime;
  canStart = true;
  // A table that fell back to filling after it was complete counts down again.
  SetActive(timerText, true);
  ShowTime();
}

void MatchMakingPanelController::StopTimer() { canStart = false; }

std::string MatchMakingPanelController::FormatTime(float seconds) {
  const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld : %02lld", (whole / 60) % 60, whole % 60);
  return text;
}

void MatchMakingPanelController::ShowTime() {
  if (timerText) timerText->text = FormatTime(timeLeft);
}

void MatchMakingPanelController::Update() {
  if (!canStart || timeLeft <= 0) return;
  timeLeft -= engine().time().deltaTime;
  ShowTime();
  if (timeLeft <= 0) {
    StopTimer();
    LeaveRoom();
  }
}

void MatchMakingPanelController::LoadImage(std::size_t seat, const std::string& url) {
  const auto& pictures = twoPlayerShown_ ? twoPlayerProfilePicImage : fourPlayerProfilePicImage;
  if (seat >= pictures.size() || url.empty()) return;
  awaitedPictures_[seat] = url;
  shell::ShowLoading();
  downloadImage = std::make_shared<Texture2D>(1, 1);
  Ref<MatchMakingPanelController> self(this);
  Ref<Image> picture = pictures[seat];
  Web::Create()
      ->SetUrl(url, Web::RequestType::GET, Web::ResponseType::IMAGE)
      .SetReferenceImage(downloadImage)
      .SetCache()
      .SetOnSuccessDelegate([self, picture, seat, url](Web& web, const Response& response) {
        const bool stillThisSeat = self && seat < self->awaitedPictures_.size() && self->awaitedPictures_[seat] == url;
        if (stillThisSeat && picture && response.GetImage()) picture->sprite = Sprite::Create(response.GetImage());
        shell::HideLoading();
        web.Close();
      })
      .SetOnFailureDelegate([self, url](Web& web, const Response& response) {
        shell::HideLoading();
        if (response.GetText().find("check the connectivity") != std::string::npos) {
          shell::Alert("Please check your internet connection!");
        } else if (self) {
          self->engine().console().Log("Matchmaking Panel Controller -> Server not found for image -> " + url);
        }
        GLog::Log(response.GetText());
        web.Close();
      })
      .Connect(false);
}

}  // namespace qp
