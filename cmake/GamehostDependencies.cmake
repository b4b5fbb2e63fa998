# Every outside library, found once here; scripts/packages.txt installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 QUIET)
if(GAMEHOST_BUILD_PROGRAMS AND GAMEHOST_BENCH)
  find_package(benchmark REQUIRED)
endif()
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
# Debian's libzip CMake package names tool binaries that ship in other packages; pkg-config does not.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# The "pb" script module is built on libprotobuf; protoc makes the test fixtures at build time.
find_package(Protobuf REQUIRED)
# zlib inflates compressed protocol payloads (host/net).
find_package(ZLIB REQUIRED)
# lua-cjson's Lua 5.1 static library, linked against LuaJIT. Its pkg-config file requires PUC Lua's
# own, which we do not install, so the archive is found directly.
find_library(LUA_CJSON_LIBRARY NAMES liblua5.1-cjson.a REQUIRED)
add_library(LuaCJson::cjson STATIC IMPORTED)
set_target_properties(LuaCJson::cjson PROPERTIES
  IMPORTED_LOCATION ${LUA_CJSON_LIBRARY} INTERFACE_LINK_LIBRARIES PkgConfig::LUAJIT)
# The job system's worker back-end (platform/jobs).
find_package(TBB REQUIRED)
# platform/net: standalone asio (header-only, in the default include path) for TCP, libcurl for
# HTTP(S), uriparser for RFC 3986 reference resolution. asio decides between aligned_alloc and
# operator new per translation unit by what was included before it, so one allocator is fixed.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(Asio::asio INTERFACE IMPORTED)
set_target_properties(Asio::asio PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "ASIO_STANDALONE;ASIO_NO_DEPRECATED;ASIO_DISABLE_STD_ALIGNED_ALLOC"
  INTERFACE_LINK_LIBRARIES Threads::Threads)
if(GAMEHOST_SANITIZE STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC notes once per handler type that TSan does not model asio's handler fences; the
  # scheduler's mutexes, which TSan does see, order the handlers.
  set_property(TARGET Asio::asio APPEND PROPERTY INTERFACE_COMPILE_OPTIONS -Wno-tsan)
endif()
find_package(CURL REQUIRED)
pkg_check_modules(URIPARSER REQUIRED IMPORTED_TARGET liburiparser)
# OpenSSL makes the test certificates and the TLS mode of the loopback HTTP test peer.
find_package(OpenSSL REQUIRED)
# platform/physics: the 2D world (Box2D 2.4).
find_package(box2d 2.4 REQUIRED)
# platform/codec: OpenEXR encoding of textures (the tests read the files back with it).
find_package(OpenEXR CONFIG REQUIRED)
# meshoptimizer's quantisers are the oracle of the compressed vertex stream's tests and benchmarks
# (header functions only; no host library links it).
find_package(meshoptimizer CONFIG REQUIRED)
# platform/middleware/media: WAV clips of the sound sources (libsndfile).
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
