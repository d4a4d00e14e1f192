#include "platform/render/texture.h"

#include <condition_variable>
#include <mutex>

namespace qs {

// A picture being made on a worker: whoever takes the producer first (the worker, or the main
// thread drawing it before the worker got to it) makes it.
struct Texture::Ahead {
  std::mutex mutex;
  std::condition_variable done;
  Producer produce;
  bool finished = false;
  Image image;
};

const Image& Texture::image() const {
  if (ahead_) {
    std::shared_ptr<Ahead> ahead = std::move(ahead_);
    ahead_.reset();
    std::unique_lock lock(ahead->mutex);
    if (ahead->produce) {
      Producer produce = std::move(ahead->produce);
      ahead->produce = nullptr;
      lock.unlock();
      image_ = produce();
    } else {
      ahead->done.wait(lock, [&] { return ahead->finished; });
      image_ = std::move(ahead->image);
    }
  } else if (produce_) {
    Producer produce = std::move(produce_);
    produce_ = nullptr;
    image_ = produce();
  }
  return image_;
}

void Texture::MakeAhead(const std::function<bool(std::function<void()>)>& post) {
  if (!produce_ || ahead_) return;
  auto ahead = std::make_shared<Ahead>();
  ahead->produce = std::move(produce_);
  produce_ = nullptr;
  ahead_ = ahead;
  post([ahead] {
    std::unique_lock lock(ahead->mutex);
    if (!ahead->produce) return;  // the main thread made it already
    Producer produce = std::move(ahead->produce);
    ahead->produce = nullptr;
    lock.unlock();
    Image image = produce();
    lock.lock();
    ahead->image = std::move(image);
    ahead->finished = true;
    ahead->done.notify_all();
  });
}

}  // namespace qs
