# Install rules and the Debian package (cpack -G DEB). packaging/build-deb.sh
# configures a build for it: prefix /usr, the help file at its installed path,
# Debian's build flags.
#
# Installed layout (prefix /usr):
#   lib/velanto/velanto                    the program, with the device strips beside it
#   lib/velanto/{escalBMP,puerta2,barrera2}.bmp
#   lib/velanto/velanto-placa-motor.hex    the board's firmware the program flashes
#   bin/velanto -> ../lib/velanto/velanto  the command; the program resolves its own
#                                          folder through /proc/self/exe, so the link works
#   share/velanto/VELANTO.HLP              the help file, at the path compiled in
#   share/applications/velanto.desktop     the menu entry
#   share/metainfo/velanto.metainfo.xml    its software-centre entry
#   share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/velanto.png
#   share/icons/hicolor/scalable/apps/velanto.svg
#   share/man/man1/velanto.1.gz            the manual page
#   share/doc/velanto/{copyright,changelog.gz}
#   share/doc/velanto/guia-del-profesor.html    the teacher's guide, with the
#   share/doc/velanto/cableado-arduino.{svg,png} Arduino wiring sheet, the
#   share/doc/velanto/ficha-*.html               students' worksheet and its
#   share/doc/velanto/{simulador,controladora}.png answers, the window's pages
#   share/doc-base/velanto                 the guide's entry for documentation browsers
#   lib/modules-load.d/velanto.conf        loads parport_pc and ppdev at boot
#   lib/udev/rules.d/70-velanto.rules      the seat's user may use the parallel ports
#                                          and the Arduinos, with no group

set(VELANTO_PROGRAM_DIR lib/velanto)

install(TARGETS velanto RUNTIME DESTINATION ${VELANTO_PROGRAM_DIR})
# When cpack strips, the compiler's .comment section goes too, as dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(
      COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELANTO_PROGRAM_DIR}/velanto\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# The strips the program loads from its own folder, as devices/ lists them.
get_directory_property(_velanto_strips DIRECTORY devices DEFINITION VELANTO_DEVICE_STRIPS)
list(TRANSFORM _velanto_strips PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/devices/)
install(FILES ${_velanto_strips} DESTINATION ${VELANTO_PROGRAM_DIR})
# The board's firmware, beside the program, which flashes it from there.
if(VELANTO_FIRMWARE_HEX)
  install(FILES ${VELANTO_FIRMWARE_HEX} DESTINATION ${VELANTO_PROGRAM_DIR})
endif()

# The command on the PATH: a relative link, made in the build folder and
# installed as a link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${VELANTO_PROGRAM_DIR}/velanto ${CMAKE_BINARY_DIR}/packaging/velanto SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/velanto DESTINATION bin)

# The help file goes where the program will look for it. A developer build
# compiles in the build folder's copy; its install then still puts one under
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
install(FILES packaging/velanto.metainfo.xml DESTINATION share/metainfo)
foreach(_size 32 48 64 128 256)
  if(_size EQUAL 64)
    set(_icon assets/app_icon.png)  # the window's own icon
  else()
    set(_icon assets/app_icon_${_size}.png)
  endif()
  install(FILES ${_icon} DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME velanto.png)
endforeach()
install(FILES assets/app_icon.svg DESTINATION share/icons/hicolor/scalable/apps RENAME velanto.svg)
install(FILES packaging/velanto-modules.conf DESTINATION lib/modules-load.d RENAME velanto.conf)
install(FILES packaging/70-velanto.rules DESTINATION lib/udev/rules.d)
install(FILES packaging/velanto.doc-base DESTINATION share/doc-base RENAME velanto)
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME velanto)
# The students' examples (velanto --programa-alumno).
install(FILES examples/escalera_pyserial.py examples/escalera_firmata.js
  examples/escalera_johnny_five.js examples/LEEME.md
        DESTINATION share/doc/velanto/ejemplos)

# The manual page and the changelog go compressed, without name or time in the
# gzip header, so the same sources make the same files.
set(_velanto_gzipped)
foreach(_doc velanto.1 changelog)
  set(_plain ${CMAKE_BINARY_DIR}/packaging/${_doc})
  add_custom_command(
    OUTPUT ${_plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${_doc} ${_plain}
    COMMAND gzip -9nf ${_plain}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${_doc}
    COMMENT "Compressing ${_doc}"
    VERBATIM)
  list(APPEND _velanto_gzipped ${_plain}.gz)
endforeach()
add_custom_target(velanto_packaged_docs ALL DEPENDS ${_velanto_gzipped})
install(FILES ${CMAKE_BINARY_DIR}/packaging/velanto.1.gz DESTINATION share/man/man1)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${VELANTO_GUIDE_FILES}
        DESTINATION share/doc/velanto)

# The changelog's newest entry names the version being packaged.
set(_velanto_changelog ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_velanto_changelog})
file(STRINGS ${_velanto_changelog} _velanto_changelog_head LIMIT_COUNT 1)
if(NOT _velanto_changelog_head MATCHES "^velanto \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog needs an entry for version ${PROJECT_VERSION} on top.")
endif()

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velanto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velanto")
set(CPACK_PACKAGE_CONTACT "Velanto <velanto@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "DC motor controller board on the parallel port or an Arduino, with a simulator")
set(CPACK_PACKAGE_DESCRIPTION
    "Teaching program for school technology practicals: it drives a DC motor
controller board (a stair lift, a door or a barrier between two end switches,
two pushbuttons with lamps) on the PC's parallel port through ppdev, or
through an Arduino running StandardFirmata on USB, and simulates that board
on screen. Without a board it uses a virtual board. The texts of the program
are in Spanish; a teacher's guide and a printable wiring sheet come with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries, and with libqt6gui6 Qt's X11 platform and GIF plugins, come
# from dpkg-shlibdeps; the fonts the window asks for by name it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own translations put the buttons and dialogs in the user's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n")
# Qt's Wayland platform plugin, for a Wayland session; X11 needs nothing more.
# avrdude puts the board's firmware on an Arduino ("Preparar el Arduino").
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, avrdude")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Read by CPackChecks.cmake when cpack runs (only CPACK_ variables reach it).
set(CPACK_VELANTO_HELP_FILE "${VELANTO_HELP_FILE}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/packaging/CPackChecks.cmake)
include(CPack)
