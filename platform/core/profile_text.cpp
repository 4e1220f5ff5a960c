// The INI rules of the profile: finding a key's value in the file's bytes and setting one key.
#include "platform/core/profile_text.h"

#include <algorithm>

namespace tibo::win::ini {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

// One line of the content: [begin, end) is its text, next is where the following line starts.
// The text stops before "\n" or "\r\n"; a line without '\n' runs to the end of the content.
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
  bool hasLineEnd() const { return next > end; }
};

class LineReader {
 public:
  // A UTF-8 byte order mark before the first line is not part of its text.
  explicit LineReader(std::string_view content)
      : content_(content), pos_(content.starts_with("\xef\xbb\xbf") ? 3 : 0) {}

  bool next(Line& line) {
    if (pos_ >= content_.size()) return false;
    const std::size_t newline = content_.find('\n', pos_);
    line.begin = pos_;
    if (newline == std::string_view::npos) {
      line.end = line.next = content_.size();
    } else {
      line.end = (newline > pos_ && content_[newline - 1] == '\r') ? newline - 1 : newline;
      line.next = newline + 1;
    }
    pos_ = line.next;
    return true;
  }

  std::string_view text(const Line& line) const {
    return content_.substr(line.begin, line.end - line.begin);
  }

 private:
  std::string_view content_;
  std::size_t pos_;
};

enum class LineKind { Other, Header, Entry };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // value of an entry
};

std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

ParsedLine parseLine(std::string_view raw) {
  const std::string_view text = trimBlanks(raw);
  ParsedLine parsed;
  if (text.empty() || text.front() == ';' || text.front() == '#') return parsed;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close != std::string_view::npos) {
      parsed.kind = LineKind::Header;
      parsed.name = trimBlanks(text.substr(1, close - 1));
    }
    return parsed;
  }
  const std::size_t equals = text.find('=');
  if (equals != std::string_view::npos) {
    parsed.kind = LineKind::Entry;
    parsed.name = trimBlanks(text.substr(0, equals));
    parsed.value = unquote(trimBlanks(text.substr(equals + 1)));
  }
  return parsed;
}

// Where the first section of a name lies, and the first line of a key in it.
struct KeyPlace {
  bool sectionFound = false;
  bool keyFound = false;
  Line keyLine{};          // the key's line, when keyFound
  Line lastFilledLine{};   // the section's last non-blank line (its header at least)
  std::string_view value;  // the key's value, when keyFound
};

KeyPlace locate(std::string_view content, std::string_view section, std::string_view key) {
  KeyPlace place;
  LineReader reader(content);
  Line line{};
  while (reader.next(line)) {
    const std::string_view text = reader.text(line);
    const ParsedLine parsed = parseLine(text);
    if (parsed.kind == LineKind::Header) {
      if (place.sectionFound) break;  // the first section of the name has ended
      if (sameName(parsed.name, section)) {
        place.sectionFound = true;
        place.lastFilledLine = line;
      }
      continue;
    }
    if (!place.sectionFound) continue;
    if (!trimBlanks(text).empty()) place.lastFilledLine = line;
    if (parsed.kind == LineKind::Entry && sameName(parsed.name, key)) {
      place.keyFound = true;
      place.keyLine = line;
      place.value = parsed.value;
      break;
    }
  }
  return place;
}

// The line end a new line gets: that of the content's first line, LF when there is none.
std::string_view lineEndOf(std::string_view content) {
  const std::size_t newline = content.find('\n');
  if (newline != std::string_view::npos && newline > 0 && content[newline - 1] == '\r') {
    return "\r\n";
  }
  return "\n";
}

bool hasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool needsQuotes(std::string_view text) {
  if (text.empty()) return false;
  return isBlank(text.front()) || isBlank(text.back()) ||
         (text.size() >= 2 && text.front() == '"' && text.back() == '"');
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::optional<std::string_view> findValue(std::string_view content, std::string_view section,
                                          std::string_view key) {
  const KeyPlace place = locate(content, trimBlanks(section), trimBlanks(key));
  if (!place.keyFound) return std::nullopt;
  return place.value;
}

bool canStore(std::string_view section, std::string_view key, std::string_view text) {
  if (hasLineBreakOrNul(section) || hasLineBreakOrNul(key) || hasLineBreakOrNul(text)) {
    return false;
  }
  const std::string_view sectionName = trimBlanks(section);
  const std::string_view keyName = trimBlanks(key);
  if (sectionName.empty() || sectionName.find(']') != std::string_view::npos) return false;
  if (keyName.empty() || keyName.find('=') != std::string_view::npos) return false;
  const char first = keyName.front();
  return first != '[' && first != ';' && first != '#';
}

std::string keyLine(std::string_view key, std::string_view text) {
  std::string line(trimBlanks(key));
  line += '=';
  if (needsQuotes(text)) {
    line += '"';
    line += text;
    line += '"';
  } else {
    line += text;
  }
  return line;
}

std::optional<std::string> withValue(std::string_view content, std::string_view section,
                                     std::string_view key, std::string_view text) {
  if (!canStore(section, key, text)) return std::nullopt;
  const std::string_view sectionName = trimBlanks(section);
  const KeyPlace place = locate(content, sectionName, trimBlanks(key));
  const std::string line = keyLine(key, text);
  const std::string_view lineEnd = lineEndOf(content);

  std::string result;
  result.reserve(content.size() + line.size() + sectionName.size() + 8);
  if (place.keyFound) {
    result.append(content.substr(0, place.keyLine.begin));
    result.append(line);
    result.append(content.substr(place.keyLine.end));
    return result;
  }
  std::size_t insertAt = content.size();
  if (place.sectionFound) insertAt = place.lastFilledLine.next;
  result.append(content.substr(0, insertAt));
  if (!result.empty() && result.back() != '\n') result.append(lineEnd);
  if (!place.sectionFound) {
    result.append("[").append(sectionName).append("]").append(lineEnd);
  }
  result.append(line).append(lineEnd);
  result.append(content.substr(insertAt));
  return result;
}

std::int16_t parseInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  const bool negative = pos < text.size() && text[pos] == '-';
  if (negative) ++pos;
  std::uint16_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[pos] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

}  // namespace tibo::win::ini
