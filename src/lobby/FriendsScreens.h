#pragma once
// The main menu's screens of playing with friends, built into its canvas: the private-room menu (create
// a room or join one by its code), the room panel with its invitation list, and the buddy menu with
// its four tabs; and, once per run, what they need kept: the social login, the banners of incoming
// buddy requests and challenges, and the device's share sheet where the engine has none.
//
// Object paths (under the menu canvas):
//   PrivateRoomMenu/Card/: CloseButton, Tabs (the create/join switch) with CreateTab, JoinTab and
//     Highlight/Title, Carousel (Token0..3 and the buttons Red, Blue, Green, Yellow), CreatePanel/RoomName,
//     CreatePanel/EntryFee/LeftButton|Amount|RightButton, JoinPanel/RoomCode, CreateButton, JoinButton
//   PrivateRoomPanel/Card/: Title (the room's name), CloseButton and LeaveButton (both leave),
//     CodeBox/Code, ShareButton, EntryFee/Text, Seat0..Seat2 (AddButton; Holder with PictureFrame/Picture
//     and Name), Hint, StartButton, BuddyList/ (List/Viewport/Rows/Buddy<i> with Name, Level,
//     PictureFrame/Picture and InviteButton; BackButton)
//   BuddyPanel/Card/: CloseButton, Tabs with ChallengesTab, RequestsTab, FriendsTab, BuddiesTab and
//     Highlight/Title, TabTitle, then one page per tab, Challenges/, Requests/, Friends/, Buddies/, each
//     with List/Viewport/Rows/Entry<i> and Empty; the rows: Name, PictureFrame/Picture, and
//     AcceptButton and RejectButton (challenges, requests) or Level and ChallengeButton (friends,
//     buddies); Friends/ShareButton

namespace qp {

class BuddyMenuController;
class Engine;
class OnlineVFriendsMenuController;
class Transform;

namespace lobby {

void EnsureFriendsObjects(Engine& engine);

OnlineVFriendsMenuController* BuildPrivateRoomMenu(Transform* root);
void BuildPrivateRoomPanel(Transform* root);
BuddyMenuController* BuildBuddyMenu(Transform* root);

}  // namespace lobby
}  // namespace qp
