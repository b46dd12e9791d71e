# Every library the program links, gathered into one interface target.
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
# Only the tests and the benchmarks need Google Test, Google Benchmark and (for the
# converter tests' own TLS server) OpenSSL.
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  find_package(OpenSSL REQUIRED)
endif()
if(TAVIK_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# The installed package's config (cmake/tavikConfig.cmake.in) looks for the same list.
set(TAVIK_PKG_MODULES
  sdl2 epoxy imgui stb bullet ogg vorbis vorbisfile vorbisenc libwebp libwebpmux tinyobjloader re2 libxxhash uuid libcurl libzip glm)
pkg_check_modules(PC_DEPS REQUIRED IMPORTED_TARGET ${TAVIK_PKG_MODULES})

add_library(tavik_deps INTERFACE)
target_include_directories(tavik_deps INTERFACE /usr/include/stb)
target_compile_definitions(tavik_deps INTERFACE
  GLM_ENABLE_EXPERIMENTAL TINYGLTF_NO_EXTERNAL_IMAGE)
target_link_libraries(tavik_deps INTERFACE
  PkgConfig::PC_DEPS fmt::fmt nlohmann_json::nlohmann_json Threads::Threads)
# ALSA, where SDL plays through it, only to keep its own error lines off the console.
pkg_check_modules(PC_ALSA IMPORTED_TARGET alsa)
if(PC_ALSA_FOUND)
  target_link_libraries(tavik_deps INTERFACE PkgConfig::PC_ALSA)
endif()
# Convex decomposition ships with Bullet's extras, which pkg-config does not list.
find_library(HACD_LIBRARY HACD REQUIRED)
target_link_libraries(tavik_deps INTERFACE ${HACD_LIBRARY})

# Dear ImGui's SDL2 and OpenGL3 back ends ship as sources only, among Debian's
# libimgui-dev examples under /usr/share/doc (which may be stripped): our own copy,
# with its licence, compiled against the packaged libimgui and its back-end headers.
set(IMGUI_BACKEND_DIR ${CMAKE_SOURCE_DIR}/third_party/imgui_backends)
add_library(imgui_backends STATIC
  ${IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
  ${IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
target_include_directories(imgui_backends PUBLIC /usr/include/imgui/backends)
target_link_libraries(imgui_backends PUBLIC PkgConfig::PC_DEPS ${CMAKE_DL_LIBS})
target_compile_options(imgui_backends PRIVATE -w)
# The OpenGL3 back end's own loader writes one pointer past its table (its
# name list is one longer than the table): it takes its GL from libepoxy, as
# the engine does.
target_compile_definitions(imgui_backends PRIVATE IMGUI_IMPL_OPENGL_LOADER_CUSTOM)
set_source_files_properties(${IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp PROPERTIES
  COMPILE_OPTIONS "-include;epoxy/gl.h")
target_link_libraries(tavik_deps INTERFACE imgui_backends)
