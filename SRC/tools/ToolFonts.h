#pragma once

// The monospace font of the desktop tools' tables and glyph images; the setup
// script installs it (fonts-dejavu-core), so glyphs render alike everywhere.
inline constexpr const char* ToolMonospaceFamily = "DejaVu Sans Mono";
