# add_qt_tests(<dir> LIBS <libs...>): one Qt Test executable per tst_*.cpp found under <dir>,
# each registered with CTest under the file's relative path.
function(add_qt_tests dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${dir}/tst_*.cpp")
  foreach(src IN LISTS test_sources)
    get_filename_component(name "${src}" NAME_WE)
    file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${src}")
    get_filename_component(reldir "${rel}" DIRECTORY)
    string(REPLACE "/" "_" prefix "${reldir}")
    set(target "${prefix}_${name}")
    add_executable(${target} "${src}")
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    add_test(NAME "${reldir}/${name}" COMMAND ${target})
    set_tests_properties("${reldir}/${name}" PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0"
      TIMEOUT 300)
  endforeach()
endfunction()

# add_glob_library(<name> <dir> [LIBS...]): a static library of every .cpp/.h under <dir>.
function(add_glob_library name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})
endfunction()
