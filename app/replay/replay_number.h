// Numbers of a replay script: optional '-' and decimal digits, of any length.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tibo::replay {

class ScriptNumber {
 public:
  // nullopt unless text is an optional '-' followed by one or more decimal digits.
  static std::optional<ScriptNumber> parse(std::string_view text);

  // The value wrapped to signed 16 bits, as stored into a 16-bit field.
  std::int16_t asInt16() const;
  // The value modulo 65536 as a non-negative remainder.
  std::uint16_t asModulo65536() const;
  // A repeat count: the value, with anything beyond 2^62 taken as 2^62.
  std::int64_t asCount() const;

 private:
  bool negative_ = false;
  std::uint64_t lowBits_ = 0;    // magnitude modulo 2^64
  std::uint64_t saturated_ = 0;  // magnitude, capped
};

}  // namespace tibo::replay
