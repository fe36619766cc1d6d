/*
 * Chooses the inks of an area's patches and models how they look to two instruments. Brightness
 * gives the single value from which the image is printed, while Transmittance and ReadingOf give
 * the spectrum that the head reads. The two paths are separate: Brightness weighs the raw channel
 * values, Transmittance applies a gamma first.
 */
#include "simulator/sheet/palette.h"

#include <cmath>

namespace sim {
namespace {

constexpr int kBands = 36;
constexpr double kFirstWavelength = 380;
constexpr double kBandWidth = 10;

Ink RandomInk(cv::RNG& random, int lowest, int highest) {
    // The upper bound of uniform is exclusive, hence the + 1.
    const auto channel = [&] { return static_cast<uint8_t>(random.uniform(lowest, highest + 1)); };
    return {channel(), channel(), channel()};
}

/// Another hue that the image sensor can hardly tell from `ink`.
Ink InkOfLikeBrightness(const Ink& ink, cv::RNG& random) {
    constexpr double kTolerance = 0.02;
    // The loop ends by chance, as some inks always qualify, `ink` itself among them. Next to paper
    // white it can take some ten thousand tries, because few colours are that bright.
    for (;;) {
        const Ink other = RandomInk(random, 0, 255);
        if (std::abs(Brightness(other) - Brightness(ink)) < kTolerance) return other;
    }
}

Ink NextTargetInk(const Ink& previous, cv::RNG& random) {
    const double percentile = random.uniform(0.0, 100.0);
    // The limits are cumulative: 2 % bare paper, 4 % near black, 6 % like the previous ink in
    // brightness and 88 % any colour.
    if (percentile < 2) return kNoInk;
    if (percentile < 6) return RandomInk(random, 0, 15);
    if (percentile < 12) return InkOfLikeBrightness(previous, random);
    return RandomInk(random, 0, 255);
}

/// Rises smoothly from 0 to 1 around `middle`; both in nanometres.
double Ramp(double wavelength, double middle) {
    constexpr double kSoftness = 12;
    return 1 / (1 + std::exp((middle - wavelength) / kSoftness));
}

}  // namespace

std::vector<Ink> ChooseInks(Palette palette, int count, cv::RNG& random) {
    std::vector<Ink> inks;
    for (int i = 0; i < count; ++i) {
        switch (palette) {
            case Palette::Target:
                // The first patch has no predecessor and is compared with a middle grey.
                inks.push_back(NextTargetInk(inks.empty() ? Ink{128, 128, 128} : inks.back(), random));
                break;
            case Palette::Strong: inks.push_back(RandomInk(random, 0, 200)); break;
            case Palette::Pale: inks.push_back(RandomInk(random, 195, 245)); break;
        }
    }
    return inks;
}

double Brightness(const Ink& ink) {
    return (0.299 * ink.red + 0.587 * ink.green + 0.114 * ink.blue) / 255;  // the luma of ITU-R BT.601
}

cv::Vec3d Transmittance(const Ink& ink) {
    constexpr double kGamma = 2.2;
    const auto linear = [](uint8_t value) { return std::pow(value / 255.0, kGamma); };
    return {linear(ink.red), linear(ink.green), linear(ink.blue)};
}

Reading ReadingOf(const cv::Vec3d& transmittance) {
    constexpr double kSurfaceReflectance = 0.015;
    constexpr double kPaperReflectance = 0.87;
    constexpr double kBrightenerPeak = 0.09;
    constexpr double kBrightenerWavelength = 440;
    constexpr double kBrightenerSpread = 25;

    // The braces clear the whole array; the loop fills only the first 72 values.
    Reading reading{};
    for (int band = 0; band < kBands; ++band) {
        const double wavelength = kFirstWavelength + kBandWidth * band;
        const double red = Ramp(wavelength, 585);
        const double blue = 1 - Ramp(wavelength, 495);
        // The three weights add up to 1 at every wavelength, so bare paper passes everything.
        // Green gets the rest, which cannot be negative because blue fades out at 495 nm, before
        // red rises at 585 nm.
        const double passed = transmittance.dot({red, 1 - red - blue, blue});
        const double paper = kPaperReflectance * Ramp(wavelength, 385);  // the brightener absorbs the shortest waves
        const double glow = std::exp(-std::pow((wavelength - kBrightenerWavelength) / kBrightenerSpread, 2));
        // The surface reflects before the ink can absorb, so even black reads 0.015 and not 0.
        reading[band] = static_cast<float>(kSurfaceReflectance + paper * passed);
        reading[kBands + band] = static_cast<float>(kBrightenerPeak * glow * passed);
    }
    return reading;
}

}  // namespace sim
