// ArtParseAhead: SVG files read and parsed before the Loads of a scene ask for them, so that a
// start does not parse its art one file after another on the main thread.
//
//   auto ahead = ArtParseAhead::Start({{"ships/hull", "/.../art/ships/hull.svg"}}, 4, false);
//   std::optional<ArtParseAhead::Result> r = ahead->Take("ships/hull");  // waits if under way
//
// Where: on workers of the shared pool, or, while the process is still a single thread, in
// helper processes forked for it (the first thread a process starts makes every later malloc and
// shared_ptr count of the game locked and atomic; helpers leave the game one thread). Helpers
// hand back only the size, pivot and errors: the parsed trees stay theirs, and a picture drawn
// later is parsed again from its text.
// Nothing here logs: each Load reports its file's outcome, in the order the scene asks.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/svg_rasterizer.h"

namespace qs {

class ArtParseAhead {
 public:
  struct Result {
    std::optional<std::string> text;      // the file's bytes; nullopt when it cannot be read
    std::optional<SvgDocument> document;  // nullopt (error set) when the text is unusable
    std::string error;
  };

  // Where the parsing runs: Auto takes helpers while the process is one thread, else workers.
  // Helpers are never forked from a process of several threads (a lock held by another thread
  // at the fork would stay held in the helper).
  enum class Where { Auto, Workers, Helpers };

  // Starts on up to `parallel` workers or helpers over (name, path) pairs; keepDocuments keeps
  // the workers' parsed trees for drawing. nullptr when nothing could start (no threads here and
  // no helper either, or no files).
  static std::shared_ptr<ArtParseAhead> Start(std::vector<std::pair<std::string, std::string>> files, size_t parallel,
                                              bool keepDocuments, Where where = Where::Auto);

  // name's outcome, parsed on this thread if nobody has started on it yet; nullopt when name is
  // not one of the files, or was taken before. Main thread.
  std::optional<Result> Take(const std::string& name);

  // A whole file's bytes; nullopt when it cannot be read.
  static std::optional<std::string> ReadFile(const std::string& path);

  // Helpers still running are stopped and reaped.
  ~ArtParseAhead();

  struct Batch;  // the files and their outcomes, shared with the workers

 private:
  explicit ArtParseAhead(std::shared_ptr<Batch> batch);
  std::shared_ptr<Batch> batch_;
};

}  // namespace qs
