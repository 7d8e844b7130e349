# Generates the headers that sit beside the subsystems' folders in include/BrisalSolver/:
#   BrisalSolver/<subsystem>.h  every header of src/<subsystem>/, in name order
#   BrisalSolver/BrisalSolver.h every subsystem header, in the order the subsystems build on
#                               each other, and the version header
#   BrisalSolver/version.h      the project version as macros and as constants of Qor
# Sets BRISAL_GENERATED_INCLUDE_DIR (the folder that holds BrisalSolver/), BRISAL_GENERATED_HEADERS
# (the generated files) and BRISAL_PUBLIC_HEADERS (every installed header, as a host includes it).
# A file is rewritten only when its text changes, so a reconfigure rebuilds nothing needlessly.

set(BRISAL_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/include")
set(generated_dir "${BRISAL_GENERATED_INCLUDE_DIR}/BrisalSolver")
set(BRISAL_GENERATED_HEADERS)
set(BRISAL_PUBLIC_HEADERS)

configure_file("${PROJECT_SOURCE_DIR}/cmake/version.h.in" "${generated_dir}/version.h" @ONLY)
list(APPEND BRISAL_GENERATED_HEADERS "${generated_dir}/version.h")

set(library_text "#pragma once\n\n// The whole BrisalSolver library: every subsystem's header.\n\n")
string(APPEND library_text "#include \"BrisalSolver/version.h\"\n")
foreach(sub IN LISTS BRISAL_SUBSYSTEMS)
  file(GLOB sub_headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/src"
    "${PROJECT_SOURCE_DIR}/src/${sub}/*.h")
  list(SORT sub_headers)
  set(text "#pragma once\n\n// Every header of the ${sub} subsystem of BrisalSolver.\n\n")
  foreach(header IN LISTS sub_headers)
    string(APPEND text "#include \"${header}\"\n")
    list(APPEND BRISAL_PUBLIC_HEADERS "${header}")
  endforeach()
  file(CONFIGURE OUTPUT "${generated_dir}/${sub}.h" CONTENT "${text}" @ONLY)
  list(APPEND BRISAL_GENERATED_HEADERS "${generated_dir}/${sub}.h")
  list(APPEND BRISAL_PUBLIC_HEADERS "BrisalSolver/${sub}.h")
  string(APPEND library_text "#include \"BrisalSolver/${sub}.h\"\n")
endforeach()
file(CONFIGURE OUTPUT "${generated_dir}/BrisalSolver.h" CONTENT "${library_text}" @ONLY)
list(APPEND BRISAL_GENERATED_HEADERS "${generated_dir}/BrisalSolver.h")
list(APPEND BRISAL_PUBLIC_HEADERS "BrisalSolver/BrisalSolver.h" "BrisalSolver/version.h")
