# cmake --install BUILD --prefix PREFIX lays the game out as a packaged program:
#   PREFIX/bin/tavik-quil, PREFIX/bin/tavik-quil-convert
#   PREFIX/share/tavik/resources       the engine's built-in resources and shaders
#   PREFIX/share/tavik-quil/project    the shipped project (without what a conversion left in the tree)
# Both programs find these from their own path; nothing of the checkout is read.
# These make the component "runtime"; the engine's package for programs of one's
# own (headers, archive, CMake files) the component "development".

install(TARGETS tavik-quil tavik-quil-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavik/resources
  COMPONENT runtime PATTERN README.md EXCLUDE)
set(SHIPPED_PROJECT ${GAME_DIR}/project)
install(FILES ${SHIPPED_PROJECT}/app.project ${SHIPPED_PROJECT}/boot.scene ${SHIPPED_PROJECT}/tavik-quil_alpha.png
  ${SHIPPED_PROJECT}/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/tavik-quil/project COMPONENT runtime)
install(DIRECTORY ${SHIPPED_PROJECT}/ui DESTINATION ${CMAKE_INSTALL_DATADIR}/tavik-quil/project COMPONENT runtime)
# The desktop's menu entry and its icon (the window's own, beside the project).
install(FILES ${GAME_DIR}/tavik-quil.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
install(FILES ${SHIPPED_PROJECT}/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
  RENAME tavik-quil.png COMPONENT runtime)

# The licence, and the notices and licences of what ships from others.
set(TAVIK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavik-quil)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICES.md DESTINATION ${TAVIK_DOC_DIR}
  COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/third_party/imgui_backends/LICENSE.txt
  DESTINATION ${TAVIK_DOC_DIR} RENAME imgui_backends_LICENSE.txt COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/resources/fonts/OFL.txt DESTINATION ${TAVIK_DOC_DIR}
  RENAME NotoSansSymbols2_OFL.txt COMPONENT runtime)

# The engine as a CMake package: find_package(tavik) gives tavik::engine (see
# cmake/tavikConfig.cmake.in). The headers keep the source tree's layout.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavik
  COMPONENT development FILES_MATCHING PATTERN "*.hpp")
install(TARGETS tavik tavik_deps imgui_backends EXPORT tavikTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
set(TAVIK_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tavik)
install(EXPORT tavikTargets NAMESPACE tavik:: DESTINATION ${TAVIK_PACKAGE_DIR} COMPONENT development)
list(JOIN TAVIK_PKG_MODULES " " TAVIK_PKG_MODULES_TEXT)
if(NOT PC_ALSA_FOUND)
  set(PC_ALSA_FOUND FALSE)
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/tavikConfig.cmake.in ${CMAKE_BINARY_DIR}/tavikConfig.cmake @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tavikConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/tavikConfig.cmake ${CMAKE_BINARY_DIR}/tavikConfigVersion.cmake
  DESTINATION ${TAVIK_PACKAGE_DIR} COMPONENT development)
