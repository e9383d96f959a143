#pragma once
// The outside services the backend code needs from the engine: the HTTP client (pumped once per frame)
// and the encrypted credential store. The game's main installs them at start-up; code that finds them
// missing installs them with their defaults, so every engine has exactly one of each.

#include <string>

#include "platform/http/HttpClient.h"
#include "platform/storage/SecureStore.h"

namespace qp {

class Engine;
class Settings;

namespace backend {

// Settings read here (seconds): "httpConnectTimeoutSeconds" (10), "httpStallTimeoutSeconds" (30), and
// "httpCaFile", a PEM file of certificates trusted besides the system's.
http::ClientOptions HttpOptionsFrom(const Settings* settings);
// Provides a client with these options and adds its pump to the engine (replacing an earlier one).
http::HttpClient& InstallHttpClient(Engine& engine, http::ClientOptions options);
// The installed client, or one made from the Settings service.
http::HttpClient& HttpClientOf(Engine& engine);

// The credential store of the data folder, opened on first use with every stored value handed to the
// console's log guard. When it cannot be opened (reported once on the console) the credentials are kept
// in memory only for this run, never in the clear on disk.
SecureStore& SecureStoreOf(Engine& engine);

}  // namespace backend
}  // namespace qp
