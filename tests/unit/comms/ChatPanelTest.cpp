// The chat of an online match on the device: the panel opened from the local seat, what it sends, the
// bubbles the server's echoes show and close, the emoji tab's coin rule and the events that are
// dropped. The game server is scripted; the backend is not reached here (ChatServerTest does).

#include <gtest/gtest.h>

#include "ChatFixture.h"
#include "backend/Database.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/Loading.h"

namespace qp::test {
namespace {

using Key = Database::Key;

class ChatPanelTest : public ChatFixture {};

TEST_F(ChatPanelTest, OnlyTheLocalSeatCarriesTheChatButtonWhichOpensThePanelOnTheTextTabCleared) {
  TwoSeats();
  EXPECT_TRUE(Shown(std::string(kTwo) + "PlayerOne/ChatButton"));
  EXPECT_FALSE(Shown(std::string(kTwo) + "PlayerTwo/ChatButton"));
  chat().msgInput->set_text("left from before");
  OpenChat(std::string(kTwo) + "PlayerOne");
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(chat().msgInput->text(), "");
  EXPECT_TRUE(Shown(std::string(kPanel) + "ChatTab"));
  EXPECT_TRUE(Shown(std::string(kPanel) + "InputHolder/RecordButton"));
  EXPECT_FALSE(Shown(std::string(kPanel) + "EmojiTab"));
  EXPECT_FALSE(chat().chatTabButton->interactable);
  Press(std::string(kPanel) + "CloseButton");
  t.RunFor(0.5);
  EXPECT_FALSE(PanelShown());
}

TEST_F(ChatPanelTest, WhatThePlayerSaysIsSentAndShownOnlyWhenTheServerEchoesIt) {
  TwoSeats();
  const std::string bubble = std::string(kTwo) + "PlayerOne/ChatMsgBubble";
  OpenChat(std::string(kTwo) + "PlayerOne");
  Press(std::string(kPanel) + "ChatTab/Phrase1");
  ASSERT_FALSE(Sent("req_chat").empty());
  const auto sent = Sent("req_chat").back();
  EXPECT_EQ(sent["imoji_id"], "-1");
  EXPECT_EQ(sent["message"], "Good luck!");
  t.RunFor(0.5);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(Shown(bubble)) << "nothing before the echo";

  Says(kMe, "Good luck!");
  ASSERT_TRUE(Shown(bubble));
  EXPECT_EQ(t->Find(bubble + "/Text")->GetComponent<Text>()->text, "Good luck!");

  // Typed text goes as typed; an empty input sends nothing and keeps the panel open.
  OpenChat(std::string(kTwo) + "PlayerOne");
  const std::size_t before = Sent("req_chat").size();
  Press(std::string(kPanel) + "InputHolder/SendButton");
  EXPECT_EQ(Sent("req_chat").size(), before);
  EXPECT_TRUE(PanelShown());
  chat().msgInput->set_text("Olá שלום 😀");
  Press(std::string(kPanel) + "InputHolder/SendButton");
  ASSERT_EQ(Sent("req_chat").size(), before + 1);
  EXPECT_EQ(Sent("req_chat").back()["message"], "Olá שלום 😀");
}

TEST(ChatMessage, ControlCharactersAreRemovedAndTheTextIsCutAtTheLongestMessage) {
  const std::string eighty(online::kMaxChatMessage, 'a');
  const struct {
    std::string typed, sent;
  } cases[] = {
      {"plain", "plain"},
      {"tab\tand\nline\x7f" "end\xc2\x85", "tabandlineend"},
      {eighty + "more", eighty},
      {std::string(79, 'a') + "😀😀", std::string(79, 'a') + "😀"},
      {"\x01\x02", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ChatPanelController::CleanMessage(c.typed), c.sent);
  }
}

TEST_F(ChatPanelTest, InATwoSeatMatchANewBubbleRestartsTheTimerThatClosesItsKindOnBothSeats) {
  TwoSeats();
  const std::string mine = std::string(kTwo) + "PlayerOne/", theirs = std::string(kTwo) + "PlayerTwo/";
  Says(kMe, "first");
  Says(kMe, "", "3");
  EXPECT_TRUE(Shown(mine + "ChatEmojiBubble"));
  t.RunFor(2.0);
  Says("17", "second");
  EXPECT_EQ(t->Find(theirs + "ChatMsgBubble/Text")->GetComponent<Text>()->text, "second");
  t.RunFor(1.5);
  EXPECT_TRUE(Shown(mine + "ChatMsgBubble")) << "the first text waits for the second's timer";
  EXPECT_TRUE(Shown(theirs + "ChatMsgBubble"));
  EXPECT_FALSE(Shown(mine + "ChatEmojiBubble")) << "emojis keep a timer of their own";
  t.RunFor(1.6);
  EXPECT_FALSE(Shown(mine + "ChatMsgBubble"));
  EXPECT_FALSE(Shown(theirs + "ChatMsgBubble"));

  // Voice bubbles stay 10 seconds, and a tap plays and closes them.
  GameplayHUDManager::reference->ShowChatAudio("17");
  t.RunFor(9.8);
  EXPECT_TRUE(Shown(theirs + "ChatAudioBubble"));
  t.RunFor(0.4);
  EXPECT_FALSE(Shown(theirs + "ChatAudioBubble"));
  GameplayHUDManager::reference->ShowChatAudio("17");
  Press(theirs + "ChatAudioBubble");
  EXPECT_FALSE(Shown(theirs + "ChatAudioBubble"));
}

TEST_F(ChatPanelTest, InAFourSeatMatchEachBubbleClosesThreeSecondsAfterItWasShown) {
  FourSeats();
  EXPECT_TRUE(Shown(std::string(kFour) + "Slot0/ChatButton"));
  for (const char* other : {"Slot1", "Slot2", "Slot3"}) EXPECT_FALSE(Shown(std::string(kFour) + other + "/ChatButton"));
  // "17" is Blue, in the place after the local Red; "23" is Yellow, across the board.
  const std::string bo = std::string(kFour) + "Slot1/ChatMsgBubble", cy = std::string(kFour) + "Slot2/ChatMsgBubble";
  Says("17", "one");
  t.RunFor(2.0);
  Says("17", "two");
  t.RunFor(1.1);
  EXPECT_FALSE(Shown(bo)) << "closed by the first message's timer, 1.1 s after the second";
  Says("23", "hello");
  t.RunFor(2.9);
  EXPECT_TRUE(Shown(cy));
  t.RunFor(0.2);
  EXPECT_FALSE(Shown(cy));

  // Voice bubbles stay 10 seconds from their own showing; a tap plays and closes the current one.
  const std::string boVoice = std::string(kFour) + "Slot1/ChatAudioBubble";
  const std::string cyVoice = std::string(kFour) + "Slot2/ChatAudioBubble";
  GameplayHUDManager::reference->ShowChatAudio("17");
  t.RunFor(5.0);
  GameplayHUDManager::reference->ShowChatAudio("23");
  t.RunFor(4.8);
  EXPECT_TRUE(Shown(boVoice));
  t.RunFor(0.4);
  EXPECT_FALSE(Shown(boVoice));
  EXPECT_TRUE(Shown(cyVoice));
  Press(cyVoice);
  EXPECT_FALSE(Shown(cyVoice));
}

TEST_F(ChatPanelTest, TheEmojiTabReadsTheStoredBalanceWhenItIsChosen) {
  TwoSeats();
  const struct {
    const char* coins;
    bool canPay;
  } cases[] = {{"19", false}, {"20", true}, {"1980", true}, {"", false}, {"lots", false}};
  OpenChat(std::string(kTwo) + "PlayerOne");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    Database::Ensure().PutString(Key::COIN, c.coins);
    Press(std::string(kPanel) + "Tabs/ChatTabButton");
    Press(std::string(kPanel) + "Tabs/EmojiTabButton");
    EXPECT_EQ(chat().emojiHolderCanvasGroup->interactable, c.canPay);
    EXPECT_EQ(chat().emojiInfoText->text,
              c.canPay ? ChatPanelController::kEmojiCost : ChatPanelController::kNotEnoughCoins);
  }
  // A locked grid buys nothing.
  Database::Ensure().PutString(Key::COIN, "5");
  Press(std::string(kPanel) + "Tabs/ChatTabButton");
  Press(std::string(kPanel) + "Tabs/EmojiTabButton");
  Press(std::string(kPanel) + "EmojiTab/Grid/Emoji0");
  EXPECT_FALSE(Loading::Instance->isShown());
  // The balance is read only when the tab is chosen: reopened on the emoji tab, the grid is as it was.
  Database::Ensure().PutString(Key::COIN, "20");
  Press(std::string(kPanel) + "Tabs/ChatTabButton");
  Press(std::string(kPanel) + "Tabs/EmojiTabButton");
  Press(std::string(kPanel) + "CloseButton");
  t.RunFor(0.5);
  Database::Ensure().PutString(Key::COIN, "0");
  OpenChat(std::string(kTwo) + "PlayerOne");
  EXPECT_TRUE(Shown(std::string(kPanel) + "EmojiTab"));
  EXPECT_TRUE(chat().emojiHolderCanvasGroup->interactable);
}

TEST_F(ChatPanelTest, MalformedChatEventsAndEmojisWithoutAPictureAreDroppedWithOneLineAndShowNothing) {
  TwoSeats();
  const struct {
    std::string message, code, logged;
  } cases[] = {
      {std::string(online::kMaxChatMessage + 1, 'x'), "-1", "message of 81 characters"},
      {"bell\x07", "-1", "message holds a control character"},
      {"", "x", "imoji_id = \"x\""},
      {"", "12", "no emoji 12"},
      {"", "-7", "no emoji -7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    const std::size_t before = LogCount("dropped");
    Says("17", c.message, c.code);
    EXPECT_EQ(LogCount("dropped"), before + 1);
    EXPECT_EQ(LogCount(c.logged), 1u);
    EXPECT_FALSE(Shown(std::string(kTwo) + "PlayerTwo/ChatMsgBubble"));
    EXPECT_FALSE(Shown(std::string(kTwo) + "PlayerTwo/ChatEmojiBubble"));
  }
  // A sender at no seat shows nothing anywhere.
  Says("99", "who?");
  Says("99", "", "2");
  for (const char* seat : {"PlayerOne", "PlayerTwo"}) {
    EXPECT_FALSE(Shown(std::string(kTwo) + seat + "/ChatMsgBubble"));
    EXPECT_FALSE(Shown(std::string(kTwo) + seat + "/ChatEmojiBubble"));
  }
}

// Events broken in their shape rather than their content, as a faulty or hostile server could send
// them, through the client's handlers: each is dropped with one line; no bubble, no sound, no download.
TEST_F(ChatPanelTest, BrokenChatAndVoiceEventsAreDroppedWithOneLineAndNothingIsShownPlayedOrFetched) {
  TwoSeats();
  auto chatEvent = [](const std::string& result) { return R"({"status":"1","result":)" + result + "}"; };
  std::string eightyOneEmojis;
  for (int i = 0; i < 81; ++i) eightyOneEmojis += "😀";
  const struct {
    const char* event;
    std::string text, logged;
  } cases[] = {
      {"res_chat", "Bo says hi", "malformed packet dropped"},
      {"res_chat", R"({"status":"1","result":{"user_id":"17","imoji_id":"-1","message":")" "\xff\xfe" R"("}})",
       "malformed packet dropped"},
      {"res_chat", R"("Bo says hi")", "not a JSON object"},
      {"res_chat", chatEvent(R"("Bo says hi")"), R"(imoji_id = "")"},
      {"res_chat", chatEvent(R"({"user_id":"17","imoji_id":{"id":3}})"), R"(imoji_id = "")"},
      {"res_chat", chatEvent(R"({"user_id":"17","imoji_id":"99999999999"})"), R"(imoji_id = "99999999999")"},
      {"res_chat", chatEvent(R"({"user_id":"17","imoji_id":"3abc"})"), R"(imoji_id = "3abc")"},
      {"res_chat", chatEvent(R"({"user_id":"17","imoji_id":"+3"})"), R"(imoji_id = "+3")"},
      {"res_chat", chatEvent(R"({"user_id":"17","imoji_id":3.5})"), R"(imoji_id = "3.5")"},
      {"res_chat", chatEvent(R"({"user_id":"17","imoji_id":"-1","message":")" + eightyOneEmojis + R"("})"),
       "message of 81 characters"},
      {"res_chat", chatEvent(R"({"user_id":"17","imoji_id":"-1","message":"\u001b[2J"})"),
       "message holds a control character"},
      {"res_send_audio", "[]", "not a JSON object"},
      {"res_send_audio", R"({"result":{"user_id":"17","audio_filename":42}})", "not an address of the backend"},
      {"res_send_audio", R"({"result":{"user_id":"17","audio_filename":["http://127.0.0.1:1/a.wav"]}})",
       "not an address of the backend"},
  };
  const std::size_t played = t.audio().played.size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t dropped = LogCount("dropped"), logged = LogCount(c.logged);
    server.Deliver(c.event, c.text);
    t.RunFor(0.1);
    EXPECT_EQ(LogCount("dropped"), dropped + 1);
    EXPECT_EQ(LogCount(c.logged), logged + 1);
    for (const char* seat : {"PlayerOne", "PlayerTwo"}) {
      for (const char* bubble : {"ChatMsgBubble", "ChatEmojiBubble", "ChatAudioBubble"}) {
        EXPECT_FALSE(Shown(std::string(kTwo) + seat + "/" + bubble)) << seat << " " << bubble;
      }
    }
    for (GameObject* root : t->RootObjects()) EXPECT_NE(root->name().rfind("Web_", 0), 0u) << root->name();
  }
  EXPECT_EQ(t.audio().played.size(), played) << "nothing played";
  // The client still talks: a good message after them all shows.
  Says("17", "still here");
  EXPECT_TRUE(Shown(std::string(kTwo) + "PlayerTwo/ChatMsgBubble"));
}

}  // namespace
}  // namespace qp::test
