#include "orvel/geometry_value_text.hpp"

#include "orvel/color_text.hpp"
#include "orvel/number_parsing.hpp"
#include "orvel/number_text.hpp"
#include "orvel/text_conversion.hpp"

#include <algorithm>
#include <string_view>

namespace Marvane::Orvel {

std::wstring matrixToText(const Matrix44 &matrix) {
    std::wstring text = L"( ";
    for (std::size_t i = 0; i < matrix.values.size(); ++i) {
        if (i > 0)
            text += L"  ";
        text += doubleToText(matrix.values[i]);
    }
    return text + L" )";
}

namespace {

template <class Char> bool isBlank(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The numbers of a matrix text, at most `limit`: each a run of non-whitespace with one
// whitespace character before and one after it, the next search starting behind the one
// after.
template <class Char, class Visit>
void forEachMatrixElement(std::basic_string_view<Char> text, std::size_t limit, Visit visit) {
    std::size_t i = 0, found = 0;
    while (i + 1 < text.size() && found < limit) {
        if (!isBlank(text[i]) || isBlank(text[i + 1])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        if (end == text.size())
            break; // the last run has no whitespace after it
        visit(found++, text.substr(i + 1, end - i - 1));
        i = end + 1;
    }
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

Matrix44 matrixFromText(const std::wstring &text) {
    Matrix44 matrix; // every element 0 until read
    forEachMatrixElement(std::wstring_view(text), matrix.values.size(),
                         [&](std::size_t i, std::wstring_view element) {
                             double value = 0;
                             parseDouble(value, std::wstring(element), anyNotation);
                             matrix.values[i] = value;
                         });
    return matrix;
}

Matrix44 matrixFromUtf8(std::string_view text) {
    // Blanks are ASCII, so an ASCII text splits where its wide form does.
    if (!isAscii(text))
        return matrixFromText(utf8ToWide(text));
    Matrix44 matrix;
    forEachMatrixElement(text, matrix.values.size(), [&](std::size_t i, std::string_view element) {
        double value = 0;
        parseDoubleUtf8(value, element, anyNotation);
        matrix.values[i] = value;
    });
    return matrix;
}

std::wstring labelToText(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\'', L' ');
    return text;
}

ColorRGB colorFromStoredText(const std::wstring &text) {
    // Three trailing zeros stand in for the components the text lacks; runs past the third
    // are not read.
    return colorFromText(text + L" 0 0 0");
}

ColorRGB colorFromStoredUtf8(std::string_view text) {
    return colorFromStoredText(utf8ToWide(text));
}

} // namespace Marvane::Orvel
