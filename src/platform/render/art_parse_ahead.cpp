#include "platform/render/art_parse_ahead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/tasks/worker_pool.h"

#if defined(__GLIBC__)
#include <fcntl.h>
#include <signal.h>
#include <sys/single_threaded.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace qs {
namespace {

constexpr int kQueued = 0, kTaken = 1, kDone = 2;

// What a helper says of one file. Only the size and pivot cross over: the tree is the helper's.
enum class HelperVerdict : uint8_t { Usable = 1, Unusable = 2, Unread = 3 };

}  // namespace

struct ArtParseAhead::Batch {
  struct Item {
    std::string path;
    std::atomic<int> state{kQueued};
    Result result;
  };

  std::vector<Item> items;
  std::unordered_map<std::string, size_t> byName;
  std::atomic<size_t> next{0};
  bool keepDocuments = true;
  std::mutex mutex;
  std::condition_variable finished;

  // Helper processes: helper k parses items k, k + stride, ... and writes one record each to
  // fds[k]; a helper gone (or never started) leaves its items to this process.
  size_t stride = 0;
  std::vector<int> fds;
  std::vector<int> pids;
  std::vector<std::string> unread;  // bytes of a record not complete yet, per helper

  explicit Batch(size_t count) : items(count) {}

  // Reads and parses item i here unless someone else took it; true when this call did.
  bool Claim(size_t i) {
    int queued = kQueued;
    if (!items[i].state.compare_exchange_strong(queued, kTaken)) return false;
    Item& item = items[i];
    item.result.text = ArtParseAhead::ReadFile(item.path);
    if (item.result.text) {
      item.result.document = SvgRasterizer::Parse(*item.result.text, &item.result.error);
      // Without drawing, only the size and pivot are wanted: the tree goes at once.
      if (item.result.document && !keepDocuments) item.result.document->handle.reset();
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      item.state.store(kDone);
    }
    finished.notify_all();
    return true;
  }

  void WaitFor(size_t i) {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return items[i].state.load() == kDone; });
  }

  void Work() {
    for (size_t i = next++; i < items.size(); i = next++) Claim(i);
  }

#if defined(__GLIBC__)
  static void Put(std::string& out, const void* bytes, size_t n) { out.append(static_cast<const char*>(bytes), n); }
  static void PutText(std::string& out, const std::string& text) {
    const auto n = static_cast<uint32_t>(text.size());
    Put(out, &n, sizeof n);
    out += text;
  }

  // The helper's whole life: its share of the files, one record each, then _exit.
  [[noreturn]] void RunHelper(size_t k, int fd) {
    for (size_t i = k; i < items.size(); i += stride) {
      std::string record;
      const auto index = static_cast<uint32_t>(i);
      Put(record, &index, sizeof index);
      std::optional<std::string> text = ArtParseAhead::ReadFile(items[i].path);
      std::string error;
      std::optional<SvgDocument> document;
      if (text) document = SvgRasterizer::Parse(*text, &error);
      const HelperVerdict verdict =
          !text ? HelperVerdict::Unread : (document ? HelperVerdict::Usable : HelperVerdict::Unusable);
      Put(record, &verdict, sizeof verdict);
      const SvgInfo info = document ? document->info : SvgInfo{};
      const float numbers[4] = {info.size.x, info.size.y, info.pivot.x, info.pivot.y};
      Put(record, numbers, sizeof numbers);
      PutText(record, info.warning);
      PutText(record, error);
      for (size_t done = 0; done < record.size();) {
        const ssize_t n = write(fd, record.data() + done, record.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(1);
        done += static_cast<size_t>(n);
      }
    }
    _exit(0);
  }

  // Forks up to count helpers; false when none started (nothing is then left running).
  bool StartHelpers(size_t count) {
    stride = count;
    for (size_t k = 0; k < count; ++k) {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) break;
      const pid_t pid = fork();
      if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        break;
      }
      if (pid == 0) {
        close(ends[0]);
        for (int fd : fds) close(fd);
        RunHelper(k, ends[1]);
      }
      close(ends[1]);
      fds.push_back(ends[0]);
      pids.push_back(pid);
    }
    unread.assign(fds.size(), {});
    return !fds.empty();
  }

  // Takes one complete record off helper k's bytes into its item; false when none is complete.
  bool TakeRecord(size_t k) {
    std::string& bytes = unread[k];
    size_t at = 0;
    auto get = [&](void* out, size_t n) {
      if (bytes.size() - at < n) return false;
      std::memcpy(out, bytes.data() + at, n);
      at += n;
      return true;
    };
    auto getText = [&](std::string& out) {
      uint32_t n = 0;
      if (!get(&n, sizeof n) || bytes.size() - at < n) return false;
      out.assign(bytes, at, n);
      at += n;
      return true;
    };
    uint32_t index = 0;
    HelperVerdict verdict{};
    float numbers[4];
    std::string warning, error;
    if (!get(&index, sizeof index) || !get(&verdict, sizeof verdict) || !get(numbers, sizeof numbers) ||
        !getText(warning) || !getText(error)) {
      return false;
    }
    bytes.erase(0, at);
    if (index >= items.size() || items[index].state.load() != kQueued) return true;
    Item& item = items[index];
    // The text is read here too: the sprite keeps it for drawing. A file the helper could not read
    // (or this process can) is parsed here.
    item.result.text = ArtParseAhead::ReadFile(item.path);
    if (verdict == HelperVerdict::Unread && item.result.text) return true;  // left queued: Take parses it
    item.state.store(kTaken);
    if (item.result.text && verdict == HelperVerdict::Usable) {
      SvgDocument document;
      document.info.size = {numbers[0], numbers[1]};
      document.info.pivot = {numbers[2], numbers[3]};
      document.info.warning = std::move(warning);
      item.result.document = std::move(document);
    } else if (item.result.text) {
      item.result.error = std::move(error);
    }
    item.state.store(kDone);
    return true;
  }

  // Reads helper k's records until item i is in, or the helper is gone.
  void ReadUntil(size_t i, size_t k) {
    while (items[i].state.load() == kQueued && k < fds.size() && fds[k] >= 0) {
      if (TakeRecord(k)) continue;
      char chunk[4096];
      const ssize_t n = read(fds[k], chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Done or gone: what it did not send is parsed here.
        close(fds[k]);
        fds[k] = -1;
        waitpid(pids[k], nullptr, 0);
        break;
      }
      unread[k].append(chunk, static_cast<size_t>(n));
    }
  }

  void StopHelpers() {
    for (size_t k = 0; k < fds.size(); ++k) {
      if (fds[k] < 0) continue;
      close(fds[k]);
      kill(pids[k], SIGKILL);
      waitpid(pids[k], nullptr, 0);
    }
    fds.clear();
  }
#endif
};

std::optional<std::string> ArtParseAhead::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

ArtParseAhead::ArtParseAhead(std::shared_ptr<Batch> batch) : batch_(std::move(batch)) {}

ArtParseAhead::~ArtParseAhead() {
#if defined(__GLIBC__)
  batch_->StopHelpers();
#endif
}

std::shared_ptr<ArtParseAhead> ArtParseAhead::Start(std::vector<std::pair<std::string, std::string>> files,
                                                    size_t parallel, bool keepDocuments, Where where) {
  if (files.empty() || parallel == 0) return nullptr;
  auto batch = std::make_shared<Batch>(files.size());
  batch->keepDocuments = keepDocuments;
  for (size_t i = 0; i < files.size(); ++i) {
    batch->items[i].path = std::move(files[i].second);
    batch->byName.emplace(std::move(files[i].first), i);
  }
#if defined(__GLIBC__)
  const bool oneThread = __libc_single_threaded != 0;
#else
  const bool oneThread = false;
#endif
  if (where == Where::Helpers || (where == Where::Auto && oneThread)) {
    // Kept one thread: helpers, or nothing ahead at all.
#if defined(__GLIBC__)
    if (oneThread && batch->StartHelpers(parallel))
      return std::shared_ptr<ArtParseAhead>(new ArtParseAhead(std::move(batch)));
#endif
    return nullptr;
  }
  WorkerPool& pool = WorkerPool::Shared();
  parallel = std::min(parallel, pool.ThreadCount());
  if (parallel == 0) return nullptr;
  // The first on this thread: librsvg's XML parser sets itself up on first use, not safely from
  // several threads at once.
  if (batch->next++ == 0) batch->Claim(0);
  for (size_t w = 0; w < parallel; ++w) pool.Post([batch] { batch->Work(); });
  return std::shared_ptr<ArtParseAhead>(new ArtParseAhead(std::move(batch)));
}

std::optional<ArtParseAhead::Result> ArtParseAhead::Take(const std::string& name) {
  Batch& b = *batch_;
  auto found = b.byName.find(name);
  if (found == b.byName.end()) return std::nullopt;
  const size_t i = found->second;
  b.byName.erase(found);
#if defined(__GLIBC__)
  if (b.stride > 0) b.ReadUntil(i, i % b.stride);
#endif
  if (!b.Claim(i)) b.WaitFor(i);
  return std::move(b.items[i].result);
}

}  // namespace qs
