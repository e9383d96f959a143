#pragma once
// The login scene (build index 1): the log-in form, the social login, the games-service sign-in, the
// sign-up screen and the password-reset popup, in the 1080 x 1920 canvas, with the page components on
// them. The configuration, the local store, the games-service manager, the social login and the
// remembered login are made here when no earlier scene made them, and kept for the rest of the run.
//
// Object paths of the controls:
//   LoginCanvas/LoginPanel/Email, .../Password, .../LoginButton, .../GuestButton,
//   .../ForgotPasswordButton, .../SignUpButton
//   LoginCanvas/FacebookButton, LoginCanvas/GamesSignInButton
//   LoginCanvas/SignUpPanel/Card/UserName, .../Email, .../Password, .../ConfirmPassword,
//   .../SignUpButton, .../BackButton
//   LoginCanvas/ForgotPasswordPanel/Card/ResetEmail, .../ResetButton, .../CloseButton

namespace qp {

class Engine;

void BuildLoginScene(Engine& engine);

}  // namespace qp
