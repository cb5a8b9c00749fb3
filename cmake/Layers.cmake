# The layers of the client (platform, platform_ui, client, app) are libraries with explicit source
# lists: shared ones by default (LAYERS_SHARED), so that an edit relinks its layer once and not
# every executable above it; static ones in the fuzzing build. A layer sees only the headers of the layers it links: each one publishes its
# listed headers through an include root of its own in the build folder
# (<build>/include/<name>/<prefix>/..., links to the sources), so "client/..." cannot be reached
# from platform, and "app/..." from neither.
#
# add_layer_library(<name>
#   PREFIX <spelling>          how its headers are included: "platform", "platform/ui", "client", "app"
#   SOURCES <files...>         every .cpp and .h of the library, relative to the current folder
#   [PRIVATE_DIRS <dirs...>]   folders whose headers only the library itself sees; the target
#                              <name>_private_headers opens them to tests and benchmarks
#   [EXCLUDE_DIRS <dirs...>]   folders that belong to another library (not checked here)
#   [FORBID <sets...>]         Qt modules whose headers may not be included: "widgets" (Widgets,
#                              Svg, Multimedia and their kin), "gui" (Qt Gui as well)
#   [PUBLIC_LIBS <libs...>] [PRIVATE_LIBS <libs...>])
#
# Configuring fails when a .cpp or .h in the library's folder is missing from SOURCES, so a new
# file is never silently left out (moc runs for every listed header; nothing else is needed).
function(add_layer_library name)
  cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;PRIVATE_DIRS;EXCLUDE_DIRS;FORBID;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_PREFIX)
    message(FATAL_ERROR "add_layer_library(${name}): PREFIX is required")
  endif()
  set(here "${CMAKE_CURRENT_SOURCE_DIR}")
  set(public_root "${CMAKE_BINARY_DIR}/include/${name}")
  set(private_root "${CMAKE_BINARY_DIR}/include/${name}-private")
  file(REMOVE_RECURSE "${public_root}" "${private_root}")
  file(MAKE_DIRECTORY "${public_root}" "${private_root}")

  set(sources "")
  foreach(src IN LISTS ARG_SOURCES)
    if(NOT EXISTS "${here}/${src}")
      message(FATAL_ERROR "${name}: listed source ${src} does not exist in ${here}")
    endif()
    list(APPEND sources "${here}/${src}")
    if(NOT src MATCHES "\\.h$")
      continue()
    endif()
    set(root "${public_root}")
    foreach(dir IN LISTS ARG_PRIVATE_DIRS)
      if(src MATCHES "^${dir}/")
        set(root "${private_root}")
      endif()
    endforeach()
    get_filename_component(sub "${ARG_PREFIX}/${src}" DIRECTORY)
    file(MAKE_DIRECTORY "${root}/${sub}")
    file(CREATE_LINK "${here}/${src}" "${root}/${ARG_PREFIX}/${src}" SYMBOLIC)
  endforeach()

  # Completeness: every .cpp/.h on disk must be listed.
  file(GLOB_RECURSE on_disk RELATIVE "${here}" "${here}/*.cpp" "${here}/*.h")
  foreach(file IN LISTS on_disk)
    set(skip FALSE)
    foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
      if(file MATCHES "^${dir}/")
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip AND NOT file IN_LIST ARG_SOURCES)
      message(FATAL_ERROR "${name}: ${here}/${file} is not in the library's source list "
                          "(add it to SOURCES in ${here}/CMakeLists.txt)")
    endif()
  endforeach()

  if(LAYERS_SHARED)
    add_library(${name} SHARED ${sources})
    # Calls inside a layer stay direct calls, as in a static build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    endif()
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC "$<BUILD_INTERFACE:${public_root}>" PRIVATE "${private_root}")
  # Qt's include root makes <QtWidgets/...> reachable from any Qt target: the guard folders come
  # first and hold the one header every file of such a module includes, as an #error.
  foreach(forbidden IN LISTS ARG_FORBID)
    if(NOT IS_DIRECTORY "${PROJECT_SOURCE_DIR}/cmake/forbidden/${forbidden}")
      message(FATAL_ERROR "add_layer_library(${name}): unknown FORBID set ${forbidden}")
    endif()
    target_include_directories(${name} BEFORE PRIVATE "${PROJECT_SOURCE_DIR}/cmake/forbidden/${forbidden}")
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})

  add_library(${name}_private_headers INTERFACE)
  target_include_directories(${name}_private_headers INTERFACE "${private_root}")
  target_link_libraries(${name}_private_headers INTERFACE ${name})
endfunction()
