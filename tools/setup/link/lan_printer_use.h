#pragma once
// One use of KwLink32 by the setup tool: loaded by full path, bound, started; the printers of
// the network searched; a printer's port opened; the serial-number answer and the reset answer read one byte at a time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kwlink/kw_library.h"
#include "lan_search_results.h"
#include "setup_clock.h"

namespace rz::setup {

class LanPrinterUse {
 public:
  // `played`: entry points that stand for the library, which is then not loaded.
  explicit LanPrinterUse(SetupClock& clock, const kwlink::KwFunctions* played = nullptr)
      : clock_(clock), played_(played) {}
  ~LanPrinterUse() { End(); }
  LanPrinterUse(const LanPrinterUse&) = delete;
  LanPrinterUse& operator=(const LanPrinterUse&) = delete;

  // Loads, binds and starts the library; false (and nothing left loaded) when it cannot.
  bool Start();
  // Closes an open port, cleans up and frees the library.
  void End();
  void ClosePort();

  enum class OpenResult { kOpen, kCancelFailed, kOpenFailed, kIcmpFailed };
  // KwSendCancel, KwOpenPort, KwSetUseICMP(1); the port is closed again on a later failure.
  OpenResult OpenPrinter(const std::string& address);

  enum class SearchResult { kNotOpened, kFailed, kSearched };
  // KwOpenSearch, KwSendSearch for up to 256 records, KwCloseSearch: the printers found.
  SearchResult Search(std::vector<FoundPrinter>& found);

  bool Ping(const std::string& address);
  bool Write(const std::vector<std::uint8_t>& bytes);
  // The READVARI answer within 5000 ms: printable ASCII of bounded length, else none.
  std::optional<std::string> ReceiveSerialNumber();
  // ';' '3' NUL within 5000 ms.
  bool WaitResetAnswer();
  // A byte of an automatic status block within `limitMs`.
  bool WaitStatusBlock(std::uint64_t limitMs);

  const kwlink::KwFunctions& Functions() const { return played_ != nullptr ? *played_ : library_.Functions(); }

 private:
  // The next received byte, or none when `deadline` passed.
  std::optional<std::uint8_t> Receive(std::uint64_t start, std::uint64_t limitMs);

  SetupClock& clock_;
  const kwlink::KwFunctions* played_;
  kwlink::KwLibrary library_;
  bool started_ = false;
  long port_ = -1;
};

}  // namespace rz::setup
