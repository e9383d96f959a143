#include "online/PrivateRoomPanelController.h"

#include "backend/Database.h"
#include "backend/FriendLists.h"
#include "backend/PictureDownload.h"
#include "engine/Engine.h"
#include "online/ServerEvent.h"
#include "online/SocketManager.h"
#include "platform/share/ShareSheet.h"
#include "shell/ScrollList.h"
#include "shell/Settings.h"
#include "shell/ShellCalls.h"

namespace qp {

using Key = Database::Key;

InstanceField<PrivateRoomPanelController> PrivateRoomPanelController::Instance;

namespace {

std::string Me() { return Database::Ensure().GetString(Key::USER_ID); }

template <class T>
void SetShown(const Ref<T>& object, bool shown) {
  if (object) object->gameObject()->SetActive(shown);
}

// The players of a room event, each with their user ID as an integer; nothing when one does not parse.
struct RoomPlayer {
  int id = 0;
  std::string userId, firstName, userImage;
};
std::optional<std::vector<RoomPlayer>> RoomPlayers(const online::ServerEvent& event, std::string* why) {
  std::vector<RoomPlayer> players;
  for (const nlohmann::json& entry : event.Array("players")) {
    RoomPlayer player{0, online::MemberText(entry, "user_id"), online::MemberText(entry, "first_name"),
                      online::MemberText(entry, "user_image")};
    const auto id = online::ParseDecimal(player.userId);
    if (!id) {
      *why = "user_id = \"" + player.userId + "\"";
      return std::nullopt;
    }
    player.id = *id;
    players.push_back(std::move(player));
  }
  return players;
}

}  // namespace

void PrivateRoomPanelController::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  if (SocketManager::Instance) {
    // Not owned: the slot is emptied again when the panel goes.
    SocketManager::Instance->targets.privateRoom = std::shared_ptr<PrivateRoomTarget>(std::shared_ptr<void>(), this);
  }
}

void PrivateRoomPanelController::OnDestroy() {
  if (SocketManager::Instance && SocketManager::Instance->targets.privateRoom.get() == this) {
    SocketManager::Instance->targets.privateRoom.reset();
  }
  ReleaseSingleInstance(Instance, this);
}

void PrivateRoomPanelController::FireTrigger(const std::string& trigger) {
  if (!animController) animController = GetComponent<Animator>();
  if (!animController) return;
  animController->ResetTrigger(showTrigger);
  animController->ResetTrigger(closeTrigger);
  animController->SetTrigger(trigger);
}

void PrivateRoomPanelController::ShowMenu(const std::string& data) {
  FireTrigger(showTrigger);
  InitialSetUp(data);
}

std::string PrivateRoomPanelController::ReadableCode(const std::string& code) {
  std::string shown;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i > 0 && i % 3 == 0) shown += ' ';
    shown += code[i];
  }
  return shown;
}

void PrivateRoomPanelController::InitialSetUp(const std::string& data) {
  const auto event = online::ServerEvent::Parse(data);
  if (!event) {
    engine().console().Log("PrivateRoomPanelController -> InitialSetUp -> not a JSON object, room not drawn");
    return;
  }
  roomCode = event->Text("game_code");
  Database::Ensure().PutString(Key::GAME_CODE, roomCode);
  if (roomCodeTxt) roomCodeTxt->text = ReadableCode(roomCode);
  if (entryFeeTxt) entryFeeTxt->text = "ROOM ENTRY FEE | " + event->Text("entry_fee");
  EnableDisableAddPlayerBttn(true);
  EnableDisablePlayerProfileBttn(false);
  creatorId = event->Text("player_id");
  if (startGameBttn) startGameBttn->SetActive(false);
  if (creatorId != Me()) SetPublicProfileHolderData(data);
  if (buddyLstPanel) buddyLstPanel->SetActive(false);
  if (privateTableName) privateTableName->text = Database::Ensure().GetString(Key::ROOM_NAME);
}

void PrivateRoomPanelController::EnableDisableAddPlayerBttn(bool status) {
  for (const Ref<GameObject>& button : addPlayerBttn) {
    if (button) button->SetActive(status);
  }
}

void PrivateRoomPanelController::EnableDisablePlayerProfileBttn(bool status) {
  for (const Ref<GameObject>& holder : playerProfileHolder) {
    if (holder) holder->SetActive(status);
  }
}

void PrivateRoomPanelController::SetPublicProfileHolderData(const std::string& data) {
  const auto event = online::ServerEvent::Parse(data);
  std::string why = "not a JSON object";
  const auto players = event ? RoomPlayers(*event, &why) : std::nullopt;
  if (!players) {
    engine().console().Log("PrivateRoomPanelController -> SetPublicProfileHolderData -> " + why + ", seats not drawn");
    return;
  }
  profilePic.clear();
  firstname.clear();
  userId.clear();
  EnableDisableAddPlayerBttn(true);
  EnableDisablePlayerProfileBttn(false);
  const std::string me = Me();
  if (event->Text("player_id") == me && players->size() > 1 && startGameBttn) startGameBttn->SetActive(true);
  for (const RoomPlayer& player : *players) {
    if (player.userId != me) {
      profilePic.push_back(player.userImage);
      firstname.push_back(player.firstName);
    }
    userId.push_back(player.id);
  }
  engine().console().Log("The First Name Count...................." + std::to_string(firstname.size()));
  for (std::size_t i = 0; i < firstname.size(); ++i) {
    if (i < addPlayerBttn.size() && addPlayerBttn[i]) addPlayerBttn[i]->SetActive(false);
    if (i < playerProfileHolder.size() && playerProfileHolder[i]) playerProfileHolder[i]->SetActive(true);
    if (i < playerProfilePic.size()) api::LoadPicture(playerProfilePic[i], profilePic[i]);
    if (i < playerNameTxt.size() && playerNameTxt[i]) playerNameTxt[i]->text = firstname[i];
  }
}

void PrivateRoomPanelController::PlayerLeave(int player_id, const std::string& data) {
  const auto event = online::ServerEvent::Parse(data);
  if (event && event->Array("players").size() == 1 && startGameBttn) startGameBttn->SetActive(false);
  const auto creator = online::ParseDecimal(creatorId);
  if (creator && player_id == *creator) {
    engine().console().Log("The Creator Leave Room..............................");
    profilePic.clear();
    firstname.clear();
    const bool wasCreator = creatorId == Me();
    userId.clear();
    FireTrigger(closeTrigger);
    // Whoever was waiting in the room must know why it went.
    if (!wasCreator) shell::Alert(kRoomClosed);
    return;
  }
  engine().console().Log("The Joiner Leave Room................." + std::to_string(player_id));
  if (userId.empty()) return;
  if (std::to_string(player_id) == Me()) {
    engine().console().Log("The JOiner Leave...................................");
    FireTrigger(closeTrigger);
  } else {
    SetPublicProfileHolderData(data);
  }
}

void PrivateRoomPanelController::JoinRefused(const std::string& reason) {
  // The server's reason, as a sentence.
  std::string text = reason.empty() ? std::string("Could not join the room") : reason.substr(0, 120);
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  shell::Alert(text);
}

void PrivateRoomPanelController::ClosePrivateRoomPanel() {
  shell::ClickSound();
  // The panel stays until the server confirms the leave.
  if (SocketManager::Instance) SocketManager::Instance->LeavePrivateTableEmit();
}

void PrivateRoomPanelController::StartButton() {
  shell::ClickSound();
  if (SocketManager::Instance) SocketManager::Instance->StartGameEmit(GameMode::OnVsFriends);
}

void PrivateRoomPanelController::AddBuddy(const std::string& name, const std::string& level, const std::string& id,
                                          const std::string& picture) {
  if (!buddyLstPrefab || !buddyLstPrefabParent) return;
  OvFBuddyPrefab* entry = buddyLstPrefab(buddyLstPrefabParent.get());
  if (!entry) return;
  if (buddyLstEmpty) buddyLstEmpty->SetActive(false);
  entry->transform()->localScale = Vector3::one();
  if (entry->buddieName) entry->buddieName->text = name;
  if (entry->buddieLevelNumber) entry->buddieLevelNumber->text = level;
  entry->SetFriendID(id);
  entry->SetRoomCode(roomCode);
  api::LoadPicture(entry->buddiePic, picture);
}

void PrivateRoomPanelController::BuddiesPanel() {
  shell::ClickSound();
  if (buddyLstPanel) buddyLstPanel->SetActive(true);
  if (buddyLstEmpty) buddyLstEmpty->SetActive(true);
  shell::ShowLoading();
  widgets::ClearRows(buddyLstPrefabParent.get());
  Ref<PrivateRoomPanelController> self(this);
  // Both lists land in the one container, in the order the answers arrive; the friends' answer ends
  // the wait.
  api::LoadBuddies(
      "Success................",
      [self](const api::Buddy& buddy) {
        if (self) self->AddBuddy(buddy.firstName, buddy.xpLevel, buddy.friendId, buddy.userImage);
      },
      {});
  api::LoadFacebookFriends(
      [self](const api::FacebookFriend& f) {
        if (self) self->AddBuddy(f.name, f.xpLevel, f.userId, f.userImage);
      },
      [](bool) { shell::HideLoading(); });
}

void PrivateRoomPanelController::CloseBuddiesPanel() {
  shell::ClickSound();
  if (buddyLstPanel) buddyLstPanel->SetActive(false);
}

void PrivateRoomPanelController::ShareCodeButton() {
  shell::ClickSound();
  const Settings* settings = engine().services().Get<Settings>();
  const std::string store = settings ? settings->Get("storePageUrl") : std::string();
  const std::string text =
      "Join me for a game in Quillop ! My room code is - " + roomCode + ". Download Quillop - " + store;
  if (ShareSheet* sheet = engine().services().Get<ShareSheet>()) {
    sheet->Share(kShareTitle, text);
  } else {
    engine().console().Log("PrivateRoomPanelController -> ShareCodeButton -> no share sheet on this device");
  }
}

}  // namespace qp
