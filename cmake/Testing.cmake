# add_qt_tests(<dir> LIBS <libs...> [EXCLUDE_DIRS <dirs...>]): one Qt Test executable per
# tst_*.cpp found under <dir> (a test is one file, so a new one needs no list), each registered
# with CTest under the file's relative path. EXCLUDE_DIRS (relative to <dir>) hold tests of
# another layer, registered by their own call.
function(add_qt_tests dir)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${dir}/tst_*.cpp")
  foreach(src IN LISTS test_sources)
    file(RELATIVE_PATH in_dir "${dir}" "${src}")
    set(skip FALSE)
    foreach(excluded IN LISTS ARG_EXCLUDE_DIRS)
      if(in_dir MATCHES "^${excluded}/")
        set(skip TRUE)
      endif()
    endforeach()
    if(skip)
      continue()
    endif()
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
