#pragma once
// The plug-in's output: a buffer flushed to the spooler and, while page copies are being
// kept, to the current page's copy.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rz::cmnd {

// Where flushed bytes go: true only when every byte was taken.
class SpoolSink {
 public:
  virtual ~SpoolSink() = default;
  virtual bool Write(std::span<const uint8_t> bytes) = 0;
};

// Copies of whole pages, kept until the copies are printed.
class PageStore {
 public:
  virtual ~PageStore() = default;
  virtual bool Begin(int page) = 0;  // a new copy for this page, open for appending
  virtual bool Append(std::span<const uint8_t> bytes) = 0;
  virtual void End() = 0;  // the open copy is complete
  virtual std::optional<std::vector<uint8_t>> Read(int page) = 0;
  virtual void Remove(int page) = 0;
};

// Anything the encoders write to.
class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  virtual bool Put(std::span<const uint8_t> bytes) = 0;
};

class Output : public ByteWriter {
 public:
  static constexpr size_t kDefaultCapacity = 0xFFFF;

  // `sink` may be null: every flush of bytes then fails (no printer to write to). `storage`,
  // when given, is the caller's buffer of `capacity` bytes; else the output keeps its own.
  Output(SpoolSink* sink, PageStore* pages, size_t capacity = kDefaultCapacity, uint8_t* storage = nullptr);

  bool Put(std::span<const uint8_t> bytes) override;  // BufferedWrite
  bool Put(std::initializer_list<uint8_t> bytes) { return Put({bytes.begin(), bytes.size()}); }
  bool Flush();                                        // FlushOutput

  bool Failed() const { return failed_; }
  // Page copies: while on, flushed bytes also go to the open page copy.
  void SetCopyToPage(bool on) { copyToPage_ = on; }
  bool CopyToPage() const { return copyToPage_; }
  void SetPageOpen(bool open) { pageOpen_ = open; }
  bool PageOpen() const { return pageOpen_; }
  size_t Pending() const { return fill_; }

 private:
  bool Emit(std::span<const uint8_t> bytes);
  SpoolSink* sink_;
  PageStore* pages_;
  std::vector<uint8_t> owned_;
  std::span<uint8_t> buffer_;
  size_t fill_ = 0;
  bool failed_ = false;
  bool copyToPage_ = false;
  bool pageOpen_ = false;
};

}  // namespace rz::cmnd
