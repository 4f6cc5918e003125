# Installation: the command-line tool qeb2g, the JNI library libqeb2g.so,
# the static core libqeb2g_core.a with the headers include/qeb2g/, a CMake
# package (find_package(qeb2g) gives the target qeb2g::core) and a
# pkg-config file qeb2g.pc.  The core's objects are all inside
# libqeb2g_core.a, so the module libraries are not installed.
include(CMakePackageConfigHelpers)

set(QEB2G_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/qeb2g")

# Consumers see the core as qeb2g::core; its headers need C++20 (std::span).
set_target_properties(qeb2g_core PROPERTIES EXPORT_NAME core)
target_compile_features(qeb2g_core INTERFACE cxx_std_20)

install(TARGETS qeb2g_core EXPORT qeb2gTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
if(TARGET qeb2g)
  install(TARGETS qeb2g LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
endif()
if(TARGET qeb2g_cli)
  install(TARGETS qeb2g_cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
if(TARGET qeb2g_jar)
  get_target_property(qeb2g_jar_file qeb2g_jar JAR_FILE)
  install(FILES "${qeb2g_jar_file}" DESTINATION "${CMAKE_INSTALL_DATADIR}/java")
endif()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/qeb2g"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" FILES_MATCHING PATTERN "*.hpp")

install(EXPORT qeb2gTargets NAMESPACE qeb2g:: FILE qeb2gTargets.cmake
        DESTINATION "${QEB2G_INSTALL_CMAKEDIR}")
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/qeb2gConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/qeb2gConfig.cmake" INSTALL_DESTINATION "${QEB2G_INSTALL_CMAKEDIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/qeb2gConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/qeb2gConfig.cmake"
              "${PROJECT_BINARY_DIR}/qeb2gConfigVersion.cmake"
        DESTINATION "${QEB2G_INSTALL_CMAKEDIR}")

# pkg-config: the prefix found from the .pc file's own place, so the install
# can be moved (or made with cmake --install --prefix).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(QEB2G_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(QEB2G_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(QEB2G_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  string(REGEX REPLACE "[^/]+" ".." up "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  set(QEB2G_PC_PREFIX "\${pcfiledir}/${up}")
  set(QEB2G_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(QEB2G_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/qeb2g.pc.in" "${PROJECT_BINARY_DIR}/qeb2g.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/qeb2g.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
