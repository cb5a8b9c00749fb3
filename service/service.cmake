# The stand-in learning service, its tests and its load test. It shares no code with the client.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

file(GLOB service_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/src/*.h")
add_executable(learning-service ${service_sources})
target_link_libraries(learning-service PRIVATE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  SQLite::SQLite3 nlohmann_json::nlohmann_json ZLIB::ZLIB Threads::Threads)
set_target_properties(learning-service PROPERTIES AUTOMOC OFF)
target_compile_definitions(learning-service PRIVATE
  SERVICE_DEFAULT_CONTENT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/content")

# A helper that starts the service on a free port with a fresh data folder, for tests and the load test.
set(service_testing_dir "${CMAKE_SOURCE_DIR}/tests/service/support")
add_library(service_testing STATIC "${service_testing_dir}/ServiceProcess.cpp"
  "${service_testing_dir}/ServiceProcess.h")
target_include_directories(service_testing PUBLIC "${service_testing_dir}")
target_link_libraries(service_testing PUBLIC PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  nlohmann_json::nlohmann_json Threads::Threads)
target_compile_definitions(service_testing PUBLIC
  SERVICE_BINARY="$<TARGET_FILE:learning-service>"
  SERVICE_CONTENT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/content")
set_target_properties(service_testing PROPERTIES AUTOMOC OFF)
add_dependencies(service_testing learning-service)

# One Qt Test executable per tests/service/tst_*.cpp, each driving its own service instance over HTTPS.
file(GLOB service_tests CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/service/tst_*.cpp")
foreach(src IN LISTS service_tests)
  get_filename_component(name "${src}" NAME_WE)
  set(target "service_${name}")
  add_executable(${target} "${src}")
  target_link_libraries(${target} PRIVATE service_testing Qt6::Test Qt6::Core)
  add_test(NAME "service/${name}" COMMAND ${target})
  set_tests_properties("service/${name}" PROPERTIES TIMEOUT 300)
endforeach()

# Load test: 20 concurrent clients for 10 seconds against one instance (not part of ctest).
add_executable(service_load "${CMAKE_SOURCE_DIR}/bench/service_load/main.cpp")
target_link_libraries(service_load PRIVATE service_testing)
set_target_properties(service_load PROPERTIES AUTOMOC OFF)
