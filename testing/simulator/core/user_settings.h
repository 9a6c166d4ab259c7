#pragma once
// The user settings the printer keeps in its non-volatile memory, and the GS ( E commands on them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bytes.h"
#include "command.h"

namespace rzsim {

class UserSettings {
 public:
  UserSettings();  // factory settings

  // Memory switch: eight characters '0' or '1', character 1 first.
  std::string Switch(unsigned number) const;
  bool SwitchOn(unsigned number, unsigned character) const;  // character 1 to 8
  // Changes the characters given as '0' or '1'; '2' (or anything else) keeps a character.
  void ChangeSwitch(unsigned number, std::string_view characters);

  std::int16_t Value(unsigned number) const;
  void SetValue(unsigned number, std::int16_t value) { values_[number] = value; }

  // Serial interface settings: 1 baud rate, 2 parity, 3 flow control, 4 data bits.
  std::string SerialSetting(unsigned number) const;
  void SetSerialSetting(unsigned number, std::string text) { serial_[number] = std::move(text); }

  const std::string& PaperLayout() const { return layout_; }
  void SetPaperLayout(std::string text) { layout_ = std::move(text); }

  // What the printer does with them.
  bool PowerOnNotice() const { return SwitchOn(1, 8); }
  bool AutoStatus() const { return SwitchOn(127, 7); }

 private:
  std::map<unsigned, std::string> switches_;
  std::map<unsigned, std::int16_t> values_;
  std::map<unsigned, std::string> serial_;
  std::string layout_;
};

// User-setting mode: GS ( E function 1 enters it, the setting functions change a working copy,
// function 2 stores that copy and asks for a restart. Queries work in and out of the mode.
class UserSettingMode {
 public:
  struct Outcome {
    std::optional<Bytes> answer;  // to the sender of a query
    bool restart = false;         // function 2: the settings are stored, the printer restarts
    std::string note;             // why a command did nothing
  };

  Outcome Handle(const Command& gsParenE);
  bool Active() const { return active_; }
  // A restart or power loss: the mode ends and changes not stored are lost.
  void Abandon();

  const UserSettings& Stored() const { return stored_; }
  UserSettings& Stored() { return stored_; }

 private:
  const UserSettings& Current() const { return active_ ? working_ : stored_; }

  UserSettings stored_;
  UserSettings working_;
  bool active_ = false;
};

}  // namespace rzsim
