// Fuzz target of the profile's INI rules: any bytes as the file, reads, and a write of one key.
//
// Input: three bytes choosing the section, the key and the text of the write, then the file.
// Checked: the write changes at most one line's text and adds at most the new line (and its
// section header); the value reads back; writing it again changes nothing; every other key
// reads as before.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/profile_text.h"

namespace {

using namespace tibo::win::ini;

constexpr std::string_view kSections[] = {"Tibo", "tibo", " Tibo ", "Other", "x", "]"};
constexpr std::string_view kKeys[] = {"state", "position", "SPLEEN", "egoism", "black", "k", "a=b"};
constexpr std::string_view kTexts[] = {
    "1",    "",   "10,100,250,350", "-32768", " padded ", "\"q\"", "a=b",
    "x\ny", ";c", "[Tibo]",         "\"",     "\t",       "1\r"};

template <typename T, std::size_t N>
T pick(const T (&table)[N], std::uint8_t byte) {
  return table[byte % N];
}

void require(bool condition) {
  if (!condition) std::abort();
}

std::string canonicalName(std::string_view name) {
  std::string lower(trimBlanks(name));
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::optional<std::string> lookup(std::string_view content, std::string_view section,
                                  std::string_view key) {
  const std::optional<std::string_view> value = findValue(content, section, key);
  if (!value) return std::nullopt;
  parseInt(*value);  // must not crash on any value
  return std::string(*value);
}

// The write replaced at most one line's text (no line end removed) and added at most the new
// line with a header and line ends: what the input and the output do not share is that small.
void requireOneLineChanged(std::string_view before, std::string_view after,
                           std::string_view section, std::string_view line) {
  std::size_t prefix = 0;
  const std::size_t shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::string_view removed = before.substr(prefix, before.size() - prefix - suffix);
  const std::string_view added = after.substr(prefix, after.size() - prefix - suffix);
  require(removed.find('\n') == std::string_view::npos);
  require(std::count(added.begin(), added.end(), '\n') <= 3);
  require(added.size() <= line.size() + trimBlanks(section).size() + 2 + 3 * 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view section = pick(kSections, data[0]);
  const std::string_view key = pick(kKeys, data[1]);
  const std::string_view text = pick(kTexts, data[2]);
  const std::string_view content(reinterpret_cast<const char*>(data + 3), size - 3);

  struct Probe {
    std::string_view section;
    std::string_view key;
    std::optional<std::string> value;
  };
  std::vector<Probe> probes;
  for (const std::string_view s : kSections) {
    for (const std::string_view k : kKeys) probes.push_back({s, k, lookup(content, s, k)});
  }

  const std::optional<std::string> written = withValue(content, section, key, text);
  if (!canStore(section, key, text)) {
    require(!written.has_value());
    return 0;
  }
  require(written.has_value());
  require(lookup(*written, section, key) == std::string(text));
  require(withValue(*written, section, key, text) == *written);
  requireOneLineChanged(content, *written, section, keyLine(key, text));

  for (const Probe& probe : probes) {
    const bool sameKey = canonicalName(probe.section) == canonicalName(section) &&
                         canonicalName(probe.key) == canonicalName(key);
    if (!sameKey) require(lookup(*written, probe.section, probe.key) == probe.value);
  }
  return 0;
}
