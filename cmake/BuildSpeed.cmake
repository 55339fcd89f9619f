# How the build stays quick.
#
# Unity: a few sources of one folder of a target compile as one unit (CMake writes a file that
# includes them), so the headers they share are read, and the templates they share instantiated
# and compiled, once per unit instead of once per file. Keep the names of file-local helpers
# (anonymous namespaces, file-scope `using`) distinct within a folder. -DDH_UNITY_BUILD=OFF
# compiles every file alone, which suits editing one file over and over.
#
# Precompiled headers: the standard library headers that nearly every file reads, and the JSON
# library that most units read through the profile, the configuration and the shop, are parsed
# once. `dh_pch` makes them; every target with the same compile flags (the engine, the game, the
# executables, the benchmarks, the server) reads that one copy, and the tests make their own with
# the test framework added (not its mocking library, which no test uses: a test that mocks
# includes <gmock/gmock.h> itself). A header that changes while we work (ours) is never in the set, so
# touching one recompiles only the files that include it. Our headers name the JSON types from
# <nlohmann/json_fwd.hpp>; a file that reads or writes JSON includes <nlohmann/json.hpp> itself,
# so the build without precompiled headers stays lean and correct.
#
# Tried, measured on a whole clean build and left out because they did not pay:
# - the JSON library compiled once (`extern template` of its value types, writer and parsers,
#   with one source that instantiates them): the units saved about 3 % of their time, and the
#   instantiation itself cost as much (most of it for the binary formats nobody calls);
# - the JSON library out of the shared precompiled headers: about 80 % of the units that share
#   them read it anyway, and parsing it in each costs more than loading it;
# - separate compilation of Asio and Beast for the server: only three files read them, and the
#   one source that compiles the libraries costs more than the three files save.
#
# Order: static and object libraries do not wait for the libraries they are linked with (see
# CMAKE_OPTIMIZE_DEPENDENCIES below), and the tests compile as an object library of their own,
# so the whole build keeps every core busy from the start.
#
# Linking: lld when it is there, several times quicker than the default linker on binaries with
# this much debug information.
#
# Debug information: at -O2 the compiler spends about a fifth of a unit on the full debug
# information (variables tracked through the optimiser), so the optimised builds keep files,
# lines and functions only (-g1: backtraces and profiles read fine); -DDH_DEBUG_INFO=full keeps
# everything. The Debug build (the sanitizer run) is left as it is.
#
# Tests: the test files call the game, which stays optimised, and do little work themselves; at
# -O2 the optimiser spent more than half of their time on the test framework's expanded macros.
# They compile without optimisation (-O0) in the optimised builds, in about a third of the time.

set(DH_PCH_HEADERS
  <algorithm> <any> <array> <atomic> <chrono> <cmath> <compare> <condition_variable> <coroutine>
  <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <exception> <filesystem> <fstream>
  <functional> <future> <initializer_list> <iterator> <limits> <list> <map> <memory> <mutex>
  <optional> <random> <set> <sstream> <stdexcept> <string> <string_view> <thread> <tuple>
  <type_traits> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <nlohmann/json.hpp>)

if(DH_PRECOMPILED_HEADERS)
  file(WRITE ${CMAKE_BINARY_DIR}/dh_pch.cpp "// holds the precompiled headers of the targets that share its flags\n")
  add_library(dh_pch OBJECT ${CMAKE_BINARY_DIR}/dh_pch.cpp)
  target_compile_options(dh_pch PRIVATE ${DH_WARNINGS})
  target_link_libraries(dh_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(dh_pch PRIVATE ${DH_PCH_HEADERS})
endif()

# Static and object libraries wait only for what they truly need (the precompiled headers), not
# for the libraries they will be linked with, so the engine's, the game's and the tests' files
# all compile side by side instead of one library after the other.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

set(DH_DEBUG_INFO lines CACHE STRING "debug information of the optimised builds: lines or full")
set_property(CACHE DH_DEBUG_INFO PROPERTY STRINGS lines full)
if(DH_DEBUG_INFO STREQUAL "lines")
  # After the configuration's own flags on the command line, so it wins over their -g.
  add_compile_options($<$<AND:$<CONFIG:RelWithDebInfo>,$<COMPILE_LANGUAGE:CXX>>:-g1>)
endif()

find_program(DH_LLD ld.lld)
if(DH_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The compiler cache can reuse objects built with precompiled headers only when it is told to.
if(DH_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Unity units of up to DH_UNIT_SIZE sources of one folder, in name order: a new file changes
# only the units of its own folder, and units stay small enough to keep every core busy.
# The tests' files are small and compile unoptimised, so most of a unit's time goes to the
# headers it reads: their units are larger (DH_TEST_UNIT_SIZE).
set(DH_UNIT_SIZE 4 CACHE STRING "sources per unity unit")
set(DH_TEST_UNIT_SIZE 8 CACHE STRING "sources per unity unit of the tests")
function(dh_unity_by_folder target)
  if(NOT DH_UNITY_BUILD)
    return()
  endif()
  set(size ${DH_UNIT_SIZE})
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Inside a unit the sources are included files, for which the compiler would warn about every
  # class with a base from an anonymous namespace.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(absolute)
  foreach(src IN LISTS sources)
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${source_dir}/${src}")
    endif()
    list(APPEND absolute "${src}")
  endforeach()
  list(SORT absolute)
  set(current_dir "")
  set(index 0)
  foreach(src IN LISTS absolute)
    get_filename_component(dir "${src}" DIRECTORY)
    if(NOT dir STREQUAL current_dir)
      set(current_dir "${dir}")
      set(index 0)
    endif()
    math(EXPR chunk "${index} / ${size}")
    math(EXPR index "${index} + 1")
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
    string(MAKE_C_IDENTIFIER "unit_${rel}_${chunk}" group)
    set_source_files_properties("${src}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()

# The test files: unoptimised in the optimised builds (the game they call keeps its flags);
# -DDH_OPTIMIZE_TESTS=ON compiles them with the configuration's flags.
option(DH_OPTIMIZE_TESTS "Compile the test files with the optimisation of the configuration" OFF)
function(dh_test_flags target)
  if(NOT DH_OPTIMIZE_TESTS)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
  endif()
endfunction()

# A target that shares the common compile flags: the shared precompiled headers, and units.
function(dh_build_speed target)
  if(DH_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM dh_pch)
    add_dependencies(${target} dh_pch)
  endif()
  dh_unity_by_folder(${target})
endfunction()
