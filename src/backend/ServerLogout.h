#pragma once
// Logging out on the server: LOGOUT ends the stored session there, so its token and session id open
// nothing any more (the game server lets go of the connection signed in with them), and both are
// forgotten here. The request lives on past the scene change that follows a logout, and its answer
// only goes to the console. The rest of the stored account stays until the next login overwrites it.

namespace qp {
class Engine;
}

namespace qp::backend {

void LogOutOfServer(Engine& engine);

}  // namespace qp::backend
