/*
 * Feeds synthetic spectra to the library's C functions and checks the colours, densities and
 * indices that come back. The helpers build a spectrum and wrap a call together with its status
 * check, and the tests compare the results with published values, with sums made apart from the
 * library, or with one another. A registered illuminant stays in the library between calls, so the
 * test that registers one has to see the refusal before the registration. The last test covers
 * refused input and leaves marked values in the outputs to show that nothing was written.
 */
#include "colorimetry/tinctra.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using testing::Each;
using testing::FloatNear;
using testing::Pointwise;

using Spectrum = std::array<float, TINCTRA_SPECTRUM_LENGTH>;
using Triple = std::array<float, 3>;

// Takes the same value in every band, so that Flat(1) is a perfect white, whose XYZ is the white
// point of the light itself.
Spectrum Flat(float reflectance) {
    Spectrum spectrum;
    spectrum.fill(reflectance);
    return spectrum;
}

/// A saturated colour: a bell curve over a dark ground.
Spectrum Bell(double peak, double width) {
    Spectrum spectrum;
    for (size_t band = 0; band < spectrum.size(); ++band) {
        // Band 0 lies at 380 nm and each further band 10 nm higher. The curve reaches 0.84 at the
        // peak and falls to about 0.33 one width away from it.
        spectrum[band] = static_cast<float>(0.04 + 0.8 * std::exp(-std::pow((380.0 + 10.0 * band - peak) / width, 2)));
    }
    return spectrum;
}

Triple Colour(const Spectrum& spectrum, uint32_t set, uint32_t illuminant, uint32_t observer = 0) {
    // The request takes the observer before the illuminant, the reverse of this function's
    // parameters.
    TinctraColorRequest request = {set, observer, illuminant, {}};
    // An ASSERT would need a function that returns void. After a refusal the test goes on with
    // whatever the request holds, which began as zeros.
    EXPECT_EQ(_SpectrumToColor(spectrum.data(), &request), TINCTRA_OK);
    return std::to_array(request.value);
}

std::array<float, 4> Densities(const Spectrum& spectrum, uint32_t kind) {
    std::array<float, 4> densities{};
    EXPECT_EQ(_SpectrumToDensity(spectrum.data(), densities.data(), kind), TINCTRA_OK);
    return densities;
}

// The tolerance is absolute and applies to each component by itself. The matcher keeps its own
// copy of the expected triple, so callers may pass a temporary.
auto IsNear(const Triple& expected, float tolerance) { return Pointwise(FloatNear(tolerance), expected); }

TEST(Colorimetry, GivesThePublishedWhitePoints) {
    const struct {
        uint32_t illuminant;
        uint32_t observer;
        Triple white;  // CIE 15:2004, table T.3, rounded to two decimals
    } cases[] = {
        {TINCTRA_ILLUMINANT_A, 0, {109.85, 100, 35.58}},   {TINCTRA_ILLUMINANT_A, 1, {111.14, 100, 35.20}},
        {TINCTRA_ILLUMINANT_C, 0, {98.07, 100, 118.22}},   {TINCTRA_ILLUMINANT_C, 1, {97.29, 100, 116.14}},
        {TINCTRA_ILLUMINANT_D50, 0, {96.42, 100, 82.51}},  {TINCTRA_ILLUMINANT_D50, 1, {96.72, 100, 81.43}},
        {TINCTRA_ILLUMINANT_D55, 0, {95.68, 100, 92.14}},  {TINCTRA_ILLUMINANT_D55, 1, {95.80, 100, 90.93}},
        {TINCTRA_ILLUMINANT_D65, 0, {95.04, 100, 108.88}}, {TINCTRA_ILLUMINANT_D65, 1, {94.81, 100, 107.32}},
    };
    for (const auto& [illuminant, observer, white] : cases) {
        // Half a unit of the table's last decimal is all the deviation that its rounding explains.
        EXPECT_THAT(Colour(Flat(1), TINCTRA_COLOR_XYZ, illuminant, observer), IsNear(white, 0.005));
        EXPECT_THAT(Colour(Flat(1), TINCTRA_COLOR_LAB, illuminant, observer), IsNear({100, 0, 0}, 1e-3));
        // Hunter's L is 100 times the square root of Y relative to white: a quarter of the light
        // gives 100 * 0.5 = 50.
        EXPECT_THAT(Colour(Flat(0.25), TINCTRA_COLOR_HUNTER_LAB, illuminant, observer), IsNear({50, 0, 0}, 1e-3));

        TinctraIndexRequest request = {.whiteness = {observer, illuminant, 0, 0}};
        ASSERT_EQ(_SpectrumToIndex(Flat(1).data(), &request, TINCTRA_INDEX_WHITENESS), TINCTRA_OK);
        // The whiteness formula adds to Y the weighted distance of the chromaticity from that of
        // the white point. For a perfect white this distance is zero, which leaves Y = 100 and no
        // tint.
        EXPECT_NEAR(request.whiteness.whiteness, 100, 1e-3);
        EXPECT_NEAR(request.whiteness.tint, 0, 1e-3);
    }
    // Black has X + Y + Z = 0, so its chromaticity would be 0 / 0. The white point's is expected
    // instead: for D65, x = 95.04 / 303.92 = 0.3127.
    EXPECT_THAT(Colour(Flat(0), TINCTRA_COLOR_YXY, TINCTRA_ILLUMINANT_D65), IsNear({0, 0.3127, 0.3290}, 1e-4));
}

TEST(Colorimetry, AgreesWithTheSumsOverTheExactCurves) {
    const struct {
        double peak;
        double width;
        uint32_t illuminant;
        uint32_t observer;
        Triple lab;  // summed apart from the library, from the curve's own values at every 5 nm
    } cases[] = {
        {450, 35, TINCTRA_ILLUMINANT_D50, 0, {31.303, 48.688, -89.340}},
        {530, 40, TINCTRA_ILLUMINANT_D65, 1, {71.523, -79.020, 56.649}},
        {640, 45, TINCTRA_ILLUMINANT_A, 0, {56.997, 59.608, 57.147}},
        {570, 60, TINCTRA_ILLUMINANT_F11, 1, {83.005, -16.101, 87.713}},
        {490, 30, TINCTRA_ILLUMINANT_F2, 0, {38.632, -35.907, -32.541}},
    };
    for (const auto& [peak, width, illuminant, observer, expected] : cases) {
        const auto [l, a, b] = Colour(Bell(peak, width), TINCTRA_COLOR_LAB, illuminant, observer);
        // This is the Euclidean distance in Lab, so the three components share one tolerance of
        // 0.1.
        EXPECT_LT(std::hypot(l - expected[0], a - expected[1], b - expected[2]), 0.1) << peak;

        // atan2 gives -180 to 180 degrees, while the hue is expected from 0 to 360. In the first
        // case about -61.4 becomes 298.6.
        const float hue = std::fmod(std::atan2(b, a) * 180 / std::numbers::pi_v<float> + 360, 360.0F);
        // The reference is the Lab colour that the library has just returned, not the table's, so
        // the tolerance can be far tighter than above.
        EXPECT_THAT(Colour(Bell(peak, width), TINCTRA_COLOR_LCH, illuminant, observer),
                    IsNear({l, std::hypot(a, b), hue}, 1e-3));
    }
}

TEST(Colorimetry, ReadsDensitiesThroughTheirOwnFilters) {
    // Summed apart from the library, over the spectral products of ISO 5-3.
    const std::array<float, 4> blueGreenByKind[] = {
        {0.9328, 0.1840, 0.2281, 0.4318}, {0.9328, 0.1840, 0.3410, 0.4318}, {1.1312, 0.1854, 0.3318, 0.4318},
        {1.2914, 0.2341, 0.2674, 0.4318}, {1.0844, 0.1513, 0.4759, 0.4318},
    };
    // The kind is also the index into the table, which therefore needs a row for every kind up to
    // and including the last.
    for (uint32_t kind = 0; kind <= TINCTRA_DENSITY_NARROW_BAND; ++kind) {
        EXPECT_THAT(Densities(Flat(1), kind), Each(FloatNear(0, 1e-6)));
        EXPECT_THAT(Densities(Flat(0.1), kind), Each(FloatNear(1, 1e-6)));
        // Density is the negative decimal logarithm of the reflectance, which a negative value
        // does not have. The expected 5 is the density of a reflectance of 0.00001.
        EXPECT_THAT(Densities(Flat(-0.1), kind), Each(FloatNear(5, 1e-6)));
        EXPECT_THAT(Densities(Bell(500, 70), kind), Pointwise(FloatNear(1e-4), blueGreenByKind[kind])) << kind;
    }
}

// The first half of the record is a reflectance of 0.8, the second a brightener's share of 0.1.
// The cut light must show the first alone (80) and D50 the plain sum of both (90). Illuminant A
// must add less than 8 of those 10 points, and D65 more than 12.
TEST(Colorimetry, ShowsABrightenerAsFarAsTheLightExcitesIt) {
    std::array<float, TINCTRA_RECORD_LENGTH> record{};
    std::fill_n(record.begin(), TINCTRA_SPECTRUM_LENGTH, 0.8F);
    std::fill_n(record.begin() + TINCTRA_SPECTRUM_LENGTH, TINCTRA_SPECTRUM_LENGTH, 0.1F);
    const auto brightness = [&](uint32_t illuminant) {
        Spectrum spectrum{};
        TinctraIndexRequest request{};
        EXPECT_EQ(_CalcVirRadianceFactor(record.data(), spectrum.data(), illuminant), TINCTRA_OK);
        EXPECT_EQ(_SpectrumToIndex(spectrum.data(), &request, TINCTRA_INDEX_BRIGHTNESS), TINCTRA_OK);
        return request.value;
    };
    EXPECT_NEAR(brightness(TINCTRA_ILLUMINANT_D50_UV_CUT), 80, 1e-3);
    EXPECT_NEAR(brightness(TINCTRA_ILLUMINANT_D50), 90, 1e-3);
    EXPECT_LT(brightness(TINCTRA_ILLUMINANT_A), 88);
    EXPECT_GT(brightness(TINCTRA_ILLUMINANT_D65), 92);
}

TEST(Colorimetry, TakesTheUsersIlluminantOnceItIsRegistered) {
    const Spectrum green = Bell(530, 40);
    TinctraColorRequest request = {TINCTRA_COLOR_LAB, 0, TINCTRA_ILLUMINANT_USER, {}};
    const TinctraUserIlluminant darkness = {TINCTRA_ILLUMINANT_USER, {}};
    EXPECT_NE(_RegUserIlluminant(&darkness), TINCTRA_OK);
    // The refused registration must not have left a usable illuminant behind.
    EXPECT_NE(_SpectrumToColor(green.data(), &request), TINCTRA_OK);

    const TinctraUserIlluminant d65 = {
        TINCTRA_ILLUMINANT_USER,
        {0.03,   1.66,   3.29,   11.77,  20.24,  28.64,  37.05,  38.50,  39.95,  42.43,  44.91,  45.77,  46.64,  49.36,
         52.09,  51.03,  49.98,  52.31,  54.65,  68.70,  82.75,  87.12,  91.49,  92.46,  93.43,  90.06,  86.68,  95.77,
         104.87, 110.94, 117.01, 117.41, 117.81, 116.34, 114.86, 115.39, 115.92, 112.37, 108.81, 109.08, 109.35, 108.58,
         107.80, 106.30, 104.79, 106.24, 107.69, 106.05, 104.40, 104.22, 104.05, 102.02, 100.00, 98.17,  96.33,  96.06,
         95.79,  92.24,  88.69,  89.35,  90.01,  89.80,  89.60,  88.65,  87.70,  85.49,  83.29,  83.49,  83.70,  81.86,
         80.03,  80.12,  80.21,  81.25,  82.28,  80.28,  78.28,  74.00,  69.72,  70.67,  71.61,  72.98,  74.35,  67.98,
         61.60,  65.74,  69.89,  72.49,  75.09,  69.34,  63.59,  55.01,  46.42,  56.61,  66.81,  65.09,  63.38}};
    ASSERT_EQ(_RegUserIlluminant(&d65), TINCTRA_OK);
    // The same light must give the same colour whether it is registered or built in. The tolerance
    // leaves room for the table's two decimals.
    EXPECT_THAT(Colour(green, TINCTRA_COLOR_XYZ, TINCTRA_ILLUMINANT_USER),
                IsNear(Colour(green, TINCTRA_COLOR_XYZ, TINCTRA_ILLUMINANT_D65), 2e-3));
}

TEST(Colorimetry, RefusesWhatItCannotConvertAndWritesNothing) {
    const Spectrum grey = Flat(0.5);
    const Spectrum notANumber = Flat(std::numeric_limits<float>::quiet_NaN());
    // Each band is finite, but the weighted sum over them exceeds the range of a float.
    const Spectrum tooLarge = Flat(std::numeric_limits<float>::max());
    const struct {
        const float* spectrum;
        uint32_t set;
        uint32_t observer;
        uint32_t illuminant;
    } cases[] = {{nullptr, 0, 0, 0},     {notANumber.data(), 0, 0, 0}, {tooLarge.data(), TINCTRA_COLOR_XYZ, 0, 0},
                 {grey.data(), 5, 0, 0}, {grey.data(), 0, 2, 0},       {grey.data(), 0, 0, 15}};
    for (const auto& [spectrum, set, observer, illuminant] : cases) {
        // The sevens are marks: a refused call that had stored even part of a result would change
        // one.
        TinctraColorRequest request = {set, observer, illuminant, {7, 7, 7}};
        EXPECT_NE(_SpectrumToColor(spectrum, &request), TINCTRA_OK);
        EXPECT_THAT(request.value, Each(7));
    }
    std::array<float, 4> densities{};
    EXPECT_NE(_SpectrumToDensity(grey.data(), densities.data(), 5), TINCTRA_OK);
    EXPECT_NE(_SpectrumToColor(grey.data(), nullptr), TINCTRA_OK);

    TinctraIndexRequest index = {.whiteness = {0, TINCTRA_ILLUMINANT_D65, 7, 7}};
    EXPECT_NE(_SpectrumToIndex(grey.data(), &index, 3), TINCTRA_OK);
    index.whiteness.observer = 2;
    EXPECT_NE(_SpectrumToIndex(grey.data(), &index, TINCTRA_INDEX_WHITENESS), TINCTRA_OK);
    // Checked after both refusals, the unknown index and the unknown observer, so neither may have
    // touched it.
    EXPECT_EQ(index.whiteness.whiteness, 7);

    // A host asks for the ultraviolet cut as 15; only the library's own number 160 is known here.
    std::array<float, TINCTRA_RECORD_LENGTH> record{};
    Spectrum spectrum = Flat(7);
    EXPECT_NE(_CalcVirRadianceFactor(record.data(), spectrum.data(), 15), TINCTRA_OK);
    EXPECT_THAT(spectrum, Each(7));
}

}  // namespace
