#include "backend/WebCacheManager.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "shell/IO.h"

namespace qp::GWebUtility {

InstanceField<WebCacheManager> WebCacheManager::instance_;

WebCacheManager* WebCacheManager::Instance() {
  // The pointer is not assigned here: the new component claims it in Awake.
  if (!instance_) GameObject::Create("WebCacheManager")->AddComponent<WebCacheManager>();
  return instance_;
}

void WebCacheManager::Awake() {
  // A second copy stops here, before it has a path or an index.
  if (!ClaimSingleInstance(instance_, this)) return;
  engine().DontDestroyOnLoad(gameObject());
  PATH = engine().application().persistentDataPath.string() + "/";
  LoadCache(PATH + CACHE_FILE_NAME);
}

void WebCacheManager::OnDestroy() {
  // A copy that lost the claim holds no loaded index, so letting it save would replace the real
  // one.
  if (instance_ != this) return;
  // The manager ends when the game quits: the index is written then, and only then.
  SaveCache(PATH + CACHE_FILE_NAME);
  ReleaseSingleInstance(instance_, this);
}

void WebCacheManager::LoadCache(const std::string& path) {
  // Starting from an empty index means a missing or unreadable file still leaves a usable object
  // for the lookups.
  cacheNode = nlohmann::json{{"cache", nlohmann::json::object()}};
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, malformed text gives a discarded value, which fails the
  // is_object test below.
  nlohmann::json loaded = nlohmann::json::parse(text.str(), nullptr, false);
  if (loaded.is_object() && loaded.contains("cache") && loaded["cache"].is_object()) {
    cacheNode = std::move(loaded);
  } else {
    engine().console().LogWarning("WebCacheManager -> LoadCache -> the cache index is unreadable and starts empty (" +
                                  path + ")");
  }
}

namespace {
// The stored file of a URL, or null.
const nlohmann::json* EntryPath(const nlohmann::json& index, const std::string& url) {
  // Each level is tested because LoadCache checks only the outer shape of what it reads; a
  // malformed entry counts as a miss.
  auto cache = index.find("cache");
  if (cache == index.end() || !cache->is_object()) return nullptr;
  auto entry = cache->find(url);
  if (entry == cache->end() || !entry->is_object()) return nullptr;
  auto path = entry->find("path");
  return path != entry->end() && path->is_string() ? &*path : nullptr;
}

// The replace handler substitutes bytes that are not valid UTF-8, where the default handler would
// throw.
std::string Text(const nlohmann::json& index) { return index.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
}  // namespace

bool WebCacheManager::IsUrlExist(const std::string& url) const { return EntryPath(cacheNode, url) != nullptr; }

bool WebCacheManager::LoadUrl(std::string& outUrl, const std::string& inUrl) {
  const nlohmann::json* path = EntryPath(cacheNode, inUrl);
  const bool hit = path != nullptr;
  outUrl = hit ? "file://" + path->get<std::string>() : inUrl;
  engine().console().Log("outUrl :" + outUrl);
  return hit;
}

std::string WebCacheManager::NewFileName(const char* extension) const {
  using namespace std::chrono;
  for (auto now = system_clock::now();; now += duration_cast<system_clock::duration>(nanoseconds(100))) {
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Hundreds of nanoseconds within the second: 123456789 ns gives 1234567, which fills the seven
    // digits.
    const auto ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1000000000 / 100;
    char name[40];
    // 5 March 2024, 14:07:09 with those ticks gives "050320241407091234567" and the extension.
    // tm_mon counts from 0 and tm_year from 1900, hence the additions.
    std::snprintf(name, sizeof name, "%02d%02d%04d%02d%02d%02d%07lld%s", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long long>(ticks),
                  extension);
    // Two answers stored within the same tenth of a microsecond would share a name.
    std::error_code ec;
    if (!std::filesystem::exists(PATH + name, ec)) return PATH + name;
  }
}

void WebCacheManager::AddInCache(const Response& response, Web::ResponseType responseType, const std::string& url) {
  std::string file;
  IO* io = IO::Create();
  if (responseType == Web::ResponseType::TEXT) {
    file = NewFileName(".txt");
    io->Write(response.GetText(), file);
  } else if (responseType == Web::ResponseType::IMAGE && response.GetImage()) {
    file = NewFileName(".png");
    // The path comes first here, whereas the text overload above takes the content first.
    io->Write(file, response.GetImage()->EncodeToPNG());
  }
  io->Close();
  // Another response type, or an image answer without a picture, leaves the name empty and records
  // nothing.
  if (!file.empty()) AddUrl(url, file);
}

void WebCacheManager::AddUrl(const std::string& url, const std::string& localUrl) {
  // Storing a URL again replaces its entry.
  cacheNode["cache"][url] = {{"path", localUrl}};
  engine().console().Log(Text(cacheNode));
}

void WebCacheManager::SaveCache(const std::string& path) {
  const std::string text = Text(cacheNode);
  const std::string temp = path + ".tmp";
  {
    // Writing to a side file leaves the previous index whole if the write fails; the block closes
    // the stream before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the test brings out write errors that buffering would otherwise hide.
    if (!out.flush()) {
      engine().console().LogWarning("WebCacheManager -> SaveCache -> the cache index could not be written (" + path + ")");
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  engine().console().Log(text);
}

}  // namespace qp::GWebUtility
