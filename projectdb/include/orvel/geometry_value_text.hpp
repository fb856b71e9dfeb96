#pragma once
// Text forms of the geometry side's values that go beyond the plain number texts.

#include "orvel/value_types.hpp"

#include <string>
#include <string_view>

namespace Marvane::Orvel {

// "( " + the 16 elements in row-major order, each in the 18-digit number form and two blanks
// apart, + " )". The identity gives 354 characters.
std::wstring matrixToText(const Matrix44 &matrix);

// Reads the elements back: each number is taken between one whitespace character before and
// one after it, so the doubled blanks of the written form give every number both. A number
// that no notation reads, and every place after the last number found, is 0.
Matrix44 matrixFromText(const std::wstring &text);
// matrixFromText of the text that the UTF-8 bytes decode to.
Matrix44 matrixFromUtf8(std::string_view text);

// Label texts are stored with every apostrophe replaced by one blank.
std::wstring labelToText(std::wstring text);

// A stored colour; a text with fewer than three numbers gives 0 for the missing components.
ColorRGB colorFromStoredText(const std::wstring &text);
// colorFromStoredText of the text that the UTF-8 bytes decode to.
ColorRGB colorFromStoredUtf8(std::string_view text);

// What the centre columns of segment and separator rows hold: the one real-number text that
// is not in the 18-digit form.
inline constexpr std::wstring_view unusedCenterText = L"0.0";

} // namespace Marvane::Orvel
