#pragma once
// The main-menu scene (build index 2): the player's strip, the four ways to play, the dock of the
// coin and social screens, and the panels of the lobby (profile, settings, the two offline set-ups)
// with the quit dialog, in the 1080 x 1920 canvas. The match state machine and the local stand-ins of
// the social login and the games service are made here when no earlier scene or the game made them.
// Buttons of screens that come with later work show "This feature is under development".
//
// Object paths of the controls (under MainMenuCanvas/):
//   TopBar/ProfileButton, TopBar/UserName, TopBar/CoinValue, TopBar/AddCoinsButton, TopBar/XPLevel,
//   TopBar/XPBar/Fill, TopBar/SettingsButton
//   PvMButton, PassAndPlayButton, OnlineButton, PrivateRoomButton
//   Dock/BuddiesButton, Dock/BonusButton, Dock/SpinButton, Dock/MissionsButton, Dock/StoreButton,
//   Dock/FreeCoinsButton, Dock/BackdropsButton
//   ProfilePanel/Card/CloseButton, .../Picture, .../UserName, .../CoinValue, .../XPLevel,
//   .../Tabs (slider), .../Tabs/Tab0, .../Tabs/Tab1, .../Tabs/Highlight/Title,
//   .../MobileStats/Wins|Losses, .../MultiplayerStats/Wins|Losses,
//   .../NumberText, .../EditNumberButton
//   ProfilePanel/EditNumberWindow/Card/NumberInput, .../SaveButton, .../CancelButton
//   SettingsPanel/Card/CloseButton, .../SoundSwitch (slider) with SoundOnButton, SoundOffButton and
//   Highlight/Text; .../MusicSwitch likewise (MusicOnButton, MusicOffButton);
//   .../Account/FacebookButton (its Text), .../Account/GoogleButton (its Text),
//   .../Account/ServiceScreens/LeaderboardButton|AchievementButton, .../Account/LogoutButton
//   PvMPanel/Card/CloseButton, .../TwoPlayerButton, .../FourPlayerButton, .../Indicator,
//   .../Carousel (scroll bar) with Token0..Token3 and Red|Blue|Green|Yellow buttons, .../PlayButton
//   OfflinePanel/Card/CloseButton, .../TwoPlayerButton, .../ThreePlayerButton, .../FourPlayerButton,
//   .../Indicator, .../Row0..Row3/Name, .../Row0..Row3/Colors/Red|Blue|Green|Yellow and Marker,
//   .../PlayButton
//   QuitPopup/Window/QuitButton, QuitPopup/Window/StayButton

namespace qp {

class Engine;

void BuildMainMenuScene(Engine& engine);

}  // namespace qp
