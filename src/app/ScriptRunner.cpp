#include "app/ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace qp {

namespace {

double RealNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// "first rest of the line" -> {"first", "rest of the line"}
std::pair<std::string, std::string> SplitFirst(const std::string& s) {
  // Only the spaces around the first word are dropped; later ones stay. "type Panel/Name  Ann Lee"
  // gives "type" and "Panel/Name  Ann Lee", and splitting that again gives "Panel/Name" and "Ann
  // Lee".
  std::size_t start = s.find_first_not_of(' ');
  if (start == std::string::npos) return {"", ""};
  std::size_t space = s.find(' ', start);
  if (space == std::string::npos) return {s.substr(start), ""};
  std::size_t rest = s.find_first_not_of(' ', space);
  return {s.substr(start, space - start), rest == std::string::npos ? "" : s.substr(rest)};
}

// The whole text must be a number: for "10s" stod uses 2 of 3 characters, so it is refused.
// Negative values and values above 3600 are refused too. stod throws on empty or non-numeric text,
// which the catch turns into false, and `out` is left unchanged on failure.
bool ParseSeconds(const std::string& s, double* out) {
  try {
    std::size_t used = 0;
    double v = std::stod(s, &used);
    if (used != s.size() || v < 0 || v > 3600) return false;
    *out = v;
    return true;
  } catch (...) {
    return false;
  }
}

const std::map<std::string, KeyCode>& KeyNames() {
  static const std::map<std::string, KeyCode> names = [] {
    std::map<std::string, KeyCode> m{{"Escape", KeyCode::Escape}, {"Return", KeyCode::Return}, {"Backspace", KeyCode::Backspace},
                                     {"Delete", KeyCode::Delete}, {"Tab", KeyCode::Tab},       {"Space", KeyCode::Space},
                                     {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow}, {"Up", KeyCode::UpArrow},
                                     {"Down", KeyCode::DownArrow}, {"Home", KeyCode::Home},     {"End", KeyCode::End}};
    // Relies on the KeyCode letters being consecutive: "D" maps to KeyCode::A + 3.
    for (char c = 'A'; c <= 'Z'; ++c) m[std::string(1, c)] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    return m;
  }();
  return names;
}

}  // namespace

bool ScriptRunner::ReadFile(const std::filesystem::path& file, std::vector<std::string>* lines, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = file.string() + ": cannot be read";
    return false;
  }
  std::string line;
  while (std::getline(in, line)) lines->push_back(line);
  return true;
}

bool ScriptRunner::Frame() {
  if (stopped_ || (options_.stopRequested && options_.stopRequested())) {
    stopped_ = true;
    return false;
  }
  if (realStart_ < 0) realStart_ = lastFrame_ = RealNow();
  if (options_.realTime) {
    // Frames at least `dt` apart (so a wait always ends), and up to a quarter of a second each, so that
    // game time keeps up with the real clock on a machine that is busy.
    const double wait = lastFrame_ + options_.dt - RealNow();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    const double now = RealNow();
    const double dt = std::min(0.25, now - lastFrame_);
    lastFrame_ = now;
    engine_.Step(dt);
    gameElapsed_ += dt;
    return true;
  }
  engine_.Step(options_.dt);
  gameElapsed_ += options_.dt;
  // Game time never runs more than `speed` times ahead of real time, so the network keeps up.
  double ahead = gameElapsed_ / options_.speed - (RealNow() - realStart_);
  if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
  return true;
}

bool ScriptRunner::RunUntil(const std::function<bool()>& done, double seconds) {
  double until = gameElapsed_ + seconds;
  while (!done()) {
    if (gameElapsed_ >= until || !Frame()) return false;
  }
  return true;
}

std::string ScriptRunner::TextAt(const std::string& path, bool* found) const {
  GameObject* go = FindPattern(path);
  Text* text = go ? go->GetComponent<Text>() : nullptr;
  if (!text && go) {
    if (auto* field = go->GetComponent<InputField>()) {
      *found = true;
      return field->text();
    }
  }
  *found = text != nullptr;
  return text ? text->text : std::string();
}

GameObject* ScriptRunner::FindPattern(const std::string& path) const {
  if (path.find('*') == std::string::npos) return engine_.Find(path);
  std::vector<std::string> segments;
  std::stringstream parts(path);
  for (std::string segment; std::getline(parts, segment, '/');) segments.push_back(segment);
  std::function<GameObject*(GameObject*, std::size_t)> walk = [&](GameObject* go, std::size_t i) -> GameObject* {
    if (!go->activeInHierarchy() || go->IsDestroyRequested()) return nullptr;
    if (segments[i] != "*" && segments[i] != go->name()) return nullptr;
    if (i + 1 == segments.size()) return go;
    for (Transform* child : go->transform()->children()) {
      if (GameObject* found = walk(child->gameObject(), i + 1)) return found;
    }
    return nullptr;
  };
  for (GameObject* root : engine_.RootObjects()) {
    if (GameObject* found = segments.empty() ? nullptr : walk(root, 0)) return found;
  }
  return nullptr;
}

bool ScriptRunner::Visible(const std::string& path) const {
  GameObject* go = FindPattern(path);
  if (!go) return false;
  RectTransform* rt = go->rectTransform();
  // An object without a RectTransform has no screen rectangle to test, so being found is enough.
  if (!rt) return true;
  Rect r = rt->WorldRect();
  Rect screen = Canvas::Bounds();
  // Any overlap counts, but touching edges do not. On a screen spanning x from 0 to 540, an object
  // starting at 539 is visible and one starting at 540 is not. Whether something else covers the
  // object is not tested here.
  return r.xMax() > screen.x && r.x < screen.xMax() && r.yMax() > screen.y && r.y < screen.yMax();
}

bool ScriptRunner::Run(const std::vector<std::string>& lines, std::string* error) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (auto hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ')) line.resize(hash);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    auto [command, rest] = SplitFirst(line);
    if (command.empty()) continue;
    std::string why;
    const bool ok = Execute(command, rest, &why);
    if (stopped_) {
      *error = "line " + std::to_string(i + 1) + " (" + command + "): stopped before it ended";
      return false;
    }
    if (!ok) {
      *error = "line " + std::to_string(i + 1) + " (" + command + "): " + why;
      return false;
    }
  }
  return true;
}

bool ScriptRunner::Execute(const std::string& command, const std::string& rest, std::string* why) {
  auto [first, second] = SplitFirst(rest);
  if (command == "wait") {
    double seconds = 0;
    if (!ParseSeconds(rest, &seconds)) return *why = "needs a number of seconds", false;
    RunUntil([] { return false; }, seconds);
    return true;
  }
  if (command == "frames") {
    double n = 0;
    if (!ParseSeconds(rest, &n)) return *why = "needs a number of frames", false;
    for (int k = 0; k < static_cast<int>(n); ++k) {
      if (!Frame()) break;
    }
    return true;
  }
  if (command == "until-scene") {
    double limit = 10;
    if (!second.empty() && !ParseSeconds(second, &limit)) return *why = "the time limit is not a number", false;
    auto matches = [&, want = first] {
      Scene s = engine_.sceneManager().GetActiveScene();
      return s.name == want || std::to_string(s.buildIndex) == want;
    };
    if (!RunUntil(matches, limit)) return *why = "scene " + first + " not reached (active: " + engine_.sceneManager().GetActiveScene().name + ")", false;
    return true;
  }
  if (command == "wait-visible") {
    double limit = 10;
    if (!second.empty() && !ParseSeconds(second, &limit)) return *why = "the time limit is not a number", false;
    if (!RunUntil([&, p = first] { return Visible(p); }, limit)) return *why = first + " did not show", false;
    return true;
  }
  if (command == "wait-hidden") {
    double limit = 10;
    if (!second.empty() && !ParseSeconds(second, &limit)) return *why = "the time limit is not a number", false;
    if (!RunUntil([&, p = first] { return !Visible(p); }, limit)) return *why = first + " is still shown", false;
    return true;
  }
  if (command == "wait-text") {
    bool found = false;
    if (!RunUntil([&] { return TextAt(first, &found) == second; }, 10)) {
      return *why = first + " shows \"" + TextAt(first, &found) + "\", not \"" + second + "\"", false;
    }
    return true;
  }
  if (command == "press") {
    GameObject* control = FindPattern(rest);
    if (!engine_.eventSystem().Press(control ? control->path() : rest, why)) return false;
    Frame();
    return true;
  }
  if (command == "press-for") {
    double seconds = 0;
    if (!ParseSeconds(second, &seconds)) return *why = "needs PATH SECONDS", false;
    double nextTap = gameElapsed_;
    RunUntil(
        [&] {
          if (gameElapsed_ >= nextTap) {
            if (GameObject* control = FindPattern(first); control && Visible(control->path())) {
              engine_.eventSystem().Press(control->path());
            }
            nextTap = gameElapsed_ + 0.25;
          }
          return false;
        },
        seconds);
    return true;
  }
  if (command == "press-until") {
    auto [target, limitText] = SplitFirst(second);
    double limit = 300;
    if (target.empty() || (!limitText.empty() && !ParseSeconds(limitText, &limit))) {
      return *why = "needs PATH TARGET [SECONDS]", false;
    }
    double nextTap = gameElapsed_;
    bool shown = RunUntil(
        [&] {
          if (Visible(target)) return true;
          if (gameElapsed_ >= nextTap) {
            if (GameObject* control = FindPattern(first); control && Visible(control->path())) {
              engine_.eventSystem().Press(control->path());
            }
            nextTap = gameElapsed_ + 0.25;
          }
          return false;
        },
        limit);
    if (!shown) return *why = target + " did not show", false;
    return true;
  }
  if (command == "type") {
    if (!engine_.eventSystem().Press(first, why)) return false;
    engine_.input().QueueText(second);
    Frame();
    engine_.input().QueueKey(KeyCode::Return, true);
    Frame();
    engine_.input().QueueKey(KeyCode::Return, false);
    Frame();
    return true;
  }
  if (command == "key") {
    auto it = KeyNames().find(rest);
    if (it == KeyNames().end()) return *why = "unknown key \"" + rest + "\"", false;
    engine_.input().QueueKey(it->second, true);
    Frame();
    engine_.input().QueueKey(it->second, false);
    Frame();
    return true;
  }
  if (command == "expect-text" || command == "expect-contains") {
    bool found = false;
    std::string shown = TextAt(first, &found);
    if (!found) return *why = "no text at " + first, false;
    bool ok = command == "expect-text" ? shown == second : shown.find(second) != std::string::npos;
    if (!ok) return *why = first + " shows \"" + shown + "\"", false;
    return true;
  }
  if (command == "expect-visible") {
    if (!Visible(rest)) return *why = rest + " is not shown", false;
    return true;
  }
  if (command == "expect-hidden") {
    if (Visible(rest)) return *why = rest + " is shown", false;
    return true;
  }
  if (command == "signal") {
    if (rest.empty()) return *why = "needs a file name", false;
    if (!std::ofstream(options_.outputDir / rest)) return *why = "could not write " + rest, false;
    return true;
  }
  if (command == "signal-text") {
    bool found = false;
    const std::string shown = TextAt(second, &found);
    if (first.empty() || !found) return *why = "needs NAME and the PATH of a text", false;
    std::ofstream out(options_.outputDir / first);
    if (!(out << shown << '\n')) return *why = "could not write " + first, false;
    return true;
  }
  if (command == "type-file") {
    std::ifstream in(options_.outputDir / second);
    std::string line;
    if (!std::getline(in, line)) return *why = "no text in " + second, false;
    if (!engine_.eventSystem().Press(first, why)) return false;
    engine_.input().QueueText(line);
    Frame();
    return true;
  }
  if (command == "wait-file") {
    double limit = 60;
    if (first.empty() || (!second.empty() && !ParseSeconds(second, &limit))) return *why = "needs NAME [SECONDS]", false;
    const std::filesystem::path file = options_.outputDir / first;
    if (!RunUntil([&] { return std::filesystem::exists(file); }, limit)) return *why = first + " did not appear", false;
    return true;
  }
  if (command == "screenshot") {
    Renderer* renderer = engine_.renderer();
    if (!renderer) return *why = "no window to take it from", false;
    // Draw the current state first; a frame that activated a scene is not drawn, so the next one is.
    Frame();
    if (!engine_.frameDrawn()) Frame();
    if (!renderer->Screenshot(options_.outputDir / rest, 1)) return *why = "could not write " + rest, false;
    return true;
  }
  if (command == "include") {
    std::vector<std::string> lines;
    if (!ReadFile(options_.scriptDir / rest, &lines, why)) return false;
    std::string error;
    if (!Run(lines, &error)) return *why = rest + ", " + error, false;
    return true;
  }
  if (command == "save-audio") {
    auto* output = dynamic_cast<RecordingAudioOutput*>(&engine_.audioOutput());
    if (!output) return *why = "the sound goes to a device (run headless)", false;
    const auto heard = output->LastHeard(first);
    if (!heard) return *why = "nothing was played on " + first, false;
    const std::vector<std::uint8_t> wav = heard->ToWav();
    std::ofstream out(options_.outputDir / second, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!out.flush()) return *why = "could not write " + second, false;
    return true;
  }
  *why = "unknown command";
  return false;
}

}  // namespace qp
