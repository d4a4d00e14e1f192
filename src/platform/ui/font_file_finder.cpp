// FontLibrary's look-up of font files natively: fontconfig. The browser's bundled files are in
// font_file_finder_web.cpp.
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <signal.h>
#include <sys/single_threaded.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/ui/font_library.h"

namespace qs {

namespace {

std::string Match(FcConfig* config, const char* pattern) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return {};
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return path;
}

// A configuration of our own, freed after the look-ups: fontconfig's implicit global one is never
// released (short of FcFini, which would pull it from under other users).
struct OwnConfig {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~OwnConfig() {
    if (config) FcConfigDestroy(config);
  }
};

}  // namespace

std::string FontLibrary::FindFontFile(const std::string& pattern) {
  OwnConfig own;
  return own.config ? Match(own.config, pattern.c_str()) : std::string();
}

std::array<std::string, 2> FontLibrary::FindUiFontFiles() {
  OwnConfig own;
  if (!own.config) return {};
  return {Match(own.config, kRegular), Match(own.config, kBold)};
}

namespace {

// A forked helper's answer: its two paths, each ended by a NUL. Reaped when taken or dropped.
class HelperAnswer {
 public:
  HelperAnswer(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  HelperAnswer(HelperAnswer&& other) noexcept : fd_(std::exchange(other.fd_, -1)), pid_(other.pid_) {}
  HelperAnswer(const HelperAnswer&) = delete;
  HelperAnswer& operator=(const HelperAnswer&) = delete;
  ~HelperAnswer() { Reap(true); }

  std::array<std::string, 2> Take() {
    std::string bytes;
    char chunk[1024];
    for (;;) {
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.append(chunk, static_cast<size_t>(n));
    }
    Reap(false);
    const size_t end = bytes.find('\0');
    // A helper that died before its whole answer leaves the look-up to this process.
    if (end == std::string::npos || bytes.size() < end + 2 || bytes.back() != '\0')
      return FontLibrary::FindUiFontFiles();
    return {bytes.substr(0, end), bytes.substr(end + 1, bytes.size() - end - 2)};
  }

 private:
  void Reap(bool stop) {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    if (stop) kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  int fd_;
  pid_t pid_;
};

}  // namespace

std::future<std::array<std::string, 2>> FontLibrary::StartFindingUiFontFiles() {
  // A process of one thread stays one (see ArtParseAhead): the look-up runs in a forked helper.
  if (__libc_single_threaded) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(ends[0]);
        const std::array<std::string, 2> files = FindUiFontFiles();
        const std::string answer = files[0] + '\0' + files[1] + '\0';
        for (size_t done = 0; done < answer.size();) {
          const ssize_t n = write(ends[1], answer.data() + done, answer.size() - done);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) _exit(1);
          done += static_cast<size_t>(n);
        }
        _exit(0);
      }
      close(ends[1]);
      if (pid > 0) {
        return std::async(std::launch::deferred,
                          [answer = HelperAnswer(ends[0], pid)]() mutable { return answer.Take(); });
      }
      close(ends[0]);
    }
    return std::async(std::launch::deferred, &FontLibrary::FindUiFontFiles);
  }
  return std::async(std::launch::async, &FontLibrary::FindUiFontFiles);
}

}  // namespace qs
