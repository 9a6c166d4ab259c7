// The converter stand-in. Environment:
//   QZGSICONV_RESULT  a negative code every conversion returns instead of a command;
//   QZGSICONV_WIDTH, QZGSICONV_HEIGHT  the size it reports instead of the picture's own;
//   QZGSICONV_LOG  a file that gets one line per call.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool ReadNumber(const char* name, int& value) {
  char text[32];
  const DWORD length = GetEnvironmentVariableA(name, text, sizeof text);
  if (length == 0 || length >= sizeof text) return false;
  value = std::atoi(text);
  return true;
}

void Log(const char* format, ...) {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("QZGSICONV_LOG", path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  FILE* file = std::fopen(path, "ab");
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}

int32_t Le32(const BYTE* bytes) {
  return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

extern "C" {

// A define command of the picture's size with a blank plane; its length − 6, or a code.
int WINAPI BmpMemoryToRegistCommand(const BYTE* data, DWORD count, int a, int b, int c, int d,
                                                           BYTE kc1, BYTE kc2, BYTE** command, int* width,
                                                           int* height) {
  Log("regist count=%lu first=%c%c args=%d,%d,%d,%d key=%02X%02X null=%d", static_cast<unsigned long>(count),
      count > 1 ? data[0] : '-', count > 1 ? data[1] : '-', a, b, c, d, kc2, kc1, *command == nullptr);
  int scripted = 0;
  if (ReadNumber("QZGSICONV_RESULT", scripted)) return scripted;
  if (count < 26 || data[0] != 'B' || data[1] != 'M') return -207;
  int w = Le32(data + 18), h = Le32(data + 22);
  if (h < 0) h = -h;
  ReadNumber("QZGSICONV_WIDTH", w);
  ReadNumber("QZGSICONV_HEIGHT", h);
  *width = w;
  *height = h;
  const DWORD planeBytes = static_cast<DWORD>((w > 0 ? (w + 7) / 8 : 0) * (h > 0 && h < 4096 ? h : 1));
  const DWORD length = 17 + planeBytes + 1;
  auto* out = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, length));
  if (!out) return -111;
  const BYTE head[] = {0x1D, 0x38, 0x4C, 0, 0, 0, 0, 0x30, 0x43, 0x30, kc1, kc2, 1, 0, 0, 0, 0, 0x31};
  CopyMemory(out, head, sizeof head);
  const DWORD p = length - 7;
  for (int i = 0; i < 4; ++i) out[3 + i] = static_cast<BYTE>(p >> (8 * i));
  *command = out;
  return static_cast<int>(length) - 6;
}

int WINAPI DeleteBmpCommand(BYTE* command) {
  Log("delete");
  return command && HeapFree(GetProcessHeap(), 0, command) ? 0 : -1;
}

// Not called by the utility; present because it binds them.
int WINAPI BmpFileToRegistCommand(const char*, int, int, int, int, BYTE, BYTE, BYTE**, int*,
                                                         int*) {
  return -109;
}
int WINAPI BmpFileToPrintCommand(const char*, int, int, int, int, BYTE**, int*, int*) {
  return -109;
}
int WINAPI BmpMemoryToPrintCommand(const BYTE*, DWORD, int, int, int, int, BYTE**, int*,
                                                          int*) {
  return -207;
}

}  // extern "C"
