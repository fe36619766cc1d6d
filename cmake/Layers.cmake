# zr5_add_layer(<folder> [USES <target>...])
#
# Makes the sources in and below a folder the static library zr5_<folder's name>. Its headers are included as
# "<folder's name>/<header>".
function(zr5_add_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" USES)
    get_filename_component(folder ${folder} ABSOLUTE)
    get_filename_component(name ${folder} NAME)
    get_filename_component(parent ${folder} DIRECTORY)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)

    add_library(zr5_${name} STATIC ${sources})
    target_include_directories(zr5_${name} PUBLIC ${parent} ${PROJECT_SOURCE_DIR}/include)
    target_link_libraries(zr5_${name} PUBLIC ${layer_USES})
endfunction()
