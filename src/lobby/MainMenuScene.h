#pragma once
// The main-menu scene (build index 2): the player's strip, the four ways to play, the dock of the
// coin and social screens, and the panels of the lobby (profile, settings, the two offline set-ups)
// with the quit dialog, in the 1080 x 1920 canvas; the coin and reward screens of the dock (bonus,
// wheel, missions, store, free coins, boards) come from economy/EconomyScreens.h. The match state
// machine, the games-service manager, the economy's kept objects and the local stand-ins of the
// outside services are made here when no earlier scene or the game made them. The public-table menu
// and its matchmaking panel are here too (the panel is the game-server client's matchmaking target
// while the scene lasts), and the screens of playing with friends (lobby/FriendsScreens.h: the
// private-room menu and its room panel, the buddy menu) behind the private-room tile and the dock's
// Buddies button.
//
// Object paths of the controls (under MainMenuCanvas/):
//   TopBar/ProfileButton (its Picture), TopBar/UserName, TopBar/Coins/CoinValue, TopBar/Coins/AddCoinsButton,
//   TopBar/LevelBadge/XPLevel, TopBar/XPBar/Fill, TopBar/SettingsButton
//   PvMButton, PassAndPlayButton, OnlineButton, PrivateRoomButton
//   Dock/BuddiesButton, Dock/BonusButton, Dock/SpinButton, Dock/MissionsButton, Dock/StoreButton,
//   Dock/FreeCoinsButton, Dock/BackdropsButton
//   ProfilePanel/Card/: CloseButton, PictureFrame/Picture, UserName, CoinValue, LevelBadge/XPLevel,
//     Tabs (the tab slider) with Tab0, Tab1 and Highlight/Title, MobileStats/Wins|Losses,
//     MultiplayerStats/Wins|Losses, NumberText, EditNumberButton, Statistics (the statistics page)
//   ProfilePanel/EditNumberWindow/Card/: NumberInput, SaveButton, CancelButton
//   SettingsPanel/Card/: CloseButton, SoundSwitch (a tab slider) with SoundOnButton, SoundOffButton and
//     Highlight/Title, MusicSwitch likewise (MusicOnButton, MusicOffButton), Account/FacebookButton (its
//     Text), Account/GoogleButton (its Text), Account/LeaderboardButton, Account/AchievementButton,
//     Account/LogoutButton, Account/About/PrivacyButton|SupportButton
//   PvMPanel/Card/: CloseButton, PlayerCount/TwoPlayerButton|FourPlayerButton|Highlight, Carousel (the
//     scroll bar) with Token0..Token3 and the buttons Red, Blue, Green, Yellow, PlayButton
//   OfflinePanel/Card/: CloseButton, PlayerCount/TwoPlayerButton|ThreePlayerButton|FourPlayerButton|Highlight,
//     Row0..Row3/Name, Row0..Row3/Colors/Red|Blue|Green|Yellow and Colors/Marker, PlayButton
//   OnlinePanel/Card/: CloseButton, PlayerCount/TwoPlayerButton|FourPlayerButton|Highlight, Carousel with
//     Token0..Token3 and the buttons Red, Blue, Green, Yellow, EntryFee/LeftButton|Amount|RightButton,
//     Prize/Amount, PlayButton
//   MatchMakingPanel/Card/: CloseButton, EntryFee/Text, TwoPlayerPanel/Seat0..Seat1 and
//     FourPlayerPanel/Seat0..Seat3, each with PictureFrame/Picture, PictureFrame/Searching, LevelBadge/XPLevel
//     and Name; Timer (its Caption), GameStartText
//   QuitPopup/Window/StayButton, QuitPopup/Window/QuitButton

namespace qp {

class Engine;

void BuildMainMenuScene(Engine& engine);

}  // namespace qp
