#include "backend/ServerLogout.h"

#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "engine/Engine.h"

namespace qp::backend {

void LogOutOfServer(Engine& engine) {
  using GWebUtility::Response;
  using GWebUtility::Web;
  Database& db = Database::Ensure();
  if (!db.GetString(Database::Key::USER_TOKEN).empty()) {
    Web* web = api::Logout();
    engine.DontDestroyOnLoad(web->gameObject());
    web->SetOnSuccessDelegate([](Web& w, const Response&) {
         w.engine().console().Log("LogOutOfServer -> the server ended the session");
         w.Close();
       })
        .SetOnFailureDelegate([](Web& w, const Response& response) {
          // The session then simply runs out on the server; nothing here waits for it.
          w.engine().console().LogWarning("LogOutOfServer -> the server did not end the session: " + response.GetText());
          w.Close();
        })
        .Connect(false);
  }
  db.PutString(Database::Key::USER_TOKEN, "");
  db.PutString(Database::Key::USER_SESSION_ID, "");
}

}  // namespace qp::backend
