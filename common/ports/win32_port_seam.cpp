/*
 * Answers questions about printer ports through the real Windows calls: SetupAPI for USB printers,
 * the serial and parallel drivers for status, and ICMP for a ping. Each method stands alone and
 * keeps no state between calls; handles it opens are released before it returns. The port handles
 * belong to the caller, and the port names passed with them are not used here.
 */
#include "ports/win32_port_seam.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <winioctl.h>
#include <ntddpar.h>
#include <iphlpapi.h>
#include <icmpapi.h>
#include <setupapi.h>
// clang-format on

#include "win32/named_objects.h"

namespace rz::ports {
namespace {

constexpr GUID kUsbPrintInterface = {
    0x28d78fad, 0x5a12, 0x11d1, {0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03, 0xa8, 0xc2}};

// Owns a SetupAPI device information set.
class DeviceInfoSet {
 public:
  explicit DeviceInfoSet(HDEVINFO set) : set_(set) {}
  ~DeviceInfoSet() {
    if (IsValid()) SetupDiDestroyDeviceInfoList(set_);
  }
  // A copy would destroy the same set twice.
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
  // SetupDiGetClassDevs reports failure with INVALID_HANDLE_VALUE, not with null.
  bool IsValid() const { return set_ != INVALID_HANDLE_VALUE; }
  HDEVINFO Get() const { return set_; }

 private:
  HDEVINFO set_;
};

std::optional<std::string> DevicePathOf(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& entry) {
  DWORD size = 0;
  // This call is expected to fail for lack of a buffer; only the size it reports matters. If it
  // reports none, size stays 0 and the check below refuses the entry.
  SetupDiGetDeviceInterfaceDetailA(set, &entry, nullptr, 0, &size, nullptr);
  if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return std::nullopt;
  std::vector<BYTE> buffer(size + sizeof(char));
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
  // cbSize is the size of the fixed structure, not of the whole buffer; SetupAPI refuses the call
  // otherwise.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  if (!SetupDiGetDeviceInterfaceDetailA(set, &entry, detail, size, nullptr, nullptr)) {
    return std::nullopt;
  }
  return std::string(detail->DevicePath);
}

}  // namespace

// An empty list means that no USB printer is present, while nullopt means that the listing failed.
// One unreadable entry discards the whole list, so a caller does not get a partial one.
std::optional<std::vector<std::string>> Win32PortSeam::UsbPrinterDevicePaths() {
  DeviceInfoSet set(SetupDiGetClassDevsA(&kUsbPrintInterface, nullptr, nullptr,
                                         DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!set.IsValid()) return std::nullopt;
  std::vector<std::string> paths;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA entry{};
    entry.cbSize = sizeof(entry);
    if (!SetupDiEnumDeviceInterfaces(set.Get(), nullptr, &kUsbPrintInterface, index, &entry)) {
      // Running past the last index is the normal end of the walk; another error means it broke
      // off early.
      if (GetLastError() == ERROR_NO_MORE_ITEMS) return paths;
      return std::nullopt;
    }
    std::optional<std::string> path = DevicePathOf(set.Get(), entry);
    if (!path) return std::nullopt;
    paths.push_back(std::move(*path));
  }
}

bool Win32PortSeam::ModemStatus(HANDLE port, const std::string&, DWORD* status) {
  return GetCommModemStatus(port, status) != FALSE;
}

bool Win32PortSeam::ParallelStatus(HANDLE port, const std::string&, BYTE* status,
                                   DWORD timeoutMs) {
  win32::NamedEvent done("", true, false);
  if (!done.IsValid()) return false;
  OVERLAPPED overlapped{};
  overlapped.hEvent = done.Handle();
  BYTE answer[256] = {};
  DWORD got = 0;
  // The driver may finish at once or leave the request pending; both ways lead to the length check
  // below.
  if (!DeviceIoControl(port, IOCTL_PAR_QUERY_INFORMATION, nullptr, 0, answer, sizeof(answer),
                       &got, &overlapped)) {
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (done.Wait(timeoutMs) != win32::WaitResult::kObtained) {
      // Cancelling only asks the driver to stop. The request may still write to answer and
      // overlapped, which are on this stack, until the waiting call below returns.
      CancelIoEx(port, &overlapped);
      GetOverlappedResult(port, &overlapped, &got, TRUE);  // the buffer must outlive the I/O
      // Set last, because GetOverlappedResult leaves its own error code for the cancelled request.
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    if (!GetOverlappedResult(port, &overlapped, &got, FALSE)) return false;
  }
  // A request can succeed and still return no data; without this check the zero from the cleared
  // buffer would pass as a status.
  if (got < sizeof(PAR_QUERY_INFORMATION)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  *status = answer[0];
  return true;
}

bool Win32PortSeam::IcmpEcho(const std::string& ipText, DWORD timeoutMs) {
  IN_ADDR address{};
  // InetPtonA takes dotted IPv4 text only and looks up no names, so "not-an-address" ends here
  // before a handle is opened.
  if (InetPtonA(AF_INET, ipText.c_str(), &address) != 1) return false;
  HANDLE icmp = IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE) return false;
  char payload[8] = "RZ240";
  // Room for the reply, its echoed data, an ICMP error and the driver's status block.
  alignas(ICMP_ECHO_REPLY) BYTE reply[sizeof(ICMP_ECHO_REPLY) + sizeof(payload) + 8 + 64] = {};
  // Blocks for up to timeoutMs. The address is already in network byte order, as InetPtonA wrote
  // it.
  const DWORD replies = IcmpSendEcho(icmp, address.S_un.S_addr, payload, sizeof(payload), nullptr,
                                     reply, sizeof(reply), timeoutMs);
  IcmpCloseHandle(icmp);
  // A reply may also be a router's report that the host is unreachable, so the count alone does
  // not prove an echo.
  return replies > 0 && reinterpret_cast<const ICMP_ECHO_REPLY*>(reply)->Status == IP_SUCCESS;
}

}  // namespace rz::ports
