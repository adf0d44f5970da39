#include "TolviScreen/Input/HIDKeys.h"

#include <array>
#include <span>
#include <utility>

namespace tolvi::HIDKeys {
namespace {

/// Each run of usages from its first, and the key codes in usage order.
struct Run {
    std::uint16_t first;
    std::span<const std::uint16_t> codes;
};

constexpr std::uint16_t letters[] = {0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                     45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};
constexpr std::uint16_t digits[] = {18, 19, 20, 21, 23, 22, 26, 28, 25, 29};
constexpr std::uint16_t editing[] = {36, 53, 51, 48, 49, 27, 24, 33, 30, 42, 42, 41, 39, 50, 43, 47, 44, 57};
constexpr std::uint16_t functions[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
constexpr std::uint16_t navigation[] = {114, 115, 116, 117, 119, 121, 124, 123, 125, 126, 71, 75, 67, 78,
                                        69,  76,  83,  84,  85,  86,  87,  88,  89,  91,  92, 82, 65, 10};
constexpr std::uint16_t keypadEquals[] = {81};
constexpr std::uint16_t laterFunctions[] = {105, 107, 113, 106, 64, 79, 80, 90};
constexpr std::uint16_t volume[] = {74, 72, 73};
constexpr std::uint16_t modifiers[] = {59, 56, 58, 55, 62, 60, 61, 54};

constexpr std::array runs{Run{0x04, letters},        Run{0x1E, digits},     Run{0x28, editing},
                          Run{0x3A, functions},      Run{0x49, navigation}, Run{0x67, keypadEquals},
                          Run{0x68, laterFunctions}, Run{0x7F, volume},     Run{0xE0, modifiers}};

constexpr std::pair<std::uint16_t, char> usPunctuation[] = {{0x2D, '-'},  {0x2E, '='}, {0x2F, '['},  {0x30, ']'},
                                                            {0x31, '\\'}, {0x33, ';'}, {0x34, '\''}, {0x35, '`'},
                                                            {0x36, ','},  {0x37, '.'}, {0x38, '/'}};

} // namespace

std::optional<std::uint16_t> macKeyCode(std::uint16_t usage) {
    for (const Run& run : runs) {
        if (usage >= run.first && usage - run.first < std::ssize(run.codes)) return run.codes[usage - run.first];
    }
    return std::nullopt;
}

std::optional<std::string> usCharacter(std::uint16_t usage) {
    if (usage >= 0x04 && usage <= 0x1D) return std::string(1, static_cast<char>('a' + usage - 0x04));
    if (usage >= 0x1E && usage <= 0x26) return std::string(1, static_cast<char>('1' + usage - 0x1E));
    if (usage == 0x27) return "0";
    for (const auto& [key, character] : usPunctuation) {
        if (key == usage) return std::string(1, character);
    }
    return std::nullopt;
}

bool isModifier(std::uint16_t usage) {
    return (usage & ~7) == 0xE0;
}

} // namespace tolvi::HIDKeys
