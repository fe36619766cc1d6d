// From readings to colour values. The colorimetry library, which is tested against published tables, is the reference.

#include <gmock/gmock.h>

#include <cmath>

#include "colorimetry/tinctra.h"
#include "host.h"

namespace {

using Values = std::vector<float>;

// The options are numbered 0 to 3 in the order of the parameters, so the list below must keep that
// order. A failed assertion ends only this helper, not the test that called it.
void SetOptions(uint32_t lightSource, uint32_t illuminant, uint32_t observer, uint32_t output) {
    uint32_t option = 0;
    for (const uint32_t value : {lightSource, illuminant, observer, output})
        ASSERT_EQ(ZR5_SetOption(Number(option++), &value), ZR5_OK);
}

Values SpectrumUnder(uint32_t illuminant, const sim::Reading& reading) {
    Values spectrum(ZR5_SPECTRUM_LENGTH);
    _CalcVirRadianceFactor(reading.data(), spectrum.data(), illuminant);
    return spectrum;
}

/// Lit without ultraviolet, and seen under D65 by the 10 degree observer.
Values Expected(uint32_t output, const sim::Reading& reading) {
    // Two spectra come from the one reading: this one without ultraviolet, for colours, densities
    // and the plain spectrum, and the daylight one for whiteness and brightness. Fluorescence
    // needs both.
    Values lit = SpectrumUnder(TINCTRA_ILLUMINANT_D50_UV_CUT, reading);
    const Values daylight = SpectrumUnder(TINCTRA_ILLUMINANT_D65, reading);
    const auto colour = [&](uint32_t set) {
        TinctraColorRequest request = {set, TINCTRA_OBSERVER_10_DEGREE, TINCTRA_ILLUMINANT_D65, {}};
        _SpectrumToColor(lit.data(), &request);
        return Values(request.value, request.value + 3);
    };
    // Hands back the whole request because the results lie in different members: whiteness and
    // tint in one, a single value for the other kinds.
    const auto index = [](const Values& spectrum, uint32_t kind) {
        TinctraIndexRequest request = {.whiteness = {TINCTRA_OBSERVER_10_DEGREE, TINCTRA_ILLUMINANT_D65, 0, 0}};
        _SpectrumToIndex(spectrum.data(), &request, kind);
        return request;
    };
    const auto whiteness = index(daylight, TINCTRA_INDEX_WHITENESS).whiteness;
    const float withUv = index(daylight, TINCTRA_INDEX_FLUORESCENCE).value;
    const float withoutUv = index(lit, TINCTRA_INDEX_FLUORESCENCE).value;
    Values densities(4);
    switch (output) {
        case ZR5_OUTPUT_LAB: return colour(TINCTRA_COLOR_LAB);
        case ZR5_OUTPUT_LCH: return colour(TINCTRA_COLOR_LCH);
        case ZR5_OUTPUT_XYZ: return colour(TINCTRA_COLOR_XYZ);
        case ZR5_OUTPUT_YXY: return colour(TINCTRA_COLOR_YXY);
        case ZR5_OUTPUT_HUNTER_LAB: return colour(TINCTRA_COLOR_HUNTER_LAB);
        case ZR5_OUTPUT_WHITENESS: return {whiteness.whiteness, whiteness.tint};
        case ZR5_OUTPUT_BRIGHTNESS: return {index(daylight, TINCTRA_INDEX_BRIGHTNESS).value};
        // The difference comes first, then its two parts: 12 with ultraviolet and 9 without give
        // 3, 12, 9.
        case ZR5_OUTPUT_FLUORESCENCE: return {withUv - withoutUv, withUv, withoutUv};
        case ZR5_OUTPUT_SPECTRUM: return lit;
        case ZR5_OUTPUT_RECORD: return {reading.begin(), reading.end()};
        // Every output not named above is taken for a density. Its distance from
        // ZR5_OUTPUT_DENSITY_T picks the kind, 0 for that output itself and 1 for the next, so
        // both libraries must list the densities in the same order.
        default: _SpectrumToDensity(lit.data(), densities.data(), output - ZR5_OUTPUT_DENSITY_T); return densities;
    }
}

TEST(Values, AreRightForEveryOutputByPositionAndByIndex) {
    Host host;
    const sim::FedSheet sheet = Slipping(SmallChart());
    ASSERT_TRUE(host.Connect() && host.RunSheet(sheet));
    const auto isNear = [](const Values& expected) { return testing::Pointwise(testing::FloatNear(0.01F), expected); };

    for (uint32_t output = 0; output <= ZR5_OUTPUT_HUNTER_LAB; ++output) {
        SCOPED_TRACE(output);
        // These options repeat the light, illuminant and observer that are fixed in Expected;
        // change them only together.
        SetOptions(ZR5_ILLUMINANT_D50_UV_CUT, ZR5_ILLUMINANT_D65, ZR5_OBSERVER_10_DEGREE, output);
        // The first entry asks by position, the second by index, with -1 in the places that an
        // index leaves unused.
        for (const std::array wanted : {std::array{0, 3, 4}, std::array{20, -1, -1}}) {
            std::array<uint32_t, 3> at{};
            // Only the number of values matters here, so an empty reading will do.
            Values values(Expected(output, {}).size());
            ASSERT_EQ(ZR5_GetData(at.data(), values.data(), Number(values.size()), wanted.data()), ZR5_OK);
            // The library reports in at which patch it answered for. With 9 patches to a row, row
            // 3 and column 4 give patch 3 * 9 + 4 = 31.
            const sim::Reading truth = sim::ReadingOf(sheet.scanner.Sheet().Patches().at(at[1] * 9 + at[2]).ink);
            EXPECT_THAT(values, isNear(Expected(output, truth)));

            Values calculated(values.size());
            ASSERT_EQ(ZR5_CalculateData(calculated.data(), Number(values.size()), truth.data(), Number(152)), ZR5_OK);
            // Equal to the last bit, as both sides start from the same reading. The measured
            // values above are only near the truth.
            EXPECT_EQ(calculated, Expected(output, truth));
            // A single value less one would leave a buffer of length 0, which is not the case
            // tested below.
            if (values.size() == 1) continue;
            EXPECT_TRUE(Gives(ZR5_GetData(at.data(), values.data(), Number(values.size() - 1), wanted.data()),
                              ZR5_ERROR_BUFFER_TOO_SMALL, 8022));
        }
    }

    std::array<uint32_t, 3> at{};
    std::array<float, 3> lab{};
    // Row 5, column 0 is 5 * 9 + 0 = 45, the same place that the next check asks for by index.
    // Each way of asking has its own detail code.
    EXPECT_TRUE(
        Gives(ZR5_GetData(at.data(), lab.data(), Number(3), std::array{0, 5, 0}.data()), ZR5_ERROR_NO_READING, 6006));
    EXPECT_TRUE(Gives(ZR5_GetData(at.data(), lab.data(), Number(3), std::array{45, -1, -1}.data()),
                      ZR5_ERROR_NO_READING, 6015));
    // Not taken for patches 0/0/0 and 0/3/4, which have readings.
    for (const std::array beyond : {std::array{0, 1 << 16, 0}, std::array{0, 3, (1 << 16) + 4}}) {
        // Cut to 16 bits, 65536 would become 0 and 65540 would become 4, both of them places with
        // a reading. They must be refused before any such narrowing.
        EXPECT_TRUE(
            Gives(ZR5_GetData(at.data(), lab.data(), Number(3), beyond.data()), ZR5_ERROR_INVALID_ARGUMENT, 1001));
    }
}

TEST(Values, OfASpectrumNeedNoInstrumentAndAreRefusedWhereTheyHaveNoMeaning) {
    // Filled with -1 so that the check after the refusals can tell that none of them wrote to it.
    Values out(3, -1);
    const auto calculate = [&](const Values& data) {
        // The length tells the library what it is given: a spectrum of 36 values or a whole
        // reading of 152.
        return ZR5_CalculateData(out.data(), Number(3), data.data(), Number(data.size()));
    };
    const Values grey(ZR5_SPECTRUM_LENGTH, 0.184187F);  // L* 50
    const Values reading(ZR5_RECORD_LENGTH, 0.5F);

    SetOptions(0, ZR5_ILLUMINANT_D50, 0, ZR5_OUTPUT_BRIGHTNESS);
    EXPECT_TRUE(Gives(calculate(grey), ZR5_ERROR_INVALID_ARGUMENT, 8021));
    // The same output is refused for another reason now: a whole reading would do, but not with
    // illuminant D50.
    EXPECT_TRUE(Gives(calculate(reading), ZR5_ERROR_INDEX_OPTION, 2102));
    SetOptions(0, ZR5_ILLUMINANT_A, 0, ZR5_OUTPUT_WHITENESS);
    EXPECT_TRUE(Gives(calculate(reading), ZR5_ERROR_INDEX_OPTION, 2103));
    for (const uint32_t output : {ZR5_OUTPUT_LAB, ZR5_OUTPUT_DENSITY_T}) {
        SetOptions(0, 0, 0, output);
        // Room for the four densities, which is more than Lab needs, so that the refusal comes
        // from the NaN values and not from the buffer.
        Values four(4);
        const Values broken(ZR5_SPECTRUM_LENGTH, NAN);
        EXPECT_TRUE(Gives(ZR5_CalculateData(four.data(), Number(4), broken.data(), Number(36)), ZR5_ERROR_OTHER, 2056));
    }
    EXPECT_THAT(out, testing::Each(-1));

    // An illuminant without any light is refused, while the flat one in the next line is accepted.
    EXPECT_TRUE(Gives(ZR5_RegisterUserIlluminant(Values(ZR5_ILLUMINANT_LENGTH, 0).data()), 1001, 8038));
    ASSERT_EQ(ZR5_RegisterUserIlluminant(Values(ZR5_ILLUMINANT_LENGTH, 100).data()), ZR5_OK);
    SetOptions(0, ZR5_ILLUMINANT_USER, 0, ZR5_OUTPUT_LAB);
    ASSERT_TRUE(Gives(calculate(grey), ZR5_OK, 0));
    // A flat spectrum is neutral under any illuminant, so a and b are 0. The cube root of 0.184187
    // is about 0.569, and 116 * 0.569 - 16 gives L* 50.
    EXPECT_THAT(out, testing::Pointwise(testing::FloatNear(0.01F), Values{50, 0, 0}));
    // Options outlast the calls that set them, so they are put back to 0 for whatever test runs
    // next in this process.
    SetOptions(0, 0, 0, 0);
}

}  // namespace
