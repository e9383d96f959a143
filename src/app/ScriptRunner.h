#pragma once
// Runs a UI script against the game, as a player would play it: presses controls by their object path,
// types, presses keys, waits, checks what is shown and saves screenshots. One command per line; "#"
// starts a comment; arguments are separated by spaces, and the last one takes the rest of the line.
//
//   wait SECONDS                       run the game for that long
//   frames N                           run N frames
//   until-scene INDEX|NAME [SECONDS]   run until that scene is active (default at most 10 s)
//   wait-visible PATH [SECONDS]        run until the object is active and on screen
//   wait-hidden PATH [SECONDS]         run until the object is hidden or gone (default at most 10 s)
//   wait-text PATH TEXT                run (at most 10 s) until the object's text is TEXT
//   press PATH                         tap the centre of a control (fails if something covers it)
//   press-until PATH TARGET [SECONDS]  keep tapping PATH (every 0.25 s, whenever it is shown) until TARGET
//                                      shows (default at most 300 s)
//   press-for PATH SECONDS             keep tapping PATH like that for a while
// In every path a segment "*" matches any name: the first active object that matches is meant.
//   type PATH TEXT                     tap a text field, type TEXT, and press Return
//   key NAME                           press and release a key (Escape, Return, A, D, ...)
//   expect-text PATH TEXT              the object's Text shows exactly TEXT
//   expect-contains PATH TEXT          ... contains TEXT
//   expect-visible PATH / expect-hidden PATH
//   screenshot FILE                    save a PNG of the window (relative to the script's output folder)
//   save-audio CHANNEL FILE            save the sound last played on a channel (an AudioSource's object
//                                      name, or a call's channel), as it reached the audio output, as a
//                                      WAV file (headless)
//   include FILE                       run the lines of another script (relative to this one's folder)
//   signal NAME                        create the empty file NAME in the output folder, for a test that
//                                      drives several games and waits for this one to reach a point
//   signal-text NAME PATH              write the text the object shows into the file NAME, for the test
//                                      to hand on (a room code another game types)
//   wait-file NAME [SECONDS]           run until the file NAME exists in the output folder (a test's
//                                      go-ahead; default at most 60 s)
//   type-file PATH NAME                tap a text field and type the first line of the file NAME
//
// A failing command stops the script with its line number and the reason.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qp {

class Engine;
class GameObject;
class Renderer;

class ScriptRunner {
 public:
  struct Options {
    double dt = 1.0 / 60.0;   // game time per frame
    double speed = 1.0;       // game time runs at most this many times faster than real time
    // Each frame advances by the real time since the last one (frames at least `dt` apart, each at
    // most 0.25 s), so game time keeps pace with a server's real clock however slow the frames;
    // `speed` is then unused.
    bool realTime = false;
    std::filesystem::path outputDir = ".";
    // Looked at before every frame: when it holds, the script stops where it is (a stop signal).
    std::function<bool()> stopRequested;
    std::filesystem::path scriptDir = ".";  // where included scripts are found
  };

  ScriptRunner(Engine& engine, Options options) : engine_(engine), options_(std::move(options)) {}

  // Runs every line; false with `error` set ("line 12: ...") at the first failure, or when a stop was
  // requested (then `stopped()` holds).
  bool Run(const std::vector<std::string>& lines, std::string* error);
  bool stopped() const { return stopped_; }
  static bool ReadFile(const std::filesystem::path& file, std::vector<std::string>* lines, std::string* error);

 private:
  bool Execute(const std::string& command, const std::string& rest, std::string* why);
  // One frame; false, with nothing run, once a stop has been requested.
  bool Frame();
  bool RunUntil(const std::function<bool()>& done, double seconds);
  std::string TextAt(const std::string& path, bool* found) const;
  bool Visible(const std::string& path) const;
  // The first active object matching a path whose segments may be "*".
  GameObject* FindPattern(const std::string& path) const;

  Engine& engine_;
  Options options_;
  double realStart_ = -1;
  double lastFrame_ = -1;
  double gameElapsed_ = 0;
  bool stopped_ = false;
};

}  // namespace qp
