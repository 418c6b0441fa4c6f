// The burner's readers take paths: each input goes into one file of the
// fuzzer's own, in a folder made once per process in the temporary folder
// and removed when the process ends, so that runs leave nothing behind.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzfile {

class InputFolder {
 public:
  InputFolder() {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/kilnarfuzz-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~InputFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  InputFolder(const InputFolder&) = delete;
  InputFolder& operator=(const InputFolder&) = delete;

  // The folder, or the temporary folder itself when none could be made.
  std::string Path() const { return path_.empty() ? std::string("/tmp") : path_; }

 private:
  std::string path_;
};

// A path under the temporary folder ending in `suffix`, holding the bytes.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& suffix) {
  static InputFolder folder;
  const std::string path = folder.Path() + "/input" + suffix;
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}

}  // namespace fuzzfile
