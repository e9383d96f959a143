#include "backend/WebBackendRequester.h"

#include "backend/ApiRequests.h"
#include "backend/Configuration.h"
#include "backend/Database.h"
#include "backend/OfflineSession.h"
#include "engine/Debug.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;

void WebBackendRequester::Send(const std::string& apiKeyName, const std::string& method, Fields fields, Fields headers,
                               Callback onSuccess, Callback onFailure) {
  const auto key = Configuration::KeyFromName(apiKeyName);
  const bool knownMethod = method == "GET" || method == "POST";
  if (!key || !knownMethod) {
    // When both names are wrong, only the unknown call is reported.
    const std::string why = !key ? "no such backend call: " + apiKeyName : "no such request method: " + method;
    Debug::LogError("WebBackendRequester -> Send -> " + why);
    if (onFailure) onFailure(why);
    return;
  }
  Web* web = api::NewRequest(*key, method == "GET" ? Web::RequestType::GET : Web::RequestType::POST);
  // Fields must come before headers, because the first AddHeader fixes the form that is sent.
  for (const auto& [name, value] : fields) web->AddField(name, value);
  for (const auto& [name, value] : headers) web->AddHeader(name, value);
  // Either callback may be empty; the request is closed all the same. A failure passes on the
  // body, not the error text, so without network the caller gets "check the connectivity".
  web->SetOnSuccessDelegate([onSuccess](Web& request, const Response& response) {
       if (onSuccess) onSuccess(response.GetText());
       request.Close();
     })
      .SetOnFailureDelegate([onFailure](Web& request, const Response& response) {
        if (onFailure) onFailure(response.GetText());
        request.Close();
      })
      .Connect(false);
}

// Read from the store at each call, so a token saved by a later login is picked up without any
// reset here.
std::string WebBackendRequester::BearerToken() const { return Database::Ensure().GetString(Database::Key::USER_TOKEN); }

std::string WebBackendRequester::UserID() const { return Database::Ensure().GetString(Database::Key::USER_ID); }

bool WebBackendRequester::IsOffline() const { return OfflineSession::Active(); }

}  // namespace qp

