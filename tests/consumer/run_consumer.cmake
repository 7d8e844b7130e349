# Installs the built library into a scratch prefix, then builds the host program of this folder
# against it twice, as a host would: with CMake (find_package(BrisalSolver), no language standard
# of its own) and with the compiler alone and the flags of pkg-config. Each build runs a model.
# Inputs: SOURCE_DIR, BINARY_DIR, WORK_DIR, GENERATOR, CXX (the compiler), VERSION.
file(REMOVE_RECURSE ${WORK_DIR})
set(model ${SOURCE_DIR}/examples/models/pendulum.krdl)
function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ${out}")
endfunction()

run_or_fail("install" ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/prefix)
run_or_fail("configure" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${WORK_DIR}/build
  -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix)
run_or_fail("build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run_or_fail("run" ${WORK_DIR}/build/consumer ${model} ${VERSION})

# The same program from the pkg-config file alone.
find_program(PKG_CONFIG NAMES pkg-config pkgconf)
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config is needed to check brisalsolver.pc")
endif()
file(GLOB_RECURSE pc_files ${WORK_DIR}/prefix/*/brisalsolver.pc)
if(NOT pc_files)
  message(FATAL_ERROR "brisalsolver.pc is not installed")
endif()
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs brisalsolver RESULT_VARIABLE rc
  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --modversion brisalsolver OUTPUT_VARIABLE pc_version
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(rc OR NOT pc_version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config: status ${rc}, version '${pc_version}', expected '${VERSION}'")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
string(REGEX MATCH "-L([^ ;]+)" ignored "${flags}")
set(libdir ${CMAKE_MATCH_1})
# As the README builds it: the rpath of the library's folder lets the program start as it is.
run_or_fail("pkg-config build" ${CXX} ${SOURCE_DIR}/tests/consumer/main.cpp -o ${WORK_DIR}/consumer-pc ${flags}
  -Wl,-rpath,${libdir})
unset(ENV{LD_LIBRARY_PATH})
run_or_fail("pkg-config run" ${WORK_DIR}/consumer-pc ${model} ${VERSION})
