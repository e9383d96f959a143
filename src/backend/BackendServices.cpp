#include "backend/BackendServices.h"

#include <memory>

#include "backend/LocalStore.h"
#include "engine/Engine.h"
#include "shell/Settings.h"

namespace qp::backend {

namespace {

// The pump of the installed client, so installing again replaces it rather than adding a second.
struct HttpPump {
  int id = 0;
};

// Reads whole seconds and returns milliseconds: a setting of 15 gives 15000. A missing key reads
// as -1 and, like zero or a negative number, leaves the fallback in place.
long SecondsSetting(const Settings* settings, const char* key, long fallbackMs) {
  if (!settings) return fallbackMs;
  const int seconds = settings->GetInt(key, -1);
  return seconds > 0 ? seconds * 1000L : fallbackMs;
}

}  // namespace

http::ClientOptions HttpOptionsFrom(const Settings* settings) {
  http::ClientOptions options;
  options.connectTimeoutMs = SecondsSetting(settings, "httpConnectTimeoutSeconds", options.connectTimeoutMs);
  options.stallTimeoutMs = SecondsSetting(settings, "httpStallTimeoutSeconds", options.stallTimeoutMs);
  if (settings) options.caFile = settings->Get("httpCaFile");
  return options;
}

http::HttpClient& InstallHttpClient(Engine& engine, http::ClientOptions options) {
  auto client = std::make_shared<http::HttpClient>(std::move(options));
  // The old pump goes first, because its closure shares ownership of the previous client and would
  // keep pumping it.
  if (HttpPump* old = engine.services().Get<HttpPump>()) engine.RemovePump(old->id);
  auto pump = std::make_shared<HttpPump>();
  pump->id = engine.AddPump([client] { client->Pump(); });
  engine.services().Provide<HttpPump>(pump);
  engine.services().Provide<http::HttpClient>(client);
  return *client;
}

http::HttpClient& HttpClientOf(Engine& engine) {
  if (auto* client = engine.services().Get<http::HttpClient>()) return *client;
  return InstallHttpClient(engine, HttpOptionsFrom(engine.services().Get<Settings>()));
}

SecureStore& SecureStoreOf(Engine& engine) {
  if (auto* store = engine.services().Get<SecureStore>()) return *store;
  std::string error = "the game has no data folder", warning;
  const auto& folder = engine.application().persistentDataPath;
  std::shared_ptr<SecureStore> store = folder.empty() ? nullptr : SecureStore::Open(folder, &error, &warning);
  if (!store) {
    engine.console().LogError("SecureStore -> Open -> " + error + "; credentials are kept for this run only");
    store = SecureStore::InMemory();
  } else if (!warning.empty()) {
    engine.console().LogWarning("SecureStore -> Open -> " + warning);
  }
  engine.services().Provide<SecureStore>(store);
  for (const std::string& name : store->Names()) {
    if (LocalStore::IsProtected(name)) engine.console().guard().AddSecret(store->Get(name).value_or(""));
  }
  return *store;
}

}  // namespace qp::backend
