// Scripted input for a simulated world: the text form, one command a line.
#include "platform/sim/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace tibo::sim {

namespace {

// Turns script text into a list of events, one line at a time. parseScript cuts out a line,
// tokenize splits it into words, commandNames gives the command, and readArguments takes the
// remaining words through an ArgumentReader into the ScriptEvent. A time set with `at` carries
// over to the lines after it. A failure comes back as false, mostly with a message in a shared
// `problem` string, and parseScript puts the line number in front. Each word remembers whether it
// was quoted, because a quoted word is plain text and can't serve as a number, as `at` or as a
// command.
struct Token {
  std::string text;
  bool quoted = false;
};

std::string upper(std::string_view s) {
  std::string out(s);
  // The lambda takes an unsigned char because std::toupper is undefined for negative values, which
  // a plain char above 0x7F may have.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// Splits a line into words; "double quoted" words may hold blanks, and \" a quote.
bool tokenize(std::string_view line, std::vector<Token>* tokens, std::string* problem) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    // Looked at only where a word would start, so `a#b` stays one word while `a #b` ends after
    // `a`.
    if (line[i] == '#') break;
    Token token;
    if (line[i] == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash is special only right before a quote; anywhere else it is kept, so C:\dir
        // needs no doubling.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
          token.text += '"';
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          // The closing quote ends the word without a blank after it, so "a"b gives two words. An
          // empty pair of quotes gives a word with empty text, which is still pushed.
          ++i;
          break;
        } else {
          token.text += line[i++];
        }
      }
      if (!closed) {
        *problem = "unclosed quote";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        token.text += line[i++];
    }
    tokens->push_back(std::move(token));
  }
  return true;
}

std::optional<long long> number(const Token& token) {
  // A quoted "2" is no number, which lets a window whose title is 2 be named apart from instance
  // 2.
  if (token.quoted || token.text.empty()) return std::nullopt;
  long long value = 0;
  const char* first = token.text.data();
  const char* last = first + token.text.size();
  auto [end, error] = std::from_chars(first, last, value);
  // Both tests are needed: from_chars stops at the first character it can't use, so "12px" would
  // otherwise pass as 12, and a value too large for long long is reported only through `error`.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

// Built on the first call and shared from then on. Names are matched exactly as written, so
// `Click` is unknown, and two commands have a British and an American spelling.
const std::map<std::string, Command>& commandNames() {
  static const std::map<std::string, Command> names = {
      {"pointer", Command::Pointer},
      {"path", Command::Path},
      {"click", Command::Click},
      {"key", Command::Key},
      {"type", Command::Type},
      {"drag", Command::Drag},
      {"clipboard", Command::Clipboard},
      {"minimise", Command::Minimise},
      {"minimize", Command::Minimise},
      {"restore", Command::Restore},
      {"maximise", Command::Maximise},
      {"maximize", Command::Maximise},
      {"move", Command::Move},
      {"close", Command::Close},
      {"activate", Command::Activate},
      {"menu", Command::Menu},
      {"repaint-desktop", Command::RepaintDesktop},
      {"replace-desktop-proc", Command::ReplaceDesktopProc},
      {"restore-desktop-proc", Command::RestoreDesktopProc},
      {"start", Command::Start},
      {"messagebox-answer", Command::MessageBoxAnswer},
      {"screenshot", Command::Screenshot},
  };
  return names;
}

// Reads the arguments of one command from tokens[at...]; a problem in `problem`.
class ArgumentReader {
 public:
  // Keeps references to the caller's words and problem string, so it must not outlive them. The
  // methods take words from left to right, and their order of calls is the order of the arguments.
  ArgumentReader(const std::vector<Token>& tokens, std::size_t at, std::string* problem)
      : tokens_(tokens), at_(at), problem_(problem) {}

  // The default limits are those of a signed 16-bit value. The position moves on only after a good
  // value, so a rejected word can still be quoted in the message.
  bool integer(int* out, const char* what, long long low = -32768, long long high = 32767) {
    if (at_ >= tokens_.size()) return fail(std::string("missing ") + what);
    const auto value = number(tokens_[at_]);
    if (!value || *value < low || *value > high)
      return fail(std::string("bad ") + what + " '" + tokens_[at_].text + "'");
    *out = static_cast<int>(*value);
    ++at_;
    return true;
  }

  bool window(WindowRef* out) {
    if (at_ >= tokens_.size()) return fail("missing window (instance number or title)");
    const Token& token = tokens_[at_++];
    // A word that reads as a number is always an instance number, and out of range it is an error
    // rather than a title. Any other word, or a quoted one, is a title.
    const auto value = number(token);
    if (value) {
      if (*value < 1 || *value > 65535) return fail("bad instance number '" + token.text + "'");
      *out = WindowRef::instance(static_cast<int>(*value));
    } else {
      *out = WindowRef::titled(token.text);
    }
    return true;
  }

  bool word(std::string* out, const char* what) {
    if (at_ >= tokens_.size()) return fail(std::string("missing ") + what);
    *out = tokens_[at_++].text;
    return true;
  }

  // Called after the arguments were read, so that a surplus word such as the 3 in `click 1 2 3` is
  // an error and isn't dropped silently.
  bool finished() {
    if (at_ < tokens_.size()) return fail("unexpected '" + tokens_[at_].text + "'");
    return true;
  }

 private:
  // Returns false so that callers can report and leave in one statement.
  bool fail(std::string message) {
    *problem_ = std::move(message);
    return false;
  }
  const std::vector<Token>& tokens_;
  std::size_t at_;
  std::string* problem_;
};

// The && chains read the words in order and stop at the first failure, which leaves that failure's
// message in place. The event may then be half filled, and parseScript drops it.
bool readArguments(ArgumentReader& in, ScriptEvent& event) {
  switch (event.command) {
    case Command::Pointer:
    case Command::Click:
      return in.integer(&event.x, "x") && in.integer(&event.y, "y");
    case Command::Path: {
      int duration = 0;
      const bool ok = in.integer(&event.x, "x1") && in.integer(&event.y, "y1") &&
                      in.integer(&event.x2, "x2") && in.integer(&event.y2, "y2") &&
                      in.integer(&duration, "duration", 0, 0x7FFFFFFF);
      event.duration = static_cast<win::DWORD>(duration);
      return ok;
    }
    case Command::Key:
      // An unknown name is reported by the caller, which knows the line.
      return in.word(&event.text, "key name") && keyChord(event.text).has_value();
    case Command::Type:
      return in.word(&event.text, "text");
    case Command::Clipboard:
      return in.word(&event.text, "text");
    case Command::Drag:
      return in.integer(&event.x, "x1") && in.integer(&event.y, "y1") &&
             in.integer(&event.x2, "x2") && in.integer(&event.y2, "y2");
    case Command::Minimise:
    case Command::Restore:
    case Command::Maximise:
    case Command::Close:
    case Command::Activate:
      return in.window(&event.window);
    case Command::Move:
      return in.window(&event.window) && in.integer(&event.x, "x") && in.integer(&event.y, "y");
    case Command::Menu:
      return in.window(&event.window) && in.integer(&event.number, "menu id", 0, 0xFFFF);
    case Command::RepaintDesktop:
      return in.integer(&event.x, "left") && in.integer(&event.y, "top") &&
             in.integer(&event.x2, "right") && in.integer(&event.y2, "bottom");
    case Command::MessageBoxAnswer:
      return in.integer(&event.number, "answer");
    case Command::Screenshot:
      return in.word(&event.text, "path");
    case Command::ReplaceDesktopProc:
    case Command::RestoreDesktopProc:
    case Command::Start:
      return true;
  }
  return true;
}

}  // namespace

std::optional<win::UINT> virtualKey(std::string_view name) {
  const std::string key = upper(name);
  // Letters and digits have their ASCII code as virtual key, so the upper-case character is the
  // answer. This also settles a lone "F" before the function keys are tried.
  if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9')))
    return static_cast<win::UINT>(key[0]);
  static const std::map<std::string, win::UINT> named = {
      {"BACK", 0x08},  {"BACKSPACE", 0x08}, {"TAB", 0x09},    {"RETURN", 0x0D},
      {"ENTER", 0x0D}, {"ESCAPE", 0x1B},    {"ESC", 0x1B},    {"SPACE", 0x20},
      {"LEFT", 0x25},  {"UP", 0x26},        {"RIGHT", 0x27},  {"DOWN", 0x28},
      {"HOME", 0x24},  {"END", 0x23},       {"DELETE", 0x2E}, {"INSERT", 0x2D},
  };
  if (auto it = named.find(key); it != named.end()) return it->second;
  if (key.size() >= 2 && key[0] == 'F') {
    int n = 0;
    auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
    // The number must use up the rest of the name: "F5" gives 0x70 + 5 - 1 = 0x74, while "F13" and
    // "F5x" find no key.
    if (error == std::errc() && end == key.data() + key.size() && n >= 1 && n <= 12)
      return static_cast<win::UINT>(0x70 + n - 1);
  }
  return std::nullopt;
}

// Peels modifiers off the front until no separating plus is left. "shift+ctrl+HOME" sets shift,
// then control, and leaves "HOME", which gives 0x24. Any other word before a plus makes the whole
// chord invalid.
std::optional<KeyChord> keyChord(std::string_view name) {
  KeyChord chord;
  for (;;) {
    const std::size_t plus = name.find('+');
    // A plus at the very end separates nothing, so the rest goes to virtualKey as it is.
    if (plus == std::string_view::npos || plus + 1 == name.size()) break;
    const std::string modifier = upper(name.substr(0, plus));
    if (modifier == "SHIFT")
      chord.shift = true;
    else if (modifier == "CTRL" || modifier == "CONTROL")
      chord.control = true;
    else
      return std::nullopt;
    name.remove_prefix(plus + 1);
  }
  const auto key = virtualKey(name);
  if (!key) return std::nullopt;
  chord.key = *key;
  return chord;
}

// Events are gathered in `parsed` and handed over only when every line was understood, so a
// failure leaves *script untouched. Both out pointers may be null; a null `script` just checks the
// text. Events keep the order of the text.
bool parseScript(std::string_view text, Script* script, std::string* error) {
  Script parsed;
  win::DWORD time = 0;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    // With no newline left, find gives npos and the minimum turns it into the end of the text.
    // `start` then goes one past the end, which stops the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string problem;
    std::vector<Token> tokens;
    const auto fail = [&](const std::string& what) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    if (!tokenize(line, &tokens, &problem)) return fail(problem);
    if (tokens.empty()) continue;

    std::size_t at = 0;
    if (!tokens[0].quoted && tokens[0].text == "at") {
      if (tokens.size() < 2) return fail("missing time after 'at'");
      const auto when = number(tokens[1]);
      // The highest time accepted is one below the largest 32-bit value.
      if (!when || *when < 0 || *when > 0xFFFFFFFELL)
        return fail("bad time '" + tokens[1].text + "'");
      time = static_cast<win::DWORD>(*when);
      at = 2;
      // Guarantees that tokens[at] exists when `at` is 2.
      if (tokens.size() < 3) return fail("missing command after the time");
    }
    const auto command = commandNames().find(tokens[at].text);
    if (tokens[at].quoted || command == commandNames().end())
      return fail("unknown command '" + tokens[at].text + "'");

    ScriptEvent event;
    event.time = time;
    event.command = command->second;
    event.line = lineNumber;
    ArgumentReader in(tokens, at + 1, &problem);
    if (!readArguments(in, event)) {
      // keyChord rejects a name without writing a message, so the one for an unknown key is made
      // here; `problem` is still empty then.
      if (event.command == Command::Key && !event.text.empty() && !keyChord(event.text))
        return fail("unknown key '" + event.text + "'");
      return fail(problem);
    }
    if (!in.finished()) return fail(problem);
    parsed.events.push_back(std::move(event));
    if (end == text.size()) break;
  }
  if (script) *script = std::move(parsed);
  return true;
}

}  // namespace tibo::sim
