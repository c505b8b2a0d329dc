# Shared compile settings and the one-library-per-folder helper.

add_library(kelvaro_options INTERFACE)
target_compile_options(kelvaro_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-missing-field-initializers>
  # Sample-exact figures must not change with the compiler's choice of fused operations.
  $<$<COMPILE_LANGUAGE:CXX>:-ffp-contract=off>
  # GCC 12 reports false overlaps, overflows and out-of-bounds reads inside the inlined copies of
  # std::string and std::vector (its bugs 105329 and 106199). With the precompiled headers below it
  # also loses the system-header mark of libstdc++'s lines and would show every one of them as ours,
  # so these four are off for GCC; clang's fuzz build still makes the same checks in the libraries.
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-restrict -Wno-stringop-overflow -Wno-array-bounds -Wno-stringop-overread>)
if(KELVARO_WERROR)
  target_compile_options(kelvaro_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
endif()
if(KELVARO_SANITIZE)
  target_compile_options(kelvaro_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kelvaro_options INTERFACE -fsanitize=address,undefined)
endif()
if(KELVARO_FUZZ)
  target_compile_options(kelvaro_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(kelvaro_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(kelvaro_options INTERFACE ${PROJECT_SOURCE_DIR})

# The standard headers that most files include, read once per target instead of once per file: a
# build on a small machine spends more of its time parsing them than compiling our own code.
set(KELVARO_COMMON_HEADERS <algorithm> <array> <atomic> <cstdint> <cstring> <functional> <memory> <mutex>
  <string> <string_view> <vector>)

# kelvaro_precompile(TARGET [header...]): the common headers and the given ones, precompiled for
# the target's C++ files.
function(kelvaro_precompile target)
  set(headers)
  foreach(header ${KELVARO_COMMON_HEADERS} ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# kelvaro_folder_library(NAME [EXCLUDE regex] DEPS dep...)
# Builds every .cpp below the calling folder (but those whose path matches EXCLUDE) into one
# static library kelvaro_NAME.
function(kelvaro_folder_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(kelvaro_${name} STATIC ${sources})
    target_link_libraries(kelvaro_${name} PUBLIC kelvaro_options ${ARG_DEPS})
    kelvaro_precompile(kelvaro_${name})
  else()
    add_library(kelvaro_${name} INTERFACE)
    target_link_libraries(kelvaro_${name} INTERFACE kelvaro_options ${ARG_DEPS})
  endif()
endfunction()
