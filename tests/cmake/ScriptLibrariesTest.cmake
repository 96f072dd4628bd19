# cmake -DVISTREL_SOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> [-DGENERATOR=<generator>]
#       -P ScriptLibrariesTest.cmake
#
# Builds the script-libraries fixture against a stand-in node_modules and checks that the copies
# land in the bundle, follow edits, and that a missing node_modules or file stops the configure.

if(NOT GENERATOR)
  set(GENERATOR Ninja)
endif()
set(fixture ${VISTREL_SOURCE_DIR}/tests/fixtures/script-libraries)
set(modules ${WORK_DIR}/node_modules)
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${modules}/lib/dist/library.min.js "version 1")
file(WRITE ${modules}/lib/skin/skin.css "skin")
file(WRITE ${modules}/lib/skin/images/icon.svg "<svg/>")

function(configure_fixture build_dir modules_dir script)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${build_dir} -G ${GENERATOR}
      -DVISTREL_SOURCE_DIR=${VISTREL_SOURCE_DIR} -DVISTREL_NODE_MODULES_DIR=${modules_dir}
      -DSCRIPT=${script}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result ${result} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(build_fixture build_dir)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build_dir}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result)
    message(FATAL_ERROR "building the fixture failed:\n${output}")
  endif()
endfunction()

function(expect_file path content)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "missing in the bundle: ${path}")
  endif()
  file(READ ${path} actual)
  if(NOT actual STREQUAL content)
    message(FATAL_ERROR "${path} holds '${actual}', expected '${content}'")
  endif()
endfunction()

# Copies reach Resources/ under their new names, folders file by file.
set(build ${WORK_DIR}/build)
configure_fixture(${build} ${modules} lib/dist/library.min.js)
if(result)
  message(FATAL_ERROR "configuring the fixture failed:\n${output}")
endif()
build_fixture(${build})
set(resources ${build}/Fixture.vtplugin/Resources)
expect_file(${resources}/js/library-1.0.min.js "version 1")
expect_file(${resources}/css/skin/skin.css "skin")
expect_file(${resources}/css/skin/images/icon.svg "<svg/>")

# An updated package reaches the bundle at the next build, without configuring again.
file(WRITE ${modules}/lib/dist/library.min.js "version 2")
build_fixture(${build})
expect_file(${resources}/js/library-1.0.min.js "version 2")

# Missing packages stop the configure with a message that says what to run.
foreach(case IN ITEMS "no-node-modules|${WORK_DIR}/absent|lib/dist/library.min.js|scripts/setup.sh"
                      "no-such-file|${modules}|lib/dist/missing.js|lib/dist/missing.js does not exist")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 modules_dir)
  list(GET case 2 script)
  list(GET case 3 expected)
  configure_fixture(${WORK_DIR}/${name} ${modules_dir} ${script})
  string(REPLACE "\n" " " flat "${output}")
  string(REGEX REPLACE " +" " " flat "${flat}")
  if(NOT result OR NOT flat MATCHES "${expected}")
    message(FATAL_ERROR "${name}: expected the configure to fail mentioning '${expected}', got:\n${output}")
  endif()
endforeach()
