// The characters a seven-segment digit shows: 0 to 9 and A, b, C, d, E, F,
// each as the segment code that lights its shapes.
#pragma once

#include <array>
#include <cstdint>

// One bit of a segment code per shape, in the order a digit draws them.
namespace segment {
inline constexpr std::uint8_t kTop = 1U << 0;
inline constexpr std::uint8_t kMiddle = 1U << 1;
inline constexpr std::uint8_t kBottom = 1U << 2;
inline constexpr std::uint8_t kUpperLeft = 1U << 3;
inline constexpr std::uint8_t kUpperRight = 1U << 4;
inline constexpr std::uint8_t kLowerLeft = 1U << 5;
inline constexpr std::uint8_t kLowerRight = 1U << 6;
inline constexpr std::uint8_t kPoint = 1U << 7;  // small triangle, bottom right
}  // namespace segment

// Segment codes of the hexadecimal characters, indexed by their value.
inline constexpr std::array<std::uint8_t, 16> kHexCharacterCodes = [] {
    using namespace segment;
    constexpr std::uint8_t kSides = kUpperLeft | kUpperRight | kLowerLeft | kLowerRight;
    return std::array<std::uint8_t, 16>{
        kTop | kBottom | kSides,                                             // 0
        kUpperRight | kLowerRight,                                           // 1
        kTop | kMiddle | kBottom | kUpperRight | kLowerLeft,                 // 2
        kTop | kMiddle | kBottom | kUpperRight | kLowerRight,                // 3
        kMiddle | kUpperLeft | kUpperRight | kLowerRight,                    // 4
        kTop | kMiddle | kBottom | kUpperLeft | kLowerRight,                 // 5
        kTop | kMiddle | kBottom | kUpperLeft | kLowerLeft | kLowerRight,    // 6
        kTop | kUpperRight | kLowerRight,                                    // 7
        kTop | kMiddle | kBottom | kSides,                                   // 8
        kTop | kMiddle | kBottom | kUpperLeft | kUpperRight | kLowerRight,   // 9
        kTop | kMiddle | kSides,                                             // A
        kMiddle | kBottom | kUpperLeft | kLowerLeft | kLowerRight | kPoint,  // b, point lit
        kTop | kBottom | kUpperLeft | kLowerLeft,                            // C
        kMiddle | kBottom | kUpperRight | kLowerLeft | kLowerRight,          // d
        kTop | kMiddle | kBottom | kUpperLeft | kLowerLeft,                  // E
        kTop | kMiddle | kUpperLeft | kLowerLeft,                            // F
    };
}();
