find_package(fmt 9 REQUIRED)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(RapidJSON REQUIRED)
# libcrypto as the system ships it (its security fixes reach the program
# without a rebuild). A build folder configured when it was linked in still
# names the static archive in its cache: that choice is made again.
if(OPENSSL_CRYPTO_LIBRARY MATCHES "\\.a$")
  unset(OPENSSL_CRYPTO_LIBRARY CACHE)
  unset(OPENSSL_SSL_LIBRARY CACHE)
endif()
find_package(OpenSSL 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
find_package(FlatBuffers REQUIRED CONFIG)
find_program(FLATC flatc REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

set(_qt_components Core Network SerialPort WebSockets)
if(TARVIX_WITH_UI)
  list(APPEND _qt_components Gui Widgets Multimedia MultimediaWidgets Svg SvgWidgets Xml LinguistTools)
endif()
find_package(Qt6 6.4 REQUIRED COMPONENTS ${_qt_components})

if(TARVIX_BENCH)
  find_package(benchmark REQUIRED)
endif()

# RapidJSON's config gives include directories only; wrap them as a system target.
if(NOT TARGET tarvix_rapidjson)
  add_library(tarvix_rapidjson INTERFACE)
  target_include_directories(tarvix_rapidjson SYSTEM INTERFACE ${RapidJSON_INCLUDE_DIRS} ${RAPIDJSON_INCLUDE_DIRS})
  target_compile_definitions(tarvix_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)
endif()
