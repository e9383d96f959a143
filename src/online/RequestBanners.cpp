#include "online/RequestBanners.h"

#include "engine/Engine.h"
#include "online/SocketManager.h"
#include "shell/SceneManagement.h"
#include "shell/ShellCalls.h"
#include "shell/SlidePanel.h"
#include "shell/Widgets.h"

namespace qp {

InstanceField<BuddyRequestPopupManager> BuddyRequestPopupManager::reference;
InstanceField<ChallengeRequestPopupManager> ChallengeRequestPopupManager::reference;

void BuddyRequestPopupManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  NotificationBanner::Awake();
}

void BuddyRequestPopupManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void ChallengeRequestPopupManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  NotificationBanner::Awake();
}

void ChallengeRequestPopupManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void ChallengeRequestPopupManager::ShowChallengeRecievedNotification(const std::string& challengerName) {
  // Joining a room from inside a match would take the player out of it: there the banner only tells.
  const bool inMenu = engine().sceneManager().GetActiveScene().buildIndex == kMainMenuScene;
  if (joinButton) joinButton->SetActive(inMenu);
  showSeconds = inMenu ? kJoinSeconds : kShowSeconds;
  // The challenge announced is the newest of the pending list.
  const SocketManager* socket = SocketManager::Instance;
  shownFrom_ = 0;
  shownCode_.clear();
  if (socket && !socket->requestChallengeLst.empty()) {
    shownFrom_ = socket->requestChallengeLst.back().requestChallengeFromUserId;
    shownCode_ = socket->requestChallengeLst.back().requestChallengeRoomCode;
  }
  Display(challengerName);
}

void ChallengeRequestPopupManager::AcceptShownChallenge() {
  shell::ClickSound();
  // Answered here or gone: the banner goes, rather than lie over the room that opens.
  if (joinButton) joinButton->SetActive(false);
  Dismiss();
  SocketManager* socket = SocketManager::Instance;
  if (!socket) return;
  for (const SocketManager::RequestChallenge& pending : socket->requestChallengeLst) {
    if (pending.requestChallengeFromUserId == shownFrom_ && pending.requestChallengeRoomCode == shownCode_) {
      socket->AcceptChallengeRequestEmit(std::to_string(pending.requestChallengeFromUserId),
                                         std::to_string(pending.requestChallengeToUserId), "A",
                                         pending.requestChallengeRoomCode);
      return;
    }
  }
  engine().console().Log("AcceptShownChallenge -> the challenge shown is no longer pending");
}

void ChallengeRequestPopupManager::Answered(int fromUserId, const std::string& roomCode) {
  if (fromUserId != shownFrom_ || roomCode != shownCode_) return;
  if (joinButton) joinButton->SetActive(false);
  Dismiss();
}

namespace {

constexpr int kNoticeSortingOrder = 850;
constexpr float kWidth = 1000, kHeight = 190;

// What SocketManager tells: each banner, whichever instance holds it now.
class RequestNotices : public RequestNoticeTarget {
 public:
  void ShowBuddyRequestRecievedNotification(const std::string& name) override {
    if (BuddyRequestPopupManager::reference) BuddyRequestPopupManager::reference->ShowBuddyRequestRecievedNotification(name);
  }
  void ShowChallengeRecievedNotification(const std::string& name) override {
    if (ChallengeRequestPopupManager::reference) ChallengeRequestPopupManager::reference->ShowChallengeRecievedNotification(name);
  }
};

template <class T>
T* Banner(Transform* canvas, const std::string& name, float top, const char* glyph, Color badge, const char* caption,
          const char* hint, bool touchable) {
  GameObject* card = widgets::Panel(canvas, name, {0, 0, kWidth, kHeight}, theme::kPanelDark, 40);
  card->rectTransform()->Place({0.5f, 1}, {0, -top}, {kWidth, kHeight}, {0.5f, 1});
  Image* frame = card->GetComponent<Image>();
  frame->outline = 4;
  frame->outlineColor = badge;
  // Only the banner's buttons take taps: the rest of it lets them through to the screen under it.
  frame->raycastTarget = false;
  // Down from above the screen, so it never crosses what lies under it.
  widgets::SlidingPanel(card, /*passThrough=*/!touchable)->hiddenOffset = {0, top + kHeight + 40};
  Transform* c = card->transform();
  GameObject* disc = widgets::Panel(c, "Badge", {30, 35, 120, 120}, badge, 60);
  disc->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  disc->GetComponent<Image>()->raycastTarget = false;
  widgets::Label(disc->transform(), "Glyph", glyph, {0, 0, 120, 120}, 64, theme::kTextOnDark);
  widgets::Label(c, "Caption", caption, {180, 120, kWidth - 210, 50}, theme::kSmallSize - 4, theme::kPrimary,
                 TextAnchor::MiddleLeft, true);
  auto* banner = card->AddComponent<T>();
  banner->notificationText = widgets::Label(c, "Name", "", {180, 60, kWidth - 210, 64}, theme::kHeadingSize,
                                            theme::kTextOnDark, TextAnchor::MiddleLeft, true);
  banner->notificationText->bestFit = true;
  widgets::Label(c, "Hint", hint, {180, 15, kWidth - 210, 46}, theme::kSmallSize - 6, theme::kDivider,
                 TextAnchor::MiddleLeft);
  return banner;
}

}  // namespace

namespace online {

void EnsureRequestBanners(Engine& engine) {
  if (!BuddyRequestPopupManager::reference) {
    GameObject* canvas = widgets::Canvas("NoticeCanvas", kNoticeSortingOrder);
    engine.DontDestroyOnLoad(canvas);
    Banner<BuddyRequestPopupManager>(canvas->transform(), "BuddyRequestBanner", 30, "\u263A", theme::kSecondary,
                                     "BUDDY REQUEST", "Open Buddies to accept or reject it.", false);
    auto* challenge = Banner<ChallengeRequestPopupManager>(canvas->transform(), "ChallengeBanner", 240, "\u2694",
                                                           theme::kRed, "CHALLENGE", "Join their room, or answer in Buddies.",
                                                           true);
    Button* join = widgets::TextButton(challenge->transform(), "JoinButton", "JOIN", {kWidth - 230, 45, 200, 100},
                                       theme::kGreen, theme::kTextOnDark);
    join->onClick.AddListener([banner = Ref<ChallengeRequestPopupManager>(challenge)] {
      if (banner) banner->AcceptShownChallenge();
    });
    challenge->joinButton = join->gameObject();
  }
  if (SocketManager::Instance && !SocketManager::Instance->targets.notices) {
    SocketManager::Instance->targets.notices = std::make_shared<RequestNotices>();
  }
}

}  // namespace online

}  // namespace qp
