#pragma once
// File utilities, one per use: IO::Create() makes one on its own scene object ("IO_" and the object's
// instance number) and Close() removes it. File errors end the operation quietly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"

namespace qp {

class IO : public MonoBehaviour {
 public:
  static bool debug;
  std::function<void()> OnCopyComplete;

  static IO* Create();

  void Write(const std::string& text, const std::string& path);
  void Write(const std::string& path, const std::vector<std::uint8_t>& data);
  void Append(const std::string& text, const std::string& path);
  std::string Read(const std::string& path);
  std::vector<std::uint8_t> ReadByte(const std::string& path);
  bool Exists(const std::string& path);
  void CopyFile(const std::string& sourcePath, const std::string& destinationPath);
  void MkDir(const std::string& path);
  // Copies the files directly inside `source` (not its folders) into `destination`, one per frame, then
  // calls OnCopyComplete.
  void CopyDir(const std::string& source, const std::string& destination);
  void Close();

 private:
  Routine CopyDirRoutine(std::string source, std::string destination);
};

}  // namespace qp
