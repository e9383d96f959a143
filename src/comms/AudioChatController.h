#pragma once
// The voice messages of an online match, beside the chat panel on its object: a recording of up to 5
// seconds from the microphone, saved as a 16-bit PCM WAV ("myfile.wav" in the data folder), uploaded to
// the backend (SEND_AUDIO) and announced to the match ("req_send_audio"); and every announcement the
// game server relays, downloaded from the backend and held for playing when a voice bubble is tapped
// (the newest message is the one held).
//
// A received message is taken only from the backend's own server and only when it is a WAV of at most
// kMaxMessageSeconds; anything else is dropped with one line, and nothing is played.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace qp {

class ChatPanelController;

class AudioChatController : public MonoBehaviour {
 public:
  static constexpr int kRecordSeconds = 5;
  static constexpr int kFrequency = 44100;
  // Every recording is 5 seconds long; a little more is allowed for other recorders' rounding.
  static constexpr double kMaxMessageSeconds = 5.5;
  static constexpr std::size_t kMaxMessageBytes = 1024 * 1024;
  static constexpr const char* kFileName = "myfile";
  static constexpr const char* kUploadName = "myAudio.wav";
  static constexpr const char* kSaveFailed = "Audio failed to record";

  Ref<ChatPanelController> chatController;
  std::shared_ptr<AudioClip> myAudioClip;  // the recording
  Ref<AudioSource> downloadAudioSource;   // holds the last message received
  std::string uploadURL;
  // A received message is ready to be played: the sender's user ID.
  Event<const std::string&> onMessageReceived;

  // Starts a 5-second recording from the default microphone; false when there is none.
  bool StartRecording();
  // The microphone is still filling the recording.
  bool IsRecording() const;
  // Ends the recording, saves it and uploads it.
  void StopRecording();
  void SendAudioToServer();
  void DownloadAudio(const std::string& audioURL, const std::string& userID);
  void PlayAudio();
  std::filesystem::path RecordingPath() const;

 protected:
  void OnDestroy() override;

 private:
  void Drop(const std::string& why, const std::string& url) const;

  bool recording_ = false;
  std::uint64_t announcements_ = 0;  // announcements received
  std::uint64_t held_ = 0;           // the announcement whose message is held
};

}  // namespace qp
