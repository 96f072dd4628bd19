# The PhotoSwipe theme: a thumbnail grid whose images open in a full-screen overlay.
vistrel_add_theme_bundle(PhotoSwipe IDENTIFIER app.vistrel.theme.photoswipe VERSION 1.0
  PRINCIPAL_CLASS PhotoSwipePrincipal)

# The viewer comes from npm (photoswipe 4.1.3): its skin images as they are, its scripts with the
# theme's placeholders, its style sheets followed by the theme's templates and the black skin
# recoloured from the white one, all made at build time and never committed.
foreach(image default-skin.png default-skin.svg preloader.gif)
  vistrel_copy_script_library(PhotoSwipe photoswipe/dist/default-skin/${image} ${image})
endforeach()

set(photoswipe_dist ${VISTREL_NODE_MODULES_DIR}/photoswipe/dist)
set(photoswipe_resources ${VISTREL_PLUGINS_DIR}/PhotoSwipe.vtplugin/Resources)
set(photoswipe_prepared)
foreach(file photoswipe.js photoswipe-ui-default.js photoswipe-styles.css default-skin.css
    default-skin-black.png default-skin-black.svg)
  list(APPEND photoswipe_prepared ${photoswipe_resources}/${file})
endforeach()
find_program(VISTREL_NODE node REQUIRED)
add_custom_command(OUTPUT ${photoswipe_prepared}
  COMMAND ${VISTREL_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/prepare-photoswipe.mjs ${photoswipe_dist}
    ${CMAKE_CURRENT_SOURCE_DIR}/templates ${photoswipe_resources}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/prepare-photoswipe.mjs
    ${CMAKE_CURRENT_SOURCE_DIR}/templates/photoswipe-styles.css ${CMAKE_CURRENT_SOURCE_DIR}/templates/default-skin.css
    ${photoswipe_dist}/photoswipe.js ${photoswipe_dist}/photoswipe-ui-default.js ${photoswipe_dist}/photoswipe.css
    ${photoswipe_dist}/default-skin/default-skin.css ${photoswipe_dist}/default-skin/default-skin.png
    ${photoswipe_dist}/default-skin/default-skin.svg
  COMMENT "Preparing the PhotoSwipe library for its theme bundle"
  VERBATIM)
add_custom_target(PhotoSwipe_library DEPENDS ${photoswipe_prepared})
add_dependencies(PhotoSwipe PhotoSwipe_library)
