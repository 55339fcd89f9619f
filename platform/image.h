#pragma once
// Plain RGBA images in memory, PNG encoding and decoding, and the background writer that keeps
// slow PNG writes (tens of milliseconds for a full frame) off the frame thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/inbox.h"

namespace Engine {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

// 4 bytes per pixel in R, G, B, A order; rows run from the top of the picture down.
class RgbaImage {
 public:
  RgbaImage() = default;
  RgbaImage(int width, int height, Rgba8 fill = {});
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  // x from the left, y from the top. Outside the image: a transparent black pixel.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 c);
  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

namespace Png {
// Writes the image as a PNG file; false (and an error line) when the file cannot be written.
bool Write(const std::string& path, const RgbaImage& image);
// PNG bytes of the image (empty on failure).
std::vector<uint8_t> Encode(const RgbaImage& image);
// Reads any PNG (or other stb-readable picture) as RGBA; nothing when it cannot be read.
std::optional<RgbaImage> Read(const std::string& path);
std::optional<RgbaImage> Decode(const std::vector<uint8_t>& bytes);
}  // namespace Png

// One worker thread that writes queued images as PNG files in order. The future of each job
// tells whether the file was written; Flush() waits until everything queued so far is on disk.
class ImageWriter {
 public:
  ImageWriter();
  ~ImageWriter();  // writes what is still queued, then stops the thread
  ImageWriter(const ImageWriter&) = delete;
  ImageWriter& operator=(const ImageWriter&) = delete;

  // The writer the renderer's screenshots use, made on first use.
  static ImageWriter& Shared();

  // Writes the picture on the writer's thread; `done` (optional) gets whether it was written,
  // on the main thread through the inbox, at the next drain after the write.
  void Enqueue(std::string path, RgbaImage image, std::function<void(bool)> done = {});
  // Waits until everything queued is written (the outcomes are then waiting in the inbox).
  void Flush();
  int Pending() const;

 private:
  struct Job {
    std::string path;
    RgbaImage image;
    std::function<void(bool)> done;
    Inbox::Promise promise;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::unique_ptr<Job>> jobs_;
  int busy_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace Engine
