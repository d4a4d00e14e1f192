// Whole-file access for the game's files and outputs. Writes are atomic: a crash or a full disk
// leaves either the old file or the new one, never half of it. Reads take regular files only,
// up to a size cap, so a FIFO, a device or a huge file planted in a data folder costs an error
// line, never a hang or the machine's memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

// Who may read a written file once it is in place (while written it is always owner-only).
enum class FileAccess {
  OwnerOnly,  // 0600: the player's own data (profile, preferences, device id)
  Shared,     // 0666 less the umask, like any file the user makes: screenshots, traces
};

// A file written under a temporary name beside its target, renamed over the target by Commit.
// The temporary is made with O_CREAT|O_EXCL (mkstemp), mode 0600, so it never follows a link
// planted there; a target that exists and is not a regular file (a link, a device, a folder,
// a FIFO) is refused. Every write is checked to the last byte and fsynced before the rename.
// Destroyed without Commit, it removes its temporary and leaves the target as it was.
class OutputFile {
 public:
  // The file being written, or nullopt after an error naming the target was logged.
  static std::optional<OutputFile> Create(const std::string& target, FileAccess access);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Appends data; false (logged once) when it could not all be written. Later writes and the
  // commit then fail too.
  bool Write(std::string_view data);
  // For a file read while it is written (a trace): renames the temporary over the target now;
  // later writes land in the target. Should a write or the commit fail, the target is removed.
  bool PlaceNow();
  // Flushes to disk and renames over the target; false (logged) when anything failed, and then
  // only the old target remains (after PlaceNow: none).
  bool Commit();
  const std::string& target() const { return target_; }

 private:
  OutputFile() = default;
  bool Place();
  void Abandon();
  void RemoveWritten();
  void Fail(int err);

  int fd_ = -1;
  bool failed_ = false;
  bool placed_ = false;
  std::string target_;
  std::string temp_;
  FileAccess access_ = FileAccess::OwnerOnly;
};

class Files {
 public:
  // The cap of a read when the reader names none: the size of the largest data asset.
  static constexpr size_t kDefaultReadLimit = 16u << 20;

  static bool Exists(const std::string& path);
  // The whole file; nullopt when it is missing (silently: callers log in their own words) or
  // cannot be read: not a regular file, larger than maxBytes, a read error (logged, with the
  // path). Links are followed; what they point at must be a regular file.
  static std::optional<std::string> ReadAllText(const std::string& path, size_t maxBytes = kDefaultReadLimit);
  // Writes through an OutputFile. The folder must exist. Errors are logged and give false.
  static bool WriteAllText(const std::string& path, std::string_view text, FileAccess access = FileAccess::OwnerOnly);
  // Why path cannot be written as a file (it exists and is not a regular file, its folder is
  // missing, or with makeFolders, the folder cannot be made: a part of it is a file); empty
  // when it can be. Nothing is created.
  static std::string CheckWritableTarget(const std::string& path, bool makeFolders = false);
  static bool Rename(const std::string& from, const std::string& to);
  // Moves a file that did not read to a free "<file>.corrupt-YYYYMMDD-HHMMSS[-n]" name (UTC),
  // so a later save cannot overwrite what the player had; the kept name, or empty when it
  // could not be moved.
  static std::string KeepAside(const std::string& file);
  // False when nothing was removed; only real errors are logged.
  static bool Remove(const std::string& path);
  // True when the folder exists afterwards.
  static bool CreateDirectories(const std::string& path);
  // Removes what interrupted writes of the named files left in folder: regular files of this
  // user named "." + name + "." + six mkstemp letters, last changed before this process
  // started and not held by a writer. Returns how many were removed (each logged).
  static int RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);
};

}  // namespace qs
