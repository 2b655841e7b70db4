# moc only for the targets with a file that declares a QObject (Q_OBJECT,
# Q_GADGET, Q_NAMESPACE, or includes its own .moc). For any other target
# AUTOMOC still compiles an empty file, and with a precompiled header forced
# into it that empty file costs a second or more per target.
include_guard(GLOBAL)

function(_velanto_needs_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(${out} OFF PARENT_SCOPE)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE file)
    # AUTOMOC also reads the header beside each source.
    string(REGEX REPLACE "\\.(cpp|cxx|cc)$" ".h" header ${file})
    foreach(candidate IN ITEMS ${file} ${header})
      if(candidate MATCHES "\\.(cpp|cxx|cc|h|hpp)$" AND EXISTS ${candidate})
        file(STRINGS ${candidate} hits LIMIT_COUNT 1
             REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \"[^\"]*\\.moc\"")
        if(hits)
          set(${out} ON PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# Turns AUTOMOC off for the targets of `dir` and its subfolders that have no
# use for it. Called once all folders are added.
function(velanto_moc_where_needed dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      _velanto_needs_moc(${target} needed)
      if(NOT needed)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    velanto_moc_where_needed(${subdir})
  endforeach()
endfunction()
