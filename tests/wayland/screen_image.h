// Screenshots a compositor's tools write, read into pictures of the whole screen.
#pragma once

#include <filesystem>
#include <optional>

#include "tests/e2e/desktop_probe.h"

namespace tibo::e2e {

// An 8-bit RGB or RGBA PNG file, its alpha dropped; nullopt for anything else or a bad file.
std::optional<Picture> readPng(const std::filesystem::path& path);

// A binary PPM (P6) file of 8-bit channels; nullopt for anything else or a bad file.
std::optional<Picture> readPpm(const std::filesystem::path& path);

}  // namespace tibo::e2e
