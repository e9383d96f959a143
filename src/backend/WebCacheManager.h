#pragma once
// The optional disk cache of downloaded answers (pictures, texts), on a kept scene object
// "WebCacheManager" made on first use. Each entry maps a URL to a file in the data folder named from the
// local time of storing ("ddMMyyyyHHmmssfffffff" and ".png" or ".txt"). The index, "localCache.meta"
// (JSON: {"cache": {URL: {"path": file}}}), is read when the manager is made and written when the game
// quits normally (the manager's end), so entries stored in a run that crashes are forgotten. Entries
// never expire.

#include <nlohmann/json.hpp>
#include <string>

#include "backend/Web.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp::GWebUtility {

class WebCacheManager : public MonoBehaviour {
 public:
  static constexpr const char* CACHE_FILE_NAME = "localCache.meta";

  static WebCacheManager* Instance();

  std::string PATH;  // the data folder followed by "/"
  nlohmann::json cacheNode;

  void LoadCache(const std::string& path);
  bool IsUrlExist(const std::string& url) const;
  // "file://" and the stored file for a cached URL (true), else the URL itself (false).
  bool LoadUrl(std::string& outUrl, const std::string& inUrl);
  void AddInCache(const Response& response, Web::ResponseType responseType, const std::string& url);
  void AddUrl(const std::string& url, const std::string& localUrl);
  void SaveCache(const std::string& path);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static InstanceField<WebCacheManager> instance_;
  std::string NewFileName(const char* extension) const;
};

}  // namespace qp::GWebUtility
