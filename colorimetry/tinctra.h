// The colorimetry library: spectra become colour values, densities and indices. docs/colorimetry.md says how.
//
// Every function returns 0 on success. For an unknown condition, set or kind, a null pointer or a value that is not
// finite it returns another code and writes nothing. All may be called from several threads at once.
#ifndef TINCTRA_H
#define TINCTRA_H

#include <stdint.h>

#ifdef __cplusplus
#define TINCTRA_API extern "C" __attribute__((visibility("default")))
#else
#define TINCTRA_API __attribute__((visibility("default")))
#endif

enum {
    TINCTRA_OK = 0,
    TINCTRA_REFUSED = 1,
};

/// Lengths in floats.
enum {
    TINCTRA_SPECTRUM_LENGTH = 36,    ///< Reflectance factors (1.0 is white) from 380 to 730 nm in steps of 10.
    TINCTRA_RECORD_LENGTH = 152,     ///< The reflectance without ultraviolet, the luminescence under D50, then zeros.
    TINCTRA_ILLUMINANT_LENGTH = 97,  ///< Relative spectral power from 300 to 780 nm in steps of 5.
};

enum TinctraIlluminant {
    TINCTRA_ILLUMINANT_A = 0,
    TINCTRA_ILLUMINANT_C = 1,
    TINCTRA_ILLUMINANT_D50 = 2,
    TINCTRA_ILLUMINANT_D65 = 3,
    TINCTRA_ILLUMINANT_D55 = 4,
    TINCTRA_ILLUMINANT_E = 5,
    TINCTRA_ILLUMINANT_F2 = 6,
    TINCTRA_ILLUMINANT_F4 = 7,
    TINCTRA_ILLUMINANT_F6 = 8,
    TINCTRA_ILLUMINANT_F7 = 9,
    TINCTRA_ILLUMINANT_F8 = 10,
    TINCTRA_ILLUMINANT_F10 = 11,
    TINCTRA_ILLUMINANT_F11 = 12,
    TINCTRA_ILLUMINANT_F12 = 13,
    TINCTRA_ILLUMINANT_USER = 14,         ///< Refused until one is registered.
    TINCTRA_ILLUMINANT_D50_UV_CUT = 160,  ///< D50 with nothing below 400 nm.
};

enum TinctraObserver {
    TINCTRA_OBSERVER_2_DEGREE = 0,
    TINCTRA_OBSERVER_10_DEGREE = 1,
};

enum TinctraColorSet {
    TINCTRA_COLOR_LAB = 0,
    TINCTRA_COLOR_LCH = 1,  ///< The hue in degrees.
    TINCTRA_COLOR_XYZ = 2,  ///< Y is 100 for white.
    TINCTRA_COLOR_YXY = 3,
    TINCTRA_COLOR_HUNTER_LAB = 4,
};

enum TinctraDensityKind {
    TINCTRA_DENSITY_STATUS_T = 0,
    TINCTRA_DENSITY_STATUS_E = 1,
    TINCTRA_DENSITY_STATUS_A = 2,
    TINCTRA_DENSITY_STATUS_M = 3,
    TINCTRA_DENSITY_NARROW_BAND = 4,  ///< At 620, 530 and 430 nm.
};

enum TinctraIndexKind {
    TINCTRA_INDEX_BRIGHTNESS = 0,
    TINCTRA_INDEX_WHITENESS = 1,
    TINCTRA_INDEX_FLUORESCENCE = 2,
};

enum { TINCTRA_DELTA_E_2000 = 3 };

typedef struct TinctraUserIlluminant {
    uint32_t illuminant;  ///< TINCTRA_ILLUMINANT_USER.
    float power[TINCTRA_ILLUMINANT_LENGTH];
} TinctraUserIlluminant;

typedef struct TinctraColorRequest {
    uint32_t set;         ///< A TinctraColorSet.
    uint32_t observer;    ///< A TinctraObserver.
    uint32_t illuminant;  ///< A TinctraIlluminant.
    float value[3];       ///< Out.
} TinctraColorRequest;

typedef struct TinctraWhitenessRequest {
    uint32_t observer;
    uint32_t illuminant;
    float whiteness;  ///< Out.
    float tint;       ///< Out.
} TinctraWhitenessRequest;

typedef union TinctraIndexRequest {
    TinctraWhitenessRequest whiteness;  ///< For TINCTRA_INDEX_WHITENESS.
    float value;                        ///< Out, in percent, for the other kinds.
} TinctraIndexRequest;

// NOLINTBEGIN(bugprone-reserved-identifier): the library's established names

/// Prepares the built-in illuminants. Call it before any other function.
TINCTRA_API uint32_t _LoadIlluminantTable(void);

/// Replaces the user's illuminant. One that gives no visible light is refused.
TINCTRA_API uint32_t _RegUserIlluminant(const TinctraUserIlluminant* illuminant);

/// The spectrum that the sample of a measured `record` shows under `illuminant`, its brightener's glow included.
TINCTRA_API uint32_t _CalcVirRadianceFactor(const float* record, float* spectrum, uint32_t illuminant);

TINCTRA_API uint32_t _SpectrumToColor(const float* spectrum, TinctraColorRequest* request);

/// Writes four densities: cyan, magenta, yellow and visual.
TINCTRA_API uint32_t _SpectrumToDensity(const float* spectrum, float* density, uint32_t kind);

TINCTRA_API uint32_t _SpectrumToIndex(const float* spectrum, TinctraIndexRequest* request, uint32_t kind);

/// The difference of two L*a*b* colours. `weights` are the three positive factors kL, kC and kH.
TINCTRA_API uint32_t _CalcDeltaE(float* difference, const float* lab1, const float* lab2, uint32_t formula,
                                 const float* weights);

// NOLINTEND(bugprone-reserved-identifier)

#endif
