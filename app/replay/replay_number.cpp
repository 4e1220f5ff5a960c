// Numbers of a replay script: optional '-' and decimal digits, of any length.
#include "app/replay/replay_number.h"

#include <algorithm>

namespace tibo::replay {

namespace {
constexpr std::uint64_t kCountCap = std::uint64_t{1} << 62;
}

std::optional<ScriptNumber> ScriptNumber::parse(std::string_view text) {
  ScriptNumber number;
  if (!text.empty() && text.front() == '-') {
    number.negative_ = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    number.lowBits_ = number.lowBits_ * 10 + digit;  // unsigned: wraps modulo 2^64
    number.saturated_ = number.saturated_ <= kCountCap / 10
                            ? std::min(kCountCap, number.saturated_ * 10 + digit)
                            : kCountCap;
  }
  return number;
}

// 2^16 divides 2^64, so the low 16 bits of the wrapped magnitude are exact.
std::uint16_t ScriptNumber::asModulo65536() const {
  const std::uint64_t value = negative_ ? 0 - lowBits_ : lowBits_;
  return static_cast<std::uint16_t>(value);
}

std::int16_t ScriptNumber::asInt16() const { return static_cast<std::int16_t>(asModulo65536()); }

std::int64_t ScriptNumber::asCount() const {
  const auto magnitude = static_cast<std::int64_t>(saturated_);
  return negative_ ? -magnitude : magnitude;
}

}  // namespace tibo::replay
