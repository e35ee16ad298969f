#pragma once
// A colour value with red in the low byte, green in the next and blue above (0x00BBGGRR).
constexpr int RgbColor(int red, int green, int blue) {
    return red + green * 256 + blue * 65536;
}
