#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Compares an RGB888 picture (rows of width * 3 bytes, top row first) pixel
// for pixel with tests/golden/<name>.png. On a mismatch, or when the golden
// file does not exist yet, the picture is written beside it as
// <name>.actual.png for a person to look at; a golden image is committed only
// after someone has checked it.
::testing::AssertionResult matchesGoldenImage(const std::string& name, const uint8_t* rgb,
                                              int width, int height);

// Compares a region of the 480 x 480 display front buffer.
::testing::AssertionResult matchesGoldenScreen(const std::string& name, int x = 0, int y = 0,
                                               int width = 480, int height = 480);
