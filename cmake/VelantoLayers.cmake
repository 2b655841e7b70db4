# The program's layers: one static library per folder, each allowed to include
# only its own headers and those of the layers it names (docs/ARCHITECTURE.md).
# Its sources are compiled against an include root of its own that holds
# links to just those headers, so a forbidden #include does not compile. A
# layer also sees the headers its allowed layers reach through their own
# headers; the check target (velanto_check_layers) holds every layer to its
# direct list.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/VelantoPch.cmake)

set_property(GLOBAL PROPERTY VELANTO_LAYERS "")

# velanto_layer(<target> FOLDER <folder> [USES <layer>...] [QT <Qt target>...]
#               [EXCLUDE <file>...])
function(velanto_layer target)
  cmake_parse_arguments(L "" "FOLDER" "USES;QT;EXCLUDE" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/${L_FOLDER})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(excluded IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${L_USES} ${L_QT})
  if(Qt6::Widgets IN_LIST L_QT)
    velanto_precompiled_headers(${target} widgets)
  else()
    velanto_precompiled_headers(${target} core)
  endif()
  velanto_include_root(${target} FOLDER ${L_FOLDER} USES ${L_USES})
  velanto_unity_batches_checked(${target})
endfunction()

# velanto_unity_batches_checked(<target>): in a unity build, clang-tidy can
# check <target>'s batches (scripts/check-tidy.sh) without taking
# the batch's including of the sources for a fault.
function(velanto_unity_batches_checked target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD_CODE_BEFORE_INCLUDE "// NOLINTNEXTLINE(bugprone-suspicious-include)")
endfunction()

# velanto_include_root(<target> FOLDER <folder> [USES <layer>...]): compiles
# <target> against the headers of its folder and of the layers it names only.
# Also for a target that takes headers without linking the layers (a tool).
function(velanto_include_root target)
  cmake_parse_arguments(L "" "FOLDER" "USES" ${ARGN})

  # The folders this layer may see: its own, its layers', theirs in turn.
  set(seen ${L_FOLDER})
  set(direct ${L_FOLDER})
  foreach(used IN LISTS L_USES)
    get_property(used_folder TARGET ${used} PROPERTY VELANTO_FOLDER)
    get_property(used_seen TARGET ${used} PROPERTY VELANTO_SEEN)
    list(APPEND direct ${used_folder})
    list(APPEND seen ${used_seen})
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set_property(TARGET ${target} PROPERTY VELANTO_FOLDER ${L_FOLDER})
  set_property(TARGET ${target} PROPERTY VELANTO_SEEN ${seen})

  # The include root: a link to each header of each folder seen, so a
  # folder's subfolders (other layers) stay out of sight.
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS seen)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
  # Consumers see the folders this layer sees, for its headers' sake.
  target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)

  list(JOIN direct "," allowed)
  set_property(GLOBAL APPEND PROPERTY VELANTO_LAYERS "${L_FOLDER}=${allowed}")
endfunction()

# A test that fails when a file of a layer includes a header of a folder its
# layer does not name: the direct rule, which the include roots enforce only
# up to the headers reached in turn.
function(velanto_check_layers)
  get_property(layers GLOBAL PROPERTY VELANTO_LAYERS)
  string(REPLACE ";" "|" rules "${layers}")
  add_test(NAME layers_check
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DRULES=${rules}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
