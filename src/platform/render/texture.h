// Pictures in memory and on the GPU. An Image is straight-alpha ARGB pixels; a Texture wraps
// one and carries the backend's copy, made by the backend the first time it is drawn (and
// again when the image is replaced, as text labels do when their text changes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qs {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, straight (not premultiplied) alpha, top row first

  Image() = default;
  Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class Texture {
 public:
  // Makes the picture when it is first needed (drawn, read): art that a run never shows is never
  // rasterised, and a scale change before the first draw costs nothing.
  using Producer = std::function<Image()>;

  explicit Texture(Image image) : image_(std::move(image)) {}
  Texture(int width, int height, Producer produce) : width_(width), height_(height), produce_(std::move(produce)) {}
  ~Texture() {
    if (release_) release_();
  }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The picture, made now when it is still to be made (or, when a worker is making it, once it
  // is done). Main thread only.
  const Image& image() const;
  // The size the picture has (or will have once made).
  int width() const { return made() ? image_.width : width_; }
  int height() const { return made() ? image_.height : height_; }
  bool made() const { return !produce_ && !ahead_; }
  // Hands the making of a picture still to be made to post (a worker pool's), so that it is
  // ready before it is first drawn; image() takes it over if no worker has started it by then.
  void MakeAhead(const std::function<bool(std::function<void()>)>& post);
  // Replaces the picture; the backend uploads it again before the next draw.
  void Replace(Image image) {
    produce_ = nullptr;
    ahead_.reset();
    image_ = std::move(image);
    ++version_;
  }
  // The same, with a picture made when first needed.
  void Replace(int width, int height, Producer produce) {
    ahead_.reset();
    image_ = Image();
    width_ = width;
    height_ = height;
    produce_ = std::move(produce);
    ++version_;
  }
  uint64_t version() const { return version_; }

  // Backend bookkeeping: its own handle, the version it holds, and how to free it.
  void* backendHandle = nullptr;
  uint64_t backendVersion = 0;
  void SetRelease(std::function<void()> release) { release_ = std::move(release); }

 private:
  struct Ahead;
  mutable Image image_;
  int width_ = 0;
  int height_ = 0;
  mutable Producer produce_;
  mutable std::shared_ptr<Ahead> ahead_;  // the making handed to a worker
  uint64_t version_ = 1;
  std::function<void()> release_;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace qs
