# Turns colord's tables of the CIE observers and illuminants into a header, so that the library needs no file at run
# time.

find_path(COLORD_DATA_DIR cmf/CIE1931-2deg-XYZ.cmf PATH_SUFFIXES share/colord REQUIRED)

# Appends to the variable <out> a Curve for each data row of a colord file, under the names that follow.
function(zr5_append_curves out file)
    file(READ ${COLORD_DATA_DIR}/${file} text)
    string(REGEX MATCH "SPECTRAL_START_NM\t([0-9]+).*SPECTRAL_END_NM\t([0-9]+).*SPECTRAL_BANDS\t([0-9]+)" _ "${text}")
    set(first ${CMAKE_MATCH_1})
    math(EXPR step "(${CMAKE_MATCH_2} - ${first}) / (${CMAKE_MATCH_3} - 1)")
    # Only the first data block: some files repeat it.
    string(FIND "${text}" "BEGIN_DATA\n" begin)
    math(EXPR begin "${begin} + 11")
    string(SUBSTRING "${text}" ${begin} -1 text)
    string(FIND "${text}" "\nEND_DATA" end)
    string(SUBSTRING "${text}" 0 ${end} text)
    string(REPLACE "\n" ";" rows "${text}")
    foreach(name row IN ZIP_LISTS ARGN rows)
        string(REPLACE "\t" ", " values "${row}")
        string(APPEND ${out} "constexpr double ${name}Values[] = {${values}};\n"
                             "constexpr Curve ${name} = {${first}, ${step}, ${name}Values};\n")
    endforeach()
    return(PROPAGATE ${out})
endfunction()

function(zr5_write_cie_tables header)
    zr5_append_curves(curves cmf/CIE1931-2deg-XYZ.cmf kCie1931X kCie1931Y kCie1931Z)
    zr5_append_curves(curves cmf/CIE1964-10deg-XYZ.cmf kCie1964X kCie1964Y kCie1964Z)
    # D50 and D55 follow from these by the daylight formula: colord tabulates them to three digits only.
    zr5_append_curves(curves ref/CIE-1986-daylight-SPD.cmf kDaylightS0 kDaylightS1 kDaylightS2)
    foreach(illuminant A C D65 E F2 F4 F6 F7 F8 F10 F11 F12)
        zr5_append_curves(curves illuminant/CIE-${illuminant}.sp kCie${illuminant})
    endforeach()
    file(CONFIGURE OUTPUT ${header} @ONLY CONTENT [[
// Generated from colord's data files.
#pragma once

#include "colorimetry/spectrum.h"

namespace tinctra {
@curves@}  // namespace tinctra
]])
endfunction()
