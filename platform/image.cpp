/*
 * Holds RGBA pixels in memory, converts them to and from encoded images, and writes PNG files on a
 * worker thread. Enqueue moves a job into a queue; the worker takes jobs in order, writes them
 * with Png::Write and delivers each result through the Inbox promise taken at Enqueue. The queue,
 * the busy count and the stop flag are shared under one mutex, with one condition that wakes the
 * worker and another that wakes Flush.
 */
#include "platform/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>

#include "platform/log.h"

namespace Engine {

RgbaImage::RgbaImage(int width, int height, Rgba8 fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
  // The cast makes the product a size_t, so large images do not overflow int. New bytes are 0, and
  // a default fill leaves them so.
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
  if (fill == Rgba8{}) return;
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Rgba8 RgbaImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // Rows follow each other without padding: at width 10, pixel (3, 2) is number 23 and starts at
  // byte 92.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::Set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

namespace Png {
namespace {
// Screenshots are written far more often than they are kept: the compressor's lightest search
// costs a third less time than its default for files a few per cent larger.
const bool kLightCompression = (stbi_write_png_compression_level = 5, true);
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
// Takes over the buffer from stb and frees it after the copy; null means the decoding failed.
// Callers must have asked for four channels, or the copy would read past the buffer.
std::optional<RgbaImage> FromStb(unsigned char* data, int w, int h) {
  if (!data) return std::nullopt;
  RgbaImage image(w, h);
  std::memcpy(image.data(), data, static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return image;
}
}  // namespace

std::vector<uint8_t> Encode(const RgbaImage& image) {
  std::vector<uint8_t> out;
  if (image.empty()) return out;
  if (!stbi_write_png_to_func(AppendBytes, &out, image.width(), image.height(), 4, image.data(),
                              image.width() * 4)) {
    // Drops bytes already appended, so an empty result is the one sign of failure.
    out.clear();
  }
  return out;
}

bool Write(const std::string& path, const RgbaImage& image) {
  if (image.empty()) {
    Log::Error("Png.Write : empty image, nothing written to " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width(), image.height(), 4, image.data(),
                      image.width() * 4)) {
    Log::Error("Png.Write : cannot write " + path);
    return false;
  }
  return true;
}

std::optional<RgbaImage> Read(const std::string& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  return FromStb(data, w, h);
}

std::optional<RgbaImage> Decode(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return std::nullopt;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  return FromStb(data, w, h);
}
}  // namespace Png

// The thread uses the mutex and the queue at once, so those members must be declared before
// thread_.
ImageWriter::ImageWriter() : thread_([this] { Run(); }) {}

ImageWriter::~ImageWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, or the worker could test its condition, miss the wake-up and sleep on
    // while the join waits.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

ImageWriter& ImageWriter::Shared() {
  static ImageWriter writer;
  return writer;
}

void ImageWriter::Enqueue(std::string path, RgbaImage image, std::function<void(bool)> done) {
  auto job = std::make_unique<Job>();
  job->path = std::move(path);
  job->image = std::move(image);
  job->done = std::move(done);
  job->promise = Inbox::Expect();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ImageWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The queue alone is not enough, because a job leaves it before its file is written.
  idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

int ImageWriter::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(jobs_.size()) + busy_;
}

void ImageWriter::Run() {
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and everything queued is written
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Counted under the same lock as the pop, so Pending and Flush cannot miss a job between the
      // two.
      ++busy_;
    }
    bool ok = false;
    std::vector<LogLine> lines;
    {
      Log::Deferred deferred;
      ok = Png::Write(job->path, job->image);
      lines = deferred.Take();
    }
    // The outcome (and any line the writing logged) reaches the game through the inbox.
    auto done = std::move(job->done);
    job->promise.Deliver(
        [done = std::move(done), ok] {
          if (done) done(ok);
        },
        std::move(lines));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Lowered only after Deliver, so when Flush returns the outcomes have been handed over,
      // though the callbacks may not have run yet.
      --busy_;
    }
    idle_.notify_all();
  }
}

}  // namespace Engine
