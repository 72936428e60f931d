# The layers as the build enforces them: with one library's include
# directories, each HIDDEN header (a layer the library does not depend on)
# must not be found, and each VISIBLE one (its own, its dependencies') must
# compile. Run by ctest:
#   cmake -DCOMPILER=c++ -DSTANDARD=-std=c++20 -DSETTINGS=FILE -DSOURCE=DIR
#         -DWORK=DIR "-DHIDDEN=h1;h2" "-DVISIBLE=h3" -P probe.cmake
# SETTINGS sets quorvex_includes, the library's include directories as its
# own sources are compiled with, and quorvex_implicit, the compiler's own.
# SOURCE is the project's folder, WORK a folder of this test's own, where
# each run makes its probes.
#
# The checks that keep the test from passing for a wrong reason: a hidden
# header exists under src/, is missing for exactly its own name (not some
# header it would include, not a compiler that fails at anything), and is
# found once src/ itself is an include root; a visible header compiles.
cmake_minimum_required(VERSION 3.25)

include(${SETTINGS})
# The messages read below in the compiler's own words, whatever the locale.
set(ENV{LC_ALL} C)
unset(ENV{LANGUAGE})
set(flags ${STANDARD} -fdiagnostics-color=never)
# The compiler's own folders (/usr/include) are left out, as the build
# leaves them out of its commands.
foreach(dir IN LISTS quorvex_includes)
  if(NOT dir IN_LIST quorvex_implicit)
    list(APPEND flags -I${dir})
  endif()
endforeach()
# A folder of this run's own under WORK, so that two runs at once in one
# build tree never clear each other's probes; it goes when the probes pass.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND mktemp -d ${WORK}/run-XXXXXX RESULT_VARIABLE made
                OUTPUT_VARIABLE WORK OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "no folder for the probes under ${WORK}")
endif()

set(failures "")
set(n 0)

# Compiles a probe that includes `header` only; `mode` is -fsyntax-only or
# -E, and what follows goes on the command line too. Sets `rc` and `out`
# (the compiler's messages) in the caller.
function(probe header mode)
  math(EXPR n "${n} + 1")
  set(n ${n} PARENT_SCOPE)
  set(file ${WORK}/probe${n}.cpp)
  file(WRITE ${file} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${ARGN} ${mode} ${file}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(rc ${result} PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()

foreach(header IN LISTS HIDDEN)
  if(NOT EXISTS ${SOURCE}/src/${header})
    string(APPEND failures "${header}: no such header in src/, so its absence proves nothing\n")
    continue()
  endif()
  probe(${header} -fsyntax-only)
  # GCC: "fatal error: h: No such file or directory"; clang: "fatal error:
  # 'h' file not found". Either names the probe's own include line.
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${header}")
  if(rc EQUAL 0)
    string(APPEND failures "${header}: compiles, but the layer must not see it\n")
  elseif(NOT out MATCHES "probe${n}\\.cpp:1:[0-9:]* fatal error: (${pattern}: No such file|'${pattern}' file not found)")
    string(APPEND failures "${header}: failed, but not for want of exactly that header:\n${out}\n")
  else()
    # With all of src/ to look in, the same probe finds it: what hid it was
    # the include root alone.
    probe(${header} -E -I${SOURCE}/src -o /dev/null)
    if(NOT rc EQUAL 0)
      string(APPEND failures "${header}: not found even with src/ as an include root:\n${out}\n")
    endif()
  endif()
endforeach()

foreach(header IN LISTS VISIBLE)
  probe(${header} -fsyntax-only)
  if(NOT rc EQUAL 0)
    string(APPEND failures "${header}: the layer must see it, and it does not compile:\n${out}\n")
  endif()
endforeach()

if(NOT HIDDEN OR NOT VISIBLE)
  string(APPEND failures "a probe needs at least one hidden and one visible header\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}(the probes are in ${WORK})")
endif()
file(REMOVE_RECURSE ${WORK})
list(LENGTH HIDDEN hidden)
list(LENGTH VISIBLE visible)
message(STATUS "${hidden} hidden, ${visible} visible, as the layers say")
