// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The colour model: a colour value laid out as a Windows COLORREF
// (0x00BBGGRR), its channels, and its text form, the colour code.
#pragma once

#include <QString>
#include <cstdint>

namespace colour {

using Value = std::uint32_t;

inline constexpr Value White = 0x00FFFFFFu;
inline constexpr Value Black = 0u;

// Only the low byte of each argument counts.
constexpr Value compose(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | (green & 0xFFu) << 8 | (blue & 0xFFu) << 16;
}

// The value as the program holds it: its top byte, which a platform may use
// for its own purposes, cleared.
constexpr Value plain(Value value)
{
    return value & White;
}

constexpr int red(Value value)
{
    return int(value & 0xFFu);
}
constexpr int green(Value value)
{
    return int(value >> 8 & 0xFFu);
}
constexpr int blue(Value value)
{
    return int(value >> 16 & 0xFFu);
}

// "#RRGGBB" with upper-case hex digits; the top byte is ignored.
QString ColorToCode(Value value);

} // namespace colour
