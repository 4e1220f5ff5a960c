// The INI rules of the profile: finding a key's value in the file's bytes and setting one key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tibo::win::ini {

// How a profile is read:
// - Lines end at '\n'; a '\r' before it belongs to the line end, so CRLF and LF files read alike.
//   A UTF-8 byte order mark at the start of the file is skipped.
// - Blanks (space, tab, CR, VT, FF) around section names, keys and values are not part of them.
// - "[name]" opens a section; text after the ']' is ignored. Before the first section
//   header, keys belong to no section.
// - A line whose first non-blank character is ';' or '#' is a comment.
// - "key=value" sets a key: the key is the text before the first '=', the value all the text
//   after it. A value enclosed in a pair of double quotes loses that one pair, which is how a
//   value with blanks at its ends is written and read back.
// - Section names and keys compare without regard to ASCII case.
// - Only the first section of a name counts, and in it the first line of a key: that is the
//   line a read returns and a write replaces. Every other line is left alone.
// - Any other line (junk, NULs, a '[' without ']') is ignored and kept.

// The value of `key` in the first section named `section`, pointing into `content`;
// nullopt when the section or the key is absent.
std::optional<std::string_view> findValue(std::string_view content, std::string_view section,
                                          std::string_view key);

// `content` with `key` of `section` set to `text`: the key's line replaced, or a new line
// after the last non-blank line of the section, or the section added at the end of the
// content. Every other byte stays; a new line ends the way the content's first line does
// (CRLF or LF). nullopt when the names or the text cannot be stored as one line that reads
// back the same (see canStore).
std::optional<std::string> withValue(std::string_view content, std::string_view section,
                                     std::string_view key, std::string_view text);

// Whether the three can be written: a section name without ']', a key without '=' that does
// not start like a header or comment, both not empty after trimming, and no CR, LF or NUL in
// any of them. The line breaks are refused so that no value can add lines of its own.
bool canStore(std::string_view section, std::string_view key, std::string_view text);

// The line text that stores `key` = `text`, without line end; quotes `text` when its ends
// would otherwise be lost on reading.
std::string keyLine(std::string_view key, std::string_view text);

// A value read as a number: leading blanks skipped, an optional '-', then decimal digits
// accumulated modulo 65536 and taken as signed 16-bit. Anything else ends the number; no
// digits reads as 0.
std::int16_t parseInt(std::string_view text);

// `text` without blanks at either end.
std::string_view trimBlanks(std::string_view text);

}  // namespace tibo::win::ini
