// Sends a sample receipt's printer commands through a COM port and prints the printer's
// real-time status answers. Usage: RZDemoReceipt COMn
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulator_line.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Append(Bytes& out, std::initializer_list<unsigned char> bytes) { out.insert(out.end(), bytes); }
void AppendText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// A 96 x 48 dot logo: a frame with a diagonal band, as GS v 0 raster data.
void AppendLogo(Bytes& out) {
  const int widthBytes = 12, height = 48;
  Append(out, {0x1D, 0x76, 0x30, 0x00, widthBytes, 0x00, height, 0x00});
  for (int y = 0; y < height; ++y) {
    for (int xb = 0; xb < widthBytes; ++xb) {
      unsigned char bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = xb * 8 + bit;
        const bool frame = y < 3 || y >= height - 3 || x < 3 || x >= widthBytes * 8 - 3;
        const bool band = (x - 2 * y) >= -8 && (x - 2 * y) <= 8;
        if (frame || band) bits |= static_cast<unsigned char>(0x80 >> bit);
      }
      out.push_back(bits);
    }
  }
}

Bytes SampleReceipt() {
  Bytes r;
  Append(r, {0x1B, 0x40});                    // initialise
  Append(r, {0x1B, 0x61, 0x01});              // centre
  AppendLogo(r);
  Append(r, {0x0A, 0x1D, 0x21, 0x11});        // double width and height
  AppendText(r, "RZ240 CAFE\n");
  Append(r, {0x1D, 0x21, 0x00, 0x1B, 0x61, 0x00});
  AppendText(r, "Coffee            2.50\n");
  AppendText(r, "Croissant         1.80\n");
  Append(r, {0x1B, 0x45, 0x01});              // emphasis on
  AppendText(r, "TOTAL             4.30\n");
  Append(r, {0x1B, 0x45, 0x00});
  Append(r, {0x1B, 0x64, 0x03});              // feed 3 lines
  Append(r, {0x1D, 0x56, 0x41, 0x00});        // feed and cut
  return r;
}

HANDLE OpenPort(const std::string& name) {
  const std::string path = "\\\\.\\" + name;
  HANDLE port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return port;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadTotalTimeoutConstant = 3000;
  timeouts.WriteTotalTimeoutConstant = 5000;
  rz::harness::SetSimulatorLine(port, timeouts);
  return port;
}

bool WriteAll(HANDLE port, const Bytes& bytes) {
  DWORD written = 0;
  return WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// Reads the answer to DLE EOT; automatic status blocks that come in between are skipped
// (none of their bytes carries the answer's mark).
int ReadRealTimeStatus(HANDLE port) {
  for (int skipped = 0; skipped < 16; ++skipped) {
    unsigned char byte = 0;
    DWORD got = 0;
    if (!ReadFile(port, &byte, 1, &got, nullptr) || got != 1) return -1;
    if ((byte & 0x93) == 0x12) return byte;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: RZDemoReceipt COMn\n");
    return 2;
  }
  HANDLE port = OpenPort(argv[1]);
  if (port == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  const Bytes receipt = SampleReceipt();
  if (!WriteAll(port, receipt)) {
    std::fprintf(stderr, "write failed (error %lu)\n", GetLastError());
    CloseHandle(port);
    return 1;
  }
  std::printf("sent %zu bytes of receipt\n", receipt.size());
  int failures = 0;
  for (unsigned char n = 1; n <= 4; ++n) {
    int answer = -1;
    if (WriteAll(port, {0x10, 0x04, n})) answer = ReadRealTimeStatus(port);
    if (answer >= 0) {
      std::printf("DLE EOT %d -> %02X\n", n, answer);
    } else {
      std::printf("DLE EOT %d -> no answer\n", n);
      ++failures;
    }
  }
  CloseHandle(port);
  return failures == 0 ? 0 : 1;
}
