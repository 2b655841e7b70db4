# Install rules and the Debian package (cpack -G DEB). packaging/build-deb.sh
# configures a build for it: prefix /usr, the help file at its installed path.
#
# Installed layout (prefix /usr):
#   lib/velanto/velanto                    the program, with the device strips beside it
#   lib/velanto/{escalBMP,puerta2,barrera2}.bmp
#   bin/velanto -> ../lib/velanto/velanto  the command; the program resolves its own
#                                          folder through /proc/self/exe, so the link works
#   share/velanto/VELANTO.HLP              the help file, at the path compiled in
#   share/applications/velanto.desktop     the menu entry
#   share/icons/hicolor/{64x64,256x256}/apps/velanto.png
#   lib/modules-load.d/velanto.conf        loads parport_pc and ppdev at boot

set(VELANTO_PROGRAM_DIR lib/velanto)

install(TARGETS velanto RUNTIME DESTINATION ${VELANTO_PROGRAM_DIR})

# The strips the program loads from its own folder, as devices/ lists them.
get_directory_property(_velanto_strips DIRECTORY devices DEFINITION VELANTO_DEVICE_STRIPS)
list(TRANSFORM _velanto_strips PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/devices/)
install(FILES ${_velanto_strips} DESTINATION ${VELANTO_PROGRAM_DIR})

# The command on the PATH: a relative link, made in the build folder and
# installed as a link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${VELANTO_PROGRAM_DIR}/velanto ${CMAKE_BINARY_DIR}/packaging/velanto SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/velanto DESTINATION bin)

# The help file goes where the program will look for it. A developer build
# compiles in the source tree's copy; its install then still puts one under
# share/velanto, but only a build whose help path lies under the prefix makes
# a package (checked by packaging/CPackChecks.cmake).
get_filename_component(_velanto_help_dir "${VELANTO_HELP_FILE}" DIRECTORY)
get_filename_component(_velanto_help_name "${VELANTO_HELP_FILE}" NAME)
cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${_velanto_help_dir}" NORMALIZE _velanto_help_under_prefix)
if(_velanto_help_under_prefix)
  file(RELATIVE_PATH _velanto_help_dest "${CMAKE_INSTALL_PREFIX}" "${_velanto_help_dir}")
else()
  set(_velanto_help_dest share/velanto)
endif()
install(FILES help/VELANTO.HLP DESTINATION ${_velanto_help_dest} RENAME ${_velanto_help_name})

install(FILES packaging/velanto.desktop DESTINATION share/applications)
install(FILES assets/app_icon.png DESTINATION share/icons/hicolor/64x64/apps RENAME velanto.png)
install(FILES assets/app_icon_256.png DESTINATION share/icons/hicolor/256x256/apps RENAME velanto.png)
install(FILES packaging/velanto-modules.conf DESTINATION lib/modules-load.d RENAME velanto.conf)

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velanto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velanto")
set(CPACK_PACKAGE_CONTACT "Velanto <velanto@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "controladora de motor cc en el puerto paralelo, con simulador")
set(CPACK_PACKAGE_DESCRIPTION
    "Programa de prácticas de tecnología: maneja una placa controladora de un motor de
corriente continua (ascensor, puerta o barrera) conectada al puerto paralelo del PC,
y la simula en pantalla para quien no tiene la placa. Sin placa usa una placa virtual.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6serialport6 (>= 6.4), qt6-qpa-plugins (>= 6.4), fonts-liberation, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Read by CPackChecks.cmake when cpack runs (only CPACK_ variables reach it).
set(CPACK_VELANTO_HELP_FILE "${VELANTO_HELP_FILE}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/packaging/CPackChecks.cmake)
include(CPack)
