# What `cmake --install` delivers. The installed tree can be moved: everything in it finds the rest by relative paths.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Each of the two libraries beneath ZR5SDK is a file of its own, so that it can be swapped for another.
set_target_properties(ZR5SDK PROPERTIES INSTALL_RPATH $ORIGIN)
install(TARGETS ZR5SDK Tinctra ZR5BarcodeManager EXPORT ZR5SDK INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zr5-sim)
install(DIRECTORY include/zr5sdk TYPE INCLUDE)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/ZR5SDK)
write_basic_package_version_file(ZR5SDKConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT ZR5SDK NAMESPACE ZR5SDK:: FILE ZR5SDKConfig.cmake DESTINATION ${package_folder})
install(FILES ${PROJECT_BINARY_DIR}/ZR5SDKConfigVersion.cmake DESTINATION ${package_folder})

file(RELATIVE_PATH include_from_lib ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/zr5sdk.pc.in zr5sdk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zr5sdk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
