# Theme bundles: <Name>.vtplugin/ folders that the plug-in manager finds and loads.
#
#   <Name>.vtplugin/Info.plist      generated: identifier, version, library, principal class, type
#   <Name>.vtplugin/<Name>.so       the theme's code, linked against libvistrel
#   <Name>.vtplugin/Resources/...   copied from the theme's resources folder at every build
#
# vistrel_add_theme_bundle(<Name>
#   IDENTIFIER <id>              CFBundleIdentifier, the theme id that documents store
#   VERSION <version>            CFBundleVersion; digit runs compare as numbers
#   PRINCIPAL_CLASS <class>      the class the library exports with VT_EXPORT_PRINCIPAL_CLASS
#   [SOURCES <file>...]          default: every .cpp and .h beside the caller's CMakeLists.txt
#   [RESOURCES_DIR <dir>]        copied to Resources/ (default: Resources beside the caller's CMakeLists.txt, if any)
#   [OUTPUT_DIR <dir>]           where the bundle folder goes (default: the application's plug-ins folder)
#   [TYPE <type>]                VTPlugInType (default: VTPlugInTypeTheme)
#   [LIBRARIES <target>...]      linked besides libvistrel and the theme kit
#   [WITHOUT_THEME_COMMON])      a bare bundle: libvistrel only, no shared theme code or scripts
#
# A theme's build file is this one call. The library target is named <Name>; it links the shared
# theme code (vistrel_theme_common, Qt Widgets for the settings panels) with its symbols hidden,
# so bundles loaded side by side share no state, and sees its own folder as an include folder.
# The shared preview scripts of themes/common/Resources go into every such bundle's Resources/.
# Every bundle is listed in the global VISTREL_THEME_BUNDLE_TARGETS, which the test programs
# that load bundles depend on.
function(vistrel_add_theme_bundle name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "WITHOUT_THEME_COMMON"
    "IDENTIFIER;VERSION;PRINCIPAL_CLASS;RESOURCES_DIR;OUTPUT_DIR;TYPE" "SOURCES;LIBRARIES")
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  foreach(required IN ITEMS IDENTIFIER VERSION PRINCIPAL_CLASS SOURCES)
    if(NOT ARG_${required})
      message(FATAL_ERROR "vistrel_add_theme_bundle(${name}): ${required} is missing")
    endif()
  endforeach()
  if(NOT DEFINED ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${VISTREL_PLUGINS_DIR})
  endif()
  if(NOT DEFINED ARG_TYPE)
    set(ARG_TYPE VTPlugInTypeTheme)
  endif()
  if(NOT DEFINED ARG_RESOURCES_DIR AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/Resources)
    set(ARG_RESOURCES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/Resources)
  endif()

  set(bundle_dir ${ARG_OUTPUT_DIR}/${name}.vtplugin)
  set(VT_BUNDLE_IDENTIFIER ${ARG_IDENTIFIER})
  set(VT_BUNDLE_NAME ${name})
  set(VT_BUNDLE_VERSION ${ARG_VERSION})
  set(VT_BUNDLE_EXECUTABLE ${name}.so)
  set(VT_BUNDLE_PRINCIPAL_CLASS ${ARG_PRINCIPAL_CLASS})
  set(VT_BUNDLE_TYPE ${ARG_TYPE})
  configure_file(${VISTREL_THEME_BUNDLE_PLIST_TEMPLATE} ${bundle_dir}/Info.plist @ONLY)

  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vistrel ${ARG_LIBRARIES})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}
    BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  vistrel_rerun_automoc_on_new_files(${name})
  set_property(GLOBAL APPEND PROPERTY VISTREL_THEME_BUNDLE_TARGETS ${name})

  set(copy_commands "")
  if(NOT ARG_WITHOUT_THEME_COMMON)
    target_link_libraries(${name} PRIVATE vistrel_theme_common Qt6::Widgets)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    list(APPEND copy_commands
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${VISTREL_THEME_COMMON_RESOURCES_DIR} ${bundle_dir}/Resources)
  endif()
  if(ARG_RESOURCES_DIR)
    list(APPEND copy_commands
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${ARG_RESOURCES_DIR} ${bundle_dir}/Resources)
  endif()
  if(copy_commands)
    # Runs at every build, so an edited resource reaches the bundle without relinking.
    add_custom_target(${name}_resources ${copy_commands} VERBATIM)
    add_dependencies(${name} ${name}_resources)
  endif()
endfunction()

set(VISTREL_THEME_BUNDLE_PLIST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/VistrelThemeInfo.plist.in)
set(VISTREL_THEME_COMMON_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../themes/common/Resources)
