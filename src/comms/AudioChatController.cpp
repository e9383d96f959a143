#include "comms/AudioChatController.h"

#include <fstream>
#include <iterator>

#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/BackendAddress.h"
#include "backend/Configuration.h"
#include "comms/ChatPanelController.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "online/SocketManager.h"
#include "shell/PopupManager.h"

namespace qp {

std::filesystem::path AudioChatController::RecordingPath() const {
  return engine().application().persistentDataPath / (std::string(kFileName) + ".wav");
}

bool AudioChatController::StartRecording() {
  // The default input device: "" names it.
  myAudioClip = engine().microphone().Start("", false, kRecordSeconds, kFrequency);
  recording_ = myAudioClip != nullptr;
  if (!recording_) Debug::Log("AudioChatController -> StartRecording -> no microphone could be opened");
  return recording_;
}

bool AudioChatController::IsRecording() const { return recording_ && engine().microphone().IsRecording(""); }

void AudioChatController::StopRecording() {
  // The whole clip is saved, so every message lasts 5 seconds; what was not recorded is silent. The
  // device is let go at once rather than when the clip would have been full.
  if (recording_) engine().microphone().End("");
  recording_ = false;
  const std::filesystem::path path = RecordingPath();
  Debug::Log("AudioChatController -> StopRecording -> saving " + path.string());
  bool saved = false;
  if (myAudioClip) {
    const std::vector<std::uint8_t> wav = myAudioClip->ToWav();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    saved = static_cast<bool>(out.flush());
  }
  if (!saved) {
    if (PopupManager::reference) PopupManager::reference->ShowAlert(kSaveFailed);
    if (chatController) chatController->SendingAudioComplete();
    return;
  }
  SendAudioToServer();
}

void AudioChatController::SendAudioToServer() {
  const std::filesystem::path path = RecordingPath();
  Debug::Log("The Path........" + path.string());
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Debug::Log("THE local file download bytes......" + std::to_string(bytes.size()));
  Ref<AudioChatController> self(this);
  // After an answer, good or bad, the recorder is ready again.
  auto ready = [self] {
    if (self && self->chatController) self->chatController->SendingAudioComplete();
  };
  api::SendAudio(bytes)
      ->SetOnSuccessDelegate([self, ready](GWebUtility::Web& web, const GWebUtility::Response& response) {
        web.Close();
        const std::string url = api::ReadAudioFileName(Answer::Parse(response.GetText()));
        if (!self) return;
        // The address is all it takes to fetch the recording: its file name is masked in the log.
        self->engine().console().guard().AddSecret(UnguessableFileName(url));
        Debug::Log("AudioChatController -> SendAudioToServer -> " + response.GetText());
        if (url.empty()) {
          api::ReportFailure(response);
          return ready();
        }
        self->uploadURL = url;
        Debug::Log("The UPLOAD URL......." + url);
        if (SocketManager::Instance) SocketManager::Instance->SendAudioEmit(url);
        ready();
      })
      .SetOnFailureDelegate([ready](GWebUtility::Web& web, const GWebUtility::Response& response) {
        web.Close();
        api::ReportFailure(response);
        ready();
      })
      .Connect(false);
}

void AudioChatController::Drop(const std::string& why, const std::string& url) const {
  Debug::Log("AudioChatController -> DownloadAudio -> " + why + " (" + url + "), dropped");
}

void AudioChatController::DownloadAudio(const std::string& audioURL, const std::string& userID) {
  const std::string backend =
      Configuration::Instance ? Configuration::Instance->GetApi(Configuration::ApiKey::SEND_AUDIO) : std::string();
  if (!IsSameServer(audioURL, backend)) return Drop("not an address of the backend", audioURL);
  const std::uint64_t number = ++announcements_;
  Ref<AudioChatController> self(this);
  GWebUtility::Web::Create()
      ->SetUrl(audioURL, GWebUtility::Web::RequestType::GET, GWebUtility::Web::ResponseType::TEXT)
      .SetOnSuccessDelegate([self, number, audioURL, userID](GWebUtility::Web& web, const GWebUtility::Response& response) {
        web.Close();
        if (!self) return;
        const std::string& body = response.GetText();
        if (body.size() > kMaxMessageBytes) return self->Drop("a file of " + std::to_string(body.size()) + " bytes", audioURL);
        auto clip = AudioClip::FromWav({body.begin(), body.end()}, "VoiceMessage");
        if (!clip) return self->Drop("not a 16-bit PCM WAV file", audioURL);
        if (clip->length() > kMaxMessageSeconds) {
          return self->Drop("a message of " + std::to_string(clip->length()) + " seconds", audioURL);
        }
        // Messages can arrive out of order: the one held is the newest announced.
        if (number > self->held_ && self->downloadAudioSource) {
          self->held_ = number;
          self->downloadAudioSource->Stop();
          self->downloadAudioSource->clip = std::move(clip);
        }
        self->onMessageReceived.Invoke(userID);
      })
      .SetOnFailureDelegate([self, audioURL](GWebUtility::Web& web, const GWebUtility::Response& response) {
        web.Close();
        if (self) self->Drop("the download failed: " + response.GetError(), audioURL);
      })
      .Connect(false);
}

void AudioChatController::PlayAudio() {
  if (downloadAudioSource && downloadAudioSource->clip) downloadAudioSource->Play();
}

void AudioChatController::OnDestroy() {
  if (recording_) engine().microphone().End("");
  recording_ = false;
}

}  // namespace qp
