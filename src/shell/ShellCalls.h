#pragma once
// The shell's shared objects as one-line calls for every screen: the button click, the loading
// overlay and the alert. Each does nothing while its object is missing (a test that builds only part of
// the shell).

#include <string>

namespace qp::shell {

void ClickSound();
void ShowLoading();
void HideLoading();
void Alert(const std::string& text);

}  // namespace qp::shell
