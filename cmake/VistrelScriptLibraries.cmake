# Third-party scripts (jQuery, PhotoSwipe, jmpress) come from npm, pinned by package-lock.json, and
# are copied into the theme bundles at build time; they are never committed.
#
# vistrel_copy_script_library(<target> <source> <dest-name>)
#   <target>     a theme bundle made by vistrel_add_theme_bundle
#   <source>     a file or folder relative to node_modules/, e.g. jquery/dist/jquery.min.js
#   <dest-name>  its path inside the bundle's Resources/, e.g. js/jquery-3.7.1.min.js; a folder
#                is copied file by file below that path
#
# A missing node_modules/ or source fails the configure step, so a bundle never ships without
# the scripts its pages load.

if(NOT DEFINED VISTREL_NODE_MODULES_DIR)
  get_filename_component(VISTREL_NODE_MODULES_DIR ${CMAKE_CURRENT_LIST_DIR}/../node_modules ABSOLUTE)
endif()

function(vistrel_copy_script_library target source dest)
  if(NOT IS_DIRECTORY ${VISTREL_NODE_MODULES_DIR})
    message(FATAL_ERROR "vistrel_copy_script_library(${target}): ${VISTREL_NODE_MODULES_DIR} is "
      "missing. Run scripts/setup.sh (it installs the npm packages of package-lock.json), then "
      "configure again.")
  endif()
  set(from ${VISTREL_NODE_MODULES_DIR}/${source})
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "vistrel_copy_script_library(${target}): ${from} does not exist. "
      "Check the path against package-lock.json, or run scripts/setup.sh to bring node_modules "
      "up to date, then configure again.")
  endif()
  get_target_property(bundle_dir ${target} LIBRARY_OUTPUT_DIRECTORY)
  if(NOT bundle_dir)
    message(FATAL_ERROR "vistrel_copy_script_library(${target}): not a theme bundle target")
  endif()

  set(to ${bundle_dir}/Resources/${dest})
  if(IS_DIRECTORY ${from})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${from} ${from}/*)
    set(pairs)
    foreach(file IN LISTS files)
      list(APPEND pairs "${from}/${file}|${to}/${file}")
    endforeach()
  else()
    set(pairs "${from}|${to}")
  endif()

  set(outputs)
  foreach(pair IN LISTS pairs)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 file_from)
    list(GET pair 1 file_to)
    add_custom_command(OUTPUT ${file_to}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file_from} ${file_to}
      DEPENDS ${file_from}
      VERBATIM)
    list(APPEND outputs ${file_to})
  endforeach()

  # One helper target per bundle collects every copy the bundle asks for.
  set(copy_target ${target}_script_libraries)
  if(NOT TARGET ${copy_target})
    add_custom_target(${copy_target})
    add_dependencies(${target} ${copy_target})
  endif()
  target_sources(${copy_target} PRIVATE ${outputs})
endfunction()
