// The names of one file or folder of a CD: the source path on disk, the
// ISO name written into the ISO 9660 tree and the Joliet name (the long
// name in UTF-16, at most 64 units) written into the Joliet tree. Names
// are UTF-8; the ISO name holds at most 63 bytes, cut at a character
// boundary. A value object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class CwStream;
class NameCharMap;

// A Joliet name's units (at most 255) in a block of just their length:
// most names are longer than a string keeps in place, and a session read
// off a disc holds tens of thousands of them. A value object.
class JolietUnits {
 public:
  JolietUnits() = default;
  JolietUnits(const JolietUnits& other) { Assign(other.View()); }
  JolietUnits& operator=(const JolietUnits& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  JolietUnits(JolietUnits&& other) noexcept
      : m_Units(std::move(other.m_Units)), m_Length(std::exchange(other.m_Length, 0)) {}
  JolietUnits& operator=(JolietUnits&& other) noexcept {
    m_Units = std::move(other.m_Units);
    m_Length = std::exchange(other.m_Length, 0);
    return *this;
  }

  std::u16string_view View() const { return {m_Units.get(), m_Length}; }
  // A name no longer than the one held takes its block.
  void Assign(std::u16string_view units);

 private:
  std::unique_ptr<char16_t[]> m_Units;
  uint8_t m_Length = 0;
};

class NodeName {
 public:
  static constexpr size_t kIsoNameMost = 63;
  static constexpr size_t kJolietMost = 64;

  // Path = the text; then SetLongName of its file name and extension.
  void SetPath(const std::string& path);
  // Path and ISO name as SetPath sets them, the Joliet name left as it is:
  // for a name whose Joliet form comes later (from a disc's Joliet tree).
  void SetPathAndIsoName(const std::string& path);
  // The Joliet name SetPath makes of the path.
  void SetJolietNameFromPath();
  // Joliet name = the text's units, ISO name = the text.
  void SetLongName(const std::string& name);
  // ISO name = the text; the Joliet name follows it while it is empty.
  void SetIsoName(const std::string& name);
  // A non-empty text replaces the ISO name.
  void SetShortName(const std::string& name);
  // Joliet name = the units; the ISO name becomes their UTF-8.
  void SetJolietName(std::u16string units);
  void SetJolietNameOnly(std::u16string units);
  // The units made safe and cut as SetJolietNameOnly makes them, held
  // apart until a name takes them over with TakeJolietName.
  static JolietUnits SafeJolietUnits(std::u16string units);
  void TakeJolietName(JolietUnits&& units) { m_Joliet = std::move(units); }

  // Makes the ISO name by the rule of a name mode (1 to 5).
  void MapIsoName(int mode, bool isFolder, const NameCharMap& table);
  // At most 8 characters before the dot and 3 after it, all of A-Z, 0-9
  // and "_".
  bool IsValid83() const;

  const std::string& GetPath() const { return m_Path; }
  const std::string& GetIsoName() const { return m_IsoName; }
  std::u16string_view GetJolietName() const { return m_Joliet.View(); }
  size_t GetJolietLength() const { return m_Joliet.View().size(); }
  // The Joliet name as UTF-8.
  std::string GetJolietText() const;

  // The stored form: path, ISO name, the Joliet name's length and its 64
  // units (128 bytes, little-endian). Load refuses texts longer than their
  // fields and a Joliet length above 64.
  bool Save(CwStream& stream) const;
  bool Load(CwStream& stream);

 private:
  std::string m_Path;
  std::string m_IsoName;
  JolietUnits m_Joliet;
};
