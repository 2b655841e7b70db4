# Run by the test layers_check: every #include "<folder>/..." of a layer's
# files must name the layer's own folder or one of the folders it may use.
# RULES: "folder=allowed,allowed|folder=..."; SOURCE_DIR: the source tree.
string(REPLACE "|" ";" rules "${RULES}")
set(folders)
foreach(rule IN LISTS rules)
  string(REGEX REPLACE "=.*" "" folder "${rule}")
  list(APPEND folders ${folder})
endforeach()

set(broken)
foreach(rule IN LISTS rules)
  string(REGEX REPLACE "=.*" "" folder "${rule}")
  string(REGEX REPLACE ".*=" "" allowed "${rule}")
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_/]+\\.h\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_/]+)/[a-z_]+\\.h\".*" "\\1" used "${line}")
      if(used STREQUAL line)
        continue()  # a header of the same folder, named without one
      endif()
      # Only our own folders count; Qt's and the system's are not quoted so.
      list(FIND folders "${used}" known)
      list(FIND allowed "${used}" ok)
      if(known GREATER -1 AND ok EQUAL -1)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
        list(APPEND broken "${name}: ${line} (${folder}/ may include ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Includes that break the architecture table:\n  ${text}")
endif()
message(STATUS "Every include keeps to the architecture table.")
