#pragma once
#include <windows.h>

#include <atomic>
#include <string>

namespace rz::com {

// The module (DLL or program) this kit is linked into: its live-object and lock counts,
// which decide DllCanUnloadNow, and its handle and file path.
class Module {
 public:
  static Module& Current();

  void ObjectCreated() { ++objects_; }
  void ObjectDestroyed() { --objects_; }
  void Lock() { ++locks_; }
  // An unlock without a lock is ignored, so a faulty client cannot pin the module for ever.
  void Unlock();

  long Objects() const { return objects_; }
  long Locks() const { return locks_; }
  bool CanUnload() const { return objects_ == 0 && locks_ == 0; }

  // The module's handle, found from an address inside it (no DllMain needed).
  HMODULE Handle() const { return handle_; }
  // Full path of the module file, e.g. "C:\\OPOS\\RZ240\\RZPOSPrinterSO.dll"; empty on failure.
  std::wstring Path() const;

 private:
  Module();

  std::atomic<long> objects_{0};
  std::atomic<long> locks_{0};
  HMODULE handle_ = nullptr;
};

// Counts one live object of the module for as long as it exists.
class ModuleObject {
 public:
  ModuleObject() { Module::Current().ObjectCreated(); }
  ~ModuleObject() { Module::Current().ObjectDestroyed(); }
  ModuleObject(const ModuleObject&) = delete;
  ModuleObject& operator=(const ModuleObject&) = delete;
};

// The reference count of one COM object; starts at 1 for its creator.
class RefCount {
 public:
  ULONG Add() { return ++count_; }
  ULONG Remove() { return --count_; }

 private:
  std::atomic<ULONG> count_{1};
};

}  // namespace rz::com
