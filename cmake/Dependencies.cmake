# The libraries that the project calls. scripts/setup installs them.

find_package(Threads REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)

# Debian ships OpenCV's CMake package only with all of its modules, the GUI included, so the four are found by hand.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(zr5::opencv INTERFACE IMPORTED)
target_include_directories(zr5::opencv INTERFACE ${OPENCV_INCLUDE_DIR})
foreach(module core imgproc calib3d imgcodecs)
    find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
    target_link_libraries(zr5::opencv INTERFACE ${OPENCV_${module}_LIBRARY})
endforeach()

find_package(PkgConfig REQUIRED)
pkg_check_modules(qrencode REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(lcms2 REQUIRED IMPORTED_TARGET lcms2)
find_package(ZXing REQUIRED)
