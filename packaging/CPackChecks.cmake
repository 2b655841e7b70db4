# Run by cpack before it packs: a package must hold the help file at the path
# its program was built with, so the help path has to lie under the prefix.
cmake_path(IS_PREFIX CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_VELANTO_HELP_FILE}" NORMALIZE _help_inside)
if(NOT _help_inside)
  message(FATAL_ERROR
    "This build opens its help at ${CPACK_VELANTO_HELP_FILE}, outside the package's "
    "prefix ${CPACK_PACKAGING_INSTALL_PREFIX}. Make the package with packaging/build-deb.sh.")
endif()
