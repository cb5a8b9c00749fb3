# The stand-in learning service, its tests and its load test. It shares no code with the client.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
# The HTTP front (TLS, request limits, deadlines) is Boost.Beast over Asio, header-only.
find_package(Boost 1.74 REQUIRED)

set(service_sources
  src/Accounts.cpp src/Accounts.h
  src/Api.cpp src/Api.h
  src/Certificate.cpp src/Certificate.h
  src/Content.cpp src/Content.h
  src/Crypto.cpp src/Crypto.h
  src/Database.cpp src/Database.h
  src/Editing.cpp src/Editing.h
  src/Enrich.cpp
  src/HttpServer.cpp src/HttpServer.h
  src/Learning.cpp src/Learning.h
  src/Library.cpp src/Library.h
  src/Media.cpp
  src/Router.cpp src/Router.h
  src/Schema.cpp src/Schema.h
  src/Service.cpp src/Service.h
  src/Time.cpp src/Time.h
  src/main.cpp)
list(TRANSFORM service_sources PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
add_executable(learning-service ${service_sources})
target_link_libraries(learning-service PRIVATE PkgConfig::HTTPLIB Boost::headers OpenSSL::SSL OpenSSL::Crypto
  SQLite::SQLite3 nlohmann_json::nlohmann_json ZLIB::ZLIB Threads::Threads)
set_target_properties(learning-service PROPERTIES AUTOMOC OFF)
target_compile_definitions(learning-service PRIVATE
  SERVICE_DEFAULT_CONTENT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/content")

# A helper that starts the service on a free port with a fresh data folder, for tests and the load test.
set(service_testing_dir "${CMAKE_SOURCE_DIR}/tests/service/support")
add_library(service_testing STATIC "${service_testing_dir}/ServiceProcess.cpp"
  "${service_testing_dir}/ServiceProcess.h" "${service_testing_dir}/RawConnection.cpp"
  "${service_testing_dir}/RawConnection.h")
target_include_directories(service_testing PUBLIC "${service_testing_dir}")
target_link_libraries(service_testing PUBLIC PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  nlohmann_json::nlohmann_json Threads::Threads)
target_compile_definitions(service_testing PUBLIC
  SERVICE_BINARY="$<TARGET_FILE:learning-service>"
  SERVICE_CONTENT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/content")
set_target_properties(service_testing PROPERTIES AUTOMOC OFF)
add_dependencies(service_testing learning-service)

# One Qt Test executable per test of tests/service, each driving its own service instance over HTTPS.
set(service_tests tst_service_accounts tst_service_editing tst_service_learning tst_service_limits)
foreach(name IN LISTS service_tests)
  set(src "${CMAKE_SOURCE_DIR}/tests/service/${name}.cpp")
  set(target "service_${name}")
  add_executable(${target} "${src}")
  target_link_libraries(${target} PRIVATE service_testing Qt6::Test Qt6::Core)
  add_test(NAME "service/${name}" COMMAND ${target})
  set_tests_properties("service/${name}" PROPERTIES TIMEOUT 300)
endforeach()

# Load test: 20 clients without and with 64 stalled connections, then memory attacks, against
# one instance on loopback (about 30 s; not part of ctest).
add_executable(service_load "${CMAKE_SOURCE_DIR}/bench/service_load/main.cpp")
target_link_libraries(service_load PRIVATE service_testing)
set_target_properties(service_load PROPERTIES AUTOMOC OFF)
