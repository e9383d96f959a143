/*
 * Reads, writes and copies whole files from a component on its own scene object, so that CopyDir
 * can spread a folder copy over several frames as a coroutine. Files are opened in binary mode, so
 * text keeps its line ends. A file that cannot be opened reads as empty, and a failed write is not
 * reported to the caller.
 */
#include "shell/IO.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/Engine.h"

namespace qp {

namespace fs = std::filesystem;

bool IO::debug = false;

IO* IO::Create() {
  GameObject* go = GameObject::Create("IO");
  go->set_name("IO_" + std::to_string(go->GetInstanceID()));
  return go->AddComponent<IO>();
}

void IO::Close() { engine().Destroy(gameObject()); }

void IO::Write(const std::string& text, const std::string& path) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  if (debug) engine().console().Log(path);
}

// Takes the path first, while the text overload takes it last.
void IO::Write(const std::string& path, const std::vector<std::uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (debug) engine().console().Log(path);
}

void IO::Append(const std::string& text, const std::string& path) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

std::string IO::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::uint8_t> IO::ReadByte(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IO::Exists(const std::string& path) {
  std::error_code ec;
  // A folder, or a path that cannot be examined, counts as not existing.
  bool exists = fs::is_regular_file(path, ec);
  if (debug) engine().console().Log("Exists " + path + " " + (exists ? "True" : "False"));
  return exists;
}

void IO::CopyFile(const std::string& sourcePath, const std::string& destinationPath) {
  if (debug) engine().console().Log("Copy File :S :" + sourcePath + " D: " + destinationPath);
  std::ifstream in(sourcePath, std::ios::binary);
  // The source is opened first because opening the destination empties it: a missing source thus
  // leaves an existing destination as it was.
  if (!in) return;
  std::ofstream out(destinationPath, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}

void IO::MkDir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (debug) engine().console().Log("MkDir :" + path);
}

void IO::CopyDir(const std::string& source, const std::string& destination) {
  if (debug) engine().console().Log("Copy dir S :" + source + " D: " + destination);
  StartCoroutine("CopyDir", CopyDirRoutine(source, destination));
}

// The strings are taken by value because the routine outlives the call that started it; references
// could dangle after the first co_await.
Routine IO::CopyDirRoutine(std::string source, std::string destination) {
  std::error_code ec;
  if (!fs::is_directory(destination, ec)) MkDir(destination);
  // The list is complete before the first copy, so files that appear during the later frames do
  // not join the run. If the source folder cannot be opened the list stays empty and
  // OnCopyComplete is still called.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(source, ec)) {
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  for (const fs::path& file : files) {
    CopyFile(file.string(), destination + "/" + file.filename().string());
    co_await NextFrame();
  }
  if (OnCopyComplete) OnCopyComplete();
  co_await NextFrame();
}

}  // namespace qp
