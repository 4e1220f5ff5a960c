// The scale the X desktop asks its programs for: the font resolution in its resources (Xft.dpi,
// as GNOME and KDE set it for a dense screen), in whole steps of 96 dpi.
#include "platform/x11/desktop_scale.h"

#include <cstdlib>
#include <string>

namespace tibo::x11 {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

double xftDpi(std::string_view resources) {
  double dpi = 0;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string value(trimmed(line.substr(colon + 1)));
    char* rest = nullptr;
    const double read = std::strtod(value.c_str(), &rest);
    dpi = !value.empty() && rest != nullptr && *rest == '\0' && read > 0 ? read : 0;
  }
  return dpi;
}

}  // namespace tibo::x11
